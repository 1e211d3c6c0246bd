// Where the Linux build finds the game's files: the data folder beside the
// program or in the install's share/quennary, names found under it whatever
// the working directory, and the ranking beside a data folder the player
// may write, otherwise in the player's own folder, seeded from the shipped
// ranking, with a failed save told in one line; only regular files are
// opened, and nothing is written through a link.
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/files.h"
#include "platform/sdl/sdl_files.h"
#include "scenes/ranking.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

void write_file(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes score_bytes(int32_t score) {
    unsigned char bytes[ranking_file_bytes_max];
    return Bytes(bytes, bytes + ranking_encode(score, bytes));
}

// A fresh folder for one test, the working directory elsewhere, and the
// file service back on the working directory afterwards.
class FileFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quennary-files-XXXXXX";
        root_ = mkdtemp(pattern);
        previous_ = fs::current_path();
        fs::create_directories(root_ / "elsewhere");
        fs::current_path(root_ / "elsewhere");
        const char* data_home = std::getenv("XDG_DATA_HOME");
        saved_data_home_ = data_home ? data_home : "";
        had_data_home_ = data_home != nullptr;
        setenv("XDG_DATA_HOME", (root_ / "player").c_str(), 1);
    }
    void TearDown() override {
        sdl_files_use_data_folder(nullptr, 0);
        if (had_data_home_)
            setenv("XDG_DATA_HOME", saved_data_home_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A data folder as the build makes it: res/, stage/ and ten places.
    fs::path make_data(const fs::path& folder, const std::vector<int32_t>& places) {
        write_file(folder / "res" / "title.png", {1, 2, 3});
        write_file(folder / "stage" / "stage_1.dat", {4, 5, 6, 7});
        for (size_t i = 0; i < places.size(); ++i)
            write_file(folder / "ranking" / ("ranking" + std::to_string(i + 1) + ".txt"), score_bytes(places[i]));
        return folder;
    }

    fs::path root_;
    fs::path previous_;
    std::string saved_data_home_;
    bool had_data_home_ = false;
};

const std::vector<int32_t> shipped = {900, 800, 700, 600, 500, 400, 300, 200, 100, 0};

std::vector<int32_t> load() {
    int32_t ranking[ranking_places + 1] = {};
    ranking_load(ranking);
    return std::vector<int32_t>(ranking, ranking + ranking_places);
}

int save_with(int32_t score) {
    int32_t ranking[ranking_places + 1] = {};
    ranking_load(ranking);
    ranking_insert(ranking, score);
    return ranking_save(ranking);
}

}  // namespace

TEST_F(FileFolders, DataIsFoundBesideTheProgramFirstThenInTheInstallsShareFolder) {
    struct Case {
        const char* what;
        bool beside, installed;
        const char* found;  // relative to the root; null: not found
        int found_installed;
    };
    const Case cases[] = {
        {"a build folder or a portable copy", true, false, "bin", 0},
        {"an install", false, true, "share/quennary", 1},
        {"a copy beside wins over an install", true, true, "bin", 0},
        {"nothing", false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        fs::remove_all(root_ / "bin", ignored);
        fs::remove_all(root_ / "share", ignored);
        fs::create_directories(root_ / "bin");
        if (c.beside) make_data(root_ / "bin", {});
        if (c.installed) make_data(root_ / "share" / "quennary", {});
        // Half a data folder is none.
        fs::create_directories(root_ / "bin" / "res");
        char found[4096] = "";
        int installed = -1;
        const int ok = sdl_files_search((root_ / "bin").c_str(), found, sizeof found, &installed);
        EXPECT_EQ(ok, c.found != nullptr) << c.what;
        if (c.found) {
            EXPECT_EQ(fs::path(found), root_ / c.found) << c.what;
            EXPECT_EQ(installed, c.found_installed) << c.what;
        }
    }
}

TEST_F(FileFolders, WithoutDataTheSearchSaysWhereItLooked) {
    // The test program lives in the build folder, with no data beside it.
    char why[2048] = "";
    ASSERT_EQ(sdl_files_find_data_folder(why, sizeof why), 0);
    const std::string text = why;
    EXPECT_NE(text.find("neither beside " + fs::canonical("/proc/self/exe").parent_path().string()),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("share/quennary"), std::string::npos) << text;
    EXPECT_EQ(text.find("/../"), std::string::npos) << "the install's folder is named plainly: " << text;
}

TEST_F(FileFolders, NamesAreFoundUnderTheDataFolderWhateverTheWorkingDirectory) {
    const fs::path data = make_data(root_ / "game", shipped);
    write_file("stage/stage_1.dat", {9, 9});  // a decoy in the working directory
    sdl_files_use_data_folder(data.c_str(), 0);
    FILE* f = file_open_read("stage/stage_1.dat");
    ASSERT_NE(f, nullptr);
    unsigned char bytes[8];
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 4u);
    std::fclose(f);
    EXPECT_EQ(bytes[0], 4);
    // An absolute name is the tools' own file, taken as it is.
    EXPECT_EQ(file_exists(fs::absolute("stage/stage_1.dat").c_str()), 1);
    EXPECT_EQ(file_exists("res/no_such.png"), 0);

    // Before any program names a folder, and after it lets go: the
    // working directory, as the tests of the backend use it.
    sdl_files_use_data_folder(nullptr, 0);
    f = file_open_read("stage/stage_1.dat");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 2u);
    std::fclose(f);
}

