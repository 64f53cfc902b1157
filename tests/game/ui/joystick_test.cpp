// Touch steering: the swipe pad and the on-screen stick write the top's touch deflection; the
// second controller counts taps and hands fingers over.
#include "game/ui/touch/joystick.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/battle/spin.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using game::Joystick;
namespace keys = game::keys;

class TouchSteering : public game::testing::StoreWorld {
protected:
    TouchSteering() { world.addModule(input); }

    // The arena's controller on a screen of the given size.
    Joystick* controller(int mode, int width = 1000, int height = 600, bool leftHanded = false) {
        // Screen size, control mode and hand are set before the scene is built, so the controller
        // lays itself out for them. The top comes first because the controller is given a
        // reference to it.
        world.device().screenWidth = width;
        world.device().screenHeight = height;
        store.setInt(keys::kTouchControl, mode);
        store.setInt(keys::kLeftHanded, leftHanded ? 1 : 0);
        build("PlayerTop", [&](engine::GameObject& o) { top = &o.add<game::spin>(); });
        world.build([&] { game::scenes::touchJoystick(world, *top); });
        frame();
        engine::GameObject* o = world.findIncludingInactive("Joystick");
        // Null when the controller has removed itself, as it does in mode 0; tests that need one
        // assert on it.
        return o ? o->getComponent<Joystick>() : nullptr;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
    void finger(int id, TouchPhase phase, Vector2 at) {
        input->scripted().touch({{id, phase, at}});
        // One frame for each call, so every phase of a touch is seen in a frame of its own.
        frame();
    }
    // The knob's corner, not its centre; it compares with pivot, which is the corner at rest.
    engine::Vector2 knob(Joystick& j) { return {j.gui->pixelInset.x, j.gui->pixelInset.y}; }

    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    game::spin* top = nullptr;
};

TEST_F(TouchSteering, TiltControlRemovesTheController) {
    controller(0);
    frame();
    EXPECT_EQ(world.findIncludingInactive("Joystick"), nullptr);
}

TEST_F(TouchSteering, SwipePadDeflectsByTheMoveAgainstHalfTheZoneAndResetsOnLift) {
    Joystick* j = controller(1);
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->touchPad);
    EXPECT_FLOAT_EQ(j->touchZone.width, 1020);  // the whole screen and the 20 pixels beside it
    EXPECT_FLOAT_EQ(top->touchx, 0);

    finger(0, TouchPhase::Began, {400, 300});
    finger(0, TouchPhase::Moved, {400 + 255, 300 - 150});  // a quarter of the zone right, half down
    // Half the zone's width is 510 pixels, so a move of 255 gives 0.5. Vertically 150 pixels give
    // 0.5 as well, which makes 300 a full deflection.
    EXPECT_FLOAT_EQ(j->position.x, 0.5f);
    EXPECT_FLOAT_EQ(j->position.y, -0.5f);
    // The top receives 1.5 times the position: 0.5 becomes 0.75, and a full 1 becomes 1.5.
    EXPECT_FLOAT_EQ(top->touchx, 0.75f);
    EXPECT_FLOAT_EQ(top->touchz, -0.75f);
    finger(0, TouchPhase::Moved, {400 + 510, 300});  // half the zone: full right
    EXPECT_FLOAT_EQ(top->touchx, 1.5f);
    // 599 pixels from the start would be about 1.17 without the clamp.
    finger(0, TouchPhase::Moved, {999, 300});  // further keeps 1
    EXPECT_FLOAT_EQ(j->position.x, 1);

    // A second finger inside takes over from where it touches down.
    finger(1, TouchPhase::Began, {100, 100});
    EXPECT_EQ(j->lastFingerId, 1);
    finger(0, TouchPhase::Ended, {999, 300});
    finger(1, TouchPhase::Ended, {100, 100});
    frame();
    // -1 means that no finger is held; the deflection must go back to zero with it, or the top
    // would keep steering after the lift.
    EXPECT_EQ(j->lastFingerId, -1);
    EXPECT_FLOAT_EQ(top->touchx, 0);
    EXPECT_FLOAT_EQ(top->touchz, 0);
}

