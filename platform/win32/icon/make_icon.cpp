// Build-machine tool: turns the text picture of the program icon into a
// Windows .ico file of 16-colour images (one per "image" block), or into
// one square picture of any size for the Linux desktop: a PNG file for the
// icon theme, or a C++ header of ARGB pixels for the window's icon.
//   make_icon PICTURE.txt OUT.ico
//   make_icon PICTURE.txt --png SIZE OUT.png
//   make_icon PICTURE.txt --pixels SIZE OUT.h
// A picture of another size is the largest image whose size divides it,
// each pixel made a whole square: the art stays sharp.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PaletteColor {
    char symbol;
    uint8_t red, green, blue;
};

struct IconImage {
    int size;                  // pixels, square
    std::vector<std::string> rows;
};

enum { palette_size = 16 };
const char transparent_symbol = '.';

void put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

int palette_index(const std::vector<PaletteColor>& palette, char symbol) {
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i].symbol == symbol) return static_cast<int>(i);
    return -1;
}

// One image as the icon resource holds it: a BITMAPINFOHEADER of twice the
// height (colour rows, then the mask rows), the palette, the 4-bit colour
// rows and the 1-bit transparency mask, both bottom row first and padded to
// whole 32-bit words.
std::vector<uint8_t> encode_image(const IconImage& image, const std::vector<PaletteColor>& palette) {
    const int n = image.size;
    const int color_row_bytes = ((n * 4 + 31) / 32) * 4;
    const int mask_row_bytes = ((n + 31) / 32) * 4;
    std::vector<uint8_t> out;
    put32(out, 40);                  // header size
    put32(out, n);                   // width
    put32(out, 2 * n);               // colour and mask heights together
    put16(out, 1);                   // planes
    put16(out, 4);                   // bits per pixel
    put32(out, 0);                   // no compression
    put32(out, (color_row_bytes + mask_row_bytes) * n);
    put32(out, 0);
    put32(out, 0);
    put32(out, palette_size);        // colours used
    put32(out, 0);
    for (int i = 0; i < palette_size; ++i) {
        const PaletteColor c = i < static_cast<int>(palette.size()) ? palette[i] : PaletteColor{0, 0, 0, 0};
        out.push_back(c.blue);
        out.push_back(c.green);
        out.push_back(c.red);
        out.push_back(0);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(color_row_bytes, 0);
        for (int x = 0; x < n; ++x) {
            const char symbol = image.rows[y][x];
            const int index = symbol == transparent_symbol ? 0 : palette_index(palette, symbol);
            row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(mask_row_bytes, 0);
        for (int x = 0; x < n; ++x)
            if (image.rows[y][x] == transparent_symbol) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// ---------------------------------------------------------------- square pictures

struct Rgba {
    uint8_t red, green, blue, alpha;
};

// The picture of `size` pixels: null when no image's size divides it.
const IconImage* image_for(const std::vector<IconImage>& images, int size) {
    const IconImage* best = nullptr;
    for (const IconImage& image : images)
        if (size % image.size == 0 && (!best || image.size > best->size)) best = &image;
    return best;
}

Rgba pixel_at(const IconImage& image, const std::vector<PaletteColor>& palette, int size, int x, int y) {
    const int scale = size / image.size;
    const char symbol = image.rows[y / scale][x / scale];
    if (symbol == transparent_symbol) return {0, 0, 0, 0};
    const PaletteColor& c = palette[palette_index(palette, symbol)];
    return {c.red, c.green, c.blue, 255};
}

void put32_big(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t crc32_of(const uint8_t* bytes, size_t count) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32_big(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32_big(out, crc32_of(typed.data(), typed.size()));
}

// The bytes in a zlib stream of stored blocks: no compression to write,
// and a 256-pixel icon of one byte a pixel is 64 KB.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& data) {
    const size_t block_most = 65535;  // bytes in one stored block
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = data.size() - at < block_most ? data.size() - at : block_most;
        out.push_back(at + n == data.size() ? 1 : 0);
        put16(out, static_cast<unsigned>(n));
        put16(out, static_cast<unsigned>(~n & 0xFFFF));
        out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        at += n;
    } while (at < data.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32_big(out, (b << 16) | a);
    return out;
}

// An 8-bit palette PNG: entry 0 is the transparent one, then the colours.
std::vector<uint8_t> encode_png(const IconImage& image, const std::vector<PaletteColor>& palette, int size) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    put32_big(header, static_cast<uint32_t>(size));
    put32_big(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
    put_chunk(out, "IHDR", header);
    std::vector<uint8_t> colours = {0, 0, 0};
    for (const PaletteColor& c : palette) colours.insert(colours.end(), {c.red, c.green, c.blue});
    put_chunk(out, "PLTE", colours);
    put_chunk(out, "tRNS", {0});
    std::vector<uint8_t> rows;
    const int scale = size / image.size;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < size; ++x) {
            const char symbol = image.rows[y / scale][x / scale];
            rows.push_back(static_cast<uint8_t>(symbol == transparent_symbol ? 0 : palette_index(palette, symbol) + 1));
        }
    }
    put_chunk(out, "IDAT", zlib_stored(rows));
    put_chunk(out, "IEND", {});
    return out;
}

// A header the SDL build compiles in, so the window has its icon without
// any file to find.
std::vector<uint8_t> encode_pixels(const IconImage& image, const std::vector<PaletteColor>& palette, int size) {
    std::string text =
        "// Made by make_icon from the program icon's text picture: " + std::to_string(size) + " x " +
        std::to_string(size) + " pixels, 32-bit ARGB, rows from the top.\n#pragma once\n#include <cstdint>\n\n"
        "constexpr int quennary_icon_size = " + std::to_string(size) + ";\n"
        "constexpr uint32_t quennary_icon_pixels[quennary_icon_size * quennary_icon_size] = {\n";
    char word[16];
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba p = pixel_at(image, palette, size, x, y);
            std::snprintf(word, sizeof word, "0x%02X%02X%02X%02X,", p.alpha, p.red, p.green, p.blue);
            text += word;
            text += (x % 8 == 7) ? "\n" : " ";
        }
    }
    text += "};\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