TEST_F(FileFolders, APortableCopyKeepsItsRankingBesideItsData) {
    const fs::path data = make_data(root_ / "game", shipped);
    files_use_data_folder(data.c_str());
    EXPECT_EQ(fs::path(sdl_files_ranking_folder()), data / "ranking");
    ASSERT_EQ(save_with(650), 1);
    EXPECT_EQ(read_file(data / "ranking" / "ranking4.txt"), score_bytes(650));
    EXPECT_FALSE(fs::exists(root_ / "player")) << "nothing is made in the player's folder";

    // One that lost its ranking folder gets it back beside the data.
    fs::remove_all(data / "ranking");
    files_use_data_folder(data.c_str());
    ASSERT_EQ(save_with(5), 1);
    EXPECT_EQ(read_file(data / "ranking" / "ranking1.txt"), score_bytes(5));
}

TEST_F(FileFolders, AnInstallsRankingLivesInThePlayersFolderSeededFromTheShippedOne) {
    const fs::path data = make_data(root_ / "share" / "quennary", shipped);
    const fs::path own = root_ / "player" / "quennary" / "ranking";
    sdl_files_use_data_folder(data.c_str(), 1);
    EXPECT_EQ(fs::path(sdl_files_ranking_folder()), own);
    for (int place = 1; place <= ranking_places; ++place) {
        const std::string name = "ranking" + std::to_string(place) + ".txt";
        EXPECT_EQ(read_file(own / name), read_file(data / "ranking" / name)) << name;
    }
    EXPECT_EQ((fs::status(own).permissions() & fs::perms::all), fs::perms::owner_all);

    ASSERT_EQ(save_with(750), 1);
    EXPECT_EQ(load(), (std::vector<int32_t>{900, 800, 750, 700, 600, 500, 400, 300, 200, 100}));
    for (int place = 1; place <= ranking_places; ++place)
        EXPECT_EQ(read_file(data / "ranking" / ("ranking" + std::to_string(place) + ".txt")),
                  score_bytes(shipped[place - 1]))
            << "the install is never written, place " << place;

    // The next start seeds only what the player lacks.
    fs::remove(own / "ranking10.txt");
    sdl_files_use_data_folder(data.c_str(), 1);
    EXPECT_EQ(load(), (std::vector<int32_t>{900, 800, 750, 700, 600, 500, 400, 300, 200, 0}));
}

TEST_F(FileFolders, HomeIsTheRankingsPlaceWhenTheDataHomeIsUnsetOrRelative) {
    struct Case {
        const char* data_home;
        const char* home;
        const char* folder;  // null: none
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/quennary/ranking"},
        {nullptr, "/home/p", "/home/p/.local/share/quennary/ranking"},
        {"", "/home/p", "/home/p/.local/share/quennary/ranking"},
        {"relative/data", "/home/p", "/home/p/.local/share/quennary/ranking"},
        {nullptr, nullptr, nullptr},
        {"relative/data", "relative/home", nullptr},
    };
    for (const Case& c : cases) {
        char out[4096] = "";
        const int ok = sdl_files_user_ranking_folder(c.data_home, c.home, out, sizeof out);
        EXPECT_EQ(ok, c.folder != nullptr) << (c.data_home ? c.data_home : "(unset)");
        if (c.folder) {
            EXPECT_STREQ(out, c.folder);
        }
    }
}

