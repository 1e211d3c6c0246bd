# The stage reset's load time on the real drawing device, pacing off
# (stage_reset_bench.cpp says what is printed):
#   Linux:   build/bench_stage_reset [--stages N] [--retries N]   (SDL, offscreen driver)
#   Windows: cd build-windows/game && wine ../bench_stage_reset.exe --data .
#            (WINEDLLOVERRIDES="d3dx9_43=d" for the road without D3DX)
# The Windows build includes this file from platform/win32/win32.cmake.
set(QUENNARY_STAGE_RESET_DIR ${CMAKE_CURRENT_LIST_DIR})
if(QUENNARY_WINDOWS)
  add_executable(bench_stage_reset ${QUENNARY_STAGE_RESET_DIR}/stage_reset_bench.cpp
    ${QUENNARY_STAGE_RESET_DIR}/stage_reset_win32.cpp ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)
  target_link_libraries(bench_stage_reset PRIVATE quennary_core quennary_win32 quennary_core)
  target_link_options(bench_stage_reset PRIVATE ${QUENNARY_WIN32_LINK_OPTIONS})
  target_compile_definitions(bench_stage_reset PRIVATE QUENNARY_GAME_DIR=".")
else()
  add_executable(bench_stage_reset ${QUENNARY_STAGE_RESET_DIR}/stage_reset_bench.cpp
    ${QUENNARY_STAGE_RESET_DIR}/stage_reset_sdl.cpp ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp)
  target_link_libraries(bench_stage_reset PRIVATE quennary_core quennary_sdl quennary_core)
  target_compile_definitions(bench_stage_reset PRIVATE QUENNARY_GAME_DIR="${QUENNARY_GAME_DIR}")
endif()
# The time from a start to the title's first frame under Wine
# (bench/stage_reset/title_time.sh runs it): game_windowed with a note of
# its first present.
if(QUENNARY_WINDOWS)
  add_executable(bench_title_time WIN32 ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp
    ${QUENNARY_WIN32_DIR}/win32_main.cpp ${QUENNARY_STAGE_RESET_DIR}/title_time_win32.cpp)
  target_link_libraries(bench_title_time PRIVATE quennary_core quennary_win32 quennary_core)
  target_link_options(bench_title_time PRIVATE ${QUENNARY_WIN32_LINK_OPTIONS} -Wl,--wrap=_Z15video_end_framev)
endif()
