// The drawing build of the runner: SDL video and text, on the device's own
// hidden window (the offscreen driver without a display) for screenshots,
// or on a window shown to the player for a recording. The game's keys,
// window, timer and audio stay headless: a recording hands the player's
// keys to the game through the same headless keys a replay sets, so the
// script it writes replays to the very same frames.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_video.h"
#include "platform/video.h"
#include "tools/replay/replay_backend.h"
#include "tools/replay/replay_script.h"

namespace {

// The keys a recording hears, by what they type (as the game reads letters
// in the present keyboard layout), and the script key each one stands for.
// The keypad's arrows are the same buttons to the game as the arrow keys.
struct HeardKey {
    SDL_Keycode key;
    int script_key;
};

const HeardKey heard_keys[] = {
    {SDLK_UP, KeyUp},         {SDLK_DOWN, KeyDown},     {SDLK_LEFT, KeyLeft},
    {SDLK_RIGHT, KeyRight},   {SDLK_SPACE, KeySpace},   {SDLK_z, KeyZ},
    {SDLK_LSHIFT, KeyShift},  {SDLK_RSHIFT, KeyShift},  {SDLK_RETURN, KeyEnter},
    {SDLK_KP_ENTER, KeyEnter}, {SDLK_x, KeyX},          {SDLK_LCTRL, KeyCtrl},
    {SDLK_RCTRL, KeyCtrl},    {SDLK_c, KeyC},           {SDLK_v, KeyV},
    {SDLK_g, KeyG},           {SDLK_h, KeyH},           {SDLK_KP_8, KeyUp},
    {SDLK_KP_2, KeyDown},     {SDLK_KP_4, KeyLeft},     {SDLK_KP_6, KeyRight},
};
constexpr int heard_count = sizeof heard_keys / sizeof heard_keys[0];

struct Recorder {
    SDL_Window* window;
    int shown;                  // the window is shown once the first frame is to run
    uint8_t down[heard_count];  // each heard key, by its own state (left and right Shift apart)
    uint32_t pressed;           // script keys pressed since the last read
};

Recorder recorder = {nullptr, 0, {}, 0};

int heard_index(SDL_Keycode key) {
    for (int i = 0; i < heard_count; ++i)
        if (heard_keys[i].key == key) return i;
    return -1;
}

}  // namespace

int replay_backend_draws() { return 1; }

void replay_backend_end_frame() {}

int replay_backend_open_window(const char* caption, char* error, size_t error_size) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::snprintf(error, error_size, "recording needs a display: %s", SDL_GetError());
        return 0;
    }
    // The offscreen and dummy drivers have no keyboard: nothing could ever
    // be recorded, nor the recording ended.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::snprintf(error, error_size, "recording needs a display, not SDL's %s driver", driver);
        return 0;
    }
    // Hidden until the game is ready for its first frame: nothing the
    // player presses while the game loads is lost or played early.
    recorder.window = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, video_width,
                                       video_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!recorder.window) {
        std::snprintf(error, error_size, "no window to record in: %s", SDL_GetError());
        return 0;
    }
    sdl_video_attach_window(recorder.window, 0);
    sdl_video_set_pacing(1);  // the player plays at the game's own 60 frames a second
    return 1;
}

int replay_backend_read_keys(uint32_t* key_mask) {
    if (!recorder.shown) {
        SDL_ShowWindow(recorder.window);
        SDL_RaiseWindow(recorder.window);
        recorder.shown = 1;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return 0;
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) continue;
        const SDL_Keycode key = event.key.keysym.sym;
        if (event.type == SDL_KEYDOWN && key == SDLK_ESCAPE) return 0;
        const int i = heard_index(key);
        if (i < 0) continue;
        const int is_down = event.type == SDL_KEYDOWN;
        if (is_down && !recorder.down[i]) recorder.pressed |= 1u << heard_keys[i].script_key;
        recorder.down[i] = static_cast<uint8_t>(is_down);
    }
    uint32_t mask = recorder.pressed;
    for (int i = 0; i < heard_count; ++i)
        if (recorder.down[i]) mask |= 1u << heard_keys[i].script_key;
    recorder.pressed = 0;
    *key_mask = mask;
    return 1;
}

void replay_backend_close_window() {
    if (!recorder.window) return;
    sdl_video_detach_window();
    SDL_DestroyWindow(recorder.window);
    recorder.window = nullptr;
    recorder.shown = 0;
}
