// The keyboard and the pads on SDL. Keys are asked by Windows virtual-key
// code and answered from SDL's keyboard state, which the message pump keeps
// up to date. Pads go through SDL's game controller mappings, so that the
// D-pad, the left stick and the face buttons by position mean the same on
// every pad; a device SDL has no mapping for is read as a raw joystick.
// Either way the core gets the readings of a joystick: axes on 0 .. 65535
// and button bits.
#include "platform/sdl/sdl_input.h"

#include "platform/joystick.h"
#include "platform/keys.h"

namespace {

// Virtual-key codes beyond the runs of letters, digits, keypad digits and
// function keys, with their scancodes (the second one 0 when there is one).
struct KeyName {
    int virtual_key;
    SDL_Scancode first;
    SDL_Scancode second;
};

const KeyName named_keys[] = {
    {0x08, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_UNKNOWN},
    {0x09, SDL_SCANCODE_TAB, SDL_SCANCODE_UNKNOWN},
    {0x0D, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {0x10, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {0x11, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {0x12, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {0x13, SDL_SCANCODE_PAUSE, SDL_SCANCODE_UNKNOWN},
    {0x14, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_UNKNOWN},
    {0x1B, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
    {0x20, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
    {0x21, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_UNKNOWN},
    {0x22, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_UNKNOWN},
    {0x23, SDL_SCANCODE_END, SDL_SCANCODE_UNKNOWN},
    {0x24, SDL_SCANCODE_HOME, SDL_SCANCODE_UNKNOWN},
    {0x25, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
    {0x26, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
    {0x27, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
    {0x28, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
    {0x2D, SDL_SCANCODE_INSERT, SDL_SCANCODE_UNKNOWN},
    {0x2E, SDL_SCANCODE_DELETE, SDL_SCANCODE_UNKNOWN},
    {0x6A, SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_UNKNOWN},
    {0x6B, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_UNKNOWN},
    {0x6D, SDL_SCANCODE_KP_MINUS, SDL_SCANCODE_UNKNOWN},
    {0x6E, SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_UNKNOWN},
    {0x6F, SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_UNKNOWN},
    {0xA0, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_UNKNOWN},
    {0xA1, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_UNKNOWN},
    {0xA2, SDL_SCANCODE_LCTRL, SDL_SCANCODE_UNKNOWN},
    {0xA3, SDL_SCANCODE_RCTRL, SDL_SCANCODE_UNKNOWN},
    {0xA4, SDL_SCANCODE_LALT, SDL_SCANCODE_UNKNOWN},
    {0xA5, SDL_SCANCODE_RALT, SDL_SCANCODE_UNKNOWN},
};

// Keys held back from the game until they are let go (the Enter of
// Alt+Enter), by scancode.
Uint8 held_back[SDL_NUM_SCANCODES];

// Windows error codes of the joystick queries: a bad joystick number, and
// a joystick that is not there.
constexpr unsigned joystick_error_parameters = 165;
constexpr unsigned joystick_error_unplugged = 167;
// Axis range the game is told about: 0 .. 65535, centre 32767. SDL's axes
// run from -32768 to 32767 and are moved up by 32768 onto it.
constexpr uint32_t joystick_axis_max = 65535;
constexpr int32_t sdl_axis_offset = 32768;
constexpr uint32_t joystick_axis_centre = sdl_axis_offset;
// How many joysticks can be asked for (the first and the second).
constexpr unsigned joystick_slots = 2;
// The mappings database a player can put beside the game for pads that
// SDL does not know (SDL's own format, one pad a line).
constexpr const char* mappings_file = "gamecontrollerdb.txt";

// Joystick button bits the core reads (bit 0 = button 1 = Button1).
constexpr uint32_t joystick_button_1 = 0x01;
constexpr uint32_t joystick_button_2 = 0x02;
constexpr uint32_t joystick_button_3 = 0x04;
constexpr uint32_t joystick_button_4 = 0x08;
constexpr uint32_t joystick_button_5 = 0x10;
constexpr uint32_t joystick_button_6 = 0x20;

// A mapped pad's buttons by where they sit, whatever their labels say:
// SDL names them after their places on its reference pad (A south, B east,
// X west, Y north).
struct PadButton {
    SDL_GameControllerButton button;
    uint32_t bit;
};

const PadButton pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, joystick_button_1},              // south: jump
    {SDL_CONTROLLER_BUTTON_B, joystick_button_2},              // east: decide
    {SDL_CONTROLLER_BUTTON_X, joystick_button_3},              // west: die
    {SDL_CONTROLLER_BUTTON_Y, joystick_button_4},              // north: retry
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, joystick_button_5},   // pick the corpse to the left
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, joystick_button_6},  // pick the corpse to the right
    {SDL_CONTROLLER_BUTTON_START, joystick_button_2},          // decide, as on the title
};

struct Pad {
    SDL_GameController* controller;  // a pad SDL has a mapping for; null for a raw joystick
    SDL_Joystick* joystick;          // the device; null when none is open
    int lost;            // pulled out: the next reading lets go of everything
    int failed_devices;  // devices present when opening failed; -1 after none failed
};

struct Pads {
    int started;  // SDL's game controller subsystem is up
    Pad slot[joystick_slots];
};

Pads pads = {0, {{nullptr, nullptr, 0, -1}, {nullptr, nullptr, 0, -1}}};

int start_pads() {
    if (pads.started) return 1;
    // Read the pad when the window has no focus too, as the system's
    // joystick query does; face buttons by position (south is always
    // Button1), not by the letters printed on them.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // SDL reads SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE
    // itself as it starts; the file beside the game comes on top.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 0;
    // Polled, never heard from as events, so that moving the stick queues
    // nothing that would hold the frames back.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    char* base = SDL_GetBasePath();
    if (base) {
        char path[1024];
        SDL_snprintf(path, sizeof path, "%s%s", base, mappings_file);
        SDL_free(base);
        SDL_GameControllerAddMappingsFromFile(path);  // no file, no mappings added
    }
    pads.started = 1;
    return 1;
}

void close_pad(Pad& pad) {
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    else if (pad.joystick)
        SDL_JoystickClose(pad.joystick);
    pad.controller = nullptr;
    pad.joystick = nullptr;
}

// Slot id reads the device of that number: the first pad plugged in and
// still there is the first joystick. A pad with a mapping is read through
// it; any other device as a raw joystick.
void open_pad(Pad& pad, unsigned id) {
    const int devices = SDL_NumJoysticks();
    const int index = static_cast<int>(id);
    // A device that would not open is tried again only once the devices
    // change, not every frame.
    if (devices <= index || devices == pad.failed_devices) return;
    if (SDL_IsGameController(index)) {
        pad.controller = SDL_GameControllerOpen(index);
        if (pad.controller) pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
    } else {
        pad.joystick = SDL_JoystickOpen(index);
    }
    if (!pad.joystick) {
        close_pad(pad);
        pad.failed_devices = devices;
        return;
    }
    pad.failed_devices = -1;
    pad.lost = 0;
}

// The pad of this number, opened if it was plugged in since the last
// query, closed and marked lost if it was pulled out.
Pad* find_pad(unsigned id) {
    if (id >= joystick_slots || !start_pads()) return nullptr;
    // Reads every device and finds those plugged in or pulled out since.
    SDL_GameControllerUpdate();
    Pad& pad = pads.slot[id];
    if (pad.joystick && !SDL_JoystickGetAttached(pad.joystick)) {
        close_pad(pad);
        pad.lost = 1;
    }
    if (!pad.joystick) open_pad(pad, id);
    return &pad;
}

uint32_t from_sdl_axis(Sint16 value) { return static_cast<uint32_t>(value + sdl_axis_offset); }

// The stick's position with the D-pad over it: a pressed direction pushes
// the axis to its end, so either moves the character.
uint32_t with_dpad(uint32_t axis, int towards_min, int towards_max) {
    if (towards_min && !towards_max) return 0;
    if (towards_max && !towards_min) return joystick_axis_max;
    return axis;
}

void read_controller(SDL_GameController* pad, JoystickReading* reading) {
    const auto pressed = [pad](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad, b) != 0;
    };
    reading->x = with_dpad(from_sdl_axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)),
                           pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                           pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    reading->y = with_dpad(from_sdl_axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)),
                           pressed(SDL_CONTROLLER_BUTTON_DPAD_UP),
                           pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
    uint32_t buttons = 0;
    for (const PadButton& b : pad_buttons)
        if (pressed(b.button)) buttons |= b.bit;
    reading->buttons = buttons;
}

// A device without a mapping: its first two axes, its first hat over them
// as the D-pad, and its buttons by number.
void read_raw(SDL_Joystick* joystick, JoystickReading* reading) {
    const int axes = SDL_JoystickNumAxes(joystick);
    // A stick without an axis stands in the middle.
    reading->x = axes > 0 ? from_sdl_axis(SDL_JoystickGetAxis(joystick, 0)) : joystick_axis_centre;
    reading->y = axes > 1 ? from_sdl_axis(SDL_JoystickGetAxis(joystick, 1)) : joystick_axis_centre;
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        reading->x = with_dpad(reading->x, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
        reading->y = with_dpad(reading->y, hat & SDL_HAT_UP, hat & SDL_HAT_DOWN);
    }
    uint32_t buttons = 0;
    const int count = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < count && b < 32; ++b)
        if (SDL_JoystickGetButton(joystick, b)) buttons |= 1u << b;
    reading->buttons = buttons;
}

}  // namespace

int sdl_keys_scancodes(int vk, SDL_Scancode out[2]) {
    if (vk >= 'A' && vk <= 'Z') {
        // A letter is the key that types it in the present keyboard layout,
        // as on Windows; where no key types it, the key at its US place.
        SDL_Scancode code = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SDLK_a + (vk - 'A')));
        if (code == SDL_SCANCODE_UNKNOWN) code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
        out[0] = code;
        return 1;
    }
    if (vk >= '1' && vk <= '9') {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
        return 1;
    }
    if (vk == '0') {
        out[0] = SDL_SCANCODE_0;
        return 1;
    }
    if (vk == 0x60) {  // numpad 0 comes after numpad 9 among the scancodes
        out[0] = SDL_SCANCODE_KP_0;
        return 1;
    }
    if (vk >= 0x61 && vk <= 0x69) {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (vk - 0x61));
        return 1;
    }
    if (vk >= 0x70 && vk <= 0x7B) {
        out[0] = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - 0x70));
        return 1;
    }
    for (const KeyName& key : named_keys) {
        if (key.virtual_key != vk) continue;
        out[0] = key.first;
        out[1] = key.second;
        return key.second == SDL_SCANCODE_UNKNOWN ? 1 : 2;
    }
    return 0;
}