TEST_F(TouchSteering, MouseDragOnThePadSteersLikeAFinger) {
    Joystick* j = controller(1);
    ASSERT_NE(j, nullptr);
    auto& in = input->scripted();
    in.pointerDown({500, 300});
    in.pointerMove({500 + 255, 300});
    frame(2);
    // Measured from the press at 500, not from where the pointer was at the first frame: 255 of
    // 510 pixels, times 1.5.
    EXPECT_FLOAT_EQ(top->touchx, 0.75f);
    in.pointerUp();
    frame(2);
    EXPECT_FLOAT_EQ(top->touchx, 0);
}

TEST_F(TouchSteering, StickFollowsTheFingerUpToItsRadiusThenJumpsTo65) {
    Joystick* j = controller(2, 1000, 600);
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(j->touchPad);
    // Right-handed: anchor (0.83, 1000 * 0.00004 + 0.15) folded into the rectangles.
    EXPECT_FLOAT_EQ(j->guiCenter.x, 830);
    // 1000 * 0.00004 + 0.15 is 0.19, which is 114 pixels up on a 600-pixel-high screen.
    EXPECT_NEAR(j->guiCenter.y, 0.19f * 600, 1e-3);
    EXPECT_FLOAT_EQ(j->guiPad->pixelInset.width, 140);
    EXPECT_FLOAT_EQ(j->gui->color.a, 0.4f);

    Vector2 c = j->guiCenter;
    // Touching down on the centre gives no deflection, so the moves below are plain offsets from
    // rest.
    finger(0, TouchPhase::Began, c);
    EXPECT_FLOAT_EQ(j->position.x, 0);
    // 80 pixels from the rest corner is the limit on a 1000-pixel screen (0.015 * 1000 + 65).
    finger(0, TouchPhase::Moved, c + Vector2(-80, 0));
    EXPECT_FLOAT_EQ(knob(*j).x, j->pivot.x - 80);
    // 80 / 25 * 0.2 is 0.64 to the left; the top gets 1.5 times that, 0.96.
    EXPECT_FLOAT_EQ(j->position.x, -80 / 25.0f * 0.2f);
    EXPECT_FLOAT_EQ(top->touchx, -80 / 25.0f * 0.2f * 1.5f);
    finger(0, TouchPhase::Moved, c + Vector2(-81, 0));
    // One pixel past the limit the knob is set back to 65 pixels from rest, on the same side,
    // rather than held at 80.
    EXPECT_FLOAT_EQ(knob(*j).x, j->pivot.x - 65);
    finger(0, TouchPhase::Ended, c + Vector2(-81, 0));
    EXPECT_FLOAT_EQ(knob(*j).x, j->pivot.x);
    EXPECT_FLOAT_EQ(top->touchx, 0);
}

TEST_F(TouchSteering, StickPlacementFollowsTheHandAndTheScreen) {
    struct Case {
        int width;
        bool left;
        float anchorX;
    } cases[] = {{1000, true, 0.17f}, {1000, false, 0.83f}, {480, true, 0.78f}, {480, false, 0.78f}};
    // On the wide screen the hand mirrors the stick, 170 or 830 pixels from the left. On the
    // 480-pixel one both hands share the anchor 0.78, about 374 pixels.
    for (const Case& c : cases) {
        Joystick* j = controller(2, c.width, 400, c.left);
        ASSERT_NE(j, nullptr);
        EXPECT_FLOAT_EQ(j->guiCenter.x, c.anchorX * c.width) << c.width << (c.left ? " left" : " right");
        if (c.width <= 499) {
            EXPECT_FLOAT_EQ(j->guiCenter.y, 0.12f * 400);
        }
        // controller() finds its objects by name, so those of this case must be gone before the
        // next one builds its own.
        world.destroyImmediate(*world.findIncludingInactive("Joystick"));
        world.destroyImmediate(*world.findIncludingInactive("PlayerTop"));
    }
}

