/*
 * Checks how raw input events become the state that game code polls once per frame. A source,
 * either the scripted one or a RawSource, feeds events when a frame polls it, and the Input module
 * turns them into down, held and up flags, touches with phases, and held values. The static
 * getters then read that state, so a change is visible only after a frame. A press and its release
 * are never shown in the same frame, even if they arrive together.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/input/scripted_input.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct InputFixture : ::testing::Test {
    World w;
    std::shared_ptr<Input> input = std::make_shared<Input>();
    // Borrowed from the module, which the fixture's shared pointer keeps alive.
    ScriptedInput* script = nullptr;
    // The module has to be in the world before the first frame, since w.frame is what drives the
    // polling.
    InputFixture() {
        w.addModule(input);
        script = &input->scripted();
    }
    void frame(double dt = kFrame) { w.frame(dt); }
    static Vector2 v(float x, float y) { return {x, y}; }
};

struct PointerView {
    bool down, held, up;
};
// The order of the three reads has to match the fields: down, held, up.
PointerView pointer() { return {Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::getMouseButtonUp(0)}; }

// A source that feeds whatever a test puts into it, all in one poll, as a desktop source does
// with the events of one frame.
struct RawSource : InputSource {
    std::function<void(InputFeed&)> next;
    void poll(InputFeed& f) override {
        // Takes the function out before calling it, so each one feeds a single poll and later
        // polls feed nothing until a test sets another.
        if (next) std::exchange(next, nullptr)(f);
    }
};

}  // namespace

TEST_F(InputFixture, PressAndReleaseFlagsLastOneFrameEachAndThePointerIsTouchZero) {
    // Queued only; the getters change with the next frame.
    script->pointerDown(v(100, 50));
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 50, 0}));
    // With no finger on the screen, the pressed pointer also counts as a touch, with finger id 0.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, v(100, 50));

    frame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    // Without a new event, Began gives way to Stationary after one frame.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);

    // No position given, so the release happens where the pointer last was.
    script->pointerUp();
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));
    // A finished touch stays listed for one frame so that its Ended phase can be read.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).position, v(100, 50));

    frame();
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFixture, ScriptedStepsQueuedTogetherTakeOneFrameEach) {
    // A drag written without frames between its steps still shows press, move and release.
    script->pointerDown(v(10, 10));
    script->pointerMove(v(40, 30));
    script->pointerUp(v(40, 30));
    EXPECT_TRUE(script->pending());

    // A copy per frame, because the next frame replaces what the getters return.
    struct Seen {
        PointerView p;
        TouchPhase phase;
        Vector2 delta;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 3; ++i) {
        frame();
        // Stops the test before getTouch is called on an empty list, which would throw.
        ASSERT_EQ(Input::touchCount(), 1);
        seen.push_back({pointer(), Input::getTouch(0).phase, Input::getTouch(0).deltaPosition});
    }
    EXPECT_FALSE(script->pending());
    EXPECT_TRUE(seen[0].p.down && seen[0].p.held);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_TRUE(!seen[1].p.down && seen[1].p.held && !seen[1].p.up);
    EXPECT_EQ(seen[1].phase, TouchPhase::Moved);
    // From (10, 10) to (40, 30).
    EXPECT_EQ(seen[1].delta, v(30, 20));
    EXPECT_TRUE(seen[2].p.up && !seen[2].p.held);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::mousePosition(), (Vector3{40, 30, 0}));
}

TEST_F(InputFixture, TransitionsFedWithinOneFrameAreSpreadOverFrames) {
    // A click or a tap faster than a frame must not lose its press or its release.
    auto raw = std::make_shared<RawSource>();
    input->addSource(raw);
    raw->next = [](InputFeed& f) {
        // Comes before the press, so it takes effect in the same frame as the press.
        f.pointerPosition({5, 5});
        f.pointerButton(0, true);
        // The press is still unreported, so this release is put off to the following frame.
        f.pointerButton(0, false);
        f.pointerPosition({9, 9});  // after the release: waits with it
        // A finger and a key are spread out in the same way as the button, and all three release
        // in the second frame.
        f.touch(7, TouchPhase::Began, {200, 100});
        f.touch(7, TouchPhase::Ended, {200, 100});
        f.key(Key::Menu, true);
        f.key(Key::Menu, false);
    };
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{5, 5, 0}));
    // One touch although the pointer is pressed too: the real finger takes the place of the
    // pointer's touch.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getKeyDown(Key::Menu));

    frame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector3{9, 9, 0}));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::getKeyDown(Key::Menu));
    EXPECT_TRUE(Input::getKeyUp(Key::Menu));

    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::getKeyUp(Key::Menu));
}

TEST_F(InputFixture, RepeatingTheCurrentStateIsNoTransition) {
    auto raw = std::make_shared<RawSource>();
    input->addSource(raw);
    // Same state as the frame before, so held stays true but no new press is reported.
    raw->next = [](InputFeed& f) { f.pointerButton(0, true); };
    frame();
    raw->next = [](InputFeed& f) { f.pointerButton(0, true); };
    frame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    raw->next = [](InputFeed& f) { f.pointerButton(2, false); };  // was never down
    frame();
    EXPECT_FALSE(Input::getMouseButtonUp(2));
}

TEST_F(InputFixture, FingersKeepTheirPlaceAndReportDeltasAndPhases) {
    // Both fingers are in one step and so land in the same frame; their order here decides their
    // index.
    script->touch({{.id = 3, .phase = TouchPhase::Began, .at = v(100, 100)},
                   {.id = 8, .phase = TouchPhase::Began, .at = v(500, 300)}});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);
    EXPECT_EQ(Input::getTouch(1).fingerId, 8);
    // Scripted fingers replace the pointer's touch: no finger 0 here.
    for (auto& t : Input::touches()) EXPECT_NE(t.fingerId, 0);

    // Finger 3 is left out, which means unchanged rather than lifted.
    script->touch({{.id = 8, .phase = TouchPhase::Moved, .at = v(520, 290)}});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, v(0, 0));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(1).deltaPosition, v(20, -10));
    // The time since the touch last changed, here a single frame.
    EXPECT_NEAR(Input::getTouch(1).deltaTime, kFrame, 1e-6);

    frame();  // nothing new: both stand still, the move is not reported again
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::getTouch(1).deltaPosition, v(0, 0));
    EXPECT_EQ(Input::getTouch(1).position, v(520, 290));

    script->touch({{.id = 3, .phase = TouchPhase::Canceled, .at = v(100, 100)},
                   {.id = 8, .phase = TouchPhase::Ended, .at = v(530, 290)}});
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Canceled stays distinct from Ended, so a caller can drop a gesture instead of completing it.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);
    // Measured from the last position, (520, 290), even though a still frame lies between.
    EXPECT_EQ(Input::getTouch(1).deltaPosition, v(10, 0));
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // An index past the end throws instead of returning an empty touch.
    EXPECT_THROW(Input::getTouch(0), std::out_of_range);
}

TEST_F(InputFixture, TapCountGrowsForQuickTapsAtTheSamePlace) {
    struct Tap {
        Vector2 at;
        int framesBefore;  // idle frames before the tap
        // The tapCount due on both the press and the release frame.
        int expected;
    };
    // tapInterval 0.3 s = 18 frames; tapRadius 40 px.
    const Tap taps[] = {
        {{300, 300}, 0, 1},
        {{305, 298}, 5, 2},   // quick, close
        {{300, 300}, 5, 3},
        {{400, 300}, 5, 1},   // too far away
        {{400, 300}, 30, 1},  // too late
        {{410, 310}, 2, 2},
    };
    // The taps build on each other. (305, 298) is about 5 px from the first and counts 2; (400,
    // 300) is 100 px away and starts again at 1; 30 idle frames exceed the 18 allowed, so the same
    // spot gives 1 once more; (410, 310) is about 14 px off and gives 2.
    for (const auto& t : taps) {
        for (int i = 0; i < t.framesBefore; ++i) frame();
        script->pointerDown(t.at);
        frame();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::getTouch(0).tapCount, t.expected) << "tap at " << t.at.x << "," << t.at.y;
        script->pointerUp();
        frame();
        EXPECT_EQ(Input::getTouch(0).tapCount, t.expected);
    }
}

TEST_F(InputFixture, HeldValuesStayUntilChanged) {
    frame();
    // The value before any source has set one.
    EXPECT_EQ(Input::acceleration(), (Vector3{0, 0, -1}));
    EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::Unknown);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);

    // Unlike pointer steps, these settings do not queue up one per frame: all four show in the
    // next frame.
    script->setAcceleration({0.5f, 0, -1});
    script->setOrientation(DeviceOrientation::FaceDown);
    script->setAxis("Horizontal", 1);
    script->setAxis("Mouse X", -0.25f);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(Input::acceleration(), (Vector3{0.5f, 0, -1}));
        EXPECT_EQ(Input::deviceOrientation(), DeviceOrientation::FaceDown);
        EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
        EXPECT_EQ(Input::getAxis("Mouse X"), -0.25f);
        // An axis that was never set reads as 0.
        EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    }
    script->setAxis("Horizontal", 0);
    frame();
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, KeyAndButtonPressesAreDownForOneFrameThenUp) {
    // Two names for one key, which is why the press of Back below is read as Escape.
    EXPECT_EQ(Key::Back, Key::Escape);
    // A press takes two frames, down and then up. The next queued step begins on the release
    // frame, so the key going up and Fire2 going down coincide.
    script->pressKey(Key::Back);
    script->pressButton("Fire2");  // the next frame's step
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Escape));
    EXPECT_TRUE(Input::getKey(Key::Escape));
    EXPECT_FALSE(Input::getKeyDown(Key::Menu));
    EXPECT_FALSE(Input::getButton("Fire2"));
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::Escape));
    EXPECT_TRUE(Input::getKeyUp(Key::Escape));
    EXPECT_TRUE(Input::getButtonDown("Fire2"));
    frame();
    EXPECT_FALSE(Input::getKeyUp(Key::Escape));
    EXPECT_TRUE(Input::getButtonUp("Fire2"));
    EXPECT_FALSE(Input::getButton("Fire2"));

    // Holds until it is set again, unlike pressButton, which releases by itself.
    script->setButton("Fire2", true);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(Input::getButton("Fire2"));
    // The third frame of holding, long past the one frame in which down is reported.
    EXPECT_FALSE(Input::getButtonDown("Fire2"));
}

TEST_F(InputFixture, AFingerTakesOverFromThePointersTouch) {
    script->pointerDown(v(50, 50));
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    script->touch({{.id = 4, .phase = TouchPhase::Began, .at = v(60, 60)}});
    frame();
    // For this one frame the pointer's touch is still listed, as Canceled, next to the new finger.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(1).fingerId, 4);
    EXPECT_TRUE(Input::getMouseButton(0));  // the pointer itself is still held
    script->pointerUp();
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // With the cancelled touch gone, finger 4 has moved from index 1 to index 0.
    EXPECT_EQ(Input::getTouch(0).fingerId, 4);
    EXPECT_TRUE(Input::getMouseButtonUp(0));
}

TEST(InputWithoutModule, ReadsNoInput) {
    World w;
    w.frame(kFrame);
    // Other tests in this process add a module, so this also relies on none of them staying
    // current after its world is gone.
    EXPECT_EQ(Input::current(), nullptr);
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    // Even a button number that no other test uses reads as not pressed.
    EXPECT_FALSE(Input::getMouseButton(5));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::getKeyDown(Key::Escape));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST(InputNames, ParseWhatScenarioFilesWrite) {
    TouchPhase p{};
    EXPECT_TRUE(parseTouchPhase("began", p));
    EXPECT_EQ(p, TouchPhase::Began);
    // The spelling with two l's is accepted as well.
    EXPECT_TRUE(parseTouchPhase("cancelled", p));
    EXPECT_EQ(p, TouchPhase::Canceled);
    EXPECT_FALSE(parseTouchPhase("tapped", p));
    DeviceOrientation o{};
    EXPECT_TRUE(parseDeviceOrientation("FaceDown", o));
    EXPECT_EQ(o, DeviceOrientation::FaceDown);
    // Case does not matter, as the lower-case name shows.
    EXPECT_TRUE(parseDeviceOrientation("landscapeleft", o));
    EXPECT_EQ(o, DeviceOrientation::LandscapeLeft);
    EXPECT_FALSE(parseDeviceOrientation("sideways", o));
    Key k{};
    EXPECT_TRUE(parseKey("menu", k));
    EXPECT_EQ(k, Key::Menu);
    // Back parses to the same key as Escape.
    EXPECT_TRUE(parseKey("Back", k));
    EXPECT_EQ(k, Key::Escape);
    EXPECT_FALSE(parseKey("f10", k));
}
