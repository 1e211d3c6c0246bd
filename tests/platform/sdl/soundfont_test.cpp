// The SoundFont search: the Debian packages' files by name first, in any of
// the folders, then any other SoundFont of a folder in name order, .sf3 as
// well as .sf2; a file that only has the name of one is passed over.
#include <fluidsynth.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/sdl_soundfont.h"

namespace fs = std::filesystem;

namespace {

// What the synthesizer looks at to tell a SoundFont: a RIFF file of the
// "sfbk" form.
void write_soundfont(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << std::string("RIFF\x04\x00\x00\x00sfbk", 12);
}

void write_other(const fs::path& path) { std::ofstream(path, std::ios::binary) << "not a soundfont at all"; }

struct Folders {
    Folders() {
        char pattern[] = "/tmp/quennary-soundfont-XXXXXX";
        root = mkdtemp(pattern);
        for (const char* name : {"sf2", "sf3", "soundfonts"}) fs::create_directories(root / name);
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string find() {
        const std::string a = (root / "sf2").string(), b = (root / "sf3").string(), c = (root / "soundfonts").string();
        const char* const folders[] = {a.c_str(), b.c_str(), c.c_str()};
        char out[4096] = "";
        if (!sdl_soundfont_find(folders, 3, out, sizeof out)) return "";
        return fs::path(out).lexically_relative(root).string();
    }
    fs::path root;
};

}  // namespace

TEST(SoundFont, TheSearchTakesTheKnownFilesFirstThenAnySoundFontInNameOrder) {
    // The synthesizer's complaints about the files that are not SoundFonts
    // are not wanted here, as in the game.
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    struct Case {
        const char* what;
        std::vector<std::string> soundfonts;  // folder/name
        std::vector<std::string> others;      // files that are not SoundFonts
        const char* found;                    // "" none
    };
    const Case cases[] = {
        {"none at all", {}, {}, ""},
        {"Debian's small one", {"sf2/FluidR3_GM.sf2", "sf2/TimGM6mb.sf2"}, {}, "sf2/TimGM6mb.sf2"},
        {"a known name in a later folder beats an unknown one", {"sf2/aaa.sf2", "soundfonts/FluidR3_GM.sf2"}, {},
         "soundfonts/FluidR3_GM.sf2"},
        {"only a compressed one", {"sf3/MuseScore_General.sf3"}, {}, "sf3/MuseScore_General.sf3"},
        {"name order within a folder", {"soundfonts/b.sf2", "soundfonts/a.sf3"}, {}, "soundfonts/a.sf3"},
        {"a file named like one is not one", {"soundfonts/z.sf2"}, {"sf2/TimGM6mb.sf2", "sf2/a.sf2"},
         "soundfonts/z.sf2"},
        {"other extensions are not looked at", {"sf2/kept.sf2.bak", "sf2/notes.txt"}, {}, ""},
    };
    for (const Case& c : cases) {
        Folders folders;
        for (const std::string& f : c.soundfonts) write_soundfont(folders.root / f);
        for (const std::string& f : c.others) write_other(folders.root / f);
        EXPECT_EQ(folders.find(), c.found) << c.what;
    }
}
