#pragma once
// The General MIDI SoundFont the music plays with.
#include <cstddef>

// The SoundFont to load, looked for once: the Debian packages' files by
// name, then any .sf2 or .sf3 file in the usual folders. Null when there is
// none, which is said once on standard error (the music is then silent).
const char* sdl_soundfont_path();

// The search itself over these folders: first each preferred file name in
// every folder, then the other .sf2 and .sf3 files of each folder in name
// order. Only a file that is a SoundFont counts. 1 with its path in `out`.
int sdl_soundfont_find(const char* const* folders, int folder_count, char* out, size_t out_size);