int fail(const char* path, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: %s\n", path, line, what);
    return 1;
}

int write_file(const char* path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return fail(path, 0, "cannot write");
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    if (std::fclose(file) != 0 || written != bytes.size()) return fail(path, 0, "cannot write");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int square = argc == 5 && (std::strcmp(argv[2], "--png") == 0 || std::strcmp(argv[2], "--pixels") == 0);
    if (argc != 3 && !square) {
        std::fprintf(stderr,
                     "usage: make_icon PICTURE.txt OUT.ico\n"
                     "       make_icon PICTURE.txt --png SIZE OUT.png\n"
                     "       make_icon PICTURE.txt --pixels SIZE OUT.h\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "r");
    if (!in) return fail(argv[1], 0, "cannot open");
    std::vector<PaletteColor> palette;
    std::vector<IconImage> images;
    char buffer[512];
    int line = 0;
    while (std::fgets(buffer, sizeof buffer, in)) {
        line += 1;
        std::string text(buffer);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        char symbol = 0;
        unsigned rgb = 0;
        int size = 0;
        if (std::sscanf(text.c_str(), "color %c %6x", &symbol, &rgb) == 2) {
            if (palette.size() == palette_size) return fail(argv[1], line, "more than 16 colours");
            if (symbol == transparent_symbol || palette_index(palette, symbol) >= 0)
                return fail(argv[1], line, "colour symbol used twice");
            palette.push_back({symbol, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb)});
        } else if (std::sscanf(text.c_str(), "image %d", &size) == 1) {
            if (size < 1 || size > 255) return fail(argv[1], line, "image size must be 1 to 255");
            images.push_back({size, {}});
        } else {
            if (images.empty()) return fail(argv[1], line, "picture row before any image line");
            IconImage& image = images.back();
            if (static_cast<int>(image.rows.size()) == image.size) return fail(argv[1], line, "too many rows");
            if (static_cast<int>(text.size()) != image.size) return fail(argv[1], line, "row length is not the image size");
            for (char c : text)
                if (c != transparent_symbol && palette_index(palette, c) < 0)
                    return fail(argv[1], line, "symbol without a colour");
            image.rows.push_back(text);
        }
    }
    std::fclose(in);
    if (images.empty()) return fail(argv[1], line, "no image");
    for (const IconImage& image : images)
        if (static_cast<int>(image.rows.size()) != image.size) return fail(argv[1], line, "an image lacks rows");

    const char* out_path = argv[argc - 1];
    if (square) {
        const int size = std::atoi(argv[3]);
        const IconImage* image = size > 0 ? image_for(images, size) : nullptr;
        if (!image) return fail(argv[1], line, "no image whose size divides the size asked for");
        const std::vector<uint8_t> bytes =
            std::strcmp(argv[2], "--png") == 0 ? encode_png(*image, palette, size) : encode_pixels(*image, palette, size);
        return write_file(out_path, bytes);
    }

    // The icon directory, one entry per image, then the images in order.
    std::vector<std::vector<uint8_t>> encoded;
    for (const IconImage& image : images) encoded.push_back(encode_image(image, palette));
    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].size));
        out.push_back(static_cast<uint8_t>(images[i].size));
        out.push_back(palette_size);
        out.push_back(0);
        put16(out, 1);  // planes
        put16(out, 4);  // bits per pixel
        put32(out, static_cast<uint32_t>(encoded[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(encoded[i].size());
    }
    for (const std::vector<uint8_t>& bytes : encoded) out.insert(out.end(), bytes.begin(), bytes.end());
    return write_file(out_path, out);
}
