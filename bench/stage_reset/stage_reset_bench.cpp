// The stage reset's load time: what a stage start or a retry costs before
// the stage's first frame is on the screen, the black the player waits
// through between the fade-out and the fade-in. Runs the game's own reset
// on the real drawing device (SDL's offscreen driver on Linux, Direct3D 9
// under Wine on Windows) with pacing off, in the data folder:
//   bench_stage_reset [--data DIR] [--stages N] [--retries N]
// It prints, in milliseconds:
//   first reset    the first reset_stage after the device was made, with
//                  the first frame: every picture of the stage is decoded
//                  (the title pays this at the start of the game)
//   stage start    load_stage + reset_stage + the first frame, stages 1 to
//                  N (20 unless given) in turn, as the game loads each next
//                  stage
//   retry          reset_stage + the first frame, on stage 1 (V), 20 times
//                  unless given
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "bench/stage_reset/stage_reset_platform.h"
#include "game/corpses.h"
#include "game/game_state.h"
#include "game/stage.h"
#include "platform/window.h"
#include "render/device.h"
#include "render/sprite.h"

namespace {

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The stage's first frame, drawn as the game scene draws a stage.
void draw_first_frame() {
    device_begin_frame();
    sprite_draw(game.background);
    tile_map_draw(game.tile_map);
    draw_game_objects();
    device_end_frame();
}

struct Spread {
    double median, low, high;
};

Spread spread(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const char* data = QUENNARY_GAME_DIR;
    int stages = stage_count;
    int retries = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0) data = argv[i + 1];
        if (std::strcmp(argv[i], "--stages") == 0)
            stages = std::min(stage_count, std::max(1, std::atoi(argv[i + 1])));
        if (std::strcmp(argv[i], "--retries") == 0) retries = std::max(1, std::atoi(argv[i + 1]));
    }
    if (chdir(data) != 0) {
        std::fprintf(stderr, "no data folder %s\n", data);
        return 1;
    }
    bench_platform_prepare();
    if (!window_create(0) || !create_device(0)) {
        std::fprintf(stderr, "no window or device\n");
        return 1;
    }
    // As the game scene starts: the tile sheet, then stage 1.
    tile_map_init(game.tile_map);
    tile_map_load(game.tile_map, "res/Tip_image4.png", 32, 32, 8, 1, 0);
    game.stage_number = 1;
    load_stage();

    double start = now_ms();
    reset_stage();
    draw_first_frame();
    const double first = now_ms() - start;

    std::vector<double> starts;
    for (int stage = 1; stage <= stages; ++stage) {
        game.stage_number = stage;
        start = now_ms();
        load_stage();
        reset_stage();
        draw_first_frame();
        starts.push_back(now_ms() - start);
    }
    game.stage_number = 1;
    load_stage();
    std::vector<double> retry_ms;
    for (int i = 0; i < retries; ++i) {
        start = now_ms();
        reset_stage();
        draw_first_frame();
        retry_ms.push_back(now_ms() - start);
    }

    const Spread s = spread(starts), r = spread(retry_ms);
    std::printf("stage reset on %s\n", bench_platform_name());
    std::printf("  first reset   %8.1f ms\n", first);
    std::printf("  stage start   %8.1f ms median (%.1f to %.1f, stages 1 to %d)\n", s.median, s.low,
                s.high, stages);
    std::printf("  retry         %8.1f ms median (%.1f to %.1f, %d retries)\n", r.median, r.low, r.high,
                retries);
    release_game_sprites();
    tile_map_release(game.tile_map);
    release_device();
    return 0;
}
