# The shipped data files as the build made them: the pictures read back
# through SDL2_image against the texture table (and drawn again, byte for
# byte), and every effect, song, stage and the fresh ranking through the
# game's own readers. The build's data directory must be complete first.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quennary_test(test_assets SOURCES ${sources} ${QUENNARY_TEST_VARIANT}
  LIBRARIES ${QUENNARY_TEST_CORE} quennary_art_lib
  DEFINITIONS QUENNARY_ART_TOOL="$<TARGET_FILE:quennary-art>"
  DEPENDS quennary_assets)
