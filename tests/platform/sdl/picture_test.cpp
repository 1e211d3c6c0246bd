// Pictures beyond the decoding bound on the SDL device. A valid all-black
// 30000 x 30000 RGBA PNG as res/title.png (3.5 MB, made here) used to
// crash the program inside the image loader; its size is now read from its
// header and the picture refused as a missing one is: the title draws as a
// plain quad. A picture as wide as the bound still loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/picture_header.h"
#include "platform/sdl/sdl_video.h"
#include "platform/video.h"
#include "render/device.h"
#include "render/sprite.h"
#include "tests/platform/sdl/offscreen.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Bits into bytes, the least significant first, as deflate packs them.
struct BitWriter {
    Bytes out;
    uint32_t pending = 0;
    int count = 0;
    void bits(uint32_t value, int n) {
        pending |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(uint8_t(pending));
            pending >>= 8;
            count -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void code(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) bits((value >> i) & 1, 1);
    }
    void finish() {
        if (count > 0) out.push_back(uint8_t(pending));
        pending = 0;
        count = 0;
    }
};

// A zlib stream of `size` zero bytes in one dynamic block whose codes
// hold only what zeros need: literal 0 ('10'), a copy of 258 bytes ('0'),
// distance 1 ('0') and the end ('11'). Two bits per 258 bytes.
Bytes zlib_zeros(uint64_t size) {
    BitWriter w;
    w.bits(1, 1);   // the last block
    w.bits(2, 2);   // with codes of its own
    w.bits(29, 5);  // 286 literal and length codes
    w.bits(0, 5);   // one distance code
    w.bits(15, 4);  // 19 code length codes, in their fixed order:
    const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int symbol : order) w.bits(symbol == 18 ? 1 : symbol == 1 || symbol == 2 ? 2 : 0, 3);
    // Code lengths: 18 is '0', 1 is '10', 2 is '11'.
    auto zeros = [&w](int n) {  // n zero lengths, 11 to 138 at a time
        while (n > 0) {
            const int run = n > 138 ? 138 : n;
            w.code(0, 1);
            w.bits(uint32_t(run - 11), 7);
            n -= run;
        }
    };
    w.code(3, 2);  // literal 0: length 2
    zeros(255);
    w.code(3, 2);  // end of block: length 2
    zeros(28);
    w.code(2, 2);  // length code 285 (258 bytes): length 1
    w.code(2, 2);  // distance code 0 (1 byte back): length 1
    w.code(2, 2);  // literal 0
    const uint64_t copies = (size - 1) / 258;
    for (uint64_t i = 0; i < copies; ++i) w.bits(0, 2);  // length 258, distance 1
    for (uint64_t i = 1 + copies * 258; i < size; ++i) w.code(2, 2);
    w.code(3, 2);
    w.finish();
    Bytes stream = {0x78, 0x01};
    stream.insert(stream.end(), w.out.begin(), w.out.end());
    // The Adler-32 of zeros: 1 in the low half, the count in the high.
    const uint32_t adler = uint32_t(size % 65521) << 16 | 1;
    for (int s = 24; s >= 0; s -= 8) stream.push_back(uint8_t(adler >> s));
    return stream;
}

uint32_t crc32(const unsigned char* p, size_t n) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void put_be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    put_be32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put_be32(png, crc32(png.data() + start, png.size() - start));
}

// A valid RGBA PNG of this size, every pixel 0 (black and clear).
Bytes black_png(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put_be32(header, width);
    put_be32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", header);
    // Each row: its filter byte, then four bytes a pixel.
    chunk(png, "IDAT", zlib_zeros(uint64_t(height) * (1 + uint64_t(width) * 4)));
    chunk(png, "IEND", {});
    return png;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

TEST(SdlVideoPictures, APictureBeyondTheBoundIsRefusedBeforeDecodingAndDrawsAsAPlainQuad) {
    use_offscreen_video();
    const std::filesystem::path data = std::string(::testing::TempDir()) + "quennary-large-pictures";
    std::filesystem::create_directories(data / "res");
    const Bytes title = black_png(30000, 30000);
    EXPECT_LT(title.size(), 4u << 20);
    write_file(data / "res" / "title.png", title);
    write_file(data / "res" / "wide.png", black_png(picture_side_max, 2));
    files_use_data_folder(data.c_str());
    ASSERT_EQ(create_device(0), 1);
    sprite_forget_current_texture();

    // As wide as the bound: decoded, clear everywhere.
    Sprite wide = {};
    sprite_init(wide);
    sprite_load(wide, "res/wide.png", 640, 2, 1, 1, 0);
    EXPECT_NE(wide.texture, nullptr);
    EXPECT_EQ(wide.image_width, int32_t(picture_side_max));
    // 30000 x 30000: refused unread, as a missing picture.
    Sprite background = {};
    sprite_init(background);
    sprite_load(background, "res/title.png", 640, 480, 1, 1, 0);
    EXPECT_EQ(background.texture, nullptr);

    // The plain quad: the sprite's own white over the whole screen.
    std::vector<uint32_t> frame(640 * 480);
    video_begin_frame();
    sprite_draw(background);
    video_end_frame();
    ASSERT_EQ(sdl_video_read_frame(frame.data()), 1);
    EXPECT_EQ(frame[240 * 640 + 320] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(frame[479 * 640 + 639] & 0xFFFFFF, 0xFFFFFFu);

    sprite_release(wide);
    sprite_release(background);
    release_device();
    files_use_data_folder(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}

}  // namespace
