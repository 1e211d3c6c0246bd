// Collision geometry in single precision, as the sprites are drawn.
#include "game/collision.h"

#include <cmath>
#include <cstdint>

#include "game/game_state.h"
#include "scenes/scene_manager.h"

namespace {

// The tile index: every tile's quad built once, when the stage is built,
// and a grid of 32-pixel cells over the screen naming the tiles that reach
// into each cell, as bit masks in tile order.
constexpr int indexed_tiles_max = stage_cell_count;  // a longer list is swept tile by tile
constexpr int mask_words = (indexed_tiles_max + 63) / 64;
constexpr float grid_cell = 32.0f;  // pixels, both ways
constexpr int grid_columns = static_cast<int>(video_width / grid_cell);
constexpr int grid_rows = static_cast<int>(video_height / grid_cell);
// A sprite looks this much further than its own corners: more than the
// pixel by which the quick answer of quads_overlap may still send a tile
// to the full test, so no rounding of the sums can hide a tile from it.
constexpr float grid_reach = 2.0f;  // pixels

struct TileMask {
    uint64_t bits[mask_words];
};

struct TileIndex {
    const TileMap* map;       // null: no index
    const Tile* const* list;  // the map's tile list as it was built
    size_t count;
    int32_t frame_width, frame_height, pivot_x, pivot_y;
    Quad quads[indexed_tiles_max];
    TileMask testable;  // visible and not off screen
    TileMask anywhere;  // testable but not upright: a candidate wherever a sprite is
    TileMask cells[grid_rows][grid_columns];
};

TileIndex tile_index;

// The unrotated corners in quad order, transformed about the pivot as a
// draw does. An angle of 0 takes cos 1 and sin 0 without asking the maths
// library, which gives the same values.
Quad make_quad(float x, float y, float angle, float scale_x, float scale_y, int32_t frame_width,
               int32_t frame_height, int32_t pivot_x, int32_t pivot_y) {
    const float w = static_cast<float>(frame_width);
    const float h = static_cast<float>(frame_height);
    const float corner_x[4] = {0.0f, 0.0f, w, w};
    const float corner_y[4] = {0.0f, h, h, 0.0f};
    float c = 1.0f;
    float s = 0.0f;
    if (angle != 0.0f) {
        const float theta = angle * degrees_to_radians;
        c = std::cos(theta);
        s = std::sin(theta);
    }
    const float px = static_cast<float>(pivot_x);
    const float py = static_cast<float>(pivot_y);
    Quad q;
    for (int i = 0; i < 4; ++i) {
        const float dx = (corner_x[i] - px) * scale_x;
        const float dy = (corner_y[i] - py) * scale_y;
        q.x[i] = (dx * c - dy * s) + (x + px);
        q.y[i] = (dy * c + dx * s) + (y + py);
    }
    return q;
}

// The integer part of (value + 0.5), truncated towards zero: 2.5 gives 3,
// -0.7 gives 0, -1.5 gives -1. The sum is exact in double precision.
int round_corner(float value) { return static_cast<int>(static_cast<double>(value) + 0.5); }

// An unrotated quad at least a pixel wide and high, corners in their
// proper roles: its point test is the closed rectangle of its rounded
// corners, which lies within half a pixel of the quad.
int upright(const Quad& q) {
    return q.x[0] == q.x[1] && q.x[2] == q.x[3] && q.y[0] == q.y[3] && q.y[1] == q.y[2] &&
           q.x[2] - q.x[0] >= 1.0f && q.y[1] - q.y[0] >= 1.0f;
}

// Two upright quads more than a pixel apart on one axis: no corner of one
// lies in the other's rounded rectangle and no edges cross, so the full
// test could only answer 0. Anything nearer goes through the full test.
int clearly_apart(const Quad& p, const Quad& q) {
    constexpr float margin = 1.0f;  // pixels, twice the rounding of a corner
    if (!upright(p) || !upright(q)) return 0;
    return q.x[0] > p.x[2] + margin || p.x[0] > q.x[2] + margin || q.y[0] > p.y[1] + margin ||
           p.y[0] > q.y[1] + margin;
}

float min2(float a, float b) { return a < b ? a : b; }
float max2(float a, float b) { return a > b ? a : b; }

// The grid cell holding a coordinate, the outermost cell for anything
// beyond the screen (infinities and NaN included): clamped, the order of
// coordinates is kept, so two spans that meet share a cell.
int grid_cell_of(float value, int cells) {
    const float cell = value / grid_cell;
    if (!(cell >= 0.0f)) return 0;
    if (cell >= static_cast<float>(cells)) return cells - 1;
    return static_cast<int>(cell);
}

struct CellSpan {
    int column0, column1, row0, row1;
};

// The cells an upright quad's rectangle covers, widened by `reach`.
CellSpan cells_of(const Quad& q, float reach) {
    return {grid_cell_of(q.x[0] - reach, grid_columns), grid_cell_of(q.x[2] + reach, grid_columns),
            grid_cell_of(q.y[0] - reach, grid_rows), grid_cell_of(q.y[1] + reach, grid_rows)};
}

void mask_set(TileMask& mask, int i) { mask.bits[i / 64] |= uint64_t(1) << (i % 64); }

// The index still describes this map: built from it, and its tile list is
// the one it saw (tiles keep their geometry once built, as the stage's do).
int index_serves(const TileMap& tile_map) {
    const TileIndex& x = tile_index;
    return x.map == &tile_map && tile_map.tiles.size() == x.count &&
           tile_map.tiles.data() == x.list && tile_map.frame_width == x.frame_width &&
           tile_map.frame_height == x.frame_height && tile_map.pivot_x == x.pivot_x &&
           tile_map.pivot_y == x.pivot_y;
}

// The tiles the sprite's quad could overlap, in tile order: for an upright
// sprite the tiles reaching into the cells around it and those the grid
// cannot place; for any other every testable tile. Tiles that are not
// named here are upright and more than a pixel away, which the quick answer
// of quads_overlap would turn down anyway.
void candidate_tiles(const Quad& s, TileMask& out) {
    if (!upright(s)) {
        out = tile_index.testable;
        return;
    }
    out = tile_index.anywhere;
    const CellSpan span = cells_of(s, grid_reach);
    for (int r = span.row0; r <= span.row1; ++r)
        for (int c = span.column0; c <= span.column1; ++c)
            for (int w = 0; w < mask_words; ++w) out.bits[w] |= tile_index.cells[r][c].bits[w];
}

// Tiles from `first` on, each built and tested in turn, as many as the map
// holds at each step: for a map without an index, and for the rest of a
// sweep whose contact response changed the tile list.
int sweep_tile_by_tile(TileMap& tile_map, const Quad& s, int kind, size_t first) {
    int result = 0;
    for (size_t i = first; i < tile_map.tiles.size(); ++i) {
        const Tile& tile = *tile_map.tiles[i];
        if (!tile.visible) continue;
        const Quad t = tile_quad(tile_map, tile);
        if (quad_off_screen(t)) continue;
        // Tile corners in the sprite first, then the sprite's in the tile.
        if (!quads_overlap(t, s)) continue;
        if (!game.contact_lock) scene_contact(static_cast<int>(i), kind);
        result = 1;
    }
    return result;
}

}  // namespace

