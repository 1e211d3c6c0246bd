# Frames a second of the Windows game under Wine + Xvfb (frame_rate.sh
# runs it): game_windowed with a count of its presents. Windows build only;
# the Linux build's counterpart is bench/sdl_pacing.
if(NOT QUENNARY_WINDOWS)
  return()
endif()
add_executable(bench_frame_rate WIN32 ${CMAKE_SOURCE_DIR}/shell/variant_windowed.cpp
  ${QUENNARY_WIN32_DIR}/win32_main.cpp ${CMAKE_CURRENT_LIST_DIR}/frame_rate_probe.cpp)
target_link_libraries(bench_frame_rate PRIVATE quennary_core quennary_win32 quennary_core)
target_link_options(bench_frame_rate PRIVATE ${QUENNARY_WIN32_LINK_OPTIONS} -Wl,--wrap=_Z15video_end_framev)
