// The SDL drawing device read back pixel by pixel: untextured and textured
// quads, frames of a sheet, mirroring, the image's own alpha, a texture
// released while bound, the screenshot file, pictures larger than the
// renderer's largest texture, and the picture in a window of other sizes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/screenshot.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/video.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/sprite.h"
#include "tests/platform/sdl/offscreen.h"

namespace {

// A 4 x 2 sheet of two 2 x 2 frames. Frame 0 (left): red, green / blue,
// white. Frame 1 (right): yellow, magenta / cyan, and one clear texel.
const uint32_t sheet_texels[8] = {
    0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFFFF00FF,
    0xFF0000FF, 0xFFFFFFFF, 0xFF00FFFF, 0x00000000,
};

std::string write_sheet() { return save_png(sheet_texels, 4, 2, "sdl_sheet.png"); }

// A picture of noise, each texel its own colour and some of them see-through,
// saved as a PNG; returns the path.
// Noise of opaque and half-transparent texels; the 32 x 32 blocks for
// which clear(column, row) is 1 hold texels of alpha 0 (coloured, so that a
// wrongly drawn one would show).
std::string write_noise(const char* name, int width, int height, int (*clear)(int, int) = nullptr) {
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    uint32_t seed = 12345;
    for (size_t i = 0; i < texels.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = int(i % size_t(width)), y = int(i / size_t(width));
        const uint32_t alpha = clear && clear(x / 32, y / 32) ? 0u : (seed & 0x30) ? 0xFF000000u : 0x60000000u;
        texels[i] = (seed >> 8) | alpha;
    }
    return save_png(texels.data(), width, height, name);
}

class SdlVideo : public OffscreenDevice {
protected:
    // Presents the frame and reads it back.
    void present() {
        video_end_frame();
        ASSERT_EQ(sdl_video_read_frame(frame.data()), 1);
    }
    uint32_t at(int x, int y) const { return frame[y * 640 + x] & 0xFFFFFF; }
};

void quad(float left, float top, float right, float bottom, uint32_t color) {
    SpriteVertex v[4] = {{left, bottom, 0, 1, color, 0, 1}, {right, bottom, 0, 1, color, 1, 1},
                         {left, top, 0, 1, color, 0, 0},    {right, top, 0, 1, color, 1, 0}};
    video_draw_quad(v);
}

int near(uint32_t rgb, int r, int g, int b) {
    const int dr = static_cast<int>((rgb >> 16) & 255) - r;
    const int dg = static_cast<int>((rgb >> 8) & 255) - g;
    const int db = static_cast<int>(rgb & 255) - b;
    return dr * dr <= 4 && dg * dg <= 4 && db * db <= 4;
}

}  // namespace

TEST_F(SdlVideo, UntexturedQuadsBlendTheirColourOverTheFrame) {
    video_begin_frame();
    video_set_texture(nullptr);
    quad(0, 0, 640, 480, 0x80FF0000);          // half red over the black clear
    quad(100, 100, 200, 200, 0xFFFFFFFF);      // opaque white
    quad(100, 100, 200, 200, 0x80000000);      // the fade overlay: black at half
    quad(300, 300, 340, 340, 0x0000FF00);      // alpha 0 leaves the picture alone
    present();
    EXPECT_TRUE(near(at(10, 10), 128, 0, 0)) << std::hex << at(10, 10);
    EXPECT_TRUE(near(at(639, 479), 128, 0, 0)) << std::hex << at(639, 479);
    EXPECT_TRUE(near(at(150, 150), 127, 127, 127)) << std::hex << at(150, 150);
    EXPECT_TRUE(near(at(320, 320), 128, 0, 0)) << std::hex << at(320, 320);
    // The next frame starts from opaque black again.
    video_begin_frame();
    present();
    EXPECT_EQ(at(150, 150), 0u);
}

