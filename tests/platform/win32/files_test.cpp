// The Windows file service under Wine: only a regular file is opened for
// reading; a new file is made with CREATE_NEW once whatever stood at its
// name is gone (a folder removed when empty, moved aside whole otherwise);
// a folder at a replacement's target is cleared; the ranking is saved over
// stray folders; a picture beyond the bound is refused before it is read.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/files.h"
#include "platform/picture_header.h"
#include "scenes/ranking.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own as the working directory while it lives.
class Scratch {
public:
    Scratch() {
        previous_ = fs::current_path();
        root_ = previous_ / "test_windows_files";
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        fs::create_directories(root_ / "ranking");
        fs::current_path(root_);
    }
    ~Scratch() {
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

private:
    fs::path previous_, root_;
};

void write_text(const char* path, const char* text) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

std::string read_text(const fs::path& path) {
    std::string text;
    if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
        char buffer[64];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// What stands beside `name` in its folder under a name that starts with it
// and a dot: a folder moved aside.
std::vector<fs::path> moved_aside(const fs::path& name) {
    std::vector<fs::path> found;
    const std::string prefix = name.filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(name.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

TEST(Win32Files, OnlyRegularFilesAreReadAndNewFilesReplaceWhateverStoodThere) {
    Scratch scratch;
    fs::create_directory("res");
    write_text("res/plain.wav", "RIFF");
    fs::create_directory("res/folder.wav");
    FILE* f = file_open_read("res/plain.wav");
    EXPECT_NE(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_EQ(file_open_read("res/folder.wav"), nullptr);
    EXPECT_EQ(file_open_read("NUL"), nullptr);  // a device
    EXPECT_EQ(file_exists("res/plain.wav"), 1);
    EXPECT_EQ(file_exists("res/folder.wav"), 0);

    write_text("ranking/old.tmp", "old and long");
    fs::create_directory("ranking/empty.tmp");
    fs::create_directory("ranking/full.tmp");
    write_text("ranking/full.tmp/kept", "kept");
    for (const char* name : {"ranking/old.tmp", "ranking/empty.tmp", "ranking/full.tmp", "ranking/new.tmp"}) {
        FILE* w = file_open_write(name);
        ASSERT_NE(w, nullptr) << name;
        std::fputs("new", w);
        EXPECT_EQ(std::fclose(w), 0) << name;
        EXPECT_EQ(read_text(name), "new") << name;
    }
    const std::vector<fs::path> aside = moved_aside("ranking/full.tmp");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_text(aside[0] / "kept"), "kept");
    EXPECT_TRUE(moved_aside("ranking/empty.tmp").empty());

    // A folder at the target of a replacement is cleared; a folder is never
    // moved in place of a file.
    fs::create_directory("ranking/target.txt");
    EXPECT_EQ(file_replace("ranking/new.tmp", "ranking/target.txt"), 1);
    EXPECT_EQ(read_text("ranking/target.txt"), "new");
    fs::create_directory("ranking/folder.tmp");
    EXPECT_EQ(file_replace("ranking/folder.tmp", "ranking/target.txt"), 0);
    EXPECT_EQ(read_text("ranking/target.txt"), "new");
}

TEST(Win32Files, TheRankingIsSavedOverStrayFolders) {
    Scratch scratch;
    int32_t ranking[ranking_places + 1] = {5000, 4000, 3000, 3000, 2000, 1000, 10, 0, 0, 0, 0};
    ASSERT_EQ(ranking_save(ranking), 1);
    // A folder where a temporary, the marker and a place belong.
    for (const char* name : {"ranking/ranking4.txt.tmp", "ranking/ranking.commit"}) fs::create_directory(name);
    fs::remove("ranking/ranking3.txt");
    fs::create_directory("ranking/ranking3.txt");
    write_text("ranking/ranking3.txt/kept", "kept");
    for (int32_t score : {4500, 2500}) {
        ranking_insert(ranking, score);
        EXPECT_EQ(ranking_save(ranking), 1) << score;
        int32_t back[ranking_places + 1];
        ranking_load(back);
        EXPECT_EQ(std::vector<int32_t>(back, back + ranking_places), std::vector<int32_t>(ranking, ranking + 10))
            << score;
    }
    EXPECT_FALSE(fs::exists("ranking/ranking4.txt.tmp"));
    EXPECT_FALSE(fs::exists("ranking/ranking.commit"));
    EXPECT_TRUE(fs::is_regular_file("ranking/ranking3.txt"));
}

TEST(Win32Pictures, APictureBeyondTheBoundIsRefusedBeforeItIsRead) {
    Scratch scratch;
    fs::create_directory("res");
    // The signature and the header chunk are all the check reads.
    auto header = [](const char* path, uint32_t width, uint32_t height) {
        const unsigned char bytes[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                                         uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8),
                                         uint8_t(height)};
        FILE* f = std::fopen(path, "wb");
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    };
    header("res/title.png", 30000, 30000);
    header("res/result.png", 640, 480);
    fs::create_directory("res/you.png");
    EXPECT_EQ(picture_fits("res/title.png"), 0);
    EXPECT_EQ(picture_fits("res/result.png"), 1);
    EXPECT_EQ(picture_fits("res/you.png"), 0);
}

}  // namespace
