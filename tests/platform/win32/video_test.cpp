// The Win32 backend's drawing under Wine: the game window and its device,
// frames cleared to opaque black, quads blended by source alpha, textures
// from PNG files with their frames and tints, text in its colour and clip
// rectangle, Shift-JIS captions. Textures and text are checked on both
// roads: through D3DX, and through the imaging component and GDI as on a
// Windows without it. What is checked is read back from the presented
// frame, as the player sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/video.h"
#include "platform/window.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_d3dx.h"
#include "render/device.h"
#include "render/sprite.h"
#include "tests/platform/win32/pixels.h"

namespace {

const char screen_png[] = "test_windows_screen.png";

// A game window with its device, taken down again after each test.
class DeviceOnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(window_create(0), 1);
        ASSERT_EQ(create_device(0), 1);
        sprite_forget_current_texture();
    }
    void TearDown() override {
        release_device();
        if (HWND window = win32_main_window()) DestroyWindow(window);
        for (int pass = 0; pass < 10000 && window_pump_message() != PumpQuit; ++pass) {
        }
        DeleteFileA(screen_png);
    }
    // Presents the same frame for a while, as the game does every pass,
    // then reads what the window shows: a window just created shows
    // nothing of the frames presented before the display mapped it.
    template <typename Draw>
    Picture show(Draw draw) {
        for (int frame = 0; frame < presented_frames; ++frame) {
            while (window_pump_message() == PumpDispatched) {
            }
            device_begin_frame();
            draw();
            device_end_frame();
        }
        Picture picture;
        EXPECT_EQ(picture_from_screen(screen_png, &picture), 1);
        return picture;
    }
    static constexpr int presented_frames = 30;
};

// The two roads of textures and text.
enum Road { WithoutD3dx = 0, WithD3dx = 1 };

class DeviceOnRoad : public DeviceOnWindow, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        win32_d3dx_allow(GetParam());
        if (GetParam() == WithD3dx && !win32_d3dx()) GTEST_SKIP() << "this Windows has no D3DX";
        DeviceOnWindow::SetUp();
    }
    void TearDown() override {
        DeviceOnWindow::TearDown();
        win32_d3dx_allow(1);
    }
};

std::string road_name(const ::testing::TestParamInfo<int>& info) {
    return info.param == WithD3dx ? "WithD3dx" : "WithoutD3dx";
}

void make_rect(Sprite& sprite, int width, int height, uint32_t color, float x, float y) {
    sprite_init(sprite);
    sprite_make_rect(sprite, width, height, color);
    sprite_set_position(sprite, x, y);
}

int lit_pixels(const Picture& p, int left, int top, int right, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (p.at(x, y) != 0) lit += 1;
    return lit;
}

TEST_F(DeviceOnWindow, FramesAreClearedToBlackAndQuadsBlendBySourceAlpha) {
    // White, then over its middle third a black veil of alpha 0x80 (the
    // screen fade at half strength) and over its right third a red quad of
    // alpha 0: the fade must darken, the invisible quad must change nothing.
    Sprite white, veil, invisible;
    make_rect(white, 480, 100, 0xFFFFFFFF, 0, 0);
    make_rect(veil, 160, 100, 0x80000000, 160, 0);
    make_rect(invisible, 160, 100, 0x00FF0000, 320, 0);
    const Picture p = show([&] {
        sprite_draw(white);
        sprite_draw(veil);
        sprite_draw(invisible);
    });
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    EXPECT_EQ(p.at(80, 50), 0xFFFFFFu);
    for (int channel : {red_of(p.at(240, 50)), green_of(p.at(240, 50)), blue_of(p.at(240, 50))}) {
        EXPECT_GE(channel, 125);  // 255 x (1 - 128/255) = 127
        EXPECT_LE(channel, 129);
    }
    EXPECT_EQ(p.at(400, 50), 0xFFFFFFu);
    EXPECT_EQ(p.at(560, 50), 0u);   // beside the quads: the clear colour
    EXPECT_EQ(p.at(320, 300), 0u);
    EXPECT_EQ(p.at(639, 479), 0u);
}