TEST_F(SdlVideo, SpriteFramesLandOnTheirPixelsAndMirrorInPlace) {
    const std::string path = write_sheet();
    Sprite s = {};
    sprite_init(s);
    sprite_load(s, path.c_str(), 2, 2, 2, 1, 0);
    EXPECT_EQ(s.image_width, 4);
    EXPECT_EQ(s.image_height, 2);
    ASSERT_NE(s.texture, nullptr);
    sprite_set_scale(s, 8.0f);  // 16 x 16 on screen, about the top-left corner
    sprite_set_position(s, 40, 24);
    Sprite mirrored = s;
    mirrored.texture = s.texture;
    sprite_set_frame(mirrored, 1);
    sprite_set_pivot(mirrored, 1, 0);  // the middle of the frame
    sprite_set_scale_x(mirrored, -8.0f);
    sprite_set_position(mirrored, 200, 24);  // spans 193 .. 209 about the pivot
    video_begin_frame();
    sprite_draw(s);
    sprite_draw(mirrored);
    present();
    // Frame 0: each texel is an 8 x 8 block.
    EXPECT_EQ(at(40, 24), 0xFF0000u);
    EXPECT_EQ(at(55, 24), 0x00FF00u);
    EXPECT_EQ(at(40, 39), 0x0000FFu);
    EXPECT_EQ(at(55, 39), 0xFFFFFFu);
    EXPECT_EQ(at(39, 24), 0u);
    EXPECT_EQ(at(56, 24), 0u);
    EXPECT_EQ(at(40, 40), 0u);
    // Frame 1 mirrored about its centre: same pixels, left and right swapped;
    // the clear texel shows the black beneath.
    EXPECT_EQ(at(193, 24), 0xFF00FFu);
    EXPECT_EQ(at(208, 24), 0xFFFF00u);
    EXPECT_EQ(at(193, 39), 0u);
    EXPECT_EQ(at(208, 39), 0x00FFFFu);
    EXPECT_EQ(at(192, 24), 0u);
    EXPECT_EQ(at(209, 24), 0u);
    sprite_release(s);
}

TEST_F(SdlVideo, FramesPastTheEndOfTheStripShowTheStripAgain) {
    const std::string path = write_sheet();
    Sprite s = {};
    sprite_init(s);
    sprite_load(s, path.c_str(), 2, 2, 2, 1, 0);
    sprite_set_scale(s, 8.0f);
    video_begin_frame();
    // Frame 2 is past the two-frame strip: it shows frame 0; frame 5 shows frame 1.
    sprite_set_frame(s, 2);
    sprite_set_position(s, 40, 24);
    sprite_draw(s);
    sprite_set_frame(s, 5);
    sprite_set_position(s, 100, 24);
    sprite_draw(s);
    present();
    EXPECT_EQ(at(40, 24), 0xFF0000u);
    EXPECT_EQ(at(55, 39), 0xFFFFFFu);
    EXPECT_EQ(at(100, 24), 0xFFFF00u);
    EXPECT_EQ(at(115, 24), 0xFF00FFu);
    sprite_release(s);
}

TEST_F(SdlVideo, TextureReleasedWhileBoundDrawsUntilTheNextBind) {
    const std::string path = write_sheet();
    int w = 0, h = 0;
    VideoTexture* texture = video_load_texture(path.c_str(), 1, 0, &w, &h);
    ASSERT_NE(texture, nullptr);
    video_begin_frame();
    video_set_texture(texture);
    video_release_texture(texture);
    quad(0, 0, 4, 2, 0xFFFFFFFF);
    video_set_texture(nullptr);
    quad(10, 0, 14, 2, 0xFF00FF00);
    present();
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(3, 0), 0xFF00FFu);
    EXPECT_EQ(at(10, 0), 0x00FF00u);
    EXPECT_EQ(video_load_texture("no/such/file.png", 0, 0, &w, &h), nullptr);
}

