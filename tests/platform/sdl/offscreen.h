#pragma once
// Puts SDL on its offscreen video driver before anything starts it, so the
// tests draw into memory whatever display the machine has.
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_window.h"

inline void use_offscreen_video() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Closes whatever game window an earlier test left and drops the events
// its closing queued, so the next test's window starts from a quiet queue.
inline void close_earlier_window() {
    sdl_window_shutdown();
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
