// The player's frame update, movement and sensors.
#include "game/player.h"

#include "audio/cues.h"
#include "game/collision.h"
#include "game/corpses.h"
#include "game/game_scene.h"
#include "game/game_state.h"
#include "game/selection.h"

namespace {

constexpr int standing_frame = 3;  // of the four-frame walk strip

// The player may be anywhere on the screen and up to this far above it (a
// jump may reach above the screen); outside, it dies without a corpse.
constexpr float screen_top_margin = -100.0f;  // pixels

// Held at a corpse body's sides: this far inside its right edge, or inside
// its left edge, pixels.
constexpr float body_side_right_inset = 11.0f;
constexpr float body_side_left_inset = 12.0f;

void walk() {
    if (game.touching_wall) return;
    // The counter only grows; a frame past the strip's four shows the strip
    // again from its start, so the walk cycles 0, 1, 2, 3.
    const int walk_frame = static_cast<int>(game.walk_anim);
    if (button_held(game.input, Left)) {
        game.facing_right = 0;
        sprite_set_frame(game.player, walk_frame);
        sprite_move_x(game.player, -game.walk_speed);
    }
    if (button_held(game.input, Right)) {
        game.facing_right = 1;
        sprite_set_frame(game.player, walk_frame);
        sprite_move_x(game.player, game.walk_speed);
    }
}

void jump() {
    if (button_pressed(game.input, Button1) && game.grounded == 1) {
        game.grounded = 0;
        play_effect(Jump);
        game.fall_speed = jump_speed;
    }
}

// In the start area the corpse actions; elsewhere no selection, and the
// self-destruction of a player standing on something.
void start_area_or_self_destruct() {
    if (game.in_start_area == 1) {
        start_area_actions();
        return;
    }
    game.selected_corpse = -1;
    park_sprite(game.selection_marker);
    if (game.grounded == 1 && button_pressed(game.input, Button3)) kill_player();
}

void player_steps() {
    game.prev_x = sprite_get_x(game.player);
    game.prev_y = sprite_get_y(game.player);
    if (game.grounded == 1) game.gravity = gravity_grounded;
    sprite_set_frame(game.player, standing_frame);
    corpse_frame_steps();
    walk();
    jump();
    start_area_or_self_destruct();
    retry_request_step();
    if (game.fall_speed < fall_speed_cap) game.fall_speed += game.gravity;
    sprite_move_y(game.player, game.fall_speed);
}

void leave_screen_check() {
    const float x = sprite_get_x(game.player);
    const float y = sprite_get_y(game.player);
    if (y > video_height || y < screen_top_margin || x > video_width || x < 0.0f) {
        game.total_deaths += 1;
        game.gravity = 0.0f;
        game.fall_speed = 0.0f;
        place_player_at_respawn();
    }
}

}  // namespace

void update_play_frame() {
    game.frame_counter += 1;
    blood_step();
    stage_transition_step();
    if (game.stage_cleared == 0) player_steps();
    animation_counters_step();
    game.grounded = 0;
    game.touching_wall = 0;
    animation_frames_step();
    leave_screen_check();
    place_sensors();
}

void place_sensors() {
    const float x = sprite_get_x(game.player);
    const float y = sprite_get_y(game.player);
    sprite_set_position(game.core_sensor, x + core_sensor_dx, y + core_sensor_dy);
    sprite_set_position(game.head_sensor, x + head_sensor_dx, y + head_sensor_dy);
    sprite_set_position(game.feet_sensor, x + feet_sensor_dx, y + feet_sensor_dy);
    sprite_set_position(game.left_sensor, x + left_sensor_dx, y + left_sensor_dy);
    sprite_set_position(game.right_sensor, x + right_sensor_dx, y + right_sensor_dy);
    for (int s = 0; s < corpse_slots; ++s) {
        const float cx = sprite_get_x(game.corpse[s]);
        const float cy = sprite_get_y(game.corpse[s]);
        sprite_set_position(game.corpse_body[s], cx + corpse_body_dx, cy + corpse_body_dy);
        sprite_set_position(game.corpse_foot[s], cx + corpse_foot_dx, cy + corpse_foot_dy);
    }
}

void player_corpse_contacts() {
    for (int i = 0; i < corpse_slots; ++i) {
        const Sprite& body = game.corpse_body[i];
        if (sprites_overlap(game.feet_sensor, body)) {
            game.grounded = 1;
            game.gravity = 0.0f;
            game.fall_speed = 0.0f;
            sprite_set_y(game.player, sprite_get_y(body) - player_height);
        }
        // Held at the body's sides: its right edge less the inset, or its
        // left edge plus the inset less the player's width; summed in this
        // order, in single precision.
        if (sprites_overlap(game.left_sensor, body))
            sprite_set_x(game.player, sprite_get_x(body) + corpse_body_width - body_side_right_inset);
        if (sprites_overlap(game.right_sensor, body))
            sprite_set_x(game.player, sprite_get_x(body) + body_side_left_inset - player_width);
    }
}