TEST_F(SdlVideo, ScreenshotHoldsTheLastPresentedFrame) {
    const std::string path = temp_file("sdl_shot.png");
    std::remove(path.c_str());
    video_begin_frame();
    quad(0, 0, 320, 480, 0xFF2040C0);
    present();
    ASSERT_EQ(video_save_screenshot(path.c_str()), 1);
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(argb->w, 640);
    ASSERT_EQ(argb->h, 480);
    const uint32_t* p = static_cast<const uint32_t*>(argb->pixels);
    EXPECT_EQ(p[100 * argb->pitch / 4 + 10], 0xFF2040C0u);
    EXPECT_EQ(p[100 * argb->pitch / 4 + 400], 0xFF000000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
}

TEST(SdlVideoLifetime, ReleasingTwiceAndReleasingTexturesAfterTheDeviceIsHarmless) {
    use_offscreen_video();
    EXPECT_EQ(video_save_screenshot("/nonexistent/x.png"), 0);  // no device, no picture
    ASSERT_EQ(video_create_device(0), 1);
    const std::string path = write_sheet();
    int w = 0, h = 0;
    VideoTexture* texture = video_load_texture(path.c_str(), 0, 0, &w, &h);
    ASSERT_NE(texture, nullptr);
    const unsigned generation = sdl_video_generation();
    video_release_device();
    video_release_device();
    video_release_texture(texture);  // its renderer is gone: only the record goes
    ASSERT_EQ(video_create_device(0), 1);
    EXPECT_NE(sdl_video_generation(), generation);
    video_release_device();
}

namespace {

// Sprites over a 70 x 40 sheet of 7 x 4 frames of 10 x 10: plain, enlarged,
// the whole sheet stretched, mirrored, turned, tinted, a frame past the end.
// The quads that are not turned are scaled by whole numbers: at a scale
// such as 2.5 some pixel centres fall exactly on the border of two texels,
// where either texel is right and the smallest rounding decides.
void draw_sheet_scene(const std::string& path, std::vector<uint32_t>& frame, int* pieces) {
    Sprite frames = {}, whole = {};
    sprite_init(frames);
    sprite_init(whole);
    sprite_load(frames, path.c_str(), 10, 10, 7, 4, 0);
    sprite_load(whole, path.c_str(), 70, 40, 1, 1, 0);
    *pieces = sdl_video_texture_pieces(whole.texture);
    video_begin_frame();
    const struct {
        Sprite* sprite;
        int frame;
        float x, y, scale_x, scale_y, angle;
        uint32_t color;
    } draws[] = {
        {&frames, 0, 5, 5, 1, 1, 0, 0xFFFFFFFF},       {&frames, 10, 30, 5, 6, 6, 0, 0xFFFFFFFF},
        {&frames, 27, 120, 5, 3, 2, 0, 0xFFFFFFFF},    {&frames, 31, 200, 5, 4, 4, 0, 0xFFFFFFFF},
        {&whole, 0, 10, 100, 3, 2, 0, 0xFFFFFFFF},     {&whole, 0, 440, 100, -3, 3, 0, 0xFFFFFFFF},
        {&whole, 0, 300, 300, 2, 2, 30, 0xFFFFFFFF},       {&whole, 0, 20, 300, 3, 3, 0, 0x80FF8040},
        {&whole, 0, 100, 380, 1.37f, 1.61f, -12.5f, 0xFFFFFFFF},
    };
    for (const auto& d : draws) {
        sprite_set_frame(*d.sprite, d.frame);
        sprite_set_position(*d.sprite, d.x, d.y);
        sprite_set_scale_x(*d.sprite, d.scale_x);
        sprite_set_scale_y(*d.sprite, d.scale_y);
        d.sprite->angle = d.angle;
        sprite_set_color(*d.sprite, d.color);
        sprite_draw(*d.sprite);
    }
    video_end_frame();
    ASSERT_EQ(sdl_video_read_frame(frame.data()), 1);
    sprite_release(frames);
    sprite_release(whole);
    sprite_release_unused_textures();  // the next load makes its textures anew
}

int count_differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return differ;
}

}  // namespace

