// Compares a screenshot of a Windows program with the Linux build's
// pictures of the same screen, for the smoke test:
//   picture_compare SHOT REFERENCE... [--text LEFT TOP WIDTH HEIGHT]
// The references are consecutive frames of the Linux build (the screen's
// animations run, so the shot is held against the frame it matches best).
// It fails (exit 1, with the reason on the last line) on
//   - a flat screen: black, white or any single colour;
//   - a picture that differs from the best reference in more than
//     `max_differing_share` of its pixels, a pixel differing when one of
//     its colours is more than `pixel_tolerance` away;
//   - text that is not the reference's text (boxes for missing glyphs,
//     blanks, another font's shapes) inside the --text rectangle: the
//     shapes are compared after a blur of a pixel, which forgives the
//     antialiasing of another rasteriser but not other glyphs.
// Exit 2: a file could not be read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/win32_image.h"

namespace {

// A colour channel further than this from the reference (of 255) differs.
constexpr int pixel_tolerance = 32;
// At most this share of the pixels may differ: the HUD text of another
// rasteriser (0.6 % with Wine's D3DX, 0.3 % with GDI) fits, a missing
// sprite or a shifted layer does not.
constexpr double max_differing_share = 0.02;
// A picture whose brightness varies less than this (standard deviation, of
// 255) is flat.
constexpr double flat_deviation = 6.0;
// Inside the text rectangle, the blurred shapes must correlate at least
// this well with the reference's (1.0: the same).
constexpr double min_text_correlation = 0.80;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

int read_picture(const char* path, Picture* picture) {
    Win32Image* image = win32_image_open(path, &picture->width, &picture->height);
    if (!image) return 0;
    picture->pixels.assign(static_cast<size_t>(picture->width) * picture->height, 0);
    const int read = win32_image_copy(image, picture->width, picture->height,
                                      picture->pixels.data(), 4 * picture->width);
    win32_image_close(image);
    return read;
}

int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

double brightness(uint32_t p) {
    return 0.299 * channel(p, 16) + 0.587 * channel(p, 8) + 0.114 * channel(p, 0);
}

int differ(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > pixel_tolerance) return 1;
    return 0;
}

int differing_pixels(const Picture& a, const Picture& b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) count += differ(a.pixels[i], b.pixels[i]);
    return count;
}

// Brightness over the rectangle, each pixel averaged with its neighbours.
std::vector<double> blurred(const Picture& p, int left, int top, int width, int height) {
    std::vector<double> out(static_cast<size_t>(width) * height, 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int px = left + x + dx, py = top + y + dy;
                    if (px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
                    sum += brightness(p.pixels[static_cast<size_t>(py) * p.width + px]);
                    n += 1;
                }
            out[static_cast<size_t>(y) * width + x] = sum / n;
        }
    return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double mean_a = 0, mean_b = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        mean_a += a[i];
        mean_b += b[i];
    }
    mean_a /= a.size();
    mean_b /= b.size();
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - mean_a) * (b[i] - mean_b);
        aa += (a[i] - mean_a) * (a[i] - mean_a);
        bb += (b[i] - mean_b) * (b[i] - mean_b);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> references;
    int text[4] = {0, 0, 0, 0};
    int has_text = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0 && i + 4 < argc) {
            for (int k = 0; k < 4; ++k) text[k] = std::atoi(argv[i + 1 + k]);
            has_text = text[2] > 0 && text[3] > 0;
            i += 4;
        } else {
            references.push_back(argv[i]);
        }
    }
    if (argc < 3 || references.empty()) {
        std::fputs("usage: picture_compare SHOT REFERENCE... [--text LEFT TOP WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    Picture shot;
    if (!read_picture(argv[1], &shot)) {
        std::printf("cannot read %s\n", argv[1]);
        return 2;
    }

    double sum = 0, sum_squares = 0;
    for (uint32_t p : shot.pixels) {
        sum += brightness(p);
        sum_squares += brightness(p) * brightness(p);
    }
    const double mean = sum / shot.pixels.size();
    const double deviation = std::sqrt(std::max(0.0, sum_squares / shot.pixels.size() - mean * mean));
    if (deviation < flat_deviation) {
        std::printf("a flat screen: %s (mean brightness %.0f)\n",
                    mean < 16 ? "black" : mean > 239 ? "white" : "one colour", mean);
        return 1;
    }

    Picture reference, best;
    const char* best_name = nullptr;
    int best_count = -1;
    for (const char* name : references) {
        if (!read_picture(name, &reference)) {
            std::printf("cannot read %s\n", name);
            return 2;
        }
        if (reference.width != shot.width || reference.height != shot.height) {
            std::printf("%s is %d x %d, the shot %d x %d\n", name, reference.width, reference.height,
                        shot.width, shot.height);
            return 1;
        }
        const int count = differing_pixels(shot, reference);
        if (best_count < 0 || count < best_count) {
            best_count = count;
            best_name = name;
            best = reference;
        }
    }
    const double share = static_cast<double>(best_count) / shot.pixels.size();
    std::printf("best match %s: %d pixels (%.2f %%) differ by more than %d\n", best_name, best_count,
                100.0 * share, pixel_tolerance);
    double text_correlation = 1.0;
    if (has_text) {
        text_correlation = correlation(blurred(shot, text[0], text[1], text[2], text[3]),
                                       blurred(best, text[0], text[1], text[2], text[3]));
        std::printf("text at %d,%d %dx%d: shapes correlate %.3f with the reference's\n", text[0],
                    text[1], text[2], text[3], text_correlation);
    }
    if (share > max_differing_share) {
        std::printf("the picture is not the Linux build's: more than %.0f %% of it differs\n",
                    100.0 * max_differing_share);
        return 1;
    }
    if (text_correlation < min_text_correlation) {
        std::printf("the text is not the Linux build's (boxes or missing glyphs?)\n");
        return 1;
    }
    std::printf("the same picture\n");
    return 0;
}
