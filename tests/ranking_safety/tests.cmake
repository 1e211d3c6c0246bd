# The ranking under faults: the result scene killed while it saves, at
# random moments and before each of its writing calls in turn, every write
# of the save failing in turn (the system's file calls wrapped at link
# time, so the game's own code meets the errors), a disk that fills up and
# a read-only folder.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quennary_test(test_ranking_safety SOURCES ${sources} ${QUENNARY_TEST_VARIANT} LIBRARIES ${QUENNARY_TEST_CORE})
target_link_options(test_ranking_safety PRIVATE
  -Wl,--wrap=open,--wrap=fdopen,--wrap=fwrite,--wrap=fflush,--wrap=fclose,--wrap=rename,--wrap=unlink)
