// The game itself (game_windowed's sources) writing a hash of each of the
// first presented frames, as the player sees them (the 640 x 480 picture
// read back after the present), one line a frame, then ending. Two builds of
// the game whose lines are the same presented the same pictures from the
// start: the title's fade-in and its animation.
//   QUENNARY_FRAMES=N bench_measure_startup_frames     (N = 60 by default)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_video.h"

extern "C" void __real__Z15video_end_framev();

namespace {

constexpr int default_frames = 60;
uint32_t pixels[640 * 480];
int frames_written = 0;

// FNV-1a over the pixels' bytes.
uint64_t hash_pixels() {
    uint64_t h = 1469598103934665603ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels);
    for (size_t i = 0; i < sizeof pixels; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

extern "C" void __wrap__Z15video_end_framev() {
    __real__Z15video_end_framev();
    const char* wanted = std::getenv("QUENNARY_FRAMES");
    const int frames = wanted ? std::atoi(wanted) : default_frames;
    if (!sdl_video_read_frame(pixels)) {
        std::printf("frame %d: not readable\n", frames_written + 1);
        std::fflush(stdout);
        _exit(1);
    }
    frames_written += 1;
    std::printf("%3d %016llx\n", frames_written, static_cast<unsigned long long>(hash_pixels()));
    if (frames_written >= frames) {
        std::fflush(stdout);
        _exit(0);
    }
}
