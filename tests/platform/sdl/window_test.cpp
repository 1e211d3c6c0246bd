// The SDL game window on the offscreen driver: the single-instance lock,
// the pump's one message per pass (notices and streams of input it does
// not read take none), Escape and the close box ending the loop,
// the window keys (Alt+Enter, F11) and the cursor's show count.
#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/keys.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "tests/platform/sdl/offscreen.h"

namespace {

void push(Uint32 type) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    SDL_PushEvent(&e);
}

void push_key(SDL_Keycode key) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// Pumps until the queue is empty or the quit comes; returns the passes it
// took, or -1 when the quit never came.
int pump_until_quit(int limit) {
    for (int pass = 1; pass <= limit; ++pass) {
        const int r = window_pump_message();
        if (r == PumpQuit) return pass;
        if (r == PumpIdle) return -1;
    }
    return -1;
}

// Takes whatever the window's creation queued (shown, exposed, focus).
void drain() {
    while (window_pump_message() == PumpDispatched) {
    }
}

// A key going down or up as the display reports it: SDL's keyboard state
// changes and the event is queued; the pump then takes the event.
void key(Uint32 type, SDL_Scancode code, Uint16 mod, int repeat) {
    Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    state[code] = type == SDL_KEYDOWN;
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    while (window_pump_message() == PumpDispatched) {
    }
}

int covers_screen() {
    return (SDL_GetWindowFlags(sdl_window_handle()) & SDL_WINDOW_FULLSCREEN) != 0;
}

constexpr int vk_return = 0x0D;

// A window of its own for the test: whatever an earlier test left is closed.
void fresh_window(int fullscreen) {
    close_earlier_window();
    use_offscreen_video();
    ASSERT_EQ(window_create(fullscreen), 1);
    while (window_pump_message() != PumpIdle) {
    }
}

}  // namespace

TEST(SdlWindow, FirstCopyHoldsTheLockAndASecondCannotTakeIt) {
    const std::string dir = ::testing::TempDir();
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    EXPECT_EQ(window_other_instance_running(), 0);
    EXPECT_EQ(window_other_instance_running(), 0);  // asking again is still this copy
    // Another copy opens the same file and finds it locked.
    const std::string path = dir + "/Quennary.lock";
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(fd);
}

TEST(SdlWindow, EscapePostsACloseThatEndsTheLoop) {
    use_offscreen_video();
    ASSERT_EQ(window_create(0), 1);
    drain();
    EXPECT_EQ(window_pump_message(), PumpIdle);
    // A burst of events holds the frames back, one event per pass.
    for (int i = 0; i < 5; ++i) push(SDL_USEREVENT + 1000);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(window_pump_message(), PumpDispatched);
    EXPECT_EQ(window_pump_message(), PumpIdle);
    // Escape: the key event, the close it posts, the quit the close posts.
    push_key(SDLK_ESCAPE);
    push_key(SDLK_ESCAPE);  // a second press before the close is harmless
    EXPECT_GE(pump_until_quit(10), 4);
    EXPECT_EQ(window_pump_message(), PumpIdle);
}

TEST(SdlWindow, NoticesAndStreamsOfInputTheGameDoesNotReadTakeNoPass) {
    use_offscreen_video();
    ASSERT_EQ(window_create(0), 1);
    drain();
    // Input read by polling or not at all comes in streams (a moving mouse,
    // a stick): it takes no pass, so frames go on while it flows.
    for (int i = 0; i < 200; ++i)
        for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_CONTROLLERAXISMOTION, SDL_JOYAXISMOTION,
                                  SDL_JOYBUTTONDOWN, SDL_FINGERMOTION})
            push(type);
    EXPECT_EQ(window_pump_message(), PumpIdle);
    // So do the window's notices (shown, moved, resized, focus) and devices
    // coming and going; a paint request (exposed) is a message.
    const auto push_window = [](Uint8 what) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    for (const Uint8 what : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_SIZE_CHANGED,
                             SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_ENTER})
        push_window(what);
    push(SDL_CONTROLLERDEVICEADDED);
    push(SDL_AUDIODEVICEADDED);
    EXPECT_EQ(window_pump_message(), PumpIdle);
    // Messages among them still take their pass each.
    push(SDL_MOUSEMOTION);
    push(SDL_USEREVENT + 1000);
    push(SDL_MOUSEMOTION);
    push_window(SDL_WINDOWEVENT_EXPOSED);
    push_window(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(window_pump_message(), PumpDispatched);
    EXPECT_EQ(window_pump_message(), PumpDispatched);
    EXPECT_EQ(window_pump_message(), PumpIdle);
}

