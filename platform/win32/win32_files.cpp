// The game's files on Windows: plain files in folders beside the program,
// named relative to the working directory the program is started in, as
// the game has always found them. A replacement is one move that replaces
// the target and is written through to the disk before it returns. Files
// are opened, created and replaced as plain files only (plain_files.h).
#include <cstdio>

#include "platform/files.h"
#include "platform/plain_file_service.h"
#include "platform/win32/win32_backend.h"

namespace {

constexpr size_t path_capacity = MAX_PATH;
char data_folder[path_capacity] = "";  // "": the working directory

int absolute(const char* name) { return name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'); }

// The path of a name; null when it does not fit.
const char* path_of(const char* name, char* out) {
    if (!name) return nullptr;
    if (!data_folder[0] || absolute(name)) return name;
    const int n = std::snprintf(out, path_capacity, "%s\\%s", data_folder, name);
    return n > 0 && static_cast<size_t>(n) < path_capacity ? out : nullptr;
}

}  // namespace

using Files = PlainFileService<path_of, path_capacity>;

FILE* file_open_read(const char* name) { return Files::open_read(name); }
FILE* file_open_write(const char* name) { return Files::open_write(name); }
int file_exists(const char* name) { return Files::exists(name); }
int file_remove(const char* name) { return Files::remove(name); }
int file_replace(const char* from, const char* to) { return Files::replace(from, to); }

// A windowed program has no console to say it on; the game shows no
// message for a failed save, and the stored ranking stays whole.
void file_report_unsaved(const char*, int) {}

void files_use_data_folder(const char* folder) {
    const int n = std::snprintf(data_folder, sizeof data_folder, "%s", folder ? folder : "");
    if (n < 0 || static_cast<size_t>(n) >= sizeof data_folder) data_folder[0] = 0;
}
