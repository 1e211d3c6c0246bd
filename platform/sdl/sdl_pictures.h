#pragma once
// Pictures decoded on a worker thread, ahead of the frame that draws them.
// The device asks for a picture when a sprite loads it and takes the
// decoded pixels when a frame first needs them (or as soon as they are
// ready, between frames); the textures themselves are made on the thread
// that draws. A picture nobody has begun when it is needed is decoded by
// the thread that needs it, so a frame never waits on a queue.
#include <SDL.h>

#include <cstdint>

struct PictureJob;
struct SparsePicture;

// A picture wanted soon, named as the game names its files ("res/title.png").
// Its size is read from the file's header at once; 0 when the file cannot
// be opened or its size cannot be read or is beyond the decoding bound (the
// picture is then as missing). `urgent` pictures are begun by the worker at
// once; the others wait until sdl_pictures_let_background_run.
PictureJob* sdl_pictures_request(const char* name, uint32_t color_key, int urgent, int* width, int* height);
// A picture asked for earlier (by sdl_pictures_prefetch) under this name and
// colour key, handed over to the caller, or null.
PictureJob* sdl_pictures_adopt(const char* name, uint32_t color_key, int* width, int* height);
// Starts decoding a picture before anything else needs the machine: the
// first scene's pictures while the window and the device are made.
void sdl_pictures_prefetch(const char* name, uint32_t color_key);
// Lets the worker begin the pictures that are not urgent (after the first
// frame has been presented).
void sdl_pictures_let_background_run();
// 1 when the picture has been decoded (or has failed) and can be taken
// without waiting.
int sdl_pictures_ready(const PictureJob* job);
// The decoded picture as 32-bit pixels (SDL_PIXELFORMAT_ARGB8888, or the
// decoder's own 32-bit order when it has an alpha channel and no colour key
// applies), owned by the caller; the job is gone. Waits while the worker
// decodes it, decodes it here when it was not begun. A large picture that
// is mostly transparent comes as its visible pieces instead (sdl_sparse.h):
// null is returned and `*sparse` is set (the caller frees it). Null with
// `*sparse` null when the picture cannot be decoded.
SDL_Surface* sdl_pictures_finish(PictureJob* job, SparsePicture** sparse);
// Pictures of at least this many bytes of pixels may come as their visible
// pieces, from the next decoding on (tests; negative: the game's own bound).
void sdl_pictures_set_sparse_threshold(int64_t bytes);
// The picture is not wanted any more; the job is gone.
void sdl_pictures_cancel(PictureJob* job);
// Pictures asked for and not yet taken or cancelled (tests).
int sdl_pictures_pending();