TEST_F(SdlVideo, PicturesKeptInPiecesDrawTheSameAsFromOneTexture) {
    // A picture larger than the renderer's largest texture (a forced 32 x 32:
    // three pieces across and two down, the last ones narrower), a texture a
    // piece; and a mostly transparent one kept as its visible 32 x 32 pieces
    // (three of the six clear: 32 x 32 at (32, 0), 32 x 8 at (0, 32), 6 x 8
    // at (64, 32)) in one texture of two cells across and two down, each a
    // piece's 32 x 32 with a border of one texel.
    const struct {
        const char* name;
        int (*clear)(int, int);
        int limit;
        int64_t sparse_threshold;
        int64_t texels;
        int least_drawn;
    } cases[] = {
        {"sdl_noise_sheet.png", nullptr, 32, -1, 70 * 40, 20000},
        {"sdl_sparse_sheet.png",
         [](int column, int row) {
             return int((column == 0 && row == 0) || (column == 2 && row == 0) || (column == 1 && row == 1));
         },
         0, 0, 68 * 68, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_noise(c.name, 70, 40, c.clear);
        std::vector<uint32_t> one(640 * 480), cut(640 * 480);
        int pieces = 0;
        draw_sheet_scene(path, one, &pieces);
        EXPECT_EQ(pieces, 1);
        sdl_video_force_texture_limit(c.limit);
        sdl_video_force_sparse_threshold(c.sparse_threshold);
        draw_sheet_scene(path, cut, &pieces);
        Sprite probe = {};
        sprite_init(probe);
        ASSERT_EQ(sprite_load(probe, path.c_str(), 70, 40, 1, 1, 0), 1);
        EXPECT_EQ(sdl_video_texture_texels(probe.texture), c.texels);
        sprite_release(probe);
        sprite_release_unused_textures();
        sdl_video_force_texture_limit(0);
        sdl_video_force_sparse_threshold(-1);
        EXPECT_EQ(pieces, 6);
        int drawn = 0;
        for (uint32_t p : one) drawn += (p & 0xFFFFFF) != 0;
        EXPECT_GT(drawn, c.least_drawn);
        EXPECT_EQ(count_differences(one, cut), 0);
    }
}

TEST_F(SdlVideo, TheTitleEffectStripShowsEveryFrameAsItIsWholeInTwoPiecesOrSparse) {
    // The 4480 x 480 strip of seven 640 x 480 frames: one texture; under a
    // 4096 limit two pieces, the cut inside frame 6; as the game keeps it,
    // only its visible 32 x 32 pieces, a small part of the whole (in one
    // texture, or under a 512 limit a texture each).
    const std::string path = std::string(QUENNARY_GAME_DIR) + "/res/title_efect_1.png";
    SDL_Surface* strip = IMG_Load(path.c_str());
    ASSERT_NE(strip, nullptr) << "the built game data has no " << path;
    EXPECT_EQ(strip->w, 4480);
    SDL_FreeSurface(strip);
    constexpr int64_t never_sparse = int64_t(1) << 40;
    const struct {
        int limit;
        int64_t sparse_threshold;
        int pieces;
    } ways[] = {{0, never_sparse, 1}, {4096, never_sparse, 2}, {0, -1, 140 * 15}, {512, -1, 140 * 15}};
    std::vector<uint32_t> whole(640 * 480), other(640 * 480);
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE(f);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.pieces);
            sdl_video_force_texture_limit(way.limit);
            sdl_video_force_sparse_threshold(way.sparse_threshold);
            Sprite effect = {};
            sprite_init(effect);
            ASSERT_EQ(sprite_load(effect, path.c_str(), 640, 480, 7, 1, 0), 1) << path;
            EXPECT_EQ(sdl_video_texture_pieces(effect.texture), way.pieces);
            if (way.sparse_threshold < 0) {
                EXPECT_LT(sdl_video_texture_texels(effect.texture), 4480 * 480 / 4);
            }
            sprite_set_frame(effect, f);
            video_begin_frame();
            sprite_draw(effect);
            video_end_frame();
            std::vector<uint32_t>& read = way.pieces == 1 ? whole : other;
            ASSERT_EQ(sdl_video_read_frame(read.data()), 1);
            sprite_release(effect);
            sprite_release_unused_textures();
            sdl_video_force_texture_limit(0);
            sdl_video_force_sparse_threshold(-1);
            if (way.pieces == 1) continue;
            int white = 0, lit = 0;
            for (uint32_t p : other) {
                white += (p & 0xFFFFFF) == 0xFFFFFF;
                lit += (p & 0xFFFFFF) != 0;
            }
            EXPECT_LT(white, 640 * 480 / 2) << "drawn as a plain white quad";
            EXPECT_GT(lit, 0);
            EXPECT_EQ(count_differences(whole, other), 0);
        }
    }
}

namespace {

// The game window and its device, the window resized by the player. The
// offscreen driver sizes its drawing surface when the renderer first takes
// the window, so each size gets a window and device of its own.
class SdlVideoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { use_offscreen_video(); }
    void TearDown() override {
        release_device();
        close_earlier_window();
    }

