// game_windowed.exe with one addition, for title_time.sh: when the first
// frame (the title's) has been presented, it prints the wall clock as Unix
// milliseconds and the milliseconds since the system made the process, and
// ends at once.
#include <windows.h>

#include <cstdio>

extern "C" void __real__Z15video_end_framev();

namespace {

// 100 ns steps from 1601 to 1970.
constexpr unsigned long long unix_epoch_in_filetime = 116444736000000000ULL;

unsigned long long as_number(const FILETIME& t) {
    return static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

}  // namespace

// video_end_frame (a C++ function: the wrap takes its mangled name).
extern "C" void __wrap__Z15video_end_framev() {
    __real__Z15video_end_framev();
    FILETIME now, created, exited, kernel, user;
    GetSystemTimeAsFileTime(&now);
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    std::printf("%llu %llu\n", (as_number(now) - unix_epoch_in_filetime) / 10000,
                (as_number(now) - as_number(created)) / 10000);
    std::fflush(stdout);
    ExitProcess(0);
}
