// Corpses, death and respawn, the stage reset and the game objects'
// animations and drawing.
#include "game/corpses.h"

#include "audio/cues.h"
#include "game/collision.h"
#include "game/game_state.h"
#include "game/player.h"
#include "game/stage.h"
#include "scenes/fade.h"

namespace {

// Each frame corpse_support puts every slot back to this speed and zeroes it only when the
// corpse's foot rests on another corpse's body; corpse_frame_steps then moves each unfrozen corpse
// down by it.
constexpr float corpse_fall_speed = 1.5f;  // pixels per frame while unsupported
// The fall every slot starts with after a stage reset, until corpse_support next sets it.
constexpr float corpse_fall_after_reset = 0.5f;
// From a scale of 0, sixteen steps reach 0.96 and the seventeenth 1.02; blood_step then hides the
// splash on the frame after.
constexpr float blood_growth = 0.06f;  // scale per frame: 17 frames to full size
// Taken from prev_x and prev_y in leave_corpse: a player last at (100, 200) leaves a corpse at
// (110, 240).
constexpr float corpse_dx = 10.0f;     // a corpse lies this far from the player's
constexpr float corpse_dy = 40.0f;     // position at the start of the frame
constexpr float blood_dy = 20.0f;
// animation_counters_step advances marker_anim by one, and restarts frame_counter, only when
// frame_counter equals this value.
constexpr int marker_tick_frames = 6;  // frames per selection marker frame

// The respawn point's offset from the start cell: the player stands on it.
constexpr float respawn_dx = -10.0f;
// Frames of the pictures that stand on a cell (their bottoms on its top), pixels.
constexpr int coffin_width = 40, coffin_height = 60;
// Set at the start cell's top minus its height; its four frames match respawn_anim, which goes
// back to 0 once past 4.
constexpr int respawn_marker_width = 40, respawn_marker_height = 60;
// Three frames, matching area_anim, which goes back to 0 once past 3.
constexpr int start_area_width = 60, start_area_height = 70;
// With the height above, a start cell at (200, 400) puts the area at (191, 330).
constexpr float start_area_dx = -9.0f;  // from the start cell's left edge

// Where the HUD's corpse counter and boards stand, pixels.
constexpr float digit_hundreds_x = 110.0f, digit_tens_x = 130.0f, digit_ones_x = 150.0f;
// The three digit sprites stand 20 pixels apart on this row, below the boards' row of 400.
constexpr float digit_y = 425.0f;
constexpr float corpse_board_x = 15.0f, death_board_x = 180.0f, board_y = 400.0f;

// The start cell's position, asked of the stage on each call and turned to float.
float start_x() { return static_cast<float>(find_tile_x(TileStart)); }
float start_y() { return static_cast<float>(find_tile_y(TileStart)); }

// The slot with the lowest corpse_seq among those on screen and not frozen, or -1 if there is
// none; on equal sequence numbers the lower slot stays, as the test is strict.
int oldest_unfrozen_on_screen() {
    int best = -1;
    for (int s = 0; s < corpse_slots; ++s) {
        if (!game.corpse_on_screen[s] || game.corpse_frozen[s]) continue;
        if (best < 0 || game.corpse_seq[s] < game.corpse_seq[best]) best = s;
    }
    return best;
}

}  // namespace

// Both axes at parked_position take the sprite wholly off screen, so the collision tests ignore
// it.
void park_sprite(Sprite& sprite) { sprite_set_position(sprite, parked_position, parked_position); }

// Every game sprite is loaded through sprite_init and then sprite_load with a grid of columns by
// rows frames.
void load_sprite(Sprite& sprite, const char* path, int frame_width, int frame_height, int columns,
                 int rows) {
    sprite_init(sprite);
    sprite_load(sprite, path, frame_width, frame_height, columns, rows, 0);
}

// The player stands on the start cell: for a cell at (200, 400) the respawn is 190 across and
// player_height above 400.
float respawn_x() { return start_x() + respawn_dx; }
float respawn_y() { return start_y() - player_height; }
void place_player_at_respawn() { sprite_set_position(game.player, respawn_x(), respawn_y()); }

