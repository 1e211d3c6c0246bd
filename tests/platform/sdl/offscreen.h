#pragma once
// Puts SDL on its offscreen video driver before anything starts it, so the
// tests draw into memory whatever display the machine has; and the
// pictures the drawing tests write for themselves.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_window.h"
#include "render/device.h"
#include "render/sprite.h"

inline void use_offscreen_video() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The renderer SDL picks for the driver: a test that asked for the
    // software one (the playback tests) does not choose it for the drawing
    // tests that run after it in the same process.
    unsetenv("SDL_RENDER_DRIVER");
}

// Closes whatever game window an earlier test left and drops the events
// its closing queued, so the next test's window starts from a quiet queue.
inline void close_earlier_window() {
    sdl_window_shutdown();
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A file of this test program's own in the temporary folder: ctest runs
// the cases of one program side by side, each in a process of its own.
inline std::string temp_file(const std::string& name) {
    return std::string(::testing::TempDir()) + "quennary-" + std::to_string(getpid()) + "-" + name;
}

// Saves width x height ARGB texels as a PNG of that name; returns its path.
inline std::string save_png(const uint32_t* texels, int width, int height, const std::string& name) {
    const std::string path = temp_file(name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(texels), width, height,
                                                        32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
}

// The drawing tests' fixture: a device on the offscreen driver made for
// each test, and a 640 x 480 frame to read the presented picture into.
class OffscreenDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_offscreen_video(); }
    void SetUp() override {
        ASSERT_EQ(create_device(0), 1);
        sprite_forget_current_texture();
        frame.assign(640 * 480, 0);
    }
    void TearDown() override { release_device(); }

    std::vector<uint32_t> frame;
};