// The texels of a loaded texture, row by row, or nothing when it has more
// than one level or is not the picture's own size.
std::vector<uint32_t> texels_of(VideoTexture* texture, int width, int height) {
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(texture);
    D3DSURFACE_DESC level;
    if (t->GetLevelCount() != 1 || FAILED(t->GetLevelDesc(0, &level)) ||
        level.Width != static_cast<UINT>(width) || level.Height != static_cast<UINT>(height) ||
        level.Format != D3DFMT_A8R8G8B8)
        return {};
    std::vector<uint32_t> texels;
    D3DLOCKED_RECT locked;
    if (FAILED(t->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return {};
    for (int y = 0; y < height; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
        texels.insert(texels.end(), row, row + width);
    }
    t->UnlockRect(0);
    return texels;
}

TEST_P(DeviceOnRoad, TexturesHoldThePictureAtItsOwnSizeInOneLevel) {
    // 42 x 19 (the corpse's size): no power of two either way. Every texel
    // differs, alpha included, so any scaling, shift or blur shows.
    const int width = 42, height = 19;
    std::vector<uint32_t> image(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image[y * width + x] = uint32_t(255 - 6 * x) << 24 | uint32_t(6 * x) << 16 |
                                   uint32_t(13 * y) << 8 | uint32_t(x + y);
    const char path[] = "test_windows_texels.png";
    ASSERT_EQ(write_png(path, width, height, image.data()), 1);
    int texture_width = 0, texture_height = 0;
    win32_texture_size(width, height, &texture_width, &texture_height);
    ASSERT_EQ(texture_width, width) << "this device takes only powers of two";

    for (int tile_sheet : {0, 1}) {
        int w = 0, h = 0;
        VideoTexture* texture = video_load_texture(path, tile_sheet, 0, &w, &h);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_TRUE(texels_of(texture, width, height) == image) << "tile sheet " << tile_sheet;
        video_release_texture(texture);
    }
    // The colour key makes its texels transparent (black, or with their
    // colour kept: either draws nothing), the others stay.
    const int keyed_at = 5 * width + 7;
    const uint32_t key = image[keyed_at];
    int w = 0, h = 0;
    VideoTexture* keyed = video_load_texture(path, 1, key, &w, &h);
    ASSERT_NE(keyed, nullptr);
    std::vector<uint32_t> texels = texels_of(keyed, width, height);
    ASSERT_EQ(texels.size(), image.size());
    EXPECT_EQ(texels[keyed_at] >> 24, 0u);
    texels[keyed_at] = key;
    EXPECT_TRUE(texels == image);
    video_release_texture(keyed);
    DeleteFileA(path);
    EXPECT_EQ(video_load_texture("res/no_such_picture.png", 0, 0, &w, &h), nullptr);
}

TEST_P(DeviceOnRoad, TexturesShowTheirFramesTinted) {
    // Three frames of 16 x 20: red, blue, white; an image of no power-of-two
    // size, so the loader's own sizing must not shift the frames.
    const int width = 48, height = 20;
    uint32_t image[width * height];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image[y * width + x] = x < 16 ? 0xFFFF0000 : x < 32 ? 0xFF0000FF : 0xFFFFFFFF;
    const char path[] = "test_windows_frames.png";
    ASSERT_EQ(write_png(path, width, height, image), 1);

    // Textured quads of partial alpha are not checked here: this Wine with
    // Mesa's software renderer drops some of them, depending on the order of
    // the draws; the untextured veil above shows the blending.
    Sprite frames[3];
    const int frame_of[3] = {0, 1, 2};
    const uint32_t color_of[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00};
    for (int i = 0; i < 3; ++i) {
        sprite_init(frames[i]);
        sprite_load(frames[i], path, 16, 20, 3, 1, 0);
        sprite_set_frame(frames[i], frame_of[i]);
        sprite_set_color(frames[i], color_of[i]);
        sprite_set_position(frames[i], 100.0f + 40.0f * i, 200.0f);
    }
    const Picture p = show([&] {
        for (Sprite& s : frames) sprite_draw(s);
    });
    for (Sprite& s : frames) sprite_release(s);
    DeleteFileA(path);

    // Every pixel of each frame, its edges included: a texture sampled half
    // a texel off would show a neighbour's colour on one side.
    const uint32_t shown[3] = {0xFF0000u, 0x0000FFu, 0x00FF00u};  // the last: white times green
    for (int i = 0; i < 3; ++i)
        for (int y = 200; y < 220; ++y)
            for (int x = 100 + 40 * i; x < 116 + 40 * i; ++x)
                ASSERT_EQ(p.at(x, y), shown[i]) << "frame " << i << " at " << x << ", " << y;
    EXPECT_EQ(p.at(108, 220), 0u);  // below the 20-pixel frame
    EXPECT_EQ(p.at(116, 210), 0u);  // right of the 16-pixel frame
    EXPECT_EQ(p.at(99, 210), 0u);
    EXPECT_EQ(p.at(108, 199), 0u);
}

TEST_P(DeviceOnRoad, TextShowsInItsColourInsideItsRectangleUnderTheFade) {
    TextFont* font = text_create_font(24, "");
    ASSERT_NE(font, nullptr);
    // "目" and "数": two different glyphs must look different; missing
    // glyphs would draw the same box twice.
    const char eye[] = "\x96\xda";     // 目
    const char number[] = "\x90\x94";  // 数
    // A black veil of alpha 0x80 drawn after the text over its right half,
    // as the screen fade is drawn after the HUD.
    Sprite veil;
    make_rect(veil, 320, 40, 0x80000000, 320, 380);
    int one_line = 0, two_lines = 0, empty = -1;
    const Picture p = show([&] {
        one_line = text_draw(font, "Score", 20, 20, 640, 480, 0xFF00FF00);
        two_lines = text_draw(font, "1\n2", 20, 100, 640, 480, 0xFFFF0000);
        text_draw(font, "WWWWWWWWWW", 100, 300, 160, 480, 0xFFFFFFFF);
        text_draw(font, eye, 300, 20, 640, 480, 0xFFFFFFFF);
        text_draw(font, number, 340, 20, 640, 480, 0xFFFFFFFF);
        empty = text_draw(font, "", 20, 200, 640, 480, 0xFFFFFFFF);
        text_draw(font, "\x81\xa1\x81\xa1\x81\xa1\x81\xa1", 280, 380, 640, 480, 0xFFFFFFFF);  // four ■
        sprite_draw(veil);
    });
    text_release_font(font);

    EXPECT_EQ(empty, 0);
    EXPECT_GT(one_line, 0);
    EXPECT_EQ(two_lines, 2 * one_line);
    int green = 0, other = 0;
    for (int y = 20; y < 20 + one_line; ++y)
        for (int x = 20; x < 200; ++x) {
            const uint32_t c = p.at(x, y);
            if (c == 0) continue;
            if (red_of(c) == 0 && blue_of(c) == 0 && green_of(c) > 0) green += 1;
            else other += 1;
        }
    EXPECT_GT(green, 30);
    EXPECT_EQ(other, 0);
    EXPECT_GT(lit_pixels(p, 20, 100 + one_line, 100, 100 + 2 * one_line), 10);  // the second line
    EXPECT_GT(lit_pixels(p, 100, 300, 160, 300 + one_line), 50);
    EXPECT_EQ(lit_pixels(p, 160, 300, 640, 300 + one_line), 0);  // cut at the right edge

    int eye_lit = 0, differing = 0;
    for (int y = 20; y < 20 + one_line; ++y)
        for (int x = 0; x < 32; ++x) {
            if (p.at(300 + x, y) != 0) eye_lit += 1;
            if ((p.at(300 + x, y) != 0) != (p.at(340 + x, y) != 0)) differing += 1;
        }
    EXPECT_GT(eye_lit, 30);
    EXPECT_GT(differing, 20);

    // The filled squares: white left of the veil, half as bright under it.
    int brightest_outside = 0, brightest_under = 0;
    for (int y = 380; y < 380 + one_line; ++y) {
        for (int x = 280; x < 320; ++x)
            if (green_of(p.at(x, y)) > brightest_outside) brightest_outside = green_of(p.at(x, y));
        for (int x = 320; x < 380; ++x)
            if (green_of(p.at(x, y)) > brightest_under) brightest_under = green_of(p.at(x, y));
    }
    EXPECT_EQ(brightest_outside, 255);
    EXPECT_GE(brightest_under, 120);  // 255 x (1 - 128/255) = 127
    EXPECT_LE(brightest_under, 130);
}

INSTANTIATE_TEST_SUITE_P(Roads, DeviceOnRoad, ::testing::Values(WithD3dx, WithoutD3dx), road_name);

TEST(Win32Text, ShiftJisCaptionsBecomeTheirUnicodeText) {
    // "目標屍数　%d体以内 " with its ideographic space.
    const char caption[] = "\x96\xda\x95\x57\x8e\x72\x90\x94\x81\x40%d\x91\xcc\x88\xc8\x93\xe0 ";
    const wchar_t expected[] = {0x76EE, 0x6A19, 0x5C4D, 0x6570, 0x3000, L'%', L'd',
                                0x4F53, 0x4EE5, 0x5185, L' ', 0};
    wchar_t wide[32];
    ASSERT_EQ(win32_widen(caption, wide, 32), 11);
    EXPECT_EQ(std::wstring(wide), std::wstring(expected));
    EXPECT_EQ(win32_widened_size(caption), 12);
    EXPECT_EQ(win32_widen(caption, wide, 5), -1);  // does not fit: nothing half-converted
    EXPECT_EQ(wide[0], 0);
}

}  // namespace
