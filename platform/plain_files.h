#pragma once
// Plain files only, on the system's own paths: the calls under each file
// service (Linux, Windows, headless), so that all of them open, create,
// replace and remove the game's files the same careful way.
//
// - Only a regular file is opened for reading. A folder, a FIFO or a
//   device standing where a data file belongs is refused at once: the open
//   never waits on it and no size is taken from it.
// - A file is written only as a new file of its own. Whatever stands at its
//   name is removed first (a file, a link: the link itself, never what it
//   points to), and the file is created exclusively, never through a link,
//   so nothing is written anywhere but at the name.
// - A folder standing where a file of the game belongs is removed when it
//   is empty, and otherwise moved aside whole to a new name beside it
//   ("ranking3.txt.Ab12Cd"), so whatever is in it is kept and the place is
//   free for the game's file.
//
// Defined here, inline, so that every program that links one of the file
// services has them without a library of its own.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace plain_files_detail {

inline int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:
            return EIO;
    }
}

inline int fail_with_system_error() {
    errno = errno_of(GetLastError());
    return 0;
}

inline int is_link(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// A folder that is not empty goes to a new name beside it.
inline int move_folder_aside(const char* path) {
    char aside[MAX_PATH];
    for (unsigned n = 0; n < 100; ++n) {
        const unsigned stamp = static_cast<unsigned>(GetTickCount()) + n * 7919u;
        const int length = std::snprintf(aside, sizeof aside, "%s.%06x", path, stamp & 0xFFFFFFu);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof aside) break;
        if (MoveFileA(path, aside)) return 1;
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    return fail_with_system_error();
}

// Frees the name: a file or a link goes (a link to a folder included, never
// what it points to), a folder is removed or moved aside. 1 when nothing
// stands there now.
inline int clear(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 1 : fail_with_system_error();
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (RemoveDirectoryA(path)) return 1;
        if (is_link(attributes)) return fail_with_system_error();
        return move_folder_aside(path);
    }
    return DeleteFileA(path) ? 1 : fail_with_system_error();
}

}  // namespace plain_files_detail

inline FILE* plain_open_read(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    struct _stat64 s;
    if (_fstat64(_fileno(f), &s) != 0 || (s.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(f);
        errno = EACCES;
        return nullptr;
    }
    return f;
}

// 1 when the name is a regular file itself (not a link or a folder) that
// can be opened for reading.
inline int plain_is_file(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        plain_files_detail::is_link(attributes))
        return 0;
    FILE* f = plain_open_read(path);
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

inline FILE* plain_create(const char* path) {
    if (!plain_files_detail::clear(path)) return nullptr;
    // CREATE_NEW never opens what is there, and a link there is not followed.
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        plain_files_detail::fail_with_system_error();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileA(path);
        return nullptr;
    }
    FILE* f = _fdopen(fd, "wb");
    if (!f) {
        _close(fd);
        DeleteFileA(path);
    }
    return f;
}

inline int plain_remove(const char* path) {
    return DeleteFileA(path) ? 1 : plain_files_detail::fail_with_system_error();
}

// One move that replaces the target, written through to the disk before it
// returns. Only a regular file is moved; a folder at the target is cleared
// first.
inline int plain_replace(const char* from, const char* to) {
    const DWORD attributes = GetFileAttributesA(from);
    if (attributes == INVALID_FILE_ATTRIBUTES) return plain_files_detail::fail_with_system_error();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || plain_files_detail::is_link(attributes)) {
        errno = EINVAL;
        return 0;
    }
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExA(from, to, flags)) return 1;
    const DWORD target = GetFileAttributesA(to);
    if (target == INVALID_FILE_ATTRIBUTES || !(target & FILE_ATTRIBUTE_DIRECTORY))
        return plain_files_detail::fail_with_system_error();
    if (!plain_files_detail::clear(to)) return 0;
    return MoveFileExA(from, to, flags) ? 1 : plain_files_detail::fail_with_system_error();
}

#else

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plain_files_detail {

// New files get what fopen gives them: read and write for all, less the
// umask.
constexpr mode_t new_file_mode = 0666;

// A folder where a file belongs: removed when empty, otherwise moved aside
// whole onto a fresh empty folder of a new name beside it (a rename may
// replace an empty folder). 1 when the name is free.
inline int clear_folder(const char* path) {
    if (rmdir(path) == 0) return 1;
    if (errno != ENOTEMPTY && errno != EEXIST) return 0;
    char aside[PATH_MAX];
    const int length = std::snprintf(aside, sizeof aside, "%s.XXXXXX", path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof aside) {
        errno = ENAMETOOLONG;
        return 0;
    }
    if (!mkdtemp(aside)) return 0;
    if (rename(path, aside) == 0) return 1;
    const int error = errno;
    rmdir(aside);
    errno = error;
    return 0;
}

// Frees the name: a file or a link goes (never what a link points to), a
// folder is removed or moved aside. 1 when nothing stands there now.
inline int clear(const char* path) {
    if (unlink(path) == 0 || errno == ENOENT) return 1;
    if (errno != EISDIR && errno != EPERM) return 0;
    struct stat s;
    if (lstat(path, &s) != 0 || !S_ISDIR(s.st_mode)) {
        errno = EPERM;
        return 0;
    }
    return clear_folder(path);
}

}  // namespace plain_files_detail

// O_NONBLOCK keeps a FIFO or a device from holding the open; once the file
// is known to be regular, its reads block as usual again.
inline FILE* plain_open_read(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat s = {};
    int error = 0;
    if (fstat(fd, &s) != 0)
        error = errno;
    else if (!S_ISREG(s.st_mode))
        error = S_ISDIR(s.st_mode) ? EISDIR : EINVAL;
    const int flags = error ? -1 : fcntl(fd, F_GETFL);
    if (!error && (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    if (error) {
        close(fd);
        errno = error;
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

// 1 when the name is a regular file itself (not a link, a folder or a
// device) that can be opened for reading.
inline int plain_is_file(const char* path) {
    struct stat s;
    if (lstat(path, &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    FILE* f = plain_open_read(path);
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

inline FILE* plain_create(const char* path) {
    if (!plain_files_detail::clear(path)) return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        plain_files_detail::new_file_mode);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        close(fd);
        unlink(path);
        errno = error;
    }
    return f;
}

// A file or a link itself; never a folder, never what a link points to.
inline int plain_remove(const char* path) { return unlink(path) == 0; }

// rename() replaces the target in one step. Only a regular file is moved
// (never a link); a folder at the target is cleared first.
inline int plain_replace(const char* from, const char* to) {
    struct stat s;
    if (lstat(from, &s) != 0) return 0;
    if (!S_ISREG(s.st_mode)) {
        errno = EINVAL;
        return 0;
    }
    if (rename(from, to) == 0) return 1;
    if (errno != EISDIR && errno != ENOTEMPTY && errno != EEXIST) return 0;
    return plain_files_detail::clear_folder(to) && rename(from, to) == 0;
}

#endif