int keys_down(int virtual_key) {
    SDL_Scancode codes[2];
    const int count = sdl_keys_scancodes(virtual_key, codes);
    int state_size = 0;
    const Uint8* state = SDL_GetKeyboardState(&state_size);
    for (int i = 0; i < count; ++i) {
        if (codes[i] >= state_size) continue;
        if (!state[codes[i]])
            held_back[codes[i]] = 0;  // let go, whether or not its key-up was seen
        else if (!held_back[codes[i]])
            return 1;
    }
    return 0;
}

void sdl_keys_hold_back(SDL_Scancode key) {
    if (key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES) held_back[key] = 1;
}

void sdl_keys_let_go(SDL_Scancode key) {
    if (key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES) held_back[key] = 0;
}

// Every pad is read on the same 0 .. 65535 axes, so the range holds before
// any pad is plugged in: one plugged in later reads against it at once,
// centred when untouched.
unsigned joystick_get_caps(unsigned id, JoystickCaps* caps) {
    if (id >= joystick_slots) return joystick_error_parameters;
    start_pads();
    caps->x_max = joystick_axis_max;
    caps->y_max = joystick_axis_max;
    return 0;
}

unsigned joystick_get_reading(unsigned id, JoystickReading* reading) {
    Pad* pad = find_pad(id);
    if (!pad) return joystick_error_parameters;
    if (pad->controller) {
        read_controller(pad->controller, reading);
    } else if (pad->joystick) {
        read_raw(pad->joystick, reading);
    } else if (pad->lost) {
        // The query after the pad went: centred and nothing pressed, so no
        // direction or button stays held by a pad that is gone. Later
        // queries fail, as with no pad at all.
        pad->lost = 0;
        reading->x = joystick_axis_centre;
        reading->y = joystick_axis_centre;
        reading->buttons = 0;
    } else {
        return joystick_error_unplugged;
    }
    return 0;
}

int sdl_pads_add_mappings(const char* path) {
    if (!path || !start_pads()) return -1;
    return SDL_GameControllerAddMappingsFromFile(path);
}

void sdl_pads_shutdown() {
    if (!pads.started) return;
    for (Pad& pad : pads.slot) {
        close_pad(pad);
        pad.lost = 0;
        pad.failed_devices = -1;
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads.started = 0;
}
