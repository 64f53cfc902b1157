/*
 * Drives the launcher and the other drag behaviours with scripted pointer, touch, button and axis
 * input, one physics step per frame, and checks how the top is released and when the launcher
 * goes. A test first builds the camera and top with scene(), then the launcher, which is wired to
 * both, and then steps once before it sends input. The pull sets a launch value on the top; a
 * release, a push back or the time-out then frees the top with it. The later tests move plain
 * objects by touch or pointer through the same camera.
 */
#include "game/battle/launcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/battle/drag_behaviours.h"
#include "game/battle/drag_destroy.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A stadium corner: a camera looking straight down from 10 units, the player's top waiting off
// to the side, and the launcher at the origin, free (as the countdown leaves it) and without
// gravity so that it can be grabbed.
class LauncherTest : public game::testing::StoreWorld {
protected:
    // The input member has its own initialiser, so it already exists when the constructor body
    // hands it to the world.
    LauncherTest() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(input);
    }

    // Must run before launcher(), which copies the top and camera pointers set here. The name can
    // be changed for the test in which the launcher has to find the top by itself.
    void scene(const std::string& topName = "PlayerTop") {
        build("Main Camera", [&](engine::GameObject& o) {
            o.tag = "MainCamera";
            o.transform().setPosition({0, 10, 0});
            o.transform().setEulerAngles({90, 0, 0});
            camera = &o.add<engine::Camera>();
        });
        build(topName, [&](engine::GameObject& o) {
            o.transform().setPosition({0, 0, 3});
            o.add<engine::SphereCollider>();
            topBody = &o.add<engine::Rigidbody>();
            topBody->setKinematic(true);  // waits in the launcher
            topBody->setAngularDrag(0);
            top = &o.add<game::spin>();
        });
    }

    // Builds any of the launcher variants with the same body and wiring. The two flags cover the
    // states in which a grab is refused: kinematic, or subject to gravity.
    template <class L>
    L& launcher(bool kinematic = false, bool gravity = false) {
        L* l = nullptr;
        build("Launcher", [&](engine::GameObject& o) {
            o.add<engine::BoxCollider>().setSize({1, 0.5f, 0.5f});
            launcherBody = &o.add<engine::Rigidbody>();
            launcherBody->setUseGravity(gravity);
            launcherBody->setKinematic(kinematic);
            launcherBody->setMass(0.5f);
            // Only movement along x stays free, so a pull has one dimension and the launcher can
            // neither drop nor turn under the pointer.
            launcherBody->setConstraints(engine::RigidbodyConstraints::FreezePositionY |
                                         engine::RigidbodyConstraints::FreezePositionZ |
                                         engine::RigidbodyConstraints::FreezeRotation);
            l = &o.add<L>();
            l->launcher = &o;
            l->blade = top;
            l->mainCamera = camera;
        });
        return *l;
    }

    // One physics step per frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(double(world.time().fixedDeltaTime));
    }
    // Turns a world point into the pointer position that covers it and drops the depth, so
    // scripted input can be written in world units.
    Vector2 screenOf(Vector3 p) {
        Vector3 s = camera->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    engine::ScriptedInput& script() { return input->scripted(); }
    // The top is built kinematic and becomes a free body at the launch, which makes this flag the
    // sign of it.
    bool launched() const { return !topBody->isKinematic(); }
    // Inactive objects are searched as well, so a launcher that was only switched off does not
    // count as gone.
    bool launcherGone() { return world.findIncludingInactive("Launcher") == nullptr; }

    // Presses on the launcher's top face and pulls along +x, one pointer step per frame.
    void pressAndPull(int frames, float perFrame) {
        // The collider is 0.5 high and centred on the origin, so y = 0.25 is its top face. Ten
        // frames of 0.15 end 1.5 units along x.
        script().pointerDown(screenOf({0, 0.25f, 0}));
        step();
        for (int i = 1; i <= frames; ++i) {
            script().pointerMove(screenOf({perFrame * float(i), 0.25f, 0}));
            step();
        }
    }

    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    engine::Camera* camera = nullptr;
    engine::Rigidbody* topBody = nullptr;
    engine::Rigidbody* launcherBody = nullptr;
    game::spin* top = nullptr;
};

