#pragma once
// The game's file service (platform/files.h) over plain files: what every
// backend does once it knows where a name lives. A backend gives its own
// way from a game's name ("res/title.png", "ranking/ranking1.txt") to a path
// on its system, and its file_* functions hand on to these, so that all of
// them open, create, remove and replace the same careful way
// (plain_files.h) and a change to one is a change to all.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/plain_files.h"

// PathOf(name, out) writes the path of a name into out (Capacity bytes) and
// returns it, or returns the name itself when it is already a path; null
// when there is no name or the path does not fit.
template <const char* (*PathOf)(const char*, char*), size_t Capacity>
struct PlainFileService {
    static FILE* open_read(const char* name) {
        char buffer[Capacity];
        const char* path = PathOf(name, buffer);
        return path ? plain_open_read(path) : nullptr;
    }

    static FILE* open_write(const char* name) {
        char buffer[Capacity];
        const char* path = PathOf(name, buffer);
        return path ? plain_create(path) : nullptr;
    }

    static int exists(const char* name) {
        char buffer[Capacity];
        const char* path = PathOf(name, buffer);
        return path && plain_is_file(path);
    }

    static int remove(const char* name) {
        char buffer[Capacity];
        const char* path = PathOf(name, buffer);
        return path && plain_remove(path);
    }

    // Both names must have a path: a replacement is never half made.
    static int replace(const char* from, const char* to) {
        char from_buffer[Capacity], to_buffer[Capacity];
        const char* from_path = PathOf(from, from_buffer);
        const char* to_path = PathOf(to, to_buffer);
        return from_path && to_path && plain_replace(from_path, to_path);
    }

    // The one line on standard error for a ranking save that failed. It
    // names the folder, not the temporary or marker that failed: that is
    // what the player can look at.
    static void report_unsaved(const char* name, int error) {
        char buffer[Capacity];
        const char* path = PathOf(name, buffer);
        if (!path) path = name ? name : "";
        const char* slash = std::strrchr(path, '/');
        const int folder_length = slash ? static_cast<int>(slash - path) : 1;
        std::fprintf(stderr,
                     "Quennary: could not save the ranking in %.*s (%s); the stored ranking is kept whole\n",
                     folder_length, slash ? path : ".", std::strerror(error));
    }
};
