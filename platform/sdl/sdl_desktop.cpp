// The game window on the desktop: its icon, compiled in from the program
// icon's text picture, and the refusal to play unseen when no display is
// there (SDL falls back to its offscreen driver by itself, and the game
// would run, music and all, with no window anywhere).
#include "platform/sdl/sdl_desktop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quennary_icon_pixels.h"

namespace {

// Drivers that draw nowhere.
const char* const unseen_drivers[] = {"offscreen", "dummy"};

int draws_nowhere(const char* driver) {
    for (const char* unseen : unseen_drivers)
        if (std::strcmp(driver, unseen) == 0) return 1;
    return 0;
}

int set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0];
}

}  // namespace

void sdl_desktop_set_icon(SDL_Window* window) {
    constexpr int bytes_per_pixel = 4;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(quennary_icon_pixels), quennary_icon_size, quennary_icon_size, 32,
        quennary_icon_size * bytes_per_pixel, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);  // the window keeps a copy
    SDL_FreeSurface(icon);
}

int sdl_desktop_start_video() {
    const int session = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("XDG_RUNTIME_DIR");
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (session || (asked && asked[0])) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The choice was the game's, not the player's: it is not left as asked.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

int sdl_desktop_display_usable() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (!draws_nowhere(driver) || (asked && std::strstr(asked, driver)))) return 1;
    char why[256];
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        std::snprintf(why, sizeof why, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    else if (!driver)
        std::snprintf(why, sizeof why, "%s", SDL_GetError());
    else
        std::snprintf(why, sizeof why, "the display %s cannot be opened",
                      set("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : std::getenv("DISPLAY"));
    std::fprintf(stderr,
                 "Quennary: no display to show the game on (%s); start it in a desktop session "
                 "(SDL_VIDEODRIVER=offscreen runs it unseen)\n",
                 why);
    return 0;
}