TEST_F(LauncherTest, TheLaunchValueIsATenthAboveTheFastestPullAndNeverFalls) {
    scene();
    auto& l = launcher<game::DragRigidbody>();
    step();
    struct Pull {
        float speed;  // launcher speed, units/s
        int torque;   // launch value afterwards
    };
    // Measures 380.1, 400 and 420 (19 * speed + 0.1).
    for (Pull p : {Pull{20, 418}, Pull{(400 - 0.1f) / 19, 418}, Pull{20, 418}, Pull{(420 - 0.1f) / 19, 462}}) {
        // The launch value is 1.1 times the measure, cut to a whole number: 380.1 gives 418. A new
        // measure has to beat that launch value, not the earlier measure, so 400 changes nothing
        // while 420 gives 462.
        launcherBody->setVelocity({p.speed, 0, 0});
        step(2);
        EXPECT_EQ(top->spinvelocity, p.torque) << "pulled at " << p.speed;
    }
    EXPECT_NEAR(l.speedo, 420, 1e-3f);
    EXPECT_FALSE(launched());
}

TEST_F(LauncherTest, UntouchedItLaunchesWithNoTorqueAfterFourPointNineSecondsAndGoes) {
    scene();
    launcher<game::DragRigidbody>();
    // The two waits stop at 4.85 s and 4.95 s, on either side of the 4.9 s time-out.
    world.advance(4.85);
    EXPECT_FALSE(launched());
    EXPECT_FALSE(launcherGone());
    world.advance(0.1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(top->spinvelocity, 0) << "a resting launcher measures 0.1";
    EXPECT_TRUE(launcherGone());
    // A few more physics steps give any torque time to show as spin; a launch value of 0 leaves
    // none.
    step(3);
    EXPECT_NEAR(topBody->angularVelocity().magnitude(), 0, 1e-6f);
}

TEST_F(LauncherTest, PushingItBackMoreThanTwoTenthsLaunchesWeaklyAtOnce) {
    struct Case {
        bool leftHanded;
        float direction;  // of the pull
    };
    for (Case c : {Case{false, 1}, Case{true, -1}}) {
        SCOPED_TRACE(c.leftHanded ? "left-handed" : "right-handed");
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        // The handedness is stored before the launcher is built, because the component has taken
        // it over by the end of its first step.
        store.setInt(game::keys::kLeftHanded, c.leftHanded ? 1 : 0);
        scene();
        auto& l = launcher<game::DragRigidbody>();
        step();
        EXPECT_EQ(l.LeftHanded, c.leftHanded);
        // Mirrors the positions for the left hand, so the same numbers describe a pull and a push
        // back on both sides.
        auto moveTo = [&](float x) {
            launcherBody->transform().setPosition({x * c.direction, 0, 0});
            step();
        };
        moveTo(3.0f);
        moveTo(2.85f);
        EXPECT_FALSE(launched()) << "back by only 0.15";
        EXPECT_EQ(l.fstart, 0);
        // The way back counts from the furthest point, not from the last frame: 3.0 - 2.7 is 0.3
        // and launches, although this move alone is only 0.15.
        moveTo(2.7f);
        EXPECT_TRUE(launched());  // the launcher is gone with this step: nothing of it is read after
        EXPECT_EQ(top->spinvelocity, 50);
        EXPECT_TRUE(launcherGone()) << "removed in the same frame";
    }
}

TEST_F(LauncherTest, AGrabHeldPastTwoSecondsLetsGoAndTheTimeOutLaunchesWithThePull) {
    scene();
    auto& l = launcher<game::DragRigidbody>();
    step();
    pressAndPull(10, 0.15f);
    ASSERT_TRUE(l.springJoint) << "grabbed";
    EXPECT_GT(launcherBody->position().x, 0.3f) << "the launcher follows the finger";
    // The dragger removes itself after two seconds, so by the end of this wait the joint is gone
    // although the pointer is still down.
    world.advance(2.0);  // held still
    // Kept to show further down that losing the grip does not lose the value of the pull.
    const int recorded = top->spinvelocity;
    EXPECT_GT(recorded, 20);
    EXPECT_FALSE(l.springJoint);
    EXPECT_EQ(world.find("Dragger"), nullptr);
    EXPECT_EQ(launcherBody->drag(), 10.0f) << "damping stays raised when the dragger goes by itself";
    script().pointerUp();
    step();
    EXPECT_FALSE(launched()) << "nothing holds the launcher any more, so a release does nothing";
    // Subtracting the world's clock brings the test to 4.85 s however many frames the pull took;
    // the launcher was built at time 0.
    world.advance(4.9 - world.time().time - 0.05);
    EXPECT_FALSE(launched());
    world.advance(0.1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(top->spinvelocity, recorded);
    EXPECT_TRUE(launcherGone());
}

// A real pull through the pointer: every variant launches on release with the recorded value.
class Release : public LauncherTest {
public:
    // A removal delay of 0 means the launcher goes in the release frame; otherwise it must still
    // exist 0.05 s before the delay is over and be gone 0.05 s after it.
    template <class L>
    void run(float removalDelay) {
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        scene();
        auto& l = launcher<L>();
        step();
        pressAndPull(12, 0.15f);
        EXPECT_FALSE(launched());
        // Read before the release, because some variants destroy the launcher in that frame and l
        // would then point at nothing.
        const float held = l.speed;
        script().pointerUp();
        step();
        EXPECT_TRUE(launched()) << "the release launches";
        EXPECT_EQ(top->spinvelocity, int(std::trunc(held))) << "with the value of the frame before";
        EXPECT_GT(top->spinvelocity, 20);
        // The checks below read launcherBody, which is dead by now in this case, so the method has
        // to return first.
        if (removalDelay == 0) {  // gone in the release frame: nothing of it is left to read
            EXPECT_TRUE(launcherGone());
            return;
        }
        EXPECT_EQ(launcherBody->drag(), 0.0f) << "the launcher's own damping is back";
        world.advance(removalDelay - 0.05);
        EXPECT_FALSE(launcherGone());
        world.advance(0.1);
        EXPECT_TRUE(launcherGone());
        // The launch torque needs physics steps before it appears as spin around the vertical
        // axis.
        step(2);
        EXPECT_GT(topBody->angularVelocity().y, 0.0f);
    }
};

TEST_F(Release, EveryVariantLaunchesOnReleaseAndRemovesTheLauncher) {
    {
        SCOPED_TRACE("DragRigidbody");
        run<game::DragRigidbody>(0.3f);
    }
    {
        SCOPED_TRACE("DragRigidbodyoneround");
        // This is the one variant of the four that takes the launcher away in the release frame
        // itself.
        run<game::DragRigidbodyoneround>(0);
    }
    {
        SCOPED_TRACE("DragRigidbodyoneroundr");
        run<game::DragRigidbodyoneroundr>(0.3f);
    }
    {
        SCOPED_TRACE("DragRigidbodyarcade");
        run<game::DragRigidbodyarcade>(0.3f);
    }
}

// Keyboard and pad players: held Launch draws the cord, letting go launches, and the rules of the
// pointer hold: the launch value only ratchets up, steering against the pull pushes back (weak
// launch at once), and the time-out still fires.
TEST_F(LauncherTest, HeldLaunchDrawsEvenlyAndLettingGoLaunchesOnce) {
    scene();
    auto& l = launcher<game::DragRigidbody>();
    step();
    script().setButton("Launch", true);
    // Thirteen steps of 0.033 s are 0.43 s, or 0.54 of the 0.8 s draw, which lies inside the
    // tolerance around one half.
    step(13);  // about 0.4 s of a full 0.8 s draw
    EXPECT_TRUE(l.drawing());
    EXPECT_FALSE(launched());
    EXPECT_NEAR(l.pullFraction(), 0.5f, 0.08f);
    EXPECT_GT(launcherBody->position().x, 0.2f) << "the launcher slides back as it is drawn";
    // Now 33 steps, about 1.09 s, have passed, so the draw has reached its end and must hold
    // there.
    step(20);
    EXPECT_NEAR(l.pullFraction(), 1.0f, 0.01f) << "a full draw is the full pull";
    const int full = top->spinvelocity;
    EXPECT_GE(full, 620);
    script().setButton("Launch", false);
    step();
    EXPECT_TRUE(launched());
    EXPECT_EQ(top->spinvelocity, full);
    EXPECT_EQ(top->launches, 1);
    // Five seconds cover both the delayed removal and the moment the time-out would have come, so
    // a second launch from either would raise the count.
    world.advance(5);
    EXPECT_EQ(top->launches, 1) << "neither the removal nor the time-out launches again";
    EXPECT_TRUE(launcherGone());
}

TEST_F(LauncherTest, SteeringAgainstTheDrawPushesBackAndAHeldDrawStillTimesOut) {
    scene();
    launcher<game::DragRigidbody>();
    step();
    script().setButton("Launch", true);
    step(10);
    script().setAxis("Horizontal", -1);  // against the right-handed pull
    // The weak launch value of 50 replaces whatever the ten steps of drawing had reached.
    step(2);
    EXPECT_TRUE(launched());
    EXPECT_EQ(top->spinvelocity, 50);
    EXPECT_TRUE(launcherGone());

    for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
    // The input is put back and stepped while no launcher exists, so the next one does not see the
    // old axis or the button being let go.
    script().setAxis("Horizontal", 0);
    script().setButton("Launch", false);
    step();
    scene();
    launcher<game::DragRigidbody>();
    step();
    script().setButton("Launch", true);
    // The world's clock is already past 4.9 s after this wait, yet nothing has launched: the
    // time-out counts from the launcher's own start.
    world.advance(4.7);
    EXPECT_FALSE(launched());
    world.advance(0.3);
    EXPECT_TRUE(launched()) << "held past 4.9 s, the time-out fires with the draw";
    EXPECT_GE(top->spinvelocity, 620);
    EXPECT_EQ(top->launches, 1);
}

TEST_F(LauncherTest, OnlyAFreeBodyWithoutGravityCanBeGrabbed) {
    struct Case {
        const char* what;
        bool kinematic, gravity;
        Vector3 pressAt;
        bool grabbed;
    };
    // Each refused case differs from the first in one thing only: the kinematic flag, the gravity
    // flag or the place pressed.
    const Case cases[] = {
        {"free launcher", false, false, {0, 0.25f, 0}, true},
        {"still held by the countdown", true, false, {0, 0.25f, 0}, false},
        {"falls with gravity", false, true, {0, 0.25f, 0}, false},
        {"beside it", false, false, {3, 0.25f, -3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        scene();
        auto& l = launcher<game::DragRigidbody>(c.kinematic, c.gravity);
        step();
        script().pointerDown(screenOf(c.pressAt));
        step();
        // The grab shows in two places that must agree, the joint held by the launcher and the
        // separate dragger object in the world.
        EXPECT_EQ(bool(l.springJoint), c.grabbed);
        EXPECT_EQ(world.find("Dragger") != nullptr, c.grabbed);
        script().pointerUp();
        step();
        // A release launches only if there was a grab; a press that took hold of nothing leaves
        // the top waiting.
        EXPECT_EQ(launched(), c.grabbed);
    }
}

TEST_F(LauncherTest, TheGripSitsAtTheGrabPointOrAtTheCentreOfMass) {
    for (bool centre : {false, true}) {
        SCOPED_TRACE(centre);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        scene();
        auto& l = launcher<game::DragRigidbody>();
        // Set before the press, since the choice of anchor matters when the joint is made.
        l.attachToCenterOfMass = centre;
        step();
        // Pressed off the centre on purpose: this point is about 0.4 from the centre of mass, so
        // the 0.02 tolerance below can tell the two anchors apart.
        script().pointerDown(screenOf({0.3f, 0.25f, 0.1f}));
        step();
        ASSERT_TRUE(l.springJoint);
        engine::SpringJoint& j = *l.springJoint;
        EXPECT_EQ(j.connectedBody(), launcherBody);
        EXPECT_EQ(j.spring, 50.0f);
        EXPECT_EQ(j.damper, 5.0f);
        EXPECT_EQ(j.maxDistance, 0.2f);
        // The grab raises both dampings; the body had neither of these values before the press.
        EXPECT_EQ(launcherBody->drag(), 10.0f);
        EXPECT_EQ(launcherBody->angularDrag(), 5.0f);
        Vector3 grip = j.worldAnchor();
        Vector3 want = centre ? launcherBody->worldCenterOfMass() : Vector3{0.3f, 0.25f, 0.1f};
        EXPECT_LT(Vector3::distance(grip, want), 0.02f);
        // Lets go before the next round, so that its press is a new one and not a pointer still
        // held down.
        script().pointerUp();
        step();
    }
}

TEST_F(LauncherTest, InMultiplayerArcadeScenesTheTopIsFoundAndTheTimeOutStartsAFifthLater) {
    game::DragRigidbodyarcade* l = nullptr;
    world.addScene("arcadeMP", [&](engine::World&) {
        scene("PlayerPrefab(Clone)");
        l = &launcher<game::DragRigidbodyarcade>();
        l->blade = nullptr;  // spawned at run time, not known to the scene
    });
    // Loading through a named scene matters here, because the late search for the top is tied to
    // multiplayer arcade scenes.
    world.loadSceneNow("arcadeMP");
    // The two waits place the search for the top between 0.15 s and 0.25 s after loading.
    world.advance(0.15);
    EXPECT_FALSE(l->blade);
    world.advance(0.1);
    EXPECT_EQ(l->blade.get(), top);
    // The time-out starts with the search at 0.2 s, so it ends at 5.1 s: not yet at 5.05 s, but
    // done by 5.15 s.
    world.advance(4.9 - 0.25 + 0.15);  // 5.05 s
    EXPECT_FALSE(launched());
    world.advance(0.1);
    EXPECT_TRUE(launched());
    EXPECT_TRUE(launcherGone());
}

// ---- the other drag behaviours ----

TEST_F(LauncherTest, DragObjectSlidesItsTargetAlongXUnderAFingerThatBeganOnIt) {
    scene();
    engine::GameObject* slider = nullptr;
    build("Slider", [&](engine::GameObject& o) {
        o.transform().setPosition({0, 0, -2});
        o.add<engine::BoxCollider>();
        slider = &o;
    });
    game::DragObject* drag = nullptr;
    build("Drag", [&](engine::GameObject& o) {
        drag = &o.add<game::DragObject>();
        drag->object = slider;
    });
    using Phase = engine::TouchPhase;
    // Sends one touch phase per frame, so each phase is handled before the next. Inside the
    // lambda, world is the touched position and hides the fixture's world.
    auto touch = [&](int id, Phase phase, Vector3 world) {
        script().touch({{id, phase, screenOf(world)}});
        step();
    };
    // The slider reaches only 0.5 from its centre at (0, 0, -2), so this finger begins well
    // outside it and must not pick it up even when it moves.
    touch(1, Phase::Began, {2, 0, 2});  // elsewhere
    touch(1, Phase::Moved, {3, 0, 2});
    EXPECT_FLOAT_EQ(slider->transform().position().x, 0) << "the finger did not start on it";
    touch(1, Phase::Ended, {3, 0, 2});

    touch(2, Phase::Began, {0, 0, -2});
    EXPECT_TRUE(drag->dragging());
    // The finger also moves along z, to show that this part of the movement is dropped.
    touch(2, Phase::Moved, {2.5f, 0, -1});
    EXPECT_NEAR(slider->transform().position().x, 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(slider->transform().position().z, -2) << "x only";
    touch(2, Phase::Ended, {2.5f, 0, -1});
    // A new finger that begins elsewhere must not inherit the drag that finger 2 ended.
    touch(3, Phase::Began, {-4, 0, 3});
    touch(3, Phase::Moved, {-3, 0, 3});
    EXPECT_NEAR(slider->transform().position().x, 2.5f, 1e-3f) << "let go on touch end";

    // Destroying the target under a live behaviour checks that it notices the loss instead of
    // using the object.
    world.destroy(*slider);
    step(2);
    EXPECT_FALSE(drag->enabled()) << "without a target it switches itself off";
}

TEST_F(LauncherTest, DragTransformFollowsThePointerAtItsDepthKeepingTheGrabOffset) {
    scene();
    engine::GameObject* box = nullptr;
    build("Box", [&](engine::GameObject& o) {
        o.transform().setPosition({1, 2, 1});
        o.add<engine::BoxCollider>();
        o.add<game::DragTransform>();
        box = &o;
    });
    step();
    // Points at the depth of its centre: the press lands on its top face, off the centre.
    script().pointerDown(screenOf({1.3f, 2, 0.8f}));
    step();
    script().pointerMove(screenOf({-1.7f, 2, 2.8f}));
    step();
    Vector3 p = box->transform().position();
    EXPECT_NEAR(p.x, -2, 1e-3f);
    EXPECT_NEAR(p.y, 2, 1e-3f) << "keeps its screen depth";
    EXPECT_NEAR(p.z, 3, 1e-3f);
    script().pointerUp();
    step();
    // Moves the pointer after the release, so a drag that had not ended would carry the box along.
    script().pointerMove(screenOf({4, 2, 4}));
    step();
    EXPECT_NEAR(box->transform().position().x, -2, 1e-3f);
}

TEST_F(LauncherTest, ObjectDragCarriesALiftedBodyTowardThePointerAtLimitedSpeed) {
    scene();
    build("Floor", [&](engine::GameObject& o) {
        o.transform().setPosition({0, -0.5f, 0});
        o.add<engine::BoxCollider>().setSize({40, 1, 40});
    });
    engine::Rigidbody* body = nullptr;
    game::ObjectDrag* drag = nullptr;
    build("Crate", [&](engine::GameObject& o) {
        o.transform().setPosition({0, 0.5f, -2});
        o.add<engine::BoxCollider>();
        body = &o.add<engine::Rigidbody>();
        drag = &o.add<game::ObjectDrag>();
        drag->addHeightWhenClicked = 1;
    });
    // Lets the crate settle on the floor first, so the lift is measured from a resting height of
    // 0.5.
    step(10);
    script().pointerDown(screenOf({0, 1, -2}));
    step();
    ASSERT_TRUE(drag->dragging());
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->freezeRotation());
    EXPECT_NEAR(body->position().y, 1.5f, 0.02f) << "lifted";
    script().pointerMove(screenOf({4, 1.5f, -2}));
    step();
    float x0 = body->position().x;
    // Measured over one whole step in the middle of the way, where the limit and not the distance
    // left sets the speed.
    step();
    EXPECT_NEAR(body->position().x - x0, 0.5f, 1e-3f) << "at most 0.5 per physics step";
    // Four units at 0.5 a step need eight steps, so the crate has arrived and stopped by the end
    // of these.
    step(10);
    EXPECT_NEAR(body->position().x, 4, 1e-3f);
    EXPECT_NEAR(body->position().y, 1.5f, 1e-3f);
    // Pressed against more than one other collider it creeps.
    engine::Collision touching;
    // The contacts are reported by hand with an empty collision, since only their number matters
    // here: two is more than one, so the crate slows to 0.01 a step.
    drag->onCollisionEnter(touching);
    drag->onCollisionEnter(touching);
    script().pointerMove(screenOf({0, 1.5f, -2}));
    step();
    x0 = body->position().x;
    step();
    EXPECT_NEAR(x0 - body->position().x, 0.01f, 1e-4f);
    // Each reported contact is taken back, so the count is balanced again before the release.
    drag->onCollisionExit(touching);
    drag->onCollisionExit(touching);

    script().pointerUp();
    step();
    EXPECT_FALSE(drag->dragging());
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(body->freezeRotation());
    // A fall of one unit takes about 0.45 s, which leaves time to come to rest.
    world.advance(1.5);
    EXPECT_NEAR(body->position().y, 0.5f, 0.05f) << "back on the floor";
}

TEST_F(LauncherTest, ObjectDragWithoutACameraSaysSoAndDoesNothing) {
    engine::Rigidbody* body = nullptr;
    game::ObjectDrag* drag = nullptr;
    // scene() is left out here, so the world holds no object tagged MainCamera when the behaviour
    // starts.
    build("Crate", [&](engine::GameObject& o) {
        o.add<engine::BoxCollider>();
        body = &o.add<engine::Rigidbody>();
        body->setUseGravity(false);
        drag = &o.add<game::ObjectDrag>();
    });
    step();
    EXPECT_FALSE(drag->enabled());
    bool logged = false;
    // The message is looked for in the world's event record, among entries of kind "log" that
    // carry a text field.
    for (const auto& e : world.events().events())
        if (e.kind == "log")
            if (const auto* t = e.fields.find("text")) logged |= t->asString() == "Can't find camera tagged MainCamera";
    EXPECT_TRUE(logged);
}

TEST_F(LauncherTest, TheDraggerRemovesItselfTwoSecondsAfterItStarts) {
    engine::GameObject& o = world.create("Dragger");
    // The timer is set before the first frame, so the two waits at 1.95 s and 2.05 s enclose the
    // moment of removal.
    o.add<game::destroy>().timer = 2;
    world.advance(1.95);
    EXPECT_NE(world.find("Dragger"), nullptr);
    world.advance(0.1);
    EXPECT_EQ(world.find("Dragger"), nullptr);
}

}  // namespace
