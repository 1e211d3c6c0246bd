#pragma once
// The game's file service (platform/files.h) over plain files: what every
// backend does once it knows where a name lives. A backend gives its own
// way from a game's name ("res/title.png", "ranking/ranking1.txt") to a path
// on its system, and its file_* functions hand on to these, so that all of
// them open, create, remove and replace the same careful way
// (plain_files.h) and a change to one is a change to all.
#include <cstddef>
#include <cstdio>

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
};
