// The wrapped file calls: the real call, unless it is the one chosen to
// fail, or to die before.
#include "tests/ranking_safety/file_faults.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
// Because the test program is linked with these calls wrapped, each __real_ name reaches the
// system's own call, while the game's calls land in the __wrap_ functions below.
int __real_open(const char* path, int flags, ...);
FILE* __real_fdopen(int fd, const char* mode);
size_t __real_fwrite(const void* data, size_t size, size_t count, FILE* f);
int __real_fflush(FILE* f);
int __real_fclose(FILE* f);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
}

namespace {

enum Fault { FaultNone, FaultFail, FaultKill, FaultDiskFull };

Fault fault = FaultNone;
int fail_at = 0;
int seen = 0;
// Bytes still free under FaultDiskFull. Each fitting fwrite takes its size from this.
long room = 0;
// Files created while armed (a save has at most eleven open at once).
FILE* writing[32];

// Passing nullptr finds a free slot. -1 means the file is not tracked, or every slot is taken.
int writing_index(FILE* f) {
    for (int i = 0; i < 32; ++i)
        if (writing[i] == f) return i;
    return -1;
}

// Counts one writing call; 1 when it is the one to fail. The one to die
// before never returns.
int this_one_fails() {
    if (fault == FaultNone) return 0;
    seen += 1;
    // seen starts from 1, so fail_at 0 never matches. For example, faults_arm(0) only counts the
    // calls, while faults_arm(3) makes the third call fail.
    if (seen != fail_at) return 0;
    if (fault == FaultKill) raise(SIGKILL);
    return fault == FaultFail;
}

void arm(Fault kind, int nth) {
    fault = kind;
    fail_at = nth;
    seen = 0;
}

}  // namespace

void faults_arm(int nth) { arm(FaultFail, nth); }

void faults_kill_at(int nth) { arm(FaultKill, nth); }

void faults_fill_disk(long bytes) {
    // nth is 0, so no single call fails. Only the room check in fwrite limits writes.
    arm(FaultDiskFull, 0);
    room = bytes;
}

void faults_disarm() { fault = FaultNone; }

int faults_seen() { return seen; }

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument is passed only with O_CREAT, and only creating opens count as writing
    // calls.
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
        if (this_one_fails()) {
            errno = EROFS;
            return -1;
        }
    }
    return __real_open(path, flags, mode);
}

FILE* __wrap_fdopen(int fd, const char* mode) {
    FILE* f = __real_fdopen(fd, mode);
    // A file is tracked only if it is opened for writing while armed. When all 32 slots are full,
    // it goes untracked and its writes pass straight through.
    if (f && std::strchr(mode, 'w') && fault != FaultNone) {
        const int free_slot = writing_index(nullptr);
        if (free_slot >= 0) writing[free_slot] = f;
    }
    return f;
}

size_t __wrap_fwrite(const void* data, size_t size, size_t count, FILE* f) {
    if (writing_index(f) >= 0) {
        if (this_one_fails()) {
            errno = ENOSPC;
            return 0;
        }
        if (fault == FaultDiskFull) {
            const long bytes = static_cast<long>(size * count);
            // With room 10, a 4-byte write leaves 6. A later 8-byte write then fails and sets room
            // to 0, so every later write of one byte or more fails too.
            if (bytes > room) {
                room = 0;
                errno = ENOSPC;
                return 0;
            }
            room -= bytes;
        }
    }
    return __real_fwrite(data, size, count, f);
}

int __wrap_fflush(FILE* f) {
    if (f && writing_index(f) >= 0 && this_one_fails()) {
        errno = ENOSPC;
        return EOF;
    }
    return __real_fflush(f);
}

int __wrap_fclose(FILE* f) {
    const int slot = writing_index(f);
    // The slot is freed before counting, and the real fclose runs even when a failure is reported,
    // so the stream is still closed.
    if (slot >= 0) writing[slot] = nullptr;
    const int fails = slot >= 0 && this_one_fails();
    const int result = __real_fclose(f);
    if (fails) {
        errno = ENOSPC;
        return EOF;
    }
    return result;
}

int __wrap_rename(const char* from, const char* to) {
    // Renames are counted whatever the path. Unlinks are counted the same way.
    if (this_one_fails()) {
        errno = EROFS;
        return -1;
    }
    return __real_rename(from, to);
}

int __wrap_unlink(const char* path) {
    if (this_one_fails()) {
        errno = EROFS;
        return -1;
    }
    return __real_unlink(path);
}

}  // extern "C"
