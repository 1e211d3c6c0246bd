# The audio code on the headless backend: MIDI reader, sequencer and its
# timer thread, pack archive, effects and cues. (The SDL mixer and the
# playback through it are tested with the SDL backend, tests/platform/sdl.)
#
# -DQUENNARY_AUDIO_TSAN=ON adds test_audio_tsan: the sequencer's thread
# tests built with ThreadSanitizer over the audio sources and the headless
# backend, for a build directory of its own.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
quennary_test(test_audio SOURCES ${sources} ${QUENNARY_TEST_VARIANT} LIBRARIES ${QUENNARY_TEST_CORE})

option(QUENNARY_AUDIO_TSAN "Build test_audio_tsan with ThreadSanitizer" OFF)
if(QUENNARY_AUDIO_TSAN)
  file(GLOB QUENNARY_AUDIO_TSAN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/audio/*.cpp ${CMAKE_SOURCE_DIR}/platform/headless/*.cpp)
  quennary_test(test_audio_tsan
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sequencer_thread_test.cpp ${QUENNARY_AUDIO_TSAN_SOURCES})
  target_compile_options(test_audio_tsan PRIVATE -fsanitize=thread -g -O1)
  target_link_options(test_audio_tsan PRIVATE -fsanitize=thread)
endif()

# The pack tool end to end, on one of the game's own source files.
add_test(NAME PackTool.PackedAndUnpackedIsTheSameFile
  COMMAND ${CMAKE_COMMAND} -DPACK=$<TARGET_FILE:quennary-pack> -DIN=${CMAKE_SOURCE_DIR}/audio/sequencer.cpp
          -DWORK=${CMAKE_BINARY_DIR}/pack-tool-check -P ${CMAKE_CURRENT_LIST_DIR}/pack_tool_check.cmake)