// Releases every game sprite, per-slot ones included; reset_stage calls it before loading, so each
// sprite is released before it is loaded again.
void release_game_sprites() {
    sprite_release(game.player);
    sprite_release(game.you_marker);
    sprite_release(game.opening_picture);
    sprite_release(game.background);
    sprite_release(game.ending_picture);
    sprite_release(game.result_background);
    sprite_release(game.title_background);
    sprite_release(game.start_area);
    sprite_release(game.fade_sprite);
    sprite_release(game.selection_marker);
    sprite_release(game.death_board);
    sprite_release(game.digit_hundreds);
    sprite_release(game.digit_tens);
    sprite_release(game.digit_ones);
    sprite_release(game.corpse_board);
    sprite_release(game.title_effect);
    sprite_release(game.title_start);
    sprite_release(game.coffin);
    sprite_release(game.respawn_marker);
    sprite_release(game.blood);
    sprite_release(game.core_sensor);
    sprite_release(game.head_sensor);
    sprite_release(game.feet_sensor);
    sprite_release(game.left_sensor);
    sprite_release(game.right_sensor);
    for (int s = 0; s < corpse_slots; ++s) {
        sprite_release(game.corpse[s]);
        sprite_release(game.corpse_foot[s]);
        sprite_release(game.corpse_body[s]);
        sprite_release(game.fire[s]);
        sprite_release(game.ice[s]);
    }
}

