// The stage reset benchmark on SDL: the offscreen video driver (no display
// needed), no audio device, pacing off.
#include <cstdlib>

#include "bench/stage_reset/stage_reset_platform.h"
#include "platform/sdl/sdl_video.h"

void bench_platform_prepare() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_video_set_pacing(0);
}

const char* bench_platform_name() { return "SDL, offscreen driver"; }
