#pragma once
// The SDL keyboard and pads beyond the core's key and joystick services:
// which keys a virtual-key code stands for, keys held back from the game,
// and the pads' mappings.
#include <SDL.h>

// The keys a virtual-key code stands for, as SDL scancodes: up to two
// (Shift, Ctrl and Alt have one on each side; Enter is also the keypad's).
// Returns how many were written, 0 for a code that no key has.
int sdl_keys_scancodes(int virtual_key, SDL_Scancode out[2]);

// Holds a key back from the game: it reads as up until it is let go (the
// Enter of Alt+Enter, which switches the window, never decides). The pump
// lets go at the key's release.
void sdl_keys_hold_back(SDL_Scancode key);
void sdl_keys_let_go(SDL_Scancode key);

// Adds the pad mappings of a file in SDL's mappings database format to
// those SDL knows (starting SDL's pads if they are not yet); a pad plugged
// in afterwards is read through its mapping. The game adds
// "gamecontrollerdb.txt" beside the program as the pads start. Returns how
// many mappings were added, -1 when the file cannot be read.
int sdl_pads_add_mappings(const char* path);
// Closes the pads and stops SDL's pads, forgetting the mappings added.
void sdl_pads_shutdown();
