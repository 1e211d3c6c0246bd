#pragma once
// The title screen.

// scene_phase as the title uses it.
enum TitlePhase {
    TitleFadingIn = 1,   // from black
    TitleShown = 2,      // waiting for the decide button
    TitleFadingOut = 3,  // to black, then the game
};

// Asks for the title's pictures ahead of its initialise, so that they are
// decoded while the window and the device are made.
void title_scene_prefetch();
int title_scene_init();
void title_scene_update();
void title_scene_draw();
void title_scene_release();
