// The life of the Win32 drawing device under Wine: frames paced to 60 a
// second where presenting does not wait (Xvfb), and a full-screen device
// that the system takes away (Alt+Tab, the lock screen) and gives back,
// after which the picture returns.
//
// The FullScreen tests need a display whose mode can be 640 x 480; run.sh
// runs them on a display of that size, the others on a larger one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_pacing.h"
#include "platform/text.h"
#include "platform/video.h"
#include "platform/window.h"
#include "platform/win32/win32_backend.h"
#include "render/device.h"
#include "render/sprite.h"
#include "tests/platform/win32/pixels.h"

namespace {

const char screen_png[] = "test_windows_device.png";

double seconds_now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void close_window() {
    release_device();
    if (HWND window = win32_main_window()) DestroyWindow(window);
    for (int pass = 0; pass < 10000 && window_pump_message() != PumpQuit; ++pass) {
    }
    DeleteFileA(screen_png);
}

// Runs `frames` passes of the frame loop's shape, each drawing `draw`.
template <typename Draw>
void run_frames(int frames, Draw draw) {
    for (int frame = 0; frame < frames; ++frame) {
        while (window_pump_message() == PumpDispatched) {
        }
        device_begin_frame();
        draw();
        device_end_frame();
    }
}

TEST(Win32Pacing, FramesNeverOutrunSixtyASecond) {
    ASSERT_EQ(window_create(0), 1);
    ASSERT_EQ(create_device(0), 1);
    run_frames(1, [] {});
    // Under Xvfb presenting never waits: the limiter must hold the pace.
    // Only the lower bound is checked, which a loaded machine cannot break.
    const int frames = 60;
    const double start = seconds_now();
    run_frames(frames, [] {});
    const double elapsed = seconds_now() - start;
    const int mode = win32_video_pacing_mode();
    close_window();
    EXPECT_TRUE(mode == PacingLimiter || mode == PacingVsync) << mode;
    EXPECT_GE(elapsed, (frames - 1) / 60.0) << frames << " frames";
}

TEST(Win32Pacing, ToolsCanPresentWithoutWaiting) {
    win32_video_set_pacing(0);
    ASSERT_EQ(window_create(0), 1);
    ASSERT_EQ(create_device(0), 1);
    const int mode = win32_video_pacing_mode();
    close_window();
    win32_video_set_pacing(1);
    EXPECT_EQ(mode, PacingOff);
}

// The system's own messages when another program takes the screen and
// when the game's window is in front again; Direct3D watches them on the
// focus window to lose the full-screen device and to allow its reset.
void switch_away(HWND window) { SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0); }
void switch_back(HWND window) { SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0); }

TEST(Win32FullScreen, ThePictureReturnsAfterTheScreenWasTakenAway) {
    ASSERT_EQ(window_create(1), 1);
    HWND window = win32_main_window();
    ASSERT_EQ(create_device(1), 1) << "the display cannot show 640 x 480";
    sprite_forget_current_texture();

    // A textured quad (a managed texture made before the loss), a plain
    // one and a text: all three must come back.
    const std::vector<uint32_t> blue(100 * 100, 0xFF0000FF);
    const char path[] = "test_windows_blue.png";
    ASSERT_EQ(write_png(path, 100, 100, blue.data()), 1);
    Sprite picture, plain;
    sprite_init(picture);
    sprite_load(picture, path, 100, 100, 1, 1, 0);
    sprite_set_position(picture, 100.0f, 100.0f);
    sprite_init(plain);
    sprite_make_rect(plain, 100, 100, 0xFFFF0000);
    sprite_set_position(plain, 300.0f, 100.0f);
    TextFont* font = text_create_font(24, "");
    ASSERT_NE(font, nullptr);
    auto draw = [&] {
        sprite_draw(plain);
        sprite_draw(picture);
        text_draw(font, "WWWW", 100, 300, 640, 480, 0xFF00FF00);
    };
    auto shows_everything = [&](const Picture& p) {
        int text = 0;
        for (int y = 300; y < 330; ++y)
            for (int x = 100; x < 200; ++x)
                if (green_of(p.at(x, y)) > 128 && red_of(p.at(x, y)) < 64) text += 1;
        return p.at(150, 150) == 0x0000FFu && p.at(350, 150) == 0xFF0000u && text > 30;
    };

    run_frames(30, draw);
    Picture before;
    ASSERT_EQ(picture_from_screen(screen_png, &before), 1);
    EXPECT_TRUE(shows_everything(before));

    IDirect3DDevice9* device = win32_device();
    switch_away(window);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // While away the game runs on, still 60 frames a second: presenting
    // waits for nothing then, so the limiter must pace.
    const double start = seconds_now();
    run_frames(30, draw);
    const double away = seconds_now() - start;
    EXPECT_GE(away, 29 / 60.0);
    EXPECT_EQ(win32_video_drawing(), 0);

    switch_back(window);
    run_frames(30, draw);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(win32_device(), device);  // reset, not made anew
    Picture after;
    ASSERT_EQ(picture_from_screen(screen_png, &after), 1);
    EXPECT_TRUE(shows_everything(after));

    text_release_font(font);
    sprite_release(picture);
    sprite_release(plain);
    DeleteFileA(path);
    close_window();
}

}  // namespace
