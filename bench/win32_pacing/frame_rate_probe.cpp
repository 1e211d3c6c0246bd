// game_windowed.exe with one addition, for frame_rate.sh: from its first
// presented frame it counts the presents of each second for a few seconds,
// prints them (and their mean) and ends. The title scene runs meanwhile, so
// what is counted is the game's own pace: one update per present.
#include <windows.h>

#include <cstdio>

extern "C" void __real__Z15video_end_framev();

namespace {

constexpr int counted_seconds = 10;

double seconds_now() {
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double start = -1;
int per_second[counted_seconds];
int total = 0;

}  // namespace

// video_end_frame (a C++ function: the wrap takes its mangled name).
extern "C" void __wrap__Z15video_end_framev() {
    __real__Z15video_end_framev();
    const double now = seconds_now();
    if (start < 0) {
        start = now;  // the first frame starts the count
        return;
    }
    const int second = static_cast<int>(now - start);
    if (second < counted_seconds) {
        per_second[second] += 1;
        total += 1;
        return;
    }
    for (int s = 0; s < counted_seconds; ++s) std::printf("second %d: %d frames\n", s + 1, per_second[s]);
    std::printf("%.2f frames a second over %d s\n", total / static_cast<double>(counted_seconds),
                counted_seconds);
    std::fflush(stdout);
    ExitProcess(0);
}
