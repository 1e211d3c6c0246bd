// The game on a data folder where every file it opens is something else: a
// FIFO that nothing ever writes, or a folder. The title with its pictures,
// effects and music, the opening, the first stage and the result screen
// come and go without waiting on any of them (a FIFO used to hold the game
// at its first open for good), and the ranking is saved over them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "render/device.h"
#include "scenes/ranking.h"
#include "scenes/scene_manager.h"
#include "tests/scenes/data_dir.h"

namespace {

constexpr int vk_enter = 0x0D;  // Button2, the decide button
constexpr int title_frames = 60;
constexpr int opening_frames = 300;  // the opening, and the first stage's start

void frame(int enter_held) {
    headless_set_key(vk_enter, enter_held);
    update_scene();
    device_begin_frame();
    draw_scene();
    device_end_frame();
    headless_clear_draws();
}

// Every file the build's data folder holds, as names the game uses.
std::vector<std::string> data_names() {
    std::vector<std::string> names;
    for (const char* folder : {"res", "stage"}) {
        const std::filesystem::path built = std::filesystem::path(QUENNARY_GAME_DIR) / folder;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(built, error))
            names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    for (int place = 1; place <= ranking_places; ++place) names.push_back(DataDir::place_path(place));
    return names;
}

TEST(HostileData, TheGameNeverWaitsOnAFifoOrAFolderWhereItsFilesBelong) {
    const std::vector<std::string> names = data_names();
    ASSERT_GT(names.size(), 40u) << "the build's data folder " << QUENNARY_GAME_DIR << " is not made";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFOs" : "folders");
        DataDir dir;
        std::filesystem::create_directory("res");
        std::filesystem::create_directory("stage");
        for (const std::string& name : names) {
            if (fifo)
                ASSERT_EQ(mkfifo(name.c_str(), 0600), 0) << name;
            else
                std::filesystem::create_directory(name);
        }
        alarm(60);  // a game that waits on a FIFO ends the test here
        headless_reset();
        create_device(0);
        scene_manager() = {None, None, None};
        start_scenes();
        for (int i = 0; i < title_frames; ++i) frame(0);
        frame(1);
        for (int i = 0; i < opening_frames; ++i) frame(0);
        EXPECT_EQ(scene_manager().current, Game);
        // The run ends: the result screen saves its score.
        release_scene();
        game.score = 1234;
        scene_manager() = {Result, Game, Result};
        game.scene_phase = 3;
        init_scene();
        frame(0);
        release_scene();
        alarm(0);
        scene_manager() = {None, None, None};
        release_device();

        int32_t ranking[ranking_places + 1];
        ranking_load(ranking);
        EXPECT_EQ(ranking[0], 1234);
        for (int place = 1; place <= ranking_places; ++place)
            EXPECT_TRUE(std::filesystem::is_regular_file(DataDir::place_path(place))) << place;
    }
}

}  // namespace
