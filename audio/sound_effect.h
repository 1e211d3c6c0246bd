#pragma once
// Effect sounds: each effect holds its whole WAV file and three static
// voices filled with its samples, so one effect can sound three times at
// once. Without a sound output the WAV image is played by the system's
// own player instead.
#include <cstdint>

#include "platform/sound_out.h"

constexpr int effect_voice_count = 3;
// The largest effect file loaded: 8 MiB, some 47 seconds of 44.1 kHz 16-bit
// stereo, eighty times the longest effect of the game. An effect is held
// whole in memory and once more in each of its voices, so a larger file is
// refused before anything of it is read.
constexpr uint32_t effect_file_bytes_max = 8u << 20;

struct SoundEffect {
    SoundEntry* create;            // the library's entry point, or null
    SoundLibrary* library;         // the sound library, or null
    uint32_t sample_bytes;         // length of the sample data
    const unsigned char* samples;  // first sample byte, inside image
    SoundOutput* direct_sound;     // this effect's own output object, or null
    int voice_count;               // 3 once loaded, else 0
    SoundBuffer** voices;          // voice_count entries; null where a voice failed
    SoundWindow* window;           // the window the output cooperates with
    unsigned char* image;          // the whole WAV file, or null
    uint32_t image_size;           // bytes of image
    // The system's player reads an image it was handed for as long as it
    // sounds, so an image once handed over is kept until the load after
    // the next one instead of being freed at once.
    int image_in_player;
    unsigned char* retired_image;
    // Voices still sounding when the effect was loaded again (the title
    // loads every effect at each start): they play on to their end and are
    // released after it, at the effect's next bind, load or play.
    SoundBuffer* retired_voices[effect_voice_count];
};

// Binds the sound library and makes the effect's output object. An output
// whose device still plays is kept, with its voices: the effect is bound
// once, and a sound of it still playing when the title binds again plays
// to its end. A missing output, or one whose device went away, is made
// again (whatever the record held for it is released first), so the
// effects come back with a device that comes back.
void effect_bind(SoundEffect* effect);
// Reads the WAV by name and fills three voices. 0 when the file is missing
// or is not a WAV file whose lengths lie inside it. A voice of the earlier
// load that is still sounding plays on to its end.
int effect_load(SoundEffect* effect, const char* name);
// Starts the sound: the first voice not sounding, else the last voice cut
// and started again. pan as sound_buffer_set_pan. 1 when it started.
int effect_play(SoundEffect* effect, int pan);
void effect_release_voices(SoundEffect* effect);
