// The game window on SDL: the single-instance lock, the one window, the
// message pump that takes one event per pass as the window procedure would,
// the window keys, message boxes, the cursor's show count and sleeping.
//
// The windowed game opens with a 640 x 480 client area and can be resized
// or switched to full screen (Alt+Enter, F11); the device keeps the
// picture 4:3 in whatever size the window has.
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_encoding.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"

namespace {

// The client area at start, in pixels (logical pixels on a display that
// scales: the picture then uses the display's real pixels).
constexpr int client_width = 640;
constexpr int client_height = 480;
// The smallest the player can make the window: half the picture's size,
// still readable.
constexpr int smallest_width = 320;
constexpr int smallest_height = 240;

struct GameWindow {
    SDL_Window* window;   // null before creation and once closed
    int fullscreen_build; // game_fullscreen: the window always covers the screen
    int video_started;    // SDL's video was started here
    Uint32 close_event;   // posted by Escape: close the window
    Uint32 quit_event;    // posted when the window is gone: leave the loop
    int cursor_count;     // the cursor shows while this is 0 or more
    int instance_lock;    // file held locked for the process's life; -1 none
};

GameWindow game = {nullptr, 0, 0, 0, 0, 0, -1};

void post(Uint32 type) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    SDL_PushEvent(&event);
}

// Destroying the window is what posts the quit; a close after that (a
// second Escape, SDL's own quit event) finds no window and does nothing.
void close_window() {
    if (!game.window) return;
    sdl_video_detach_window();
    SDL_DestroyWindow(game.window);
    game.window = nullptr;
    post(game.quit_event);
}

int no_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!x11 || !x11[0]) && (!wayland || !wayland[0]);
}

// The display the game opens on: the one under the mouse pointer, where
// the player started it from; the first display when the pointer's place
// is not known.
int opening_display() {
    SDL_Point pointer = {0, 0};
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) return d;
    }
    return 0;
}

// True when the display has a 640 x 480 mode of its own to switch to.
int display_has_640x480(int display) {
    const int modes = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == client_width &&
            mode.h == client_height)
            return 1;
    }
    return 0;
}

