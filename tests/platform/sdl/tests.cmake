# The SDL backend's own tests: they link the real SDL services (not the
# headless ones) and run on SDL's offscreen video driver, no display
# needed; the mixer and the music play through SDL's disk audio driver
# into a file, measured with sox. The title's effect strip is read from
# the built game data (build/game/res), which every full build makes.
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quennary_test(test_platform_sdl SOURCES ${sources} ${QUENNARY_TEST_VARIANT}
  LIBRARIES quennary_core quennary_sdl quennary_core)
# The MIDI output's tests see the synthesizer's calls on their way: where in
# the stream each note began, what each system-exclusive message held, where
# the sounds were ended.
target_link_options(test_platform_sdl PRIVATE
  -Wl,--wrap=fluid_synth_noteon,--wrap=fluid_synth_write_float,--wrap=fluid_synth_sysex
  -Wl,--wrap=fluid_synth_all_sounds_off)
