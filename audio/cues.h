#pragma once
// The table between the game and its audio: the scenes start and stop
// their music here, and gameplay plays effects by id.

// The twelve effects, in the order they are bound and loaded.
enum SoundEffectId {
    Cursor = 0,  // a corpse-selection button pressed
    Coffin,      // the coffin is reached
    Dead,        // a death by a hazard or by self-destruction
    Enter,       // the decide button taken by a scene
    Fire,        // a corpse is burned
    Ice,         // a corpse is frozen
    Jump,        // a jump starts
    Walk,        // loaded, never played
    Star1,       // each star of the clear display
    Star2,       // the star display is complete
    Point,       // the count-up reaches the total
    Star4,       // each step of the score count-up
    SoundEffectCount
};

// The effects' files, indexed by SoundEffectId: one for each.
inline constexpr const char* effect_files[] = {
    "res/carsol_1.wav", "res/coffin_1.wav", "res/dead.wav",   "res/enter_2.wav",
    "res/fire_4.wav",   "res/ice_1.wav",    "res/jump_1.wav", "res/walk_1.wav",
    "res/star_1.wav",   "res/star_2.wav",   "res/point.wav",  "res/star_4.wav",
};
static_assert(sizeof effect_files / sizeof effect_files[0] == SoundEffectCount, "one file for each effect");

// Binds and loads the twelve effects and resets the three music players.
void audio_setup();
void play_effect(int id);
void play_title_music();
void stop_title_music();
void play_game_music();
void stop_game_music();
void play_result_music();
void stop_result_music();
