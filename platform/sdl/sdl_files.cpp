// The game's files on Linux. The data (res/, stage/ and the shipped
// ranking/) are found beside the program, as the build folder and a
// portable copy hold them, or else in the install's data folder
// (<prefix>/share/quennary), wherever the program was started from. The
// ranking is kept beside the data where the player may write there; an
// install's data folder is never written (it belongs to the package, even
// when root plays), and then the ranking lives in the player's own data
// folder, $XDG_DATA_HOME/quennary/ranking (~/.local/share/quennary/ranking),
// its files copied from the shipped ranking on first use.
//
// Until a program names its data folder, names are taken from the working
// directory, as the backend's tests use it. Nothing here needs SDL: the
// replay runners keep their files the same way.
#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/plain_file_service.h"
#include "platform/sdl/sdl_files.h"

// The install's data folder seen from its programs' folder (set by the
// build from the install layout; bin/ and share/ side by side by default).
#ifndef QUENNARY_DATA_FROM_BIN
#define QUENNARY_DATA_FROM_BIN "../share/quennary"
#endif

namespace {

constexpr size_t path_capacity = PATH_MAX;
// Every ranking file's name starts with this folder.
const char ranking_prefix[] = "ranking/";
constexpr size_t ranking_prefix_length = sizeof ranking_prefix - 1;
// The player's folders are theirs alone, as the base directory rules ask.
constexpr mode_t user_folder_mode = 0700;
constexpr mode_t beside_folder_mode = 0755;
// A shipped ranking file holds a few bytes; anything far larger is not one.
constexpr size_t seed_file_bytes_max = 4096;
const char seed_suffix[] = ".seed";

struct FileFolders {
    char data[path_capacity];  // "": the working directory
    int installed;             // the data folder is an install's: never written
    int ranking_chosen;
    char ranking[path_capacity];  // where "ranking/..." names live, once chosen
};

FileFolders folders = {};

int is_folder(const char* path) {
    struct stat s;
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

int holds_data(const char* folder) {
    char res[path_capacity], stage[path_capacity];
    return std::snprintf(res, sizeof res, "%s/res", folder) < static_cast<int>(sizeof res) &&
           std::snprintf(stage, sizeof stage, "%s/stage", folder) < static_cast<int>(sizeof stage) &&
           is_folder(res) && is_folder(stage);
}

int fits(int n, size_t capacity) { return n > 0 && static_cast<size_t>(n) < capacity; }

// Makes the folder and every missing folder above it.
int make_folders(const char* path, mode_t mode) {
    char partial[path_capacity];
    if (!fits(std::snprintf(partial, sizeof partial, "%s", path), sizeof partial)) return 0;
    for (char* p = partial + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = 0;
        if (mkdir(partial, mode) != 0 && errno != EEXIST) return 0;
        *p = '/';
    }
    return (mkdir(partial, mode) == 0 || errno == EEXIST) && is_folder(partial);
}

const char* home_folder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : nullptr;
}

// Copies one shipped ranking file to the player's folder through a
// temporary, so that a crash leaves either no file or the whole one. The
// temporary is made anew, never through a link, as the game's saves are.
void seed_one(const char* from, const char* to) {
    unsigned char bytes[seed_file_bytes_max + 1];
    FILE* in = plain_open_read(from);
    if (!in) return;
    const size_t count = std::fread(bytes, 1, sizeof bytes, in);
    const int read_failed = std::ferror(in);
    std::fclose(in);
    char temporary[path_capacity];
    if (read_failed || count > seed_file_bytes_max ||
        !fits(std::snprintf(temporary, sizeof temporary, "%s%s", to, seed_suffix), sizeof temporary))
        return;
    FILE* out = plain_create(temporary);
    if (!out) return;
    int ok = std::fwrite(bytes, 1, count, out) == count;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || !plain_replace(temporary, to)) plain_remove(temporary);
}

// Fills the player's ranking folder with every shipped ranking file it
// lacks; the player's own files are never touched.
void seed_ranking(const char* shipped, const char* own) {
    DIR* folder = opendir(shipped);
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const size_t length = std::strlen(entry->d_name);
        if (length < 5 || std::strcmp(entry->d_name + length - 4, ".txt") != 0) continue;
        char from[path_capacity], to[path_capacity];
        if (!fits(std::snprintf(from, sizeof from, "%s/%s", shipped, entry->d_name), sizeof from) ||
            !fits(std::snprintf(to, sizeof to, "%s/%s", own, entry->d_name), sizeof to))
            continue;
        if (access(to, F_OK) != 0) seed_one(from, to);
    }
    closedir(folder);
}

// Beside the data where that is the player's to write; otherwise the
// player's own folder, made and seeded now.
void choose_ranking_folder() {
    folders.ranking_chosen = 1;
    char beside[path_capacity];
    if (!fits(std::snprintf(beside, sizeof beside, "%s/ranking", folders.data), sizeof beside)) {
        folders.ranking[0] = 0;
        return;
    }
    std::snprintf(folders.ranking, sizeof folders.ranking, "%s", beside);
    if (!folders.installed) {
        if (is_folder(beside) && access(beside, W_OK | X_OK) == 0) return;
        // A portable copy that lost its ranking folder gets a new one.
        if (!is_folder(beside) && access(folders.data, W_OK | X_OK) == 0 &&
            mkdir(beside, beside_folder_mode) == 0)
            return;
    }
    char own[path_capacity];
    if (!sdl_files_user_ranking_folder(std::getenv("XDG_DATA_HOME"), home_folder(), own, sizeof own))
        return;  // nowhere of the player's: saves fail, and say so
    std::snprintf(folders.ranking, sizeof folders.ranking, "%s", own);
    if (make_folders(own, user_folder_mode)) seed_ranking(beside, own);
}

