// The least an SDL2 program does to show the game's window: SDL's video,
// the same 640 x 480 window, the same renderer (accelerated, render
// targets, vsync on a display of about 60 Hz as the game asks for it), one
// clear and one present. What the game's start is measured against.
//   bench_measure_startup_minimal            writes the monotonic clock's
//                                            reading at the first present
//                                            and ends
//   bench_measure_startup_minimal SECONDS    goes on presenting black frames
//                                            60 a second for that long (the
//                                            memory benchmark's yardstick)
//   bench_measure_startup_minimal 0 picture  draws one small picture with
//                                            blending into its first frame:
//                                            the least a first frame that
//                                            shows a picture costs (the driver
//                                            builds its programs for textured
//                                            drawing, which a clear never asks for)
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    const double stay = argc > 1 ? std::atof(argv[1]) : 0.0;
    const int picture = argc > 2 && std::strcmp(argv[2], "picture") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Quennary", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                          480, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_DisplayMode mode;
    const int refresh = SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
    const int vsync = refresh >= 59 && refresh <= 61;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (picture) {
        constexpr int side = 64;  // texels
        const std::vector<uint32_t> texels(side * side, 0x80FF8040u);
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
        if (!t || SDL_UpdateTexture(t, nullptr, texels.data(), side * 4) != 0) return 1;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_Rect where = {100, 100, side, side};
        SDL_RenderCopy(renderer, t, nullptr, &where);
    }
    SDL_RenderPresent(renderer);
    if (stay <= 0) {
        timespec t = {};
        clock_gettime(CLOCK_MONOTONIC, &t);
        std::printf("%lld.%09ld\n", static_cast<long long>(t.tv_sec), t.tv_nsec);
        std::fflush(stdout);
        _exit(0);
    }
    const Uint64 end = SDL_GetTicks64() + Uint64(stay * 1000);
    while (SDL_GetTicks64() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
