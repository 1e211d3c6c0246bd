// Picture read-back and PNG writing for the Win32 backend tests, through
// the backend's own screenshot and the Windows Imaging Component, so that
// they work alike with and without D3DX.
#include "tests/platform/win32/pixels.h"

#include "platform/screenshot.h"
#include "platform/win32/win32_image.h"

int picture_read(const char* png_path, Picture* picture) {
    int width = 0, height = 0;
    Win32Image* image = win32_image_open(png_path, &width, &height);
    if (!image) return 0;
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<size_t>(width) * height, 0);
    const int read = win32_image_copy(image, width, height, picture->pixels.data(), 4 * width);
    win32_image_close(image);
    for (uint32_t& p : picture->pixels) p &= 0xFFFFFF;
    return read;
}

int picture_from_screen(const char* png_path, Picture* picture) {
    return video_save_screenshot(png_path) && picture_read(png_path, picture);
}

int write_png(const char* png_path, int width, int height, const uint32_t* pixels) {
    return win32_image_save_png(png_path, width, height, pixels, 4 * width);
}
