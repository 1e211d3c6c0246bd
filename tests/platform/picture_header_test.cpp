// The size of a picture read from its header before anything is decoded,
// and the bound beyond which a picture is refused as a missing one: PNG,
// BMP and JPEG headers at, under and over the bound, cut short or of no
// format that is sized.
#include "platform/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put_be(Bytes& b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
void put_le(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The signature and the header chunk of a PNG file; nothing after it.
Bytes png(uint32_t width, uint32_t height, const char* chunk = "IHDR") {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    put_be(b, 13, 4);
    b.insert(b.end(), chunk, chunk + 4);
    put_be(b, width, 4);
    put_be(b, height, 4);
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // RGBA, 8 bits; the CRC is not read
    return b;
}

Bytes cut(Bytes b, size_t size) {
    b.resize(size);
    return b;
}

// The file header and an info header of `info` bytes (12: 16-bit sizes).
Bytes bmp(int32_t width, int32_t height, uint32_t info = 40) {
    Bytes b = {'B', 'M'};
    put_le(b, 0, 4);
    put_le(b, 0, 4);
    put_le(b, 14 + info, 4);
    put_le(b, info, 4);
    put_le(b, uint32_t(width), info == 12 ? 2 : 4);
    put_le(b, uint32_t(height), info == 12 ? 2 : 4);
    b.resize(14 + info, 0);
    return b;
}

// A JPEG start, the given segments, then a frame header of this size.
Bytes jpeg(const std::vector<Bytes>& before, uint8_t frame_marker, uint32_t width, uint32_t height) {
    Bytes b = {0xFF, 0xD8};
    for (const Bytes& segment : before) b.insert(b.end(), segment.begin(), segment.end());
    b.insert(b.end(), {0xFF, frame_marker, 0x00, 0x11, 8});
    put_be(b, height, 2);
    put_be(b, width, 2);
    b.resize(b.size() + 10, 1);
    return b;
}
const Bytes app0 = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
const Bytes huffman_table = {0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00};
const Bytes fill_then_comment = {0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x03, 'x'};
const Bytes scan = {0xFF, 0xDA, 0x00, 0x02};

TEST(PictureHeader, SizesAreReadFromTheHeaderAndBoundedBeforeDecoding) {
    const struct {
        const char* what;
        Bytes file;
        int sized;
        uint32_t width, height;
        int fits;
    } cases[] = {
        {"PNG of the screen", png(640, 480), 1, 640, 480, 1},
        {"PNG of the title's strip", png(4480, 480), 1, 4480, 480, 1},
        {"PNG of exactly 256 MiB", png(16384, 4096), 1, 16384, 4096, 1},
        {"PNG one row over 256 MiB", png(16384, 4097), 1, 16384, 4097, 0},
        {"PNG one pixel too wide", png(16385, 1), 1, 16385, 1, 0},
        {"PNG one pixel too tall", png(1, 16385), 1, 1, 16385, 0},
        {"PNG of 30000 x 30000", png(30000, 30000), 1, 30000, 30000, 0},
        {"PNG without width", png(0, 480), 1, 0, 480, 0},
        {"PNG of 2^31 columns", png(0x80000000u, 1), 1, 0x80000000u, 1, 0},
        {"PNG cut short", cut(png(640, 480), 20), 0, 0, 0, 0},
        {"PNG not starting with its header", png(640, 480, "IDAT"), 0, 0, 0, 0},
        {"BMP stored from the top", bmp(640, -480), 1, 640, 480, 1},
        {"BMP of the oldest kind", bmp(64, 32, 12), 1, 64, 32, 1},
        {"BMP of 30000 x 30000", bmp(30000, 30000), 1, 30000, 30000, 0},
        {"BMP without width", bmp(0, 10), 0, 0, 0, 0},
        {"BMP of -2^31 rows", bmp(10, INT32_MIN), 1, 10, 0x80000000u, 0},
        {"JPEG after its JFIF segment", jpeg({app0}, 0xC0, 640, 480), 1, 640, 480, 1},
        {"progressive JPEG after tables and fill bytes", jpeg({huffman_table, fill_then_comment}, 0xC2, 300, 200), 1,
         300, 200, 1},
        {"JPEG of 30000 x 30000", jpeg({app0}, 0xC0, 30000, 30000), 1, 30000, 30000, 0},
        {"JPEG with its scan before any frame", jpeg({scan}, 0xC0, 640, 480), 0, 0, 0, 0},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01, 0, 0, 0}, 0, 0, 0, 0},
        {"empty file", {}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        if (!c.file.empty()) std::fwrite(c.file.data(), 1, c.file.size(), f);
        uint32_t width = 0, height = 0;
        EXPECT_EQ(picture_header_size(f, &width, &height), c.sized);
        if (c.sized) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
        std::fseek(f, 7, SEEK_SET);
        EXPECT_EQ(picture_file_fits(f), c.fits);
        EXPECT_EQ(std::ftell(f), 0L);  // at the start again, for the decoder
        std::fclose(f);
    }
}

}  // namespace
