# The tests of game/, one program on the core and the headless backend. The
# sweep equivalence test plays the stage solutions through the replay
# runner's own code, and watches every tile sweep, corpse support test and
# tile contact the game makes through link-time wraps, which pass every
# call straight on unless a test is watching.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quennary_test(test_game
  SOURCES ${sources} ${QUENNARY_TEST_VARIANT}
    ${CMAKE_SOURCE_DIR}/tools/replay/replay_run.cpp
    ${CMAKE_SOURCE_DIR}/tools/replay/replay_script.cpp
    ${CMAKE_SOURCE_DIR}/tools/replay/replay_backend_headless.cpp
  LIBRARIES ${QUENNARY_TEST_CORE}
  DEPENDS quennary_assets)
target_link_options(test_game PRIVATE
  -Wl,--wrap=_Z18sprite_touch_tilesR7TileMapRK6Spritei,--wrap=_Z14corpse_supportv,--wrap=_Z13scene_contactii)
