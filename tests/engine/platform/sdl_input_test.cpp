/*
 * Hands made-up SDL events to SdlInput and checks what the engine's Input reports afterwards; the
 * source's static conversions are tested first, without a window. In the fixture tests an event
 * goes through mouse(), key() or finger() into src->handle(), then frame() runs the world once,
 * and the result is read from Input's static queries. The order matters: a query made before
 * frame() still shows the previous frame, and checks for a press or release belong right after the
 * frame that took the event. Several events handed in before one frame() are all seen by that
 * frame.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/platform/sdl_input.h"
#include "tests/engine/platform/xvfb.h"

using namespace engine;
using engine::platform::SdlInput;

namespace {

TEST(SdlInputMapping, TiltKeysAndSticksLeanTheRestingDevice) {
    // x and y are the push on each axis from -1 to 1; want is the gravity direction a tilted
    // device would read, with z = -1 when it lies flat.
    struct Case {
        float x, y;
        Vector3 want;
    };
    // The sideways part of the unit vector at full push. With 0.6 the rest is z = -sqrt(1 - 0.36)
    // = -0.8. The diagonal (1, 1) splits the same 0.6 into about 0.424 on each axis, so its z is
    // -0.8 too.
    const float a = 0.6f;
    const Case cases[] = {
        {0, 0, {0, 0, -1}},
        {1, 0, {a, 0, -std::sqrt(1 - a * a)}},
        {0, -1, {0, -a, -std::sqrt(1 - a * a)}},
        // Diagonals lean no further than a straight push.
        {1, 1, {a / std::sqrt(2.0f), a / std::sqrt(2.0f), -std::sqrt(1 - a * a)}},
    };
    for (const Case& c : cases) {
        Vector3 g = SdlInput::tiltToAcceleration(c.x, c.y, a);
        EXPECT_NEAR(g.x, c.want.x, 1e-5f);
        EXPECT_NEAR(g.y, c.want.y, 1e-5f);
        EXPECT_NEAR(g.z, c.want.z, 1e-5f);
        EXPECT_NEAR(g.magnitude(), 1, 1e-5f);
    }
}

// Taken together, the cases fix the conversion as (-x, z, -y) / g: SDL's reading {0, g, 0} for a
// pad lying flat becomes {0, 0, -1}. A wrong sign or swapped axis fails at least one row, and the
// orientation is then worked out from the converted vector, not from SDL's.
TEST(SdlInputMapping, PadAccelerometerReadsLikeAPhone) {
    struct Case {
        float sdl[3];
        Vector3 want;
        DeviceOrientation orientation;
    };
    // SDL reports m/s², the engine expects multiples of g, so a resting pad must come out with
    // length 1.
    const float g = SDL_STANDARD_GRAVITY;
    const Case cases[] = {
        {{0, g, 0}, {0, 0, -1}, DeviceOrientation::FaceUp},      // lying flat, face up
        {{0, -g, 0}, {0, 0, 1}, DeviceOrientation::FaceDown},    // upside down
        {{0, 0, g}, {0, 1, 0}, DeviceOrientation::PortraitUpsideDown},  // far edge pointing down
        {{0, 0, -g}, {0, -1, 0}, DeviceOrientation::Portrait},   // far edge up, held like a phone
        {{-g, 0, 0}, {1, 0, 0}, DeviceOrientation::LandscapeRight},
        {{g, 0, 0}, {-1, 0, 0}, DeviceOrientation::LandscapeLeft},
    };
    for (const Case& c : cases) {
        Vector3 v = SdlInput::padAccelerometerToDevice(c.sdl);
        EXPECT_NEAR(v.x, c.want.x, 1e-4f);
        EXPECT_NEAR(v.y, c.want.y, 1e-4f);
        EXPECT_NEAR(v.z, c.want.z, 1e-4f);
        EXPECT_EQ(SdlInput::orientationOf(v), c.orientation);
    }
    // A zero vector points nowhere, so no orientation may be picked for it.
    EXPECT_EQ(SdlInput::orientationOf({0, 0, 0}), DeviceOrientation::Unknown);
}

// SDL events into the input module through a real (hidden) window, as the game loop does it.
struct SdlInputFixture : ::testing::Test {
    World w;
    std::shared_ptr<Input> input = std::make_shared<Input>();
    SDL_Window* window = nullptr;
    // Made in SetUp because it needs the window; it stays null when the test is skipped, and
    // TearDown allows for that.
    std::shared_ptr<SdlInput> src;

    void SetUp() override {
        // Skipping leaves SetUp here, but gtest still calls TearDown, with window and src both
        // null.
        if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input", 0, 0, 400, 300, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_TRUE(window) << SDL_GetError();
        w.addModule(input);
        src = std::make_shared<SdlInput>(window);
        input->addSource(src);
    }
    void TearDown() override {
        // Undone in reverse: the input lets go of the source, the source is dropped, and then the
        // window whose pointer it was given is destroyed.
        if (input && src) input->removeSource(src.get());
        src.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Motion and button data share one union in SDL_Event, so just the member that fits the
        // type is filled. The relative motion is a fixed (3, -2) whatever x and y are, and the
        // Mouse X and Mouse Y checks count on those numbers.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = 3;
            e.motion.yrel = -2;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        src->handle(e);
    }
    // A key on a US layout: the key position (scancode) that carries this symbol there.
    void key(SDL_Keycode k, bool down) { key(k, SDL_GetScancodeFromName(SDL_GetKeyName(k)), down); }
    // Symbol and position are set separately, so a test can act as a keyboard whose layout differs
    // from the US one.
    void key(SDL_Keycode k, SDL_Scancode at, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = at;
        src->handle(e);
    }
    // x and y are fractions of the window from its top-left corner, as SDL gives them, not pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        src->handle(e);
    }
    void frame() { w.frame(1.0 / 60); }
};

TEST_F(SdlInputFixture, MouseIsThePrimaryPointerAndTheFirstTouch) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    // Pixels from the bottom-left corner.
    EXPECT_NEAR(Input::mousePosition().x, 10.5f, 1e-3f);
    // SDL counts rows from the top and the engine from the bottom. Row 20 has its centre at 20.5,
    // so a drawable 300 high gives 279.5.
    EXPECT_NEAR(Input::mousePosition().y, float(dh) - 20.5f, 1e-3f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getButtonDown("Fire1"));

    mouse(SDL_MOUSEMOTION, 50, 20);
    frame();
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // Comes from the relative motion, not from the jump from 10 to 50: 3 * 0.1 = 0.3. For Mouse Y
    // the -2 turns into +0.2, since SDL's y grows downward.
    EXPECT_NEAR(Input::getAxis("Mouse X"), 0.3f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Mouse Y"), 0.2f, 1e-5f);
    frame();
    EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);  // the mouse rests

    mouse(SDL_MOUSEBUTTONUP, 50, 20);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // A lifted touch is still listed in the frame that ends it, and is gone one frame later.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // SDL numbers the right button 3; the engine's index for it is 1.
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getButton("Fire2"));
    EXPECT_EQ(Input::touchCount(), 0);  // only the left button is a finger
}

TEST_F(SdlInputFixture, FingersAreTouchesAndReplaceTheMirroredMouse) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    frame();
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f);
    // The mirrored mouse touch is cancelled, then the real finger begins as id 0.
    bool cancelled = false, began = false;
    // The cancel and the new touch may come in different frames, so the flags gather over two.
    for (int i = 0; i < 2; ++i) {
        frame();
        for (const Touch& t : Input::touches()) {
            cancelled |= t.phase == TouchPhase::Canceled;
            if (t.phase == TouchPhase::Began) {
                began = true;
                // The engine hands out small ids of its own; SDL's 777 must not show through.
                EXPECT_EQ(t.fingerId, 0);
                EXPECT_NEAR(t.position.x, float(dw) * 0.5f, 1e-3f);
                EXPECT_NEAR(t.position.y, float(dh) * 0.75f, 1e-3f);
            }
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(began);
    finger(SDL_FINGERDOWN, 12345, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 777, 0.6f, 0.25f);
    frame();
    int ids = 0;
    // Each id sets one bit: finger 0 gives 1, finger 1 gives 2, together 3. The mask below ignores
    // other ids.
    for (const Touch& t : Input::touches()) ids |= 1 << t.fingerId;
    EXPECT_EQ(ids & 3, 3);  // fingers numbered 0 and 1
    finger(SDL_FINGERUP, 777, 0.6f, 0.25f);
    finger(SDL_FINGERUP, 12345, 0.1f, 0.1f);
    frame();
    frame();
    // The mouse button has been down since the start of the test; its late release must not leave
    // a touch behind.
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    frame();
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputFixture, KeysGiveBackMenuTiltAndAxes) {
    src->keysTilt = true;  // the phone-like mapping; the game itself steers by the axes
    key(SDLK_ESCAPE, true);
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    // The release of Escape and the press of F10 go into the same frame, and both must be
    // reported.
    key(SDLK_ESCAPE, false);
    key(SDLK_F10, true);
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    EXPECT_TRUE(Input::getKeyDown(Key::Menu));
    key(SDLK_F10, false);

    EXPECT_NEAR(Input::acceleration().z, -1, 1e-5f);
    key(SDLK_RIGHT, true);
    key(SDLK_w, true);
    frame();
    Vector3 g = Input::acceleration();
    EXPECT_GT(g.x, 0.3f);
    EXPECT_GT(g.y, 0.3f);
    EXPECT_LT(g.z, -0.5f);
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::FaceUp);  // tipped, still mostly flat
    key(SDLK_RIGHT, false);
    key(SDLK_w, false);
    // Right is let go and A pressed within one frame, so the axis must swing from 1 straight to
    // -1.
    key(SDLK_a, true);
    frame();
    EXPECT_LT(Input::acceleration().x, -0.3f);
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    key(SDLK_a, false);
    frame();
    EXPECT_NEAR(Input::acceleration().z, -1, 1e-5f);
    EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::FaceUp);
}

TEST_F(SdlInputFixture, SteeringKeysGoByPositionAndSpaceDrawsTheLauncher) {
    // An AZERTY keyboard: the key where W sits on a US layout says 'z', the A position says 'q'.
    key(SDLK_z, SDL_SCANCODE_W, true);
    key(SDLK_q, SDL_SCANCODE_A, true);
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    EXPECT_NEAR(Input::acceleration().z, -1, 1e-5f) << "keys do not tilt the device unless asked";
    key(SDLK_z, SDL_SCANCODE_W, false);
    key(SDLK_q, SDL_SCANCODE_A, false);
    // Where 'a' is on the Q position, it does not steer left.
    key(SDLK_a, SDL_SCANCODE_Q, true);
    // This frame takes both releases and the new press. Going by the symbol 'a' instead of the
    // position would give -1 on Horizontal.
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    key(SDLK_a, SDL_SCANCODE_Q, false);

    key(SDLK_SPACE, true);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Launch"));
    key(SDLK_SPACE, false);
    frame();
    EXPECT_TRUE(Input::getButtonUp("Launch"));
}

TEST_F(SdlInputFixture, LosingFocusReleasesWhatWasHeld) {
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    key(SDLK_LEFT, true);
    frame();
    ASSERT_TRUE(Input::getMouseButton(0));
    // No button-up or key-up is sent; the loss of focus alone has to release the mouse button.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    src->handle(e);
    frame();
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_NEAR(Input::acceleration().z, -1, 1e-5f);
}

// Two people on one keyboard: each half is a device of its own and never moves the other's.
TEST_F(SdlInputFixture, KeyboardHalvesAreSeparateDevices) {
    // A and Space belong to Keys1, the Up arrow to Keys2. Each half is also checked for the
    // other's input, which must read as 0 or not pressed.
    key(SDLK_a, true);
    key(SDLK_UP, true);
    key(SDLK_SPACE, true);
    frame();
    EXPECT_EQ(Input::getAxis("Keys1 Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxis("Keys1 Vertical"), 0.0f);
    EXPECT_EQ(Input::getAxis("Keys2 Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Keys2 Vertical"), 1.0f);
    EXPECT_TRUE(Input::getButtonDown("Keys1 Jump"));
    EXPECT_FALSE(Input::getButton("Keys2 Jump"));
    // The shared controls still see both halves, as one player's game reads them.
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::getButton("Jump"));
    key(SDLK_a, false);
    key(SDLK_UP, false);
    key(SDLK_SPACE, false);
    // Return is Keys2's jump and the menus' Enter at once; both are checked below.
    key(SDLK_RETURN, true);
    key(SDLK_d, true);
    frame();
    EXPECT_EQ(Input::getAxis("Keys1 Horizontal"), 1.0f);
    EXPECT_EQ(Input::getAxis("Keys2 Vertical"), 0.0f);
    EXPECT_TRUE(Input::getButtonUp("Keys1 Jump"));
    EXPECT_TRUE(Input::getButtonDown("Keys2 Jump"));
    EXPECT_TRUE(Input::getKeyDown(Key::Enter));
}

}  // namespace

TEST_F(SdlInputFixture, ReboundKeysSteerAndFireAndTheOldOnesGoQuiet) {
    // Matches are recorded for their replays: the recording must see the rebound keys too.
    InputRecorder recorder;
    input->setRecorder(&recorder);
    KeyBindings b = KeyBindings::defaults();
    ASSERT_EQ(b.rebind("SteerLeft", "J"), KeyBindings::Result::Bound);
    ASSERT_EQ(b.rebind("Fire1", "K"), KeyBindings::Result::Bound);
    // The rebinds above were made in a local table; the input gets it here, before the first key
    // is sent.
    input->setKeyBindings(b);

    key(SDLK_a, true);  // the old steer-left key
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::getButtonDown("Key A"));  // still named, for prompts
    key(SDLK_a, false);
    key(SDLK_j, true);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(Input::getAxis("Keys1 Horizontal"), -1.0f);
    // The name has the same spelling that rebind() takes, so a prompt can pass it straight on.
    EXPECT_EQ(Input::keyPressedThisFrame(), "J");
    key(SDLK_j, false);
    key(SDLK_k, true);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    key(SDLK_k, false);
    // Space was not rebound, so it still launches and jumps, and it must not set off Fire1, which
    // now sits on K.
    key(SDLK_SPACE, true);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Launch"));
    EXPECT_TRUE(Input::getButtonDown("Keys1 Jump"));
    EXPECT_FALSE(Input::getButton("Fire1"));
    // The arrows steer whatever the table says, and move the menus' focus.
    key(SDLK_SPACE, false);
    key(SDLK_RIGHT, true);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::getKeyDown(Key::Right));
    // The recorder is a local of this test while the input lives on into TearDown, so it is
    // detached before it goes out of scope.
    input->setRecorder(nullptr);
}