// Rebuilds the stage's sprites and game state from scratch: the coffin, respawn marker and start
// area are placed from the start and goal cells, the effects and corpses are parked, and the
// sensors are placed last, since they take their offsets from the player's respawn position.
void reset_stage() {
    release_game_sprites();
    load_sprite(game.background, "res/game.png", video_width, video_height, 1, 1);
    fade_make_sprite();

    const float sx = start_x(), sy = start_y();
    const float gx = static_cast<float>(find_tile_x(TileGoal));
    const float gy = static_cast<float>(find_tile_y(TileGoal));
    load_sprite(game.coffin, "res/coffin.png", coffin_width, coffin_height, 1, 1);
    // The coffin's bottom sits on the goal cell's top, so its core sensor test counts only once
    // the player reaches the cell.
    sprite_set_position(game.coffin, gx, gy - coffin_height);
    load_sprite(game.respawn_marker, "res/resp.png", respawn_marker_width, respawn_marker_height, 4, 1);
    sprite_set_position(game.respawn_marker, sx, sy - respawn_marker_height);

    load_sprite(game.blood, "res/blood.png", 64, 64, 1, 1);
    // Scale 0 keeps the splash invisible until kill_player starts it and blood_step grows it.
    sprite_set_pivot(game.blood, 32, 32);  // grows about its centre
    sprite_set_scale(game.blood, 0.0f);
    park_sprite(game.blood);

    // One fire and one ice effect per corpse slot, six frames each, parked until used.
    for (int s = 0; s < corpse_slots; ++s) {
        load_sprite(game.fire[s], "res/fire.png", 60, 60, 6, 1);
        park_sprite(game.fire[s]);
        load_sprite(game.ice[s], "res/ice.png", 60, 60, 6, 1);
        park_sprite(game.ice[s]);
    }

    // Ten frames per digit sprite, so animation_frames_step shows a digit by choosing the frame of
    // the same number.
    load_sprite(game.digit_hundreds, "res/num_100.png", 40, 40, 10, 1);
    sprite_set_position(game.digit_hundreds, digit_hundreds_x, digit_y);
    load_sprite(game.digit_tens, "res/num_010.png", 40, 40, 10, 1);
    sprite_set_position(game.digit_tens, digit_tens_x, digit_y);
    load_sprite(game.digit_ones, "res/num_001.png", 40, 40, 10, 1);
    sprite_set_position(game.digit_ones, digit_ones_x, digit_y);
    load_sprite(game.corpse_board, "res/num_bord.png", 200, 70, 1, 1);
    sprite_set_position(game.corpse_board, corpse_board_x, board_y);
    load_sprite(game.death_board, "res/death_bord.png", 200, 70, 1, 1);
    sprite_set_position(game.death_board, death_board_x, board_y);

    load_sprite(game.selection_marker, "res/tage.png", 32, 32, 4, 1);
    park_sprite(game.selection_marker);
    load_sprite(game.start_area, "res/area.png", start_area_width, start_area_height, 3, 1);
    sprite_set_position(game.start_area, sx + start_area_dx, sy - start_area_height);

    load_sprite(game.player, "res/player_alive.png", player_width, player_height, 4, 1);

    for (int s = 0; s < corpse_slots; ++s) {
        load_sprite(game.corpse[s], "res/player_death.png", corpse_width, corpse_height, 1, 1);
        load_sprite(game.corpse_body[s], "res/C_death.png", corpse_body_width, corpse_body_height, 1, 1);
        load_sprite(game.corpse_foot[s], "res/C_death_under.png", corpse_foot_width, corpse_foot_height,
                    1, 1);
        park_sprite(game.corpse[s]);
        park_sprite(game.corpse_body[s]);
        park_sprite(game.corpse_foot[s]);
    }

    // corpse_on_screen is not reset here; corpse_frame_steps works it out again from the corpses'
    // positions each frame.
    game.selected_corpse = -1;
    game.stage_cleared = 0;
    for (int& digit : game.corpse_digits) digit = 0;
    game.facing_right = 1;
    game.gravity = gravity_start;
    game.walk_speed = walk_speed_start;
    game.fall_speed = 0.0f;
    game.marker_anim = 0.0f;
    for (int s = 0; s < corpse_slots; ++s) {
        game.corpse_fall[s] = corpse_fall_after_reset;
        game.corpse_frozen[s] = 0;
    }
    // Sequence numbers start again, so corpse ages are compared only within one stage.
    game.next_corpse_seq = 0;
    game.blood_active = 0;
    game.blood_scale = 0.0f;
    game.grounded = 1;
    game.frame_counter = 0;
    game.sweep_corpse = 0;

    // Must come before the sensors, whose positions are read from the player just below.
    place_player_at_respawn();

    // The sensors at their offsets from the player, the feet lifted.
    const float px = sprite_get_x(game.player), py = sprite_get_y(game.player);
    load_sprite(game.core_sensor, "res/C_core.png", 24, 25, 1, 1);
    sprite_set_position(game.core_sensor, px + core_sensor_dx, py + core_sensor_dy);
    load_sprite(game.head_sensor, "res/C_3.png", 20, 18, 1, 1);
    sprite_set_position(game.head_sensor, px + head_sensor_dx, py + head_sensor_dy);
    load_sprite(game.feet_sensor, "res/C_4.png", 20, 20, 1, 1);
    sprite_set_position(game.feet_sensor, px + feet_sensor_dx,
                        py + (feet_sensor_dy - feet_sensor_reset_lift));
    load_sprite(game.left_sensor, "res/C_1.png", 5, 20, 1, 1);
    sprite_set_position(game.left_sensor, px + left_sensor_dx, py + left_sensor_dy);
    load_sprite(game.right_sensor, "res/C_2.png", 5, 20, 1, 1);
    sprite_set_position(game.right_sensor, px + right_sensor_dx, py + right_sensor_dy);
}

// The order matters: the splash is placed at the player's position before the player is moved, and
// the corpse is left from prev_x and prev_y before respawn. Gravity and fall speed are zeroed so
// the respawned player starts still.
void kill_player() {
    game.total_deaths += 1;
    play_effect(Dead);
    // A death during a running splash continues it at its present size.
    game.blood_active = 1;
    sprite_set_position(game.blood, sprite_get_x(game.player),
                        sprite_get_y(game.player) + blood_dy);
    game.gravity = 0.0f;
    game.fall_speed = 0.0f;
    leave_corpse();
    // Also moves the player when leave_corpse returns early without a slot.
    place_player_at_respawn();
}

