# The replay runner: its script and argument parsers linked in, and the
# runner itself (with the stage compiler and the ranking seed) run in
# temporary data folders.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quennary_test(test_tools_replay
  SOURCES ${sources}
    ${CMAKE_SOURCE_DIR}/tools/replay/replay_script.cpp
    ${CMAKE_SOURCE_DIR}/tools/replay/replay_args.cpp
  DEFINITIONS
    QUENNARY_STAGE_TOOL="$<TARGET_FILE:quennary-stage>"
    QUENNARY_REPLAY_TOOL="$<TARGET_FILE:quennary-replay>"
    QUENNARY_RANKING_SEED_TOOL="$<TARGET_FILE:quennary-ranking-seed>"
    QUENNARY_REPLAY_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
  DEPENDS quennary-replay quennary-replay-sdl quennary-stage quennary-ranking-seed)

# The recorder as a player meets it: keys sent to its window on a private
# X display, the written script replayed headless to the same trace.
add_test(NAME replay_record_round_trip
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/record_round_trip.sh $<TARGET_FILE:quennary-replay> ${QUENNARY_GAME_DIR}
    ${CMAKE_BINARY_DIR}/record_round_trip)
set_tests_properties(replay_record_round_trip PROPERTIES TIMEOUT 120)
