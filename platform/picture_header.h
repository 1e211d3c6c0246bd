#pragma once
// The size of a picture, read from the header of its file before anything
// is decoded, and the largest picture the game agrees to decode. A picture
// larger than that, or one whose size cannot be read, is refused as a
// missing one is: its sprite draws as a plain quad. The game's pictures are
// PNG files; JPEG and BMP, which every picture loader of the game also
// takes, are sized too. Defined here, inline, for every backend's loader.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

// Either side at most 16384 pixels, and at most 256 MiB of 32-bit pixels
// once decoded (64 Mi pixels, 8192 x 8192): decoding and converting holds
// two copies, and the game's largest picture is 4480 x 480.
constexpr uint32_t picture_side_max = 16384;
constexpr uint64_t picture_decoded_bytes_max = uint64_t(256) << 20;
constexpr uint64_t picture_pixel_bytes = 4;

namespace picture_header_detail {

inline uint32_t be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
inline uint32_t be32(const unsigned char* p) { return be16(p) << 16 | be16(p + 2); }
inline uint32_t le16(const unsigned char* p) { return uint32_t(p[1]) << 8 | p[0]; }
inline uint32_t le32(const unsigned char* p) { return le16(p + 2) << 16 | le16(p); }

// JPEG: the frame header (a SOFn marker) after any number of other
// segments, each skipped by its length. The file stands after its first
// two bytes.
inline int jpeg_size(FILE* f, uint32_t* width, uint32_t* height) {
    for (;;) {
        int c = std::fgetc(f);
        if (c != 0xFF) return 0;
        while (c == 0xFF) c = std::fgetc(f);  // fill bytes
        if (c == EOF) return 0;
        const int marker = c;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return 0;  // the end, or the scan, before any frame
        unsigned char length[2];
        if (std::fread(length, 1, 2, f) != 2 || be16(length) < 2) return 0;
        const int frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                          marker != 0xCC;
        if (frame) {
            unsigned char header[5];  // precision, height, width
            if (be16(length) < 7 || std::fread(header, 1, 5, f) != 5) return 0;
            *height = be16(header + 1);
            *width = be16(header + 3);
            return 1;
        }
        if (std::fseek(f, long(be16(length)) - 2, SEEK_CUR) != 0) return 0;
    }
}

}  // namespace picture_header_detail

// The width and height a PNG, JPEG or BMP file declares, read from the
// open file from its start. 1 when found; 0 for any other file.
inline int picture_header_size(FILE* f, uint32_t* width, uint32_t* height) {
    using namespace picture_header_detail;
    unsigned char h[26] = {};
    if (!f || std::fseek(f, 0, SEEK_SET) != 0) return 0;
    const size_t n = std::fread(h, 1, sizeof h, f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (n >= 24 && std::memcmp(h, png, 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0) {
        *width = be32(h + 16);
        *height = be32(h + 20);
        return 1;
    }
    if (n >= 26 && h[0] == 'B' && h[1] == 'M') {
        const uint32_t info = le32(h + 14);
        if (info == 12) {  // the oldest header: 16-bit sizes
            *width = le16(h + 18);
            *height = le16(h + 20);
            return 1;
        }
        if (info < 40) return 0;
        // Signed; a negative height stores the rows from the top.
        const int64_t w = int32_t(le32(h + 18)), rows = int32_t(le32(h + 22));
        if (w <= 0) return 0;
        *width = uint32_t(w);
        *height = uint32_t(rows < 0 ? -rows : rows);
        return 1;
    }
    if (n >= 2 && h[0] == 0xFF && h[1] == 0xD8)
        return std::fseek(f, 2, SEEK_SET) == 0 && jpeg_size(f, width, height);
    return 0;
}

// 1 when a picture of this size may be decoded.
inline int picture_size_allowed(uint32_t width, uint32_t height) {
    return width >= 1 && height >= 1 && width <= picture_side_max && height <= picture_side_max &&
           uint64_t(width) * height * picture_pixel_bytes <= picture_decoded_bytes_max;
}

// 1 when the open picture declares a size that may be decoded. The file is
// left at its start for the decoder.
inline int picture_file_fits(FILE* f) {
    if (!f) return 0;
    uint32_t width = 0, height = 0;
    const int sized = picture_header_size(f, &width, &height);
    return std::fseek(f, 0, SEEK_SET) == 0 && sized && picture_size_allowed(width, height);
}

// The same for a picture named as the game names its files ("res/title.png"),
// opened through the file service, for a loader that opens the file itself.
inline int picture_fits(const char* name) {
    FILE* f = file_open_read(name);
    if (!f) return 0;
    const int fits = picture_file_fits(f);
    std::fclose(f);
    return fits;
}
