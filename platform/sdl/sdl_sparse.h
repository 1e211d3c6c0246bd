#pragma once
// A large picture that is mostly transparent (the title's effect strip is
// seven frames of light over nothing: seven pieces in eight hold no visible
// texel) is kept as its visible pieces only, side by side in one small
// picture, the atlas. It is made on the worker thread that decoded the
// picture, so the whole picture's pixels are let go of there and the
// drawing thread has only the atlas to upload. A quad drawn over a piece
// with no visible texel draws nothing there, which is what blending texels
// of alpha 0 leaves: every frame is what the whole picture drew.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_pieces.h"

// Pieces this many texels a side.
constexpr int sparse_piece_size = 32;
// Pictures below this many bytes of pixels stay whole: the pieces would
// save little and cost draws.
constexpr int64_t sparse_picture_bytes = 1 << 20;

struct SparsePicture {
    PieceGrid grid;         // the whole picture in pieces of sparse_piece_size
    std::vector<int> cell;  // each piece's cell in the atlas, row by row; -1: no visible texel
    SDL_Surface* atlas;     // the visible pieces, each in a cell with a border of one
                            // texel from its neighbours; null when none is visible
    int across;             // cells in a row of the atlas
};

// A cell's size in the atlas: a piece with its border of one texel.
inline int sparse_cell_width(const SparsePicture& p) { return p.grid.piece_width + 2; }
inline int sparse_cell_height(const SparsePicture& p) { return p.grid.piece_height + 2; }

// The visible pieces of a decoded 32-bit picture with alpha, when it holds
// at least `threshold_bytes` of pixels and at least half of its pieces have
// no visible texel (the caller frees them with sparse_picture_free); null
// when the picture is better kept whole (or memory ran out).
SparsePicture* sparse_picture_make(SDL_Surface* s, int64_t threshold_bytes);
void sparse_picture_free(SparsePicture* p);
