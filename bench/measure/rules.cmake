# Measurements, run by hand (none is a test); each prints its figures:
#   bench_measure_frame       a frame of play with 0, 10 and 50 corpses, the
#                             tile sweep and the corpse support test, now and
#                             as they were, side by side: time, headroom
#                             against 16.7 ms, allocations per frame (must be 0)
#   bench_measure_memory      peak memory of a whole run (headless, drawn
#                             through SDL, and the game itself at its title)
#   bench_measure_startup     process start to the first presented frame of
#                             game_windowed and memory at its title, against a
#                             minimal SDL2 program with the same window and
#                             renderer, side by side (SDL's offscreen driver)
#   game/bench_measure_startup_frames  a hash of each of the game's
#                             first presented frames (QUENNARY_FRAMES=N, 60
#                             by default; compare two builds)
#   bench_measure_midi [s]    note onsets against the ideal tempo map, our
#                             sequencer through the mixer and FluidSynth's
#                             own player, for the three songs and an outside
#                             MIDI file
#   bench_measure_music_server  note onsets heard through a PulseAudio server
#                             of its own (null sink, recorded from its monitor),
#                             the game and FluidSynth's player, idle and with
#                             both processors kept busy
#   bench_measure_effect      play_effect to the first sounding sample
#   bench_measure_lzss        the container decoder against a plain reference
find_package(benchmark QUIET)
set(QUENNARY_MEASURE_DIR ${CMAKE_CURRENT_LIST_DIR})
if(benchmark_FOUND)
  add_executable(bench_measure_frame ${QUENNARY_MEASURE_DIR}/frame_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/counting_allocator.cpp
    ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)
  target_link_libraries(bench_measure_frame PRIVATE quennary_core quennary_headless quennary_core
    benchmark::benchmark)
  target_compile_definitions(bench_measure_frame PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
  # The sweep and support test as they were, swapped in for the ...Before runs.
  target_link_options(bench_measure_frame PRIVATE
    -Wl,--wrap=_Z18sprite_touch_tilesR7TileMapRK6Spritei,--wrap=_Z14corpse_supportv)
endif()
if(benchmark_FOUND)
  add_executable(bench_measure_lzss ${QUENNARY_MEASURE_DIR}/lzss_bench.cpp)
  target_link_libraries(bench_measure_lzss PRIVATE quennary_core quennary_headless quennary_core benchmark::benchmark)
  target_compile_definitions(bench_measure_lzss PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
endif()
add_executable(bench_measure_effect ${QUENNARY_MEASURE_DIR}/effect_latency.cpp ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)
target_link_libraries(bench_measure_effect PRIVATE quennary_core quennary_sdl quennary_core)
target_compile_definitions(bench_measure_effect PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
add_executable(bench_measure_midi ${QUENNARY_MEASURE_DIR}/midi_side_by_side.cpp ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)
target_link_libraries(bench_measure_midi PRIVATE quennary_core quennary_sdl quennary_core)
target_compile_definitions(bench_measure_midi PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
# The backend's calls into the synthesizer are counted on their way, and
# the benchmark's own card renders in place of the device.
target_link_options(bench_measure_midi PRIVATE
  -Wl,--wrap=fluid_synth_noteon,--wrap=fluid_synth_write_float,--wrap=_Z14sdl_audio_openv)
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_main.cpp)
  add_executable(bench_measure_startup_probe ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_main.cpp ${QUENNARY_MEASURE_DIR}/startup_probe.cpp)
  target_link_libraries(bench_measure_startup_probe PRIVATE quennary_core quennary_sdl quennary_core)
  target_link_options(bench_measure_startup_probe PRIVATE -Wl,--wrap=_Z15video_end_framev)
  # The game finds its data beside the program.
  set_target_properties(bench_measure_startup_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUENNARY_GAME_DIR})
  # The same game writing a hash of each of its first presented frames.
  add_executable(bench_measure_startup_frames ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_main.cpp ${QUENNARY_MEASURE_DIR}/startup_frames.cpp)
  target_include_directories(bench_measure_startup_frames PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_measure_startup_frames PRIVATE quennary_core quennary_sdl quennary_core)
  target_link_options(bench_measure_startup_frames PRIVATE -Wl,--wrap=_Z15video_end_framev)
  set_target_properties(bench_measure_startup_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUENNARY_GAME_DIR})
  add_executable(bench_measure_startup_minimal ${QUENNARY_MEASURE_DIR}/startup_minimal.cpp)
  # SDL2 alone: the yardstick links nothing of the game's.
  pkg_check_modules(QUENNARY_SDL2_ALONE REQUIRED IMPORTED_TARGET sdl2)
  target_link_libraries(bench_measure_startup_minimal PRIVATE PkgConfig::QUENNARY_SDL2_ALONE)
  # The floor: SDL2 drawing one picture and the synthesizer with its SoundFont.
  add_executable(bench_measure_startup_floor ${QUENNARY_MEASURE_DIR}/startup_floor.cpp
    ${CMAKE_SOURCE_DIR}/platform/sdl/sdl_soundfont.cpp)
  target_include_directories(bench_measure_startup_floor PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(bench_measure_startup_floor PRIVATE PkgConfig::QUENNARY_SDL2_ALONE PkgConfig::QUENNARY_SYNTH)
  add_executable(bench_measure_startup ${QUENNARY_MEASURE_DIR}/startup_bench.cpp)
  target_compile_definitions(bench_measure_startup PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}"
    QUENNARY_PROBE="$<TARGET_FILE:bench_measure_startup_probe>"
    QUENNARY_MINIMAL="$<TARGET_FILE:bench_measure_startup_minimal>"
    QUENNARY_FLOOR="$<TARGET_FILE:bench_measure_startup_floor>")
  add_dependencies(bench_measure_startup bench_measure_startup_probe bench_measure_startup_minimal
    bench_measure_startup_floor game_windowed)
endif()
add_executable(bench_measure_memory ${QUENNARY_MEASURE_DIR}/memory_bench.cpp)
target_include_directories(bench_measure_memory PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_measure_memory PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}"
  QUENNARY_SOLUTIONS_DIR="${CMAKE_SOURCE_DIR}/tests/solutions")
# Needs pulseaudio, parec (pulseaudio-utils) and fluidsynth at run time.
add_executable(bench_measure_music_server ${QUENNARY_MEASURE_DIR}/music_server.cpp)
target_link_libraries(bench_measure_music_server PRIVATE quennary_core quennary_headless quennary_core)
target_compile_definitions(bench_measure_music_server PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
add_dependencies(bench_measure_music_server game_windowed)
