// The visible pieces of a mostly transparent picture, gathered into one
// small picture.
#include "platform/sdl/sdl_sparse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// 1 when every texel of the w x h block at (left, top) has alpha 0.
int block_clear(const SDL_Surface* s, uint32_t alpha, int left, int top, int w, int h) {
    for (int y = top; y < top + h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        uint32_t any = 0;  // a whole row at a time: the loop needs no branch
        for (int x = left; x < left + w; ++x) any |= row[x];
        if (any & alpha) return 0;
    }
    return 1;
}

}  // namespace

SparsePicture* sparse_picture_make(SDL_Surface* s, int64_t threshold_bytes) {
    const uint32_t alpha = s->format->Amask;
    if (!alpha || s->format->BytesPerPixel != 4 || int64_t(s->w) * s->h * 4 < threshold_bytes) return nullptr;
    if (SDL_LockSurface(s) != 0) return nullptr;
    const PieceGrid g = pieces_grid(s->w, s->h, sparse_piece_size, sparse_piece_size);
    const int count = g.columns * g.rows;
    std::vector<int> cell(size_t(count), -1);
    int visible = 0;
    for (int i = 0; i < count; ++i) {
        const int left = (i % g.columns) * g.piece_width, top = (i / g.columns) * g.piece_height;
        if (!block_clear(s, alpha, left, top, std::min(g.piece_width, s->w - left), std::min(g.piece_height, s->h - top)))
            cell[size_t(i)] = visible++;
    }
    if (visible * 2 > count) {
        SDL_UnlockSurface(s);
        return nullptr;
    }
    SparsePicture* out = new SparsePicture{g, std::move(cell), nullptr, 0};
    out->across = std::max(1, int(std::ceil(std::sqrt(double(visible)))));
    if (visible > 0) {
        const int cell_width = g.piece_width + 2, cell_height = g.piece_height + 2;
        const int down = (visible + out->across - 1) / out->across;
        out->atlas = SDL_CreateRGBSurfaceWithFormat(0, out->across * cell_width, down * cell_height, 32,
                                                    s->format->format);
        if (!out->atlas) {
            SDL_UnlockSurface(s);
            delete out;
            return nullptr;
        }
        const auto row_of = [s](int y) {
            y = std::min(std::max(y, 0), s->h - 1);
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        };
        SDL_Surface* a = out->atlas;
        for (int i = 0; i < count; ++i) {
            const int c = out->cell[size_t(i)];
            if (c < 0) continue;
            const int left = (i % g.columns) * g.piece_width, top = (i / g.columns) * g.piece_height;
            const int w = std::min(g.piece_width, s->w - left), h = std::min(g.piece_height, s->h - top);
            const int cx = (c % out->across) * cell_width;
            const int cy = (c / out->across) * cell_height;
            // The piece and a border of one texel taken from its neighbours
            // (its own edge at the picture's edge), so a texel coordinate
            // that a rounding carries a hair past the piece's edge finds
            // what the whole picture holds there.
            for (int y = -1; y <= h; ++y) {
                const uint32_t* from = row_of(top + y);
                uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(a->pixels) + (cy + 1 + y) * a->pitch) + cx + 1;
                std::memcpy(to, from + left, size_t(w) * 4);
                to[-1] = from[std::max(left - 1, 0)];
                to[w] = from[std::min(left + w, s->w - 1)];
            }
        }
    }
    SDL_UnlockSurface(s);
    return out;
}

void sparse_picture_free(SparsePicture* p) {
    if (!p) return;
    if (p->atlas) SDL_FreeSurface(p->atlas);
    delete p;
}