// Chooses a slot for a new corpse. When every slot is on screen, the oldest unfrozen corpse is
// reused; otherwise the first unfrozen slot not on screen is used. With three slots, all on screen
// and slot 0 frozen, slot 0 is skipped and the older of slots 1 and 2 is taken. If every usable
// slot is frozen, no corpse is left.
void leave_corpse() {
    int full = 1;
    for (int s = 0; s < corpse_slots; ++s)
        if (game.corpse_on_screen[s] != 1) full = 0;
    int slot = -1;
    for (int s = 0; s < corpse_slots; ++s) {
        if (game.corpse_frozen[s] == 1) continue;
        if (full) {
            slot = oldest_unfrozen_on_screen();  // every slot holds a corpse: reuse the oldest
            break;
        }
        if (game.corpse_on_screen[s] == 0) {
            slot = s;
            break;
        }
    }
    if (slot < 0) return;  // every usable slot frozen: no corpse
    // The sequence number is the age oldest_unfrozen_on_screen compares when slots run out.
    game.corpse_seq[slot] = game.next_corpse_seq;
    game.next_corpse_seq += 1;
    sprite_set_position(game.corpse[slot], game.prev_x + corpse_dx, game.prev_y + corpse_dy);
    place_player_at_respawn();
}

// Lets each corpse fall unless its foot quad overlaps the body quad of another on-screen corpse; a
// corpse's own body never holds it up, and a foot off screen leaves the fall at full speed.
void corpse_support() {
    // Nothing moves during the test, so each foot and body quad is built
    // once for all the pairs it takes part in.
    Quad foot[corpse_slots], body[corpse_slots];
    int foot_on_screen[corpse_slots], body_on_screen[corpse_slots];
    for (int s = 0; s < corpse_slots; ++s) {
        foot[s] = sprite_quad(game.corpse_foot[s]);
        foot_on_screen[s] = !quad_off_screen(foot[s]);
        body[s] = sprite_quad(game.corpse_body[s]);
        body_on_screen[s] = !quad_off_screen(body[s]);
    }
    for (int i = 0; i < corpse_slots; ++i) {
        game.corpse_fall[i] = corpse_fall_speed;
        if (!foot_on_screen[i]) continue;
        for (int j = 0; j < corpse_slots; ++j) {
            if (j != i && body_on_screen[j] && quads_overlap(foot[i], body[j])) {
                game.corpse_fall[i] = 0.0f;  // one body under the foot is enough
                break;
            }
        }
    }
}

// in_start_area is only ever set here, not cleared; the coffin clears the stage only when no retry
// is pending.
void check_start_and_goal() {
    if (sprites_overlap(game.start_area, game.core_sensor)) game.in_start_area = 1;
    // A retry already fading out wins over the coffin: the stage is put
    // back, not cleared.
    if (game.restart_requested) return;
    if (sprites_overlap(game.coffin, game.core_sensor)) {
        play_effect(Coffin);
        game.stage_cleared = 1;
        game.stage_step = StageStepCleared;
    }
}

// Counts the corpses whose top-left corner lies strictly inside the screen, so a parked corpse is
// not counted. The count is split into digits: 123 gives 3, 2 and 1. Falling comes after counting,
// so the count uses the positions from before this frame's move.
void corpse_frame_steps() {
    for (int s = 0; s < corpse_slots; ++s) {
        game.corpse_x[s] = sprite_get_x(game.corpse[s]);
        game.corpse_y[s] = sprite_get_y(game.corpse[s]);
    }
    int count = 0;
    for (int s = 0; s < corpse_slots; ++s) {
        const float x = game.corpse_x[s], y = game.corpse_y[s];
        game.corpse_on_screen[s] = 0.0f < x && x < video_width && 0.0f < y && y < video_height;
        count += game.corpse_on_screen[s];
    }
    game.corpse_count = count;
    game.corpse_digits[0] = count % 10;
    game.corpse_digits[1] = count / 10 % 10;
    game.corpse_digits[2] = count / 100 % 10;
    for (int s = 0; s < corpse_slots; ++s)
        if (game.corpse_frozen[s] == 0) sprite_move_y(game.corpse[s], game.corpse_fall[s]);
}

