#pragma once
// What the SDL drawing device offers the rest of the SDL backend and the
// tools built on it: the window it draws into, the renderer the text code
// draws with, frame pacing, and the last presented frame.
#include <SDL.h>

#include <cstdint>

struct VideoTexture;

// Hands the game window to the device, before video_create_device. When no
// window was handed over, the device makes its own hidden 640 x 480 window
// (on the offscreen driver when there is no display), which is what the
// tools that take screenshots use.
void sdl_video_attach_window(SDL_Window* window, int fullscreen);
// Called before the game window is destroyed: the renderer goes with it.
// Textures and fonts still held stay safe to release afterwards.
void sdl_video_detach_window();

// Frame pacing: 1 keeps the game at 60 updates a second (vsync where the
// display runs at about 60 Hz and really waits, a sleeping limiter
// otherwise), 0 presents at once (tools run at full speed). By default
// pacing is on for the game window and off for the device's own window.
// Takes effect at the next video_create_device.
void sdl_video_set_pacing(int on);
// 1 when the frames of the present device are paced by vsync, 0 when by the
// limiter or not at all (after the first frames' measurement).
int sdl_video_vsync_paces();

// Once the process's first device is made, waits until it has presented
// its first frame, or for at most timeout_ms; without a device it returns
// at once. Work that the first frame does not need (the synthesizer's
// SoundFont) starts after it, so as not to hold it up. Any thread.
void sdl_video_wait_first_present(int timeout_ms);

// The renderer of the present device, null when there is none.
SDL_Renderer* sdl_video_renderer();
// Counts device creations: what was made with one renderer is gone once
// this number has changed (the renderer took it along).
unsigned sdl_video_generation();

// Reads what the window shows of the last presented frame, in the window's
// real pixels (the picture scaled into it, black bars around): 0xAARRGGBB
// row by row from the top. The window's size is written to width and
// height. 1 on success; 0 with no frame, or when it holds more than
// `capacity` pixels.
int sdl_video_read_window(uint32_t* pixels, int capacity, int* width, int* height);

// How many pieces a loaded picture is kept in: 1, or more when it is larger
// than the renderer's largest texture or large and mostly transparent; 0
// when it did not decode. Waits for the picture's pixels and makes its
// textures first.
int sdl_video_texture_pieces(VideoTexture* texture);
// The texels its textures hold (the pieces with no visible texel have
// none), likewise.
int64_t sdl_video_texture_texels(VideoTexture* texture);
// Pictures of at least this many bytes of pixels may be kept as visible
// pieces only, from here on (tests; a negative value: the game's own bound).
void sdl_video_force_sparse_threshold(int64_t bytes);
// Takes textures of at most this many pixels across and down from here on,
// as a renderer with that limit would (0: the renderer's own limit). For
// tests; textures already made keep their form.
void sdl_video_force_texture_limit(int pixels);

// Copies the last presented 640 x 480 frame into pixels (640 * 480 values,
// 0xAARRGGBB, row by row from the top, alpha always 0xFF). 1 on success.
int sdl_video_read_frame(uint32_t* pixels);
