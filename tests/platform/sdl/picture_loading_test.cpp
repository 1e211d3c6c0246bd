// Pictures decoded on the worker thread and made into textures by the
// drawing thread: a picture loaded and not drawn is ready after a few
// frames without any draw waiting for it; one fetched ahead is decoded once
// and one fetched ahead but never loaded is dropped; a picture released
// while it decodes leaves nothing behind; a picture whose data are damaged
// draws as a plain quad, as a missing one does.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_video.h"
#include "platform/video.h"
#include "render/device.h"
#include "render/sprite.h"
#include "tests/platform/sdl/offscreen.h"

namespace {

// Frames presented while waiting for the worker, and the pause between them.
constexpr int frames_to_wait = 400;
constexpr int pause_ms = 5;

// A picture of noise, each texel its own colour, saved as a PNG.
std::string write_noise(const char* name, int width, int height, std::vector<uint32_t>* texels) {
    texels->assign(static_cast<size_t>(width) * height, 0);
    uint32_t seed = 777;
    for (uint32_t& t : *texels) {
        seed = seed * 1664525u + 1013904223u;
        t = (seed >> 8) | 0xFF000000u;
    }
    return save_png(texels->data(), width, height, name);
}

class SdlVideoPictureLoading : public OffscreenDevice {
protected:
    void empty_frame() {
        video_begin_frame();
        video_end_frame();
    }
    // Draws the sprite at the top-left corner and reads the frame back.
    void draw_alone(Sprite& sprite) {
        video_begin_frame();
        sprite_draw(sprite);
        video_end_frame();
        ASSERT_EQ(sdl_video_read_frame(frame.data()), 1);
    }
    // Frames without a draw until the worker has nothing left to hand over.
    int frames_until_nothing_pending() {
        for (int i = 0; i < frames_to_wait; ++i) {
            if (sdl_pictures_pending() == 0) return 1;
            empty_frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        }
        return sdl_pictures_pending() == 0;
    }
    // 1 when the top-left width x height pixels are the texels of a picture
    // `stride` texels wide.
    int shows(const std::vector<uint32_t>& texels, int stride, int width, int height) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((frame[y * 640 + x] & 0xFFFFFF) != (texels[y * stride + x] & 0xFFFFFF)) return 0;
        return 1;
    }
};

TEST_F(SdlVideoPictureLoading, APictureLoadedAndNotDrawnIsMadeBetweenFrames) {
    std::vector<uint32_t> texels;
    const std::string path = write_noise("loading_between.png", 64, 32, &texels);
    empty_frame();  // the first frame is out: pictures not drawn by it decode now
    Sprite sprite = {};
    sprite_init(sprite);
    sprite_load(sprite, path.c_str(), 64, 32, 1, 1, 0);
    EXPECT_EQ(sprite.image_width, 64);  // from the file's header, before any decoding
    EXPECT_EQ(sprite.image_height, 32);
    EXPECT_TRUE(frames_until_nothing_pending());
    draw_alone(sprite);
    EXPECT_TRUE(shows(texels, 64, 64, 32));
    sprite_release(sprite);
    sprite_release_unused_textures();
}

TEST_F(SdlVideoPictureLoading, APictureFetchedAheadIsTakenByItsLoadAndOneNeverLoadedIsDropped) {
    std::vector<uint32_t> wanted, unwanted;
    const std::string a = write_noise("loading_ahead_a.png", 40, 20, &wanted);
    const std::string b = write_noise("loading_ahead_b.png", 20, 40, &unwanted);
    const int before = sdl_pictures_pending();
    video_prefetch_texture(a.c_str(), 0);
    video_prefetch_texture(b.c_str(), 0);
    video_prefetch_texture("no/such/picture.png", 0);  // nothing to fetch
    EXPECT_EQ(sdl_pictures_pending(), before + 2);
    Sprite sprite = {};
    sprite_init(sprite);
    sprite_load(sprite, a.c_str(), 40, 20, 1, 1, 0);
    EXPECT_EQ(sdl_pictures_pending(), before + 2);  // the fetched one, not a second decoding
    draw_alone(sprite);                             // the first frame: b is not wanted
    EXPECT_TRUE(shows(wanted, 40, 40, 20));
    EXPECT_EQ(sdl_pictures_pending(), 0);
    sprite_release(sprite);
    sprite_release_unused_textures();
}

TEST_F(SdlVideoPictureLoading, PicturesReleasedWhileTheyDecodeLeaveNothingBehind) {
    std::vector<uint32_t> texels;
    const std::string path = write_noise("loading_released.png", 1024, 512, &texels);
    empty_frame();
    for (int round = 0; round < 20; ++round) {
        int w = 0, h = 0;
        VideoTexture* texture = video_load_texture(path.c_str(), 0, 0, &w, &h);
        ASSERT_NE(texture, nullptr);
        // Released at once, a little later, or after the worker is done.
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));
        video_release_texture(texture);
    }
    EXPECT_EQ(sdl_pictures_pending(), 0);
    // The worker goes on with what comes next.
    Sprite sprite = {};
    sprite_init(sprite);
    sprite_load(sprite, path.c_str(), 1024, 512, 1, 1, 0);
    EXPECT_TRUE(frames_until_nothing_pending());
    draw_alone(sprite);
    EXPECT_TRUE(shows(texels, 1024, 640, 480));
    sprite_release(sprite);
    sprite_release_unused_textures();
}

TEST_F(SdlVideoPictureLoading, APictureWhoseDataAreDamagedDrawsAsAPlainQuad) {
    std::vector<uint32_t> texels;
    const std::string path = write_noise("loading_damaged.png", 64, 64, &texels);
    // The header stays readable; the compressed pixels behind it are not.
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 60, SEEK_SET);
    const std::vector<unsigned char> junk(static_cast<size_t>(size - 80), 0x5A);
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
    Sprite sprite = {};
    sprite_init(sprite);
    sprite_load(sprite, path.c_str(), 64, 64, 1, 1, 0);
    sprite_set_color(sprite, 0xFF336699u);
    draw_alone(sprite);
    EXPECT_EQ(frame[10 * 640 + 10] & 0xFFFFFF, 0x336699u);  // the colour alone, no picture
    EXPECT_EQ(sdl_video_texture_pieces(sprite.texture), 0);
    sprite_release(sprite);
    sprite_release_unused_textures();
}

}  // namespace
