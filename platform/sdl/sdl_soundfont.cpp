// Finding a General MIDI SoundFont. Debian installs them under
// /usr/share/sounds/sf2 (timgm6mb-soundfont, fluid-soundfont-gm, with
// default-GM.sf2 the system's choice among them) and /usr/share/sounds/sf3;
// other systems use /usr/share/soundfonts. Files compressed as .sf3 play
// as well as .sf2 ones.
#include "platform/sdl/sdl_soundfont.h"

#include <dirent.h>
#include <fluidsynth.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const soundfont_folders[] = {
    "/usr/share/sounds/sf2",
    "/usr/share/sounds/sf3",
    "/usr/share/soundfonts",
};
constexpr int soundfont_folder_count = sizeof soundfont_folders / sizeof soundfont_folders[0];

// The small one first: it loads in a fraction of the time.
const char* const preferred_names[] = {
    "TimGM6mb.sf2", "FluidR3_GM.sf2", "default-GM.sf2", "default-GM.sf3", "FluidR3_GM.sf3", "default.sf2",
};

// Only a regular file is opened to be looked at: anything else (a folder,
// a pipe that would never answer) is passed over.
int soundfont_file(const char* folder, const char* name, char* out, size_t out_size) {
    const int n = std::snprintf(out, out_size, "%s/%s", folder, name);
    struct stat s;
    return n > 0 && static_cast<size_t>(n) < out_size && stat(out, &s) == 0 && S_ISREG(s.st_mode) &&
           fluid_is_soundfont(out);
}

int soundfont_extension(const char* name) {
    const size_t length = std::strlen(name);
    return length > 4 && (std::strcmp(name + length - 4, ".sf2") == 0 || std::strcmp(name + length - 4, ".sf3") == 0);
}

}  // namespace

int sdl_soundfont_find(const char* const* folders, int folder_count, char* out, size_t out_size) {
    for (const char* name : preferred_names)
        for (int i = 0; i < folder_count; ++i)
            if (soundfont_file(folders[i], name, out, out_size)) return 1;
    for (int i = 0; i < folder_count; ++i) {
        DIR* folder = opendir(folders[i]);
        if (!folder) continue;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(folder))
            if (soundfont_extension(entry->d_name)) names.push_back(entry->d_name);
        closedir(folder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            if (soundfont_file(folders[i], name.c_str(), out, out_size)) return 1;
    }
    return 0;
}

const char* sdl_soundfont_path() {
    static char path[PATH_MAX];
    static const int found = [] {
        if (sdl_soundfont_find(soundfont_folders, soundfont_folder_count, path, sizeof path)) return 1;
        std::fprintf(stderr,
                     "Quennary: no General MIDI SoundFont (.sf2 or .sf3) in /usr/share/sounds/sf2, "
                     "/usr/share/sounds/sf3 or /usr/share/soundfonts; the music is silent "
                     "(install timgm6mb-soundfont)\n");
        return 0;
    }();
    return found ? path : nullptr;
}