TEST_F(FileFolders, ASaveThatCannotBeWrittenSaysSoInOneLineAndKeepsTheStoredRanking) {
    const fs::path data = make_data(root_ / "share" / "quennary", shipped);
    // A place nobody can make folders in, root included.
    setenv("XDG_DATA_HOME", "/proc/quennary-no-such-folder", 1);
    sdl_files_use_data_folder(data.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(save_with(750), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "Quennary: could not save the ranking in /proc/quennary-no-such-folder/quennary/ranking "
              "(No such file or directory); the stored ranking is kept whole\n");
    EXPECT_EQ(read_file(data / "ranking" / "ranking3.txt"), score_bytes(700)) << "the install is not written";
}

// Only a regular file is opened: a folder, a FIFO, a device or a link to
// nothing where a data file belongs is refused at once (a FIFO used to
// hold the game at the open for good). A link to a file is read through;
// it is never written through: a new file replaces whatever stood at its
// name, so nothing outside is written, not even by the seeding of the
// player's folder.
TEST_F(FileFolders, OnlyRegularFilesAreOpenedAndNothingIsWrittenThroughALink) {
    const fs::path data = make_data(root_ / "share" / "quennary", shipped);
    const fs::path outside = root_ / "outside";
    write_file(outside / "kept", {7, 7});
    write_file(data / "res" / "regular.wav", {1, 2});
    fs::create_symlink("regular.wav", data / "res" / "linked.wav");
    fs::create_directory(data / "res" / "folder.wav");
    ASSERT_EQ(mkfifo((data / "res" / "fifo.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", data / "res" / "device.wav");
    fs::create_symlink("nowhere.wav", data / "res" / "dangling.wav");
    // The player's folder as a hostile hand left it: a link where the
    // seeding makes its temporary.
    const fs::path own = root_ / "player" / "quennary" / "ranking";
    fs::create_directories(own);
    fs::create_symlink(outside / "kept", own / "ranking3.txt.seed");
    sdl_files_use_data_folder(data.c_str(), 1);

    const struct {
        const char* name;
        int opens, exists;
    } reads[] = {
        {"res/regular.wav", 1, 1}, {"res/linked.wav", 1, 0}, {"res/folder.wav", 0, 0},
        {"res/fifo.wav", 0, 0},    {"res/device.wav", 0, 0}, {"res/dangling.wav", 0, 0},
    };
    for (const auto& r : reads) {
        alarm(20);  // an open that waits on the FIFO ends the test here
        FILE* f = file_open_read(r.name);
        alarm(0);
        EXPECT_EQ(f != nullptr, r.opens == 1) << r.name;
        if (f) std::fclose(f);
        EXPECT_EQ(file_exists(r.name), r.exists) << r.name;
    }

    EXPECT_EQ(fs::path(sdl_files_ranking_folder()), own);  // chosen, and seeded
    EXPECT_EQ(read_file(own / "ranking3.txt"), score_bytes(700));
    fs::create_symlink(outside / "kept", own / "a.tmp");
    fs::create_symlink(outside / "made", own / "b.tmp");
    ASSERT_EQ(mkfifo((own / "c.tmp").c_str(), 0600), 0);
    fs::create_symlink("/dev/full", own / "d.tmp");
    for (const char* name : {"ranking/a.tmp", "ranking/b.tmp", "ranking/c.tmp", "ranking/d.tmp"}) {
        alarm(20);
        FILE* f = file_open_write(name);
        alarm(0);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(std::fputs("new", f), 1) << name;
        EXPECT_EQ(std::fclose(f), 0) << name;
        const fs::path made = own / fs::path(name).filename();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made))) << name;
        EXPECT_EQ(read_file(made), (Bytes{'n', 'e', 'w'})) << name;
    }
    EXPECT_EQ(read_file(outside / "kept"), (Bytes{7, 7}));
    EXPECT_FALSE(fs::exists(outside / "made"));
}
