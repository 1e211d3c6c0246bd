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
    int made = -1;
    const std::string said = create_window_with(nullptr, nullptr, &made);
    if (made == 1) GTEST_SKIP() << "SDL found a display of its own here (a console driver)";
    EXPECT_EQ(said,
              "Quennary: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
              "start it in a desktop session (SDL_VIDEODRIVER=offscreen runs it unseen)\n");

    // A display named but not there.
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