    // A game window of this size presents a frame drawn by `draw`; reads
    // back the frame and what the window shows.
    template <typename Draw>
    void show(int width, int height, Draw draw) {
        release_device();
        close_earlier_window();
        ASSERT_EQ(window_create(0), 1);
        SDL_SetWindowSize(sdl_window_handle(), width, height);
        while (window_pump_message() == PumpDispatched) {
        }
        sdl_video_set_pacing(0);
        ASSERT_EQ(create_device(0), 1);
        sprite_forget_current_texture();
        video_begin_frame();
        draw();
        video_end_frame();
        frame.assign(640 * 480, 0);
        ASSERT_EQ(sdl_video_read_frame(frame.data()), 1);
        window.assign(static_cast<size_t>(width) * height, 0);
        ASSERT_EQ(sdl_video_read_window(window.data(), static_cast<int>(window.size()), &window_width,
                                        &window_height),
                  1);
        ASSERT_EQ(window_width, width);
        ASSERT_EQ(window_height, height);
    }
    uint32_t shown(int x, int y) const { return window[static_cast<size_t>(y) * window_width + x] & 0xFFFFFF; }

    std::vector<uint32_t> frame, window;
    int window_width = 0, window_height = 0;
};

}  // namespace

TEST_F(SdlVideoWindow, WholeMultiplesShowEachPixelAsASquareOfPixels) {
    const std::string path = write_noise("sdl_noise_screen.png", 640, 480);
    const auto noise = [&] {
        Sprite s = {};
        sprite_init(s);
        ASSERT_EQ(sprite_load(s, path.c_str(), 640, 480, 1, 1, 0), 1);
        sprite_draw(s);
        sprite_release(s);
    };
    // Width, height: the picture's factor and where it sits (black bars
    // where the window is not 4:3).
    const struct {
        int width, height, factor, left, top;
    } sizes[] = {{640, 480, 1, 0, 0}, {1280, 960, 2, 0, 0}, {1400, 960, 2, 60, 0},
                 {1280, 1000, 2, 0, 20}, {1920, 1440, 3, 0, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        show(s.width, s.height, noise);
        int wrong = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const int px = (x - s.left) / s.factor, py = (y - s.top) / s.factor;
                const int inside = x >= s.left && y >= s.top && px < 640 && py < 480;
                const uint32_t want = inside ? frame[py * 640 + px] & 0xFFFFFF : 0;
                wrong += shown(x, y) != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SdlVideoWindow, BetweenMultiplesOnlyPixelsOnABorderAreBlended) {
    // Columns one pixel wide, white and black in turn: at one and a half
    // times, a window pixel either is one picture pixel or straddles two.
    const auto stripes = [] {
        video_set_texture(nullptr);
        for (int x = 0; x < 640; x += 2) {
            SpriteVertex v[4] = {{float(x), 480, 0, 1, 0xFFFFFFFF, 0, 1}, {float(x + 1), 480, 0, 1, 0xFFFFFFFF, 1, 1},
                                 {float(x), 0, 0, 1, 0xFFFFFFFF, 0, 0},   {float(x + 1), 0, 0, 1, 0xFFFFFFFF, 1, 0}};
            video_draw_quad(v);
        }
    };
    show(960, 720, stripes);
    int sharp = 0, blended = 0, blended_side_by_side = 0;
    for (int x = 0; x < 960; ++x) {
        const uint32_t p = shown(x, 360);
        const int is_blend = p != 0 && p != 0xFFFFFF;
        blended += is_blend;
        sharp += !is_blend;
        if (is_blend && x > 0) {
            const uint32_t q = shown(x - 1, 360);
            blended_side_by_side += q != 0 && q != 0xFFFFFF;
        }
    }
    // Two of every three window pixels stay sharp; smoothing the picture up
    // at once would blend nearly all of them.
    EXPECT_GE(sharp, 600);
    EXPECT_GT(blended, 0);
    EXPECT_EQ(blended_side_by_side, 0);

    // A window of another shape: the picture as large as fits, centred,
    // black bars beside it.
    const auto white = [] {
        video_set_texture(nullptr);
        SpriteVertex v[4] = {{0, 480, 0, 1, 0xFFFFFFFF, 0, 1}, {640, 480, 0, 1, 0xFFFFFFFF, 1, 1},
                             {0, 0, 0, 1, 0xFFFFFFFF, 0, 0},   {640, 0, 0, 1, 0xFFFFFFFF, 1, 0}};
        video_draw_quad(v);
    };
    show(1000, 600, white);
    for (const int y : {0, 299, 599}) {
        EXPECT_EQ(shown(99, y), 0u);
        EXPECT_EQ(shown(100, y), 0xFFFFFFu);
        EXPECT_EQ(shown(899, y), 0xFFFFFFu);
        EXPECT_EQ(shown(900, y), 0u);
    }
}