Quad sprite_quad(const Sprite& sprite) {
    return make_quad(sprite.x, sprite.y, sprite.angle, sprite.scale_x, sprite.scale_y,
                     sprite.frame_width, sprite.frame_height, sprite.pivot_x, sprite.pivot_y);
}

Quad tile_quad(const TileMap& tile_map, const Tile& tile) {
    return make_quad(tile.x, tile.y, tile.angle, tile.scale_x, tile.scale_y, tile_map.frame_width,
                     tile_map.frame_height, tile_map.pivot_x, tile_map.pivot_y);
}

int quad_off_screen(const Quad& q) {
    int left = 1, above = 1, right = 1, below = 1;
    for (int i = 0; i < 4; ++i) {
        if (!(q.x[i] < 0.0f)) left = 0;
        if (!(q.y[i] < 0.0f)) above = 0;
        if (!(q.x[i] >= video_width)) right = 0;
        if (!(q.y[i] >= video_height)) below = 0;
    }
    return left || above || right || below;
}

int point_in_quad(const Quad& q, float px, float py) {
    int cx[4], cy[4];
    for (int i = 0; i < 4; ++i) {
        cx[i] = round_corner(q.x[i]);
        cy[i] = round_corner(q.y[i]);
    }
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (cy[i] != cy[j]) {
            // Where the edge's line meets the point's row.
            const float xm = static_cast<float>(cx[i]) + (py - static_cast<float>(cy[i])) *
                                                             static_cast<float>(cx[j] - cx[i]) /
                                                             static_cast<float>(cy[j] - cy[i]);
            if (i <= 1 ? xm > px : px > xm) return 0;
        }
        if (cx[i] != cx[j]) {
            // Where the edge's line meets the point's column.
            const float ym = static_cast<float>(cy[i]) + (px - static_cast<float>(cx[i])) *
                                                             static_cast<float>(cy[j] - cy[i]) /
                                                             static_cast<float>(cx[j] - cx[i]);
            if (i == 0 || i == 3 ? ym > py : py > ym) return 0;
        }
    }
    return 1;
}