TEST(SdlWindow, CloseBoxAndOtherKeys) {
    use_offscreen_video();
    ASSERT_EQ(window_create(0), 1);
    drain();
    push_key(SDLK_RETURN);
    EXPECT_EQ(window_pump_message(), PumpDispatched);
    EXPECT_EQ(window_pump_message(), PumpIdle);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    EXPECT_GE(pump_until_quit(10), 2);  // the close, what the destruction queues, the quit
}

TEST(SdlWindow, CursorHidesWhileTheShowCountIsNegative) {
    use_offscreen_video();
    ASSERT_EQ(window_create(1), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    window_show_cursor(0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window_show_cursor(0);
    window_show_cursor(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window_show_cursor(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(SdlWindow, MessageBoxWithNoOneToSeeItGoesToTheTerminalAndReturns) {
    use_offscreen_video();
    ASSERT_EQ(window_create(0), 1);
    // "ダイレクトグラフィックスの初期化に失敗しました" (the device failure).
    const char text[] =
        "\x83\x5f\x83\x43\x83\x8c\x83\x4e\x83\x67\x83\x4f\x83\x89\x83\x74\x83\x42\x83\x62\x83\x4e"
        "\x83\x58\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5"
        "\x82\xbd";
    ::testing::internal::CaptureStderr();
    window_message_box(1, text, "");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "\xe3\x83\x80\xe3\x82\xa4\xe3\x83\xac\xe3\x82\xaf\xe3\x83\x88\xe3\x82\xb0\xe3\x83\xa9"
              "\xe3\x83\x95\xe3\x82\xa3\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xb9\xe3\x81\xae\xe5\x88\x9d"
              "\xe6\x9c\x9f\xe5\x8c\x96\xe3\x81\xab\xe5\xa4\xb1\xe6\x95\x97\xe3\x81\x97\xe3\x81\xbe"
              "\xe3\x81\x97\xe3\x81\x9f\n");
}

TEST(SdlWindow, OpensAt640x480AndThePlayerCanResizeIt) {
    fresh_window(0);
    SDL_Window* w = sdl_window_handle();
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE, 0u);
    SDL_GetWindowMinimumSize(w, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_FALSE(covers_screen());
    close_earlier_window();
}

TEST(SdlWindow, AltEnterAndF11SwitchFullScreenAndThatEnterNeverDecides) {
    fresh_window(0);
    // Alt+Enter: full screen, and the Enter is not the game's.
    key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 0);
    EXPECT_TRUE(covers_screen());
    EXPECT_EQ(keys_down(vk_return), 0);
    // Held on, the key repeats: nothing switches back, still no Enter.
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 1);
    EXPECT_TRUE(covers_screen());
    EXPECT_EQ(keys_down(vk_return), 0);
    // Alt let go first, Enter still down: still held back.
    key(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE, 0);
    EXPECT_EQ(keys_down(vk_return), 0);
    // Enter let go and pressed alone: the decide key as ever.
    key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_NONE, 0);
    EXPECT_EQ(keys_down(vk_return), 1);
    EXPECT_TRUE(covers_screen());
    key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE, 0);

    // Right Alt with the keypad's Enter: back to the window.
    key(SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 0);
    EXPECT_FALSE(covers_screen());
    EXPECT_EQ(keys_down(vk_return), 0);
    key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, KMOD_RALT, 0);
    key(SDL_KEYUP, SDL_SCANCODE_RALT, KMOD_NONE, 0);

    // F11 both ways; its repeats change nothing.
    key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, 0);
    EXPECT_TRUE(covers_screen());
    key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, 1);
    EXPECT_TRUE(covers_screen());
    key(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, 0);
    EXPECT_FALSE(covers_screen());
    key(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE, 0);
    close_earlier_window();
}

TEST(SdlWindow, TheFullScreenGameStaysFullScreen) {
    fresh_window(1);
    ASSERT_TRUE(covers_screen());
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, 0);
    EXPECT_TRUE(covers_screen());
    EXPECT_EQ(keys_down(vk_return), 0);
    key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_NONE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, 0);
    EXPECT_TRUE(covers_screen());
    key(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE, 0);
    close_earlier_window();
}
