#pragma once
// The tile sweep and the corpse support test as the game ran them before
// the tile index: every tile's quad built and tested in tile order for
// each sprite, and two quads built for every pair of corpses. Plain on
// purpose: the equivalence test holds the game's own sweep and support
// against these, contact by contact, and the frame benchmark times them
// side by side.
#include <cstddef>

#include "game/collision.h"
#include "game/game_state.h"

namespace reference {

// Each tile the sprite overlaps, in tile order, goes to report(tile, kind);
// the list is read afresh at every step, so a report that changes it is
// followed. 1 if any tile overlaps.
template <class Report>
int touch_tiles(TileMap& tile_map, const Sprite& sprite, int kind, Report report) {
    int result = 0;
    if (!sprite.visible) return 0;
    const Quad s = sprite_quad(sprite);
    if (quad_off_screen(s)) return 0;
    for (size_t i = 0; i < tile_map.tiles.size(); ++i) {
        const Tile& tile = *tile_map.tiles[i];
        if (!tile.visible) continue;
        const Quad t = tile_quad(tile_map, tile);
        if (quad_off_screen(t)) continue;
        if (!quads_overlap(t, s)) continue;
        report(static_cast<int>(i), kind);
        result = 1;
    }
    return result;
}

// The fall of every corpse in the next frame: 1.5 pixels, or 0 when its
// foot overlaps another corpse's body.
inline void corpse_support(float fall[corpse_slots]) {
    for (int i = 0; i < corpse_slots; ++i) {
        fall[i] = 1.5f;
        for (int j = 0; j < corpse_slots; ++j)
            if (j != i && sprites_overlap(game.corpse_foot[i], game.corpse_body[j])) fall[i] = 0.0f;
    }
}

}  // namespace reference
