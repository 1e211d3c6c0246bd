# Audio benchmarks, run by hand:
#   bench_audio_midi_timing [notes]  where MIDI notes land in the rendered
#       stream against the moments they were due: prints the spread of their
#       onsets once the constant latency is taken away (goal: at most 0.5 ms
#       at p99)
#   bench_audio_lzss                 the container decoder's speed in MB/s
#   bench_audio_midi_parse           the MIDI reader on files of 16,000 and
#       65,535 one-part tracks, made in memory (goal: each under 50 ms)
add_executable(bench_audio_midi_timing ${CMAKE_CURRENT_LIST_DIR}/midi_timing_bench.cpp)
target_link_libraries(bench_audio_midi_timing PRIVATE quennary_core quennary_sdl quennary_core)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(bench_audio_lzss ${CMAKE_CURRENT_LIST_DIR}/lzss_bench.cpp)
  target_link_libraries(bench_audio_lzss PRIVATE quennary_core quennary_headless quennary_core benchmark::benchmark)
  add_executable(bench_audio_midi_parse ${CMAKE_CURRENT_LIST_DIR}/midi_parse_bench.cpp)
  target_link_libraries(bench_audio_midi_parse PRIVATE quennary_core quennary_headless quennary_core benchmark::benchmark)
endif()
