// The game's files for the headless backend, on the build machine's own
// system: names are taken from the working directory, or from under the
// data folder a program names, and the ranking never leaves that folder
// (tests and fuzzers must never write into a player's folders).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/plain_file_service.h"

namespace {

constexpr size_t path_capacity = 4096;
char data_folder[path_capacity] = "";  // "": the working directory

int absolute(const char* name) {
#ifdef _WIN32
    if (name[0] && name[1] == ':') return 1;
    if (name[0] == '\\') return 1;
#endif
    return name[0] == '/';
}

// The path of a name; null when it does not fit.
const char* path_of(const char* name, char* out) {
    if (!name) return nullptr;
    if (!data_folder[0] || absolute(name)) return name;
    const int n = std::snprintf(out, path_capacity, "%s/%s", data_folder, name);
    return n > 0 && static_cast<size_t>(n) < path_capacity ? out : nullptr;
}

}  // namespace

using Files = PlainFileService<path_of, path_capacity>;

FILE* file_open_read(const char* name) { return Files::open_read(name); }
FILE* file_open_write(const char* name) { return Files::open_write(name); }
int file_exists(const char* name) { return Files::exists(name); }
int file_remove(const char* name) { return Files::remove(name); }
int file_replace(const char* from, const char* to) { return Files::replace(from, to); }

void file_report_unsaved(const char* name, int error) { Files::report_unsaved(name, error); }

void files_use_data_folder(const char* folder) {
    const int n = std::snprintf(data_folder, sizeof data_folder, "%s", folder ? folder : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof data_folder) data_folder[0] = 0;
}
