#pragma once
// Picture files through the Windows Imaging Component, which every Windows
// since Vista carries: PNG files decoded into 32-bit ARGB rows for the
// textures of a system without D3DX, and screenshots written as PNG.
// Main thread only.
#include <cstddef>

struct Win32Image;  // one opened picture file

// Opens the first picture of an image file and gives its size in pixels.
// Null when the file is missing or is not a picture the system can read.
Win32Image* win32_image_open(const char* path, int* width, int* height);
// The same for the bytes of a file already read; they must stay in place
// until the picture is closed.
Win32Image* win32_image_open_bytes(const void* bytes, size_t size, int* width, int* height);

// Copies the picture into `rows` as 32-bit ARGB pixels (0xAARRGGBB, alpha
// not premultiplied), `pitch` bytes from one row to the next. A size other
// than the picture's own scales it with the nearest pixel, never blending
// two. 1 on success.
int win32_image_copy(Win32Image* image, int width, int height, void* rows, int pitch);

void win32_image_close(Win32Image* image);

// Writes width x height ARGB pixels as a PNG file, alpha kept. 1 on success.
int win32_image_save_png(const char* path, int width, int height, const void* rows, int pitch);
