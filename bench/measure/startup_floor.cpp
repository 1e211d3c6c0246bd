// What any program needs that does what the game does at its title with the
// same two libraries, and nothing more: the minimal program's window and
// renderer drawing one small picture with blending every frame (the
// drawing driver then builds its programs for textured drawing, which a
// clear alone never asks for), and the synthesizer with the General MIDI
// SoundFont the game would find, rendering. The memory benchmark's floor.
//   bench_measure_startup_floor SECONDS
#include <SDL.h>
#include <fluidsynth.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_soundfont.h"

int main(int argc, char** argv) {
    const double stay = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Quennary", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640,
                                          480, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    constexpr int side = 64;  // texels
    const std::vector<uint32_t> texels(side * side, 0x80FF8040u);
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!picture || SDL_UpdateTexture(picture, nullptr, texels.data(), side * 4) != 0) return 1;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);

    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
    const char* soundfont = sdl_soundfont_path();
    if (!synth || !soundfont || fluid_synth_sfload(synth, soundfont, 1) == FLUID_FAILED) return 1;
    malloc_trim(0);  // what reading the SoundFont freed goes back, as the game does

    constexpr int block = 512;  // frames the synthesizer renders a pass
    std::vector<float> left(block), right(block);
    const Uint64 end = SDL_GetTicks64() + Uint64(stay * 1000);
    while (SDL_GetTicks64() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect where = {100, 100, side, side};
        SDL_RenderCopy(renderer, picture, nullptr, &where);
        SDL_RenderPresent(renderer);
        fluid_synth_write_float(synth, block, left.data(), 0, 1, right.data(), 0, 1);
        SDL_Delay(16);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