// The path of a name; null when it does not fit.
const char* path_of(const char* name, char* out) {
    if (!name) return nullptr;
    if (!folders.data[0] || name[0] == '/') return name;
    int n = 0;
    if (std::strncmp(name, ranking_prefix, ranking_prefix_length) == 0) {
        const char* ranking = sdl_files_ranking_folder();
        if (!ranking[0]) return nullptr;
        n = std::snprintf(out, path_capacity, "%s/%s", ranking, name + ranking_prefix_length);
    } else {
        n = std::snprintf(out, path_capacity, "%s/%s", folders.data, name);
    }
    return fits(n, path_capacity) ? out : nullptr;
}

// The install's data folder as a plain path ("/usr/bin" and
// "../share/quennary" give "/usr/share/quennary"), for the player to read
// even where it does not exist.
int install_folder(const char* program, char* out, size_t out_size) {
    if (!fits(std::snprintf(out, out_size, "%s", program), out_size)) return 0;
    const char* rest = QUENNARY_DATA_FROM_BIN;
    while (std::strncmp(rest, "../", 3) == 0) {
        char* slash = std::strrchr(out, '/');
        if (!slash) break;
        *(slash == out ? slash + 1 : slash) = 0;
        rest += 3;
    }
    const size_t length = std::strlen(out);
    const char* separator = length && out[length - 1] == '/' ? "" : "/";
    return fits(std::snprintf(out + length, out_size - length, "%s%s", separator, rest), out_size - length);
}

int program_folder(char* out, size_t out_size) {
    const ssize_t n = readlink("/proc/self/exe", out, out_size - 1);
    if (n <= 0) return 0;
    out[n] = 0;
    char* slash = std::strrchr(out, '/');
    if (!slash) return 0;
    *slash = 0;
    if (!out[0]) std::snprintf(out, out_size, "/");
    return 1;
}

}  // namespace

int sdl_files_user_ranking_folder(const char* xdg_data_home, const char* home, char* out, size_t out_size) {
    int n = 0;
    if (xdg_data_home && xdg_data_home[0] == '/')
        n = std::snprintf(out, out_size, "%s/quennary/ranking", xdg_data_home);
    else if (home && home[0] == '/')
        n = std::snprintf(out, out_size, "%s/.local/share/quennary/ranking", home);
    return fits(n, out_size);
}

int sdl_files_search(const char* program, char* found, size_t found_size, int* installed) {
    if (holds_data(program)) {
        *installed = 0;
        return fits(std::snprintf(found, found_size, "%s", program), found_size);
    }
    char install[path_capacity], resolved[path_capacity];
    if (!install_folder(program, install, sizeof install) || !realpath(install, resolved) || !holds_data(resolved))
        return 0;
    *installed = 1;
    return fits(std::snprintf(found, found_size, "%s", resolved), found_size);
}

int sdl_files_find_data_folder(char* why, size_t why_size) {
    char program[path_capacity], found[path_capacity];
    int installed = 0;
    if (!program_folder(program, sizeof program)) {
        std::snprintf(why, why_size, "cannot tell where the program is (/proc/self/exe: %s)", std::strerror(errno));
        return 0;
    }
    if (!sdl_files_search(program, found, sizeof found, &installed)) {
        char install[path_capacity];
        if (!install_folder(program, install, sizeof install)) install[0] = 0;
        std::snprintf(why, why_size,
                      "the game's data (res/ and stage/) are neither beside %s nor in %s; reinstall the game",
                      program, install);
        return 0;
    }
    sdl_files_use_data_folder(found, installed);
    return 1;
}

void sdl_files_use_data_folder(const char* folder, int installed) {
    folders.data[0] = 0;
    folders.installed = installed;
    folders.ranking_chosen = 0;
    folders.ranking[0] = 0;
    if (!folder) return;
    // Absolute, so the names stay right whatever the working directory
    // becomes, and a message names the real place.
    char resolved[path_capacity];
    const char* use = realpath(folder, resolved) ? resolved : folder;
    if (!fits(std::snprintf(folders.data, sizeof folders.data, "%s", use), sizeof folders.data))
        folders.data[0] = 0;
}

const char* sdl_files_ranking_folder() {
    if (!folders.data[0]) return "ranking";
    if (!folders.ranking_chosen) choose_ranking_folder();
    return folders.ranking;
}

void files_use_data_folder(const char* folder) { sdl_files_use_data_folder(folder, 0); }

using Files = PlainFileService<path_of, path_capacity>;

FILE* file_open_read(const char* name) { return Files::open_read(name); }
FILE* file_open_write(const char* name) { return Files::open_write(name); }
int file_exists(const char* name) { return Files::exists(name); }
int file_remove(const char* name) { return Files::remove(name); }
int file_replace(const char* from, const char* to) { return Files::replace(from, to); }

void file_report_unsaved(const char* name, int error) { Files::report_unsaved(name, error); }