SDL_Window* make_window(int fullscreen) {
    const int display = opening_display();
    // Where the system likes on that display, as a new window goes.
    const int place = static_cast<int>(SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    if (!fullscreen) {
        SDL_Window* made = SDL_CreateWindow(
            "Quennary", place, place, client_width, client_height,
            SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (made) SDL_SetWindowMinimumSize(made, smallest_width, smallest_height);
        return made;
    }
    SDL_Window* made = nullptr;
    // Exclusive 640 x 480 where the display can switch to it; otherwise the
    // desktop's own mode, the picture scaled to fit by the device.
    if (display_has_640x480(display))
        made = SDL_CreateWindow("Quennary", place, place, client_width, client_height,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN);
    if (made) return made;
    // Borderless and of the screen's size as well, so that it covers the
    // screen even where no window manager takes it to full screen.
    SDL_Rect screen = {0, 0, client_width, client_height};
    SDL_GetDisplayBounds(display, &screen);
    return SDL_CreateWindow("Quennary", screen.x, screen.y, screen.w, screen.h,
                            SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                SDL_WINDOW_ALLOW_HIGHDPI);
}

// Alt+Enter and F11: the windowed game goes to desktop full screen on the
// display it is on, and back to the window it had. The full-screen game
// has no window to go back to.
void toggle_full_screen() {
    if (!game.window || game.fullscreen_build) return;
    const int covering = (SDL_GetWindowFlags(game.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(game.window, covering ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window keys. The Enter of Alt+Enter is held back from the game until
// it is let go, so switching the window never counts as the decide button.
void key_down(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const int enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (key.keysym.sym == SDLK_ESCAPE && game.window) {
        post(game.close_event);
    } else if (enter && (key.keysym.mod & KMOD_ALT)) {
        sdl_keys_hold_back(code);
        if (!key.repeat) toggle_full_screen();
    } else if (code == SDL_SCANCODE_F11 && !key.repeat) {
        toggle_full_screen();
    }
}

void apply_cursor() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(game.cursor_count >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

// The lock is an flock on a file named after the game in the user's runtime
// directory (or /tmp): the system frees it when the process dies, however it
// dies. The copy that takes it keeps it for its whole life.
int window_other_instance_running() {
    if (game.instance_lock >= 0) return 0;
    char path[512];
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0])
        std::snprintf(path, sizeof path, "%s/Quennary.lock", runtime);
    else
        std::snprintf(path, sizeof path, "/tmp/Quennary-%u.lock", static_cast<unsigned>(getuid()));
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return 0;  // no lock to be had: let this copy run
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        game.instance_lock = fd;
        return 0;
    }
    const int held = errno == EWOULDBLOCK;
    close(fd);
    return held;
}

int window_create(int fullscreen) {
    if (game.window) return 1;
    // The window's class on X11 and its application id on Wayland: SDL
    // reads them from the environment when its video starts.
    setenv("SDL_VIDEO_X11_WMCLASS", "Quennary", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "Quennary", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quennary");
    // A poll finds every waiting event, also those queued since the last
    // pump: a frame runs only once the queue is empty, and a close posted
    // by Escape is taken at the next pass, with no frame in between.
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && sdl_desktop_start_video()) game.video_started = 1;
    if (!sdl_desktop_display_usable()) return 0;
    if (game.close_event == 0) {
        const Uint32 first = SDL_RegisterEvents(2);
        if (first == static_cast<Uint32>(-1)) return 0;
        game.close_event = first;
        game.quit_event = first + 1;
    }
    game.window = make_window(fullscreen);
    if (!game.window) return 0;
    game.fullscreen_build = fullscreen;
    sdl_desktop_set_icon(game.window);
    // Keys are read as keys; no text input, no input method in the way.
    SDL_StopTextInput();
    apply_cursor();
    sdl_video_attach_window(game.window, fullscreen);
    return 1;
}

// What takes a pass of the frame loop is what the system the game was made
// for puts in its message queue: keys, the characters they type, a paint
// request (exposed), the close. Notices of the window being shown, moved,
// resized or focused, and of devices and displays coming and going, are
// sent to the window there without passing through the queue: here they
// are taken and dropped without ending the pass, so the window's first
// notices do not hold back the first frame by a pass each. Input the game
// reads by polling (the pads' state) or never reads (the mouse, touch,
// motion sensors) arrives as a stream, up to a thousand events a second
// from a moving mouse or stick; each would cost a pass with its sleep and
// no frame, and the game, which counts its time in frames, all but stopped
// while the pointer moved over the window (the system the game was made for
// merges a moving mouse into one message). It is dropped the same way.
int takes_no_pass(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            return event.window.event != SDL_WINDOWEVENT_CLOSE && event.window.event != SDL_WINDOWEVENT_EXPOSED;
        case SDL_DISPLAYEVENT:
        case SDL_KEYMAPCHANGED:
        case SDL_CLIPBOARDUPDATE:
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_JOYBATTERYUPDATED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMAPPED:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERTOUCHPADDOWN:
        case SDL_CONTROLLERTOUCHPADMOTION:
        case SDL_CONTROLLERTOUCHPADUP:
        case SDL_CONTROLLERSENSORUPDATE:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_SENSORUPDATE:
            return 1;
        default:
            return 0;
    }
}

int window_pump_message() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return PumpIdle;
    SDL_Event event;
    do {
        if (!SDL_PollEvent(&event)) return PumpIdle;
    } while (takes_no_pass(event));
    if (event.type == game.quit_event) return PumpQuit;
    if (event.type == game.close_event || event.type == SDL_QUIT) {
        close_window();
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        close_window();
    } else if (event.type == SDL_KEYDOWN) {
        key_down(event.key);
    } else if (event.type == SDL_KEYUP) {
        sdl_keys_let_go(event.key.keysym.scancode);
    }
    return PumpDispatched;
}

// Shown on the terminal as well: without a display the box cannot appear,
// and then the terminal is the only place the message reaches. The box is
// the game's own, which shows Japanese readable; the system's box of SDL is
// the fallback.
void window_message_box(int owned_by_window, const char* text, const char* caption) {
    char text_utf8[1024];
    char caption_utf8[256];
    sdl_cp932_to_utf8(text, text_utf8, sizeof text_utf8);
    sdl_cp932_to_utf8(caption, caption_utf8, sizeof caption_utf8);
    if (caption_utf8[0])
        std::fprintf(stderr, "%s: %s\n", caption_utf8, text_utf8);
    else
        std::fprintf(stderr, "%s\n", text_utf8);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (no_display() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        game.video_started = 1;
    }
    // Drivers that draw nowhere have no one to click OK: the box would wait
    // for ever.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return;
    SDL_Window* owner = owned_by_window ? game.window : nullptr;
    if (sdl_message_box_show(owner, text_utf8, caption_utf8)) return;
    SDL_ShowSimpleMessageBox(0, caption_utf8, text_utf8, owner);
}

void window_show_cursor(int show) {
    game.cursor_count += show ? 1 : -1;
    apply_cursor();
}

void system_sleep_ms(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SDL_Window* sdl_window_handle() { return game.window; }

void sdl_window_shutdown() {
    close_window();
    if (game.video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        game.video_started = 0;
    }
}
