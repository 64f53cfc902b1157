// Gamepads through SDL's virtual joystick: plugging and unplugging is announced, the D-pad and
// A/B drive the menus, the stick tilts, and a mapping file named in the environment is read.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "engine/platform/sdl_input.h"

using namespace engine;
using engine::platform::SdlInput;

namespace {

struct GamepadFixture : ::testing::Test {
    World w;
    std::shared_ptr<Input> input = std::make_shared<Input>();
    std::shared_ptr<SdlInput> src;
    std::vector<std::string> said;
    SDL_Joystick* joy = nullptr;
    int device = -1;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        w.addModule(input);
        src = std::make_shared<SdlInput>(nullptr);
        src->announce = [this](const std::string& s) { said.push_back(s); };
        input->addSource(src);
    }
    void TearDown() override {
        input->removeSource(src.get());
        src.reset();
        if (joy) SDL_JoystickClose(joy);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's events into the source, then one frame.
    void frame() {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) src->handle(e);
        w.frame(1.0 / 60);
    }
    static inline Uint16 rumbledLow = 0, rumbledHigh = 0;
    static int onRumble(void*, Uint16 low, Uint16 high) {
        rumbledLow = low;
        rumbledHigh = high;
        return 0;
    }
    void plugIn() {
        SDL_VirtualJoystickDesc d{};
        d.Rumble = &GamepadFixture::onRumble;
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test Pad";
        device = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(device, 0) << SDL_GetError();
        joy = SDL_JoystickOpen(device);
        ASSERT_TRUE(joy) << SDL_GetError();
        frame();
    }
    void press(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0); }
};

}  // namespace

TEST_F(GamepadFixture, PluggingInAndOutIsAnnouncedWithThePadsName) {
    plugIn();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "Gamepad connected: Test Pad");
    EXPECT_EQ(src->padCount(), 1);
    SDL_JoystickClose(joy);
    joy = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    frame();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "Gamepad disconnected: Test Pad");
    EXPECT_EQ(src->padCount(), 0);
}

TEST_F(GamepadFixture, DpadAndFaceButtonsAreTheMenuKeysAndTheStickSteers) {
    plugIn();
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
        {SDL_CONTROLLER_BUTTON_A, Key::Enter},          {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_START, Key::Menu},
    };
    for (const Case& c : cases) {
        press(c.button, true);
        frame();
        EXPECT_TRUE(Input::getKeyDown(c.key)) << int(c.button);
        press(c.button, false);
        frame();
        EXPECT_TRUE(Input::getKeyUp(c.key)) << int(c.button);
    }
    // The pad has no motion sensor: its left stick steers through the named axes, which lean the
    // top in and out as the keys do; the device tilt stays at rest.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frame();
    EXPECT_GT(Input::getAxis("Horizontal"), 0.9f);
    EXPECT_EQ(Input::acceleration().x, 0.0f);
}

TEST_F(GamepadFixture, VibrationRumblesThePad) {
    EXPECT_FALSE(src->rumble(0.7f, 250));  // no pad yet
    plugIn();
    rumbledLow = rumbledHigh = 0;
    EXPECT_TRUE(src->rumble(0.7f, 250));
    EXPECT_NEAR(rumbledLow, 0.7 * 65535, 2);
    EXPECT_NEAR(rumbledHigh, 0.7 * 65535, 2);
}

TEST(GamepadMappings, AFileNamedInTheEnvironmentIsAddedToSdlsDatabase) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const auto file = std::filesystem::temp_directory_path() / ("korvalin-pads-" + std::to_string(getpid()) + ".txt");
    const char* guid = "03000000aaaa0000bbbb000000000000";
    std::ofstream(file) << "# a pad of our own\n"
                        << guid << ",Our Test Pad,a:b0,b:b1,x:b2,y:b3,dpup:h0.1,leftx:a0,lefty:a1,platform:Linux,\n";
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 1);
    EXPECT_EQ(SdlInput::addMappingsFromEnvironment(), 1);
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Our Test Pad"), std::string::npos);
    SDL_free(mapping);
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", (file.string() + ".missing").c_str(), 1);
    EXPECT_EQ(SdlInput::addMappingsFromEnvironment(), -1);
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    EXPECT_EQ(SdlInput::addMappingsFromEnvironment(), 0);
    std::filesystem::remove(file);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The pad's actions follow the input module's PadBindings: moved to other buttons, the old ones do
// nothing in a match while the menus' own buttons keep their meaning.
TEST_F(GamepadFixture, ReboundPadButtonsLaunchFireAndPauseAndTheOldOnesNoLonger) {
    plugIn();
    // A virtual pad's raw trigger axis runs over the whole range: its lowest value is "let go".
    constexpr Sint16 kTriggerOut = -32768;
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerOut);
    frame();
    // The defaults first: the right trigger draws the cord.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    EXPECT_TRUE(Input::getButton("Launch"));
    EXPECT_TRUE(Input::getButtonDown("Gamepad righttrigger"));
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerOut);
    frame();
    EXPECT_FALSE(Input::getButton("Launch"));

    PadBindings b = PadBindings::defaults();
    ASSERT_EQ(b.rebind("Launch", "y"), PadBindings::Result::Bound);
    ASSERT_EQ(b.rebind("Pause", "leftshoulder"), PadBindings::Result::Bound);
    ASSERT_EQ(b.rebind("Fire1", "righttrigger"), PadBindings::Result::Bound);
    ASSERT_EQ(b.rebind("Fire2", "start"), PadBindings::Result::Bound);
    input->setPadBindings(b);

    press(SDL_CONTROLLER_BUTTON_Y, true);
    frame();
    EXPECT_TRUE(Input::getButton("Launch"));
    EXPECT_TRUE(Input::getButton("Pad1 Jump"));  // the pad's own launch in a versus match
    press(SDL_CONTROLLER_BUTTON_Y, false);
    frame();
    EXPECT_FALSE(Input::getButton("Launch"));
    EXPECT_FALSE(Input::getButton("Pad1 Jump"));

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();
    EXPECT_FALSE(Input::getButton("Launch"));
    EXPECT_TRUE(Input::getButton("Fire1"));
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerOut);
    frame();
    EXPECT_FALSE(Input::getButton("Fire1"));

    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Menu));  // pauses a match
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::Menu));

    press(SDL_CONTROLLER_BUTTON_START, true);
    frame();
    EXPECT_FALSE(Input::getKey(Key::Menu));
    EXPECT_TRUE(Input::getButton("Fire2"));
    press(SDL_CONTROLLER_BUTTON_START, false);
    frame();

    // A no longer fires, but it is still the menus' Enter; X does nothing now.
    press(SDL_CONTROLLER_BUTTON_A, true);
    press(SDL_CONTROLLER_BUTTON_X, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Enter));
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_FALSE(Input::getButton("Fire2"));
    EXPECT_TRUE(Input::getButtonDown("Gamepad x"));  // what a rebinding prompt sees
    press(SDL_CONTROLLER_BUTTON_A, false);
    press(SDL_CONTROLLER_BUTTON_X, false);
    frame();

    // Held when the window loses focus: let go.
    press(SDL_CONTROLLER_BUTTON_Y, true);
    frame();
    ASSERT_TRUE(Input::getButton("Launch"));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    src->handle(lost);
    frame();
    EXPECT_FALSE(Input::getButton("Launch"));
}
