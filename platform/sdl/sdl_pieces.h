#pragma once
// A picture larger than the renderer's largest texture (the title's effect
// strip is 4480 pixels wide; some graphics chips stop at 4096), or a large
// one that is mostly transparent, is kept as a grid of pieces. A quad drawn from it is cut along the pieces' edges and
// each part is drawn from its own piece, so every pixel shows the texel it
// would have shown from one texture.
#include <SDL.h>

struct PieceGrid {
    int width;         // the whole picture, in texels
    int height;
    int piece_width;   // every piece but the last of a row or column
    int piece_height;
    int columns;
    int rows;
};

// Where a piece's texels are: from texel (x, y) of `texture`, which is
// texture_width x texture_height texels (a piece may have a texture of its
// own, or a place in one texture shared by the pieces of a picture). A
// null texture: the piece has no visible texel.
struct PiecePlace {
    SDL_Texture* texture;
    int x;
    int y;
    int texture_width;
    int texture_height;
};

// The grid that cuts a width x height picture into pieces of at most
// largest_width x largest_height texels.
PieceGrid pieces_grid(int width, int height, int largest_width, int largest_height);

// Draws the quad 0-1-2, 1-2-3 from the pieces (row by row, columns x rows
// of them; a null piece is one with no visible texel, and nothing is drawn
// over it). Its texture coordinates are over the whole picture, 0 to 1;
// beyond the picture's far edges they reach into the last pieces, which
// hold their edge texels as one texture would.
void pieces_draw_quad(SDL_Renderer* renderer, const PieceGrid& grid, const PiecePlace* pieces,
                      const SDL_Vertex quad[4]);
