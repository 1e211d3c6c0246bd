// Keys by virtual-key code and the pads, through SDL: the key table, and
// virtual pads read by the core's input as the game reads them: buttons by
// position, the D-pad and the stick, plugged in late and pulled out,
// devices without a mapping, mappings from a file and the environment.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/joystick.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_input.h"
#include "tests/platform/sdl/offscreen.h"

TEST(SdlKeys, VirtualKeysNameTheirKeys) {
    const struct {
        int vk;
        SDL_Scancode first, second;
    } cases[] = {
        {0x25, SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN},
        {0x26, SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN},
        {0x27, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN},
        {0x28, SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN},
        {0x20, SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN},
        {0x0D, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
        {0x10, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
        {0x11, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
        {0x1B, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN},
        {'A', SDL_SCANCODE_A, SDL_SCANCODE_UNKNOWN},
        {'Z', SDL_SCANCODE_Z, SDL_SCANCODE_UNKNOWN},
        {'0', SDL_SCANCODE_0, SDL_SCANCODE_UNKNOWN},
        {'1', SDL_SCANCODE_1, SDL_SCANCODE_UNKNOWN},
        {'9', SDL_SCANCODE_9, SDL_SCANCODE_UNKNOWN},
        {0x60, SDL_SCANCODE_KP_0, SDL_SCANCODE_UNKNOWN},
        {0x64, SDL_SCANCODE_KP_4, SDL_SCANCODE_UNKNOWN},
        {0x69, SDL_SCANCODE_KP_9, SDL_SCANCODE_UNKNOWN},
        {0x70, SDL_SCANCODE_F1, SDL_SCANCODE_UNKNOWN},
        {0x7B, SDL_SCANCODE_F12, SDL_SCANCODE_UNKNOWN},
    };
    for (const auto& c : cases) {
        SDL_Scancode got[2] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
        const int n = sdl_keys_scancodes(c.vk, got);
        EXPECT_EQ(n, c.second == SDL_SCANCODE_UNKNOWN ? 1 : 2) << c.vk;
        EXPECT_EQ(got[0], c.first) << c.vk;
        if (n == 2) {
            EXPECT_EQ(got[1], c.second) << c.vk;
        }
    }
    SDL_Scancode none[2];
    for (int vk : {-1, 0, 0x07, 0x3A, 0x5B, 0xFF, 0x100, 300}) {
        EXPECT_EQ(sdl_keys_scancodes(vk, none), 0) << vk;
        EXPECT_EQ(keys_down(vk), 0) << vk;
    }
}

namespace {

// The core's input on the first joystick, as the game sets it up, read
// through the SDL pads; SDL's virtual joysticks stand in for the pads.
class SdlPad : public ::testing::Test {
protected:
    void SetUp() override {
        use_offscreen_video();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        for (SDL_Joystick* j : opened) SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        sdl_pads_shutdown();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }

    // A pad SDL knows: every control of its reference pad, one virtual
    // button or axis each, numbered as SDL numbers them.
    SDL_Joystick* plug_pad() {
        return plug(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    }
    // A device SDL has no mapping for: two axes, eight buttons, a hat, and
    // a USB maker and product number that no pad has.
    SDL_Joystick* plug_unknown() { return plug(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 1, 0x1234, 0x5678); }
    SDL_Joystick* plug(SDL_JoystickType type, int axes, int buttons, int hats, Uint16 vendor = 0,
                       Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.vendor_id = vendor;
        desc.product_id = product;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr);
        opened.push_back(j);
        return j;
    }
    void unplug(SDL_Joystick* j) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(j);
        opened.erase(std::find(opened.begin(), opened.end(), j));
    }
    // One frame's poll; the mask of the buttons held.
    uint32_t poll() {
        poll_input(input);
        return input.buttons_now[0];
    }

    InputState input = {};
    std::vector<SDL_Joystick*> opened;
};

uint32_t bit(int button) { return 1u << button; }

}  // namespace

TEST_F(SdlPad, ButtonsByPositionAndBothStickAndDpadMove) {
    setup_input(input, 0, 0);
    SDL_Joystick* pad = plug_pad();
    // What each control of the pad holds; the stick's dead zone is a third
    // of the range either side of the centre (32767 +- 21845 on 0..65535,
    // SDL's -32768..32767 moved up by 32768).
    const struct {
        const char* what;
        int button;  // an SDL controller button, or -1
        int axis;    // an SDL controller axis, or -1
        Sint16 value;
        uint32_t held;
    } cases[] = {
        {"south (A, Cross)", SDL_CONTROLLER_BUTTON_A, -1, 0, bit(Button1)},
        {"east (B, Circle)", SDL_CONTROLLER_BUTTON_B, -1, 0, bit(Button2)},
        {"west (X, Square)", SDL_CONTROLLER_BUTTON_X, -1, 0, bit(Button3)},
        {"north (Y, Triangle)", SDL_CONTROLLER_BUTTON_Y, -1, 0, bit(Button4)},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, -1, 0, bit(Button5)},
        {"right shoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, -1, 0, bit(Button6)},
        {"start", SDL_CONTROLLER_BUTTON_START, -1, 0, bit(Button2)},
        {"back", SDL_CONTROLLER_BUTTON_BACK, -1, 0, 0},
        {"guide", SDL_CONTROLLER_BUTTON_GUIDE, -1, 0, 0},
        {"right stick pressed", SDL_CONTROLLER_BUTTON_RIGHTSTICK, -1, 0, 0},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, -1, 0, bit(Up)},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, -1, 0, bit(Down)},
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, bit(Left)},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, bit(Right)},
        {"stick full left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, bit(Left)},
        {"stick full right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, bit(Right)},
        {"stick full up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, bit(Up)},
        {"stick full down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, bit(Down)},
        {"stick right at a third", -1, SDL_CONTROLLER_AXIS_LEFTX, 21844, 0},
        {"stick right past a third", -1, SDL_CONTROLLER_AXIS_LEFTX, 21845, bit(Right)},
        {"stick left at a third", -1, SDL_CONTROLLER_AXIS_LEFTX, -21846, 0},
        {"stick left past a third", -1, SDL_CONTROLLER_AXIS_LEFTX, -21847, bit(Left)},
        {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0},
        {"left trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(poll(), 0u) << "before " << c.what;
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
        EXPECT_EQ(poll(), c.held) << c.what;
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, SDL_RELEASED);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    }
    // The D-pad pushes past where the stick stands; both together give a
    // diagonal.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    EXPECT_EQ(poll(), bit(Left));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    EXPECT_EQ(poll(), bit(Right) | bit(Down));
}

TEST_F(SdlPad, PluggedInLaterWorksAtOnceCentredAndPulledOutLetsGo) {
    // No pad when the game sets up its input, as when it starts without one.
    EXPECT_EQ(setup_input(input, 0, 0), 0u);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(poll(), 0u);

    SDL_Joystick* pad = plug_pad();
    EXPECT_EQ(poll(), 0u) << "an untouched pad reads centred";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    EXPECT_EQ(poll(), bit(Right) | bit(Down) | bit(Button1));

    // Pulled out while held: the next frame holds nothing, nor do the ones after.
    unplug(pad);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(poll(), 0u);
    JoystickReading reading;
    EXPECT_NE(joystick_get_reading(0, &reading), 0u);

    // Another pad plugged in: pressed at once.
    SDL_Joystick* second = plug_pad();
    EXPECT_EQ(poll(), 0u);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    poll();
    EXPECT_TRUE(button_pressed(input, Button2));
}

TEST_F(SdlPad, TheFirstPadIsTheOneRead) {
    setup_input(input, 0, 0);
    SDL_Joystick* first = plug_pad();
    SDL_Joystick* second = plug_pad();
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    EXPECT_EQ(poll(), 0u);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    EXPECT_EQ(poll(), bit(Button4));
    // The first pulled out: the one left is the first pad from then on.
    unplug(first);
    EXPECT_EQ(poll(), bit(Button1));
    // Only the first and the second joystick can be asked for.
    JoystickCaps caps;
    JoystickReading reading;
    EXPECT_NE(joystick_get_caps(2, &caps), 0u);
    EXPECT_NE(joystick_get_reading(2, &reading), 0u);
}

TEST_F(SdlPad, ADeviceWithoutAMappingIsReadRaw) {
    setup_input(input, 0, 0);
    SDL_Joystick* raw = plug_unknown();
    EXPECT_EQ(poll(), 0u);
    const struct {
        int button;
        uint32_t held;
    } buttons[] = {{0, bit(Button1)}, {1, bit(Button2)}, {2, bit(Button3)}, {3, bit(Button4)},
                   {4, bit(Button5)}, {5, bit(Button6)}, {6, 0},            {7, 0}};
    for (const auto& b : buttons) {
        SDL_JoystickSetVirtualButton(raw, b.button, SDL_PRESSED);
        EXPECT_EQ(poll(), b.held) << "button " << b.button;
        SDL_JoystickSetVirtualButton(raw, b.button, SDL_RELEASED);
    }
    SDL_JoystickSetVirtualAxis(raw, 1, -32768);
    EXPECT_EQ(poll(), bit(Up));
    SDL_JoystickSetVirtualAxis(raw, 1, 0);
    SDL_JoystickSetVirtualHat(raw, 0, SDL_HAT_RIGHTDOWN);
    EXPECT_EQ(poll(), bit(Right) | bit(Down));
}

TEST_F(SdlPad, MappingsFromAFileOrTheEnvironmentPlaceTheButtons) {
    // A pad whose buttons come numbered north, west, east, south: by
    // number Triangle would be Button1; through its mapping south is.
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(plug_unknown()), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Test Pad,a:b3,b:b2,x:b1,y:b0,leftshoulder:b4,rightshoulder:b5,"
                                "start:b7,leftx:a0,lefty:a1,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
                                "dpleft:h0.8,platform:Linux,";
    for (const int by_environment : {0, 1}) {
        SCOPED_TRACE(by_environment ? "SDL_GAMECONTROLLERCONFIG" : "mappings file");
        // SDL reads its environment as its joysticks start.
        TearDown();
        if (by_environment) setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
        SetUp();
        SDL_Joystick* raw = plug_unknown();
        if (!by_environment) {
            const std::string path = std::string(::testing::TempDir()) + "pads.txt";
            FILE* f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fprintf(f, "# a line the reader skips\n%s\n", mapping.c_str());
            std::fclose(f);
            EXPECT_EQ(sdl_pads_add_mappings(path.c_str()), 1);
        }
        setup_input(input, 0, 0);
        const struct {
            int raw_button;
            uint32_t held;
        } cases[] = {{3, bit(Button1)}, {2, bit(Button2)}, {1, bit(Button3)},
                     {0, bit(Button4)}, {7, bit(Button2)}, {6, 0}};
        for (const auto& c : cases) {
            SDL_JoystickSetVirtualButton(raw, c.raw_button, SDL_PRESSED);
            EXPECT_EQ(poll(), c.held) << "raw button " << c.raw_button;
            SDL_JoystickSetVirtualButton(raw, c.raw_button, SDL_RELEASED);
        }
        SDL_JoystickSetVirtualHat(raw, 0, SDL_HAT_LEFT);
        EXPECT_EQ(poll(), bit(Left));
    }
    EXPECT_EQ(sdl_pads_add_mappings("no/such/mappings.txt"), -1);
}