int quad_edges_cross(const Quad& p, int a, const Quad& q, int b) {
    const int a2 = (a + 1) % 4;
    const int b2 = (b + 1) % 4;
    const float pax = p.x[a], pay = p.y[a], pbx = p.x[a2], pby = p.y[a2];
    const float qax = q.x[b], qay = q.y[b], qbx = q.x[b2], qby = q.y[b2];
    const float dx_a = pbx - pax;
    const float dy_a = pby - pay;
    const float c_a = dx_a * pay - dy_a * pax;
    const float dx_b = qbx - qax;
    const float dy_b = qby - qay;
    const float c_b = dx_b * qay - dy_b * qax;
    const float det = dy_b * dx_a - dx_b * dy_a;
    if (det == 0.0f) return 0;
    // The meeting point of the two lines.
    const float x = (dx_b * c_a - dx_a * c_b) / det;
    const float y = (dy_b * c_a - dy_a * c_b) / det;
    return min2(pax, pbx) <= x && x <= max2(pax, pbx) && min2(pay, pby) <= y &&
           y <= max2(pay, pby) && min2(qax, qbx) <= x && x <= max2(qax, qbx) &&
           min2(qay, qby) <= y && y <= max2(qay, qby);
}

int quads_overlap(const Quad& p, const Quad& q) {
    if (clearly_apart(p, q)) return 0;
    for (int i = 0; i < 4; ++i)
        if (point_in_quad(q, p.x[i], p.y[i])) return 1;
    for (int i = 0; i < 4; ++i)
        if (point_in_quad(p, q.x[i], q.y[i])) return 1;
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            if (quad_edges_cross(p, a, q, b)) return 1;
    return 0;
}

int sprites_overlap(const Sprite& a, const Sprite& b) {
    const Quad qa = sprite_quad(a);
    if (quad_off_screen(qa)) return 0;
    const Quad qb = sprite_quad(b);
    if (quad_off_screen(qb)) return 0;
    return quads_overlap(qa, qb);
}

int sprite_touch_tiles(TileMap& tile_map, const Sprite& sprite, int kind) {
    if (!sprite.visible) return 0;
    // Built once: a response that moves the sprite does not change this sweep.
    const Quad s = sprite_quad(sprite);
    if (quad_off_screen(s)) return 0;
    if (!index_serves(tile_map)) return sweep_tile_by_tile(tile_map, s, kind, 0);
    TileMask candidates;
    candidate_tiles(s, candidates);
    int result = 0;
    for (int w = 0; w < mask_words; ++w) {
        for (uint64_t bits = candidates.bits[w]; bits; bits &= bits - 1) {
            const int i = w * 64 + __builtin_ctzll(bits);
            // The quad the tile had when the stage was built: the same one a
            // build now would give, as the tile has not changed since.
            if (!quads_overlap(tile_index.quads[i], s)) continue;
            result = 1;
            if (game.contact_lock) continue;
            scene_contact(i, kind);
            // A response that changed the tile list: the rest goes by the list.
            if (tile_map.tiles.size() != tile_index.count ||
                tile_map.tiles.data() != tile_index.list) {
                sweep_tile_by_tile(tile_map, s, kind, static_cast<size_t>(i) + 1);
                return 1;
            }
        }
    }
    return result;
}

void tile_index_build(const TileMap& tile_map) {
    TileIndex& x = tile_index;
    x.map = nullptr;
    if (tile_map.tiles.size() > static_cast<size_t>(indexed_tiles_max)) return;
    x.list = tile_map.tiles.data();
    x.count = tile_map.tiles.size();
    x.frame_width = tile_map.frame_width;
    x.frame_height = tile_map.frame_height;
    x.pivot_x = tile_map.pivot_x;
    x.pivot_y = tile_map.pivot_y;
    x.testable = {};
    x.anywhere = {};
    for (auto& row : x.cells)
        for (TileMask& cell : row) cell = {};
    for (size_t k = 0; k < x.count; ++k) {
        const int i = static_cast<int>(k);
        const Tile& tile = *tile_map.tiles[k];
        if (!tile.visible) continue;
        x.quads[i] = tile_quad(tile_map, tile);
        if (quad_off_screen(x.quads[i])) continue;
        mask_set(x.testable, i);
        if (!upright(x.quads[i])) {
            mask_set(x.anywhere, i);
            continue;
        }
        const CellSpan span = cells_of(x.quads[i], 0.0f);
        for (int r = span.row0; r <= span.row1; ++r)
            for (int c = span.column0; c <= span.column1; ++c) mask_set(x.cells[r][c], i);
    }
    x.map = &tile_map;
}

void tile_index_forget() { tile_index.map = nullptr; }