TEST_F(TouchSteering, StickGrowsWithLargeScreens) {
    Joystick* j = controller(2, 1280, 720);
    ASSERT_NE(j, nullptr);
    // The knob is 0.015 w + 50 pixels, centred on the anchor; the pad 0.015 w + 140.
    EXPECT_FLOAT_EQ(j->defaultRect.width, 0.015f * 1280 + 50);
    EXPECT_FLOAT_EQ(j->guiCenter.x, 0.83f * 1280);
    // 19.2 pixels on top of 140 here, while a 1000-pixel-wide screen gets exactly 140: the growth
    // doesn't apply at that width.
    EXPECT_FLOAT_EQ(j->guiPad->pixelInset.width, 0.015f * 1280 + 140);
    EXPECT_FLOAT_EQ(j->guiPad->pixelInset.x + j->guiPad->pixelInset.width * 0.5f, j->guiCenter.x);
}

TEST(TouchShape, DeadZoneAndNormalising) {
    // Without normalising, a value beyond the dead zone passes unchanged. With it the rest of the
    // range is stretched to start at 0: (0.3 - 0.1) / (1 - 0.1) is about 0.222, the sign is kept,
    // and 1 stays 1.
    struct Case {
        float value, dead;
        bool normalize;
        float out;
    } cases[] = {{0.05f, 0.1f, false, 0}, {0.3f, 0.1f, false, 0.3f}, {0.3f, 0.1f, true, 0.2f / 0.9f},
                 {-0.3f, 0.1f, true, -0.2f / 0.9f}, {-0.05f, 0.1f, true, 0}, {1, 0.1f, true, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(game::Joystick2::shape(c.value, c.dead, c.normalize), c.out, 1e-6) << c.value;
}

TEST_F(TouchSteering, SecondControllerCountsTapsAndTakesTheFingerFromTheFirst) {
    Joystick* j = controller(1);
    ASSERT_NE(j, nullptr);
    // The flag and the joysticks list are static and outlive the world. Cleared here so that this
    // controller is enumerated afresh, and again at the end so that nothing is left for a later
    // test.
    game::Joystick2::enumeratedJoysticks = false;
    game::Joystick2* j2 = nullptr;
    build("Joystick2", [&](engine::GameObject& o) {
        auto& pic = o.add<engine::ScreenTexture>();
        pic.pixelInset = {100, 100, 100, 100};
        j2 = &o.add<game::Joystick2>();
    });
    frame();
    // The middle of the 100-pixel picture, so the later move to 200 is half its width and gives a
    // full deflection.
    finger(0, TouchPhase::Began, {150, 150});
    EXPECT_EQ(j2->lastFingerId, 0);
    EXPECT_EQ(j2->tapCount, 1);
    EXPECT_EQ(game::Joystick2::joysticks.size(), 1u);
    // Hand-over: a controller gives up a finger another one latched, and only that finger.
    j->lastFingerId = 3;
    j->LatchedFinger(4);
    EXPECT_EQ(j->lastFingerId, 3);
    j->LatchedFinger(3);
    EXPECT_EQ(j->lastFingerId, -1);
    EXPECT_FLOAT_EQ(j->position.x, 0);
    finger(0, TouchPhase::Moved, {200, 150});
    EXPECT_FLOAT_EQ(j2->position.x, 1);  // clamped to the boundary: corner + offset
    finger(0, TouchPhase::Ended, {200, 150});
    frame();
    EXPECT_EQ(j2->lastFingerId, -1);
    EXPECT_FLOAT_EQ(j2->position.x, 0);
    game::Joystick2::joysticks.clear();
    game::Joystick2::enumeratedJoysticks = false;
}

}  // namespace
