#pragma once
// How the game window meets the desktop: the game's icon, and no game
// played where nobody can see it.
#include <SDL.h>

// Gives the window the game's own icon (the coffin of the program icon).
void sdl_desktop_set_icon(SDL_Window* window);

// Starts SDL's video; 1 when it started. With no desktop session at all
// (no X or Wayland display named and no runtime folder for a Wayland
// socket) and no driver asked for by name, only the console's own display
// can show the game, so that is the only one tried: the others could not
// open and one of them would print its own complaint beside the game's.
int sdl_desktop_start_video();

// After SDL's video has been started (or failed to start): 1 when it shows
// on a display, or when the drawing-nowhere driver SDL is on was asked for
// by name (SDL_VIDEODRIVER=offscreen, as tests and benchmarks run). 0 with
// one line on standard error when there is no display and SDL fell back to
// drawing nowhere by itself, or its video could not start at all.
int sdl_desktop_display_usable();
