#pragma once
// The result screen and the ten ranking files.

// scene_phase as the result screen uses it.
enum ResultPhase {
    ResultShown = 0,      // idle
    ResultFadingOut = 1,  // after the decide button
    ResultBlack = 2,      // black reached: leave, or fade back in; never outlasts the frame
    ResultFadingIn = 3,   // the phase the game hands over with
};

constexpr int result_font_height = 36;  // pixels, the ranking's lines

int result_scene_init();
void result_scene_update();
void result_scene_draw();
void result_scene_release();
