#pragma once
// What the backend the runner was linked with can do. quennary-replay runs
// on the headless backend (no pictures, no player); quennary-replay-sdl
// draws through the SDL backend and can save what the player sees, or show
// it in a window and take the player's keys for a recording.
#include <cstddef>
#include <cstdint>

// 1 when frames are really drawn and video_save_screenshot keeps them.
int replay_backend_draws();
// After each frame: the headless device forgets the frame's draw log.
void replay_backend_end_frame();

// Recording. Opens a window on the display for the device to draw into,
// paced at 60 frames a second, with this caption. 0 with a one-line
// message in error when there is no display (or this build has none).
int replay_backend_open_window(const char* caption, char* error, size_t error_size);
// The keys the player holds for the next frame, as a ReplayKey mask: every
// key down now, and every key pressed since the last call even if it was
// let go again (so no tap is lost between two frames). 0 when the player
// asks to stop: Escape, the close box, or an interrupt.
int replay_backend_read_keys(uint32_t* key_mask);
// Puts the window away (the device with it).
void replay_backend_close_window();