// Grows a running splash each frame; once the scale reaches 1 it goes back to 0 and the splash
// stops, ready for the next death.
void blood_step() {
    if (game.blood_active != 1) return;
    if (game.blood_scale < 1.0f) {
        game.blood_scale += blood_growth;
        sprite_set_scale(game.blood, game.blood_scale);
    } else {
        game.blood_scale = 0.0f;
        sprite_set_scale(game.blood, 0.0f);
        game.blood_active = 0;
    }
}

// Advances the fractional animation counters; frames are their integer parts. A fire is parked
// after its sixth frame, while ice and the markers loop.
void animation_counters_step() {
    if (game.frame_counter == marker_tick_frames) {
        game.marker_anim += 1.0f;
        game.frame_counter = 0;
    }
    game.respawn_anim += 0.2f;
    game.area_anim += 0.1f;
    game.walk_anim += 0.2f;
    for (int s = 0; s < corpse_slots; ++s) {
        game.fire_anim[s] += 0.15f;
        game.ice_anim[s] += 0.1f;
        // A fire plays its six frames once, then goes.
        if (game.fire_anim[s] > 6.0f) {
            park_sprite(game.fire[s]);
            game.fire_anim[s] = 0.0f;
        }
        if (game.ice_anim[s] > 4.0f) game.ice_anim[s] = 0.0f;
    }
    if (game.marker_anim > 4.0f) game.marker_anim = 0.0f;
    if (game.respawn_anim > 4.0f) game.respawn_anim = 0.0f;
    if (game.area_anim > 3.0f) game.area_anim = 0.0f;
}

// Sets each sprite's frame from its counter's integer part; the selection marker also takes its
// counter modulo 4.
void animation_frames_step() {
    sprite_set_frame(game.selection_marker, static_cast<int>(game.marker_anim) % 4);
    sprite_set_frame(game.respawn_marker, static_cast<int>(game.respawn_anim));
    sprite_set_frame(game.start_area, static_cast<int>(game.area_anim));
    for (int s = 0; s < corpse_slots; ++s) {
        sprite_set_frame(game.fire[s], static_cast<int>(game.fire_anim[s]));
        sprite_set_frame(game.ice[s], static_cast<int>(game.ice_anim[s]));
    }
    sprite_set_frame(game.digit_ones, game.corpse_digits[0]);
    sprite_set_frame(game.digit_tens, game.corpse_digits[1]);
    sprite_set_frame(game.digit_hundreds, game.corpse_digits[2]);
}

// Draws in this order: the coffin and respawn marker, then the on-screen corpses and the effects,
// the player, the start area and marker, the splash, and the HUD last.
void draw_game_objects() {
    sprite_draw(game.coffin);
    sprite_draw(game.respawn_marker);
    for (int s = 0; s < corpse_slots; ++s) {
        if (game.corpse_on_screen[s] == 1) sprite_draw(game.corpse[s]);
        sprite_draw(game.ice[s]);
        sprite_draw(game.fire[s]);
    }
    // Mirrored about its vertical centre line when facing left.
    sprite_set_pivot_x(game.player, 32);
    sprite_set_scale_x(game.player, game.facing_right == 1 ? 1.0f : -1.0f);
    sprite_draw(game.player);
    sprite_draw(game.start_area);
    sprite_draw(game.selection_marker);
    sprite_draw(game.blood);
    sprite_draw(game.death_board);
    sprite_draw(game.corpse_board);
    sprite_draw(game.digit_ones);
    sprite_draw(game.digit_tens);
    sprite_draw(game.digit_hundreds);
}
