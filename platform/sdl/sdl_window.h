#pragma once
// The SDL game window beyond the shell's window services: the window itself
// for the backend's tests, and the end of its life for the process entry.
#include <SDL.h>

// The game window, null before window_create and once it is closed.
SDL_Window* sdl_window_handle();

// Destroys the game window if it still exists and shuts SDL's video down,
// which gives the display its own mode back after an exclusive full screen.
void sdl_window_shutdown();
