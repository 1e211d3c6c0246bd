// The game window and the desktop: with no display the game says so in one
// line and makes no window, where SDL would otherwise fall back to drawing
// nowhere by itself; the offscreen driver asked for by name still plays.
// Fonts: a system without a Japanese font is told once.
#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"

namespace {

// Runs window_create with these display settings (null: unset) and what
// it said on standard error.
std::string create_window_with(const char* display, const char* driver, int* made) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    if (display) setenv("DISPLAY", display, 1);
    if (driver) setenv("SDL_VIDEODRIVER", driver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::internal::CaptureStderr();
    *made = window_create(0);
    std::string said = ::testing::internal::GetCapturedStderr();
    sdl_window_shutdown();
    return said;
}

}  // namespace

TEST(SdlDesktop, NoDisplayIsToldInOneLineAndMakesNoWindow) {
    // With a session's runtime folder and without one (a plain login on a
    // console or a container): either way the game's line is all that is said.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = runtime ? runtime : "";
    for (const char* folder : {static_cast<const char*>(nullptr), "/tmp"}) {
        SCOPED_TRACE(folder ? "XDG_RUNTIME_DIR set" : "XDG_RUNTIME_DIR unset");
        if (folder)
            setenv("XDG_RUNTIME_DIR", folder, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        int made = -1;
        const std::string said = create_window_with(nullptr, nullptr, &made);
        if (made == 1) GTEST_SKIP() << "SDL found a display of its own here (a console driver)";
        EXPECT_EQ(made, 0);
        EXPECT_EQ(said,
                  "Quennary: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                  "start it in a desktop session (SDL_VIDEODRIVER=offscreen runs it unseen)\n");
    }
    if (runtime)
        setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");

    // A display named but not there.
    int made = -1;
    const std::string gone = create_window_with(":93", "x11", &made);
    EXPECT_EQ(made, 0);
    EXPECT_NE(gone.find("Quennary: no display to show the game on"), std::string::npos) << gone;
    EXPECT_EQ(gone.find('\n'), gone.size() - 1) << "one line: " << gone;
}

TEST(SdlDesktop, TheOffscreenDriverAskedForPlaysSilently) {
    int made = -1;
    const std::string said = create_window_with(nullptr, "offscreen", &made);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(said, "");
}

TEST(SdlDesktop, AFontWithoutJapaneseIsToldOnce) {
    char file[1024];
    int index = 0;
    // The system's own choice speaks Japanese (the test machine has the
    // game's font): nothing is said.
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(sdl_text_font_file("", file, sizeof file, &index), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A font configuration of Latin fonts alone.
    const std::string config = ::testing::TempDir() + "/latin-fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                             "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                             "  <cachedir>" << ::testing::TempDir() << "/latin-font-cache</cachedir>\n"
                             "</fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    ASSERT_TRUE(FcInitReinitialize());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(sdl_text_font_file("", file, sizeof file, &index), 1) << "the game goes on with what there is";
    EXPECT_EQ(sdl_text_font_file("", file, sizeof file, &index), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    unsetenv("FONTCONFIG_FILE");
    FcInitReinitialize();
    EXPECT_EQ(said.rfind("Quennary: no font with Japanese characters (the closest is /usr/share/fonts/truetype/dejavu/", 0),
              0u)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once, in one line: " << said;
}
