/*
 * Drives the follow, menu, career, look-at and spring cameras, along with the tilt and stick
 * controllers, through simulated frames and checks their positions, angles and timing. Objects are
 * built in one world that has physics and scripted input as modules, and the tests advance time
 * until a start, a timed check or a settling motion has happened. Expected values are mostly
 * worked out from the geometry of the scene. Tests that loop over cases clear the world and the
 * static StateManager first, since both outlive a pass.
 */
#include "game/battle/cameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/state/state_manager.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using game::StateManager;

// The tolerance holds per axis, so the points may lie up to about 1.7 times tol apart.
void expectNear(Vector3 got, Vector3 want, float tol, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

class CameraTest : public game::testing::StoreWorld {
protected:
    // Members are initialised before this body runs, so input is already a live object here
    // although it is declared further down.
    CameraTest() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(input);
    }

    engine::GameObject& object(const std::string& name, Vector3 at) {
        engine::GameObject& o = world.create(name);
        o.transform().setPosition(at);
        return o;
    }
    // The player's top, one opponent and the follow camera, as an arena sets them up.
    game::SmoothFollow& follow(Vector3 player, Vector3 opponent) {
        playerTop = &object("PlayerTop", player);
        // The camera is given no pointer to the opponent; it has to find it by itself in the first
        // frame.
        object("AITop", opponent);
        game::SmoothFollow* f = nullptr;
        build("Main Camera", [&](engine::GameObject& o) {
            o.tag = "MainCamera";
            // Starts twice as high and twice as far back as the place it is meant to settle (about
            // 3 up, 1 behind), so the tests see it move.
            o.transform().setPosition(player + Vector3(0, 6, -2));
            o.add<engine::Camera>();
            f = &o.add<game::SmoothFollow>();
            f->target = &playerTop->transform();
        });
        return *f;
    }
    void clear() {
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        StateManager::reset();
    }

    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    engine::GameObject* playerTop = nullptr;
};

TEST_F(CameraTest, TheFollowCameraStartsPitchedDownBehindItsTarget) {
    auto& f = follow({1, 0.2f, 2}, {4, 0.2f, 2});
    world.frame(1.0 / 60);
    EXPECT_EQ(StateManager::heightLimit, 3);
    EXPECT_EQ(f.tilt, 1);
    EXPECT_EQ(f.playerpos.get(), &playerTop->transform());
    ASSERT_TRUE(f.targetpos);
    EXPECT_EQ(f.targetpos->gameObject().name, "AITop");
    Vector3 e = f.transform().eulerAngles();
    // This is the angle of an unnormalised quaternion with x = 0.76 and w = 1, about 74.5 degrees.
    EXPECT_NEAR(e.x, 2 * std::atan(0.76f) * engine::kRad2Deg, 0.01f);
    // Shifting by 180 around the fmod maps angles just under a full turn to small negative ones:
    // 359.99 becomes -0.01 and passes as near zero.
    EXPECT_NEAR(std::fmod(e.y + 180, 360) - 180, 0, 0.01f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.01f);
    world.advance(3);
    Vector3 p = f.transform().position();
    EXPECT_NEAR(p.x, 1, 0.01f);
    EXPECT_NEAR(p.z, 1, 0.01f) << "one unit behind along -z";
    EXPECT_NEAR(p.y, 3.2f, 0.01f) << "the height wanted before the first check";
}

TEST_F(CameraTest, TheWantedHeightIsTheLastDistancePlusTwoAboveTheTargetWithinItsLimits) {
    struct Case {
        float targetY;
        int heightLimit;  // set after start, as a special attack does
        float wanted;
    };
    // From the second check on, the target's y plus 8 (distance 6 plus 2) is capped at 20 and then
    // raised to heightLimit. So -6 gives 2, raised to 3; 14 gives 22, cut to 20; and a limit of 25
    // wins even over the cap.
    const Case cases[] = {{0, 3, 8}, {-6, 3, 3}, {14, 3, 20}, {-4, 6, 6}, {0, 25, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetY);
        clear();
        auto& f = follow({0, c.targetY, 0}, {6, c.targetY, 0});  // 6 units apart
        world.frame(1.0 / 60);
        StateManager::heightLimit = c.heightLimit;
        world.advance(5.45);
        EXPECT_FLOAT_EQ(f.wantedHeight, 3.2f);
        world.advance(0.1);  // first check at 5.5 s
        // A check takes the height from the distance found by the check before it and then
        // measures again: the first gives 0 + 2, the second 6 + 2 = 8.
        EXPECT_FLOAT_EQ(f.height, 2) << "no distance measured before";
        EXPECT_FLOAT_EQ(f.rdistance, 6);
        EXPECT_FLOAT_EQ(f.wantedHeight, std::max(float(c.heightLimit), std::min(c.targetY + 2, 20.0f)));
        world.advance(0.14);
        EXPECT_FLOAT_EQ(f.height, 8);
        EXPECT_FLOAT_EQ(f.wantedHeight, c.wanted);
    }
}

TEST_F(CameraTest, ARaisedLowestHeightLiftsTheCamera) {
    auto& f = follow({0, 0, 0}, {2, 0, 0});
    world.advance(8);
    // The tops are 2 apart, so the height is 2 + 2 = 4. The limit is only a floor: 6 lifts the
    // camera, and going back to 3 lets it sink to 4 again.
    EXPECT_NEAR(f.transform().position().y, 4, 0.01f);
    StateManager::heightLimit = 6;
    // Long enough for one more check to pick up the new limit; the camera itself glides there over
    // the next 2.5 s.
    world.advance(0.2);
    EXPECT_FLOAT_EQ(f.wantedHeight, 6);
    world.advance(2.5);
    EXPECT_NEAR(f.transform().position().y, 6, 0.01f);
    StateManager::heightLimit = 3;
    world.advance(2.5);
    EXPECT_NEAR(f.transform().position().y, 4, 0.01f);
}

TEST_F(CameraTest, AnOpponentEnteringAZoneBecomesTheOneTheCameraWatches) {
    auto& f = follow({0, 0, 0}, {6, 0, 0});
    build("CameraZone", [&](engine::GameObject& o) {
        // The box spans z from 2 to 6. The second opponent starts at z = 0 with speed 4, so it is
        // still outside after 0.3 s (z = 1.2) and inside after 1.3 s (z = 5.2).
        o.transform().setPosition({-4, 0, 4});
        auto& box = o.add<engine::BoxCollider>();
        box.setSize({4, 2, 4});
        box.setTrigger(true);
        o.add<game::trgchanger>().cam = &f;
    });
    engine::GameObject* other = nullptr;
    build("AITop2", [&](engine::GameObject& o) {
        o.transform().setPosition({-4, 0, 0});
        o.add<engine::SphereCollider>();
        auto& rb = o.add<engine::Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity({0, 0, 4});
        other = &o;
    });
    world.advance(0.3);
    EXPECT_EQ(f.targetpos->gameObject().name, "AITop");
    world.advance(1);
    EXPECT_EQ(f.targetpos.get(), &other->transform());
    // Distance checks begin at 5.5 s, so the run has to go past that. By now the opponent has left
    // the zone, and the camera must still be measuring to it.
    world.advance(6);
    // Measured at the last check, at most 0.14 s (0.56 units) ago.
    EXPECT_NEAR(f.rdistance, Vector3::distance(Vector3::zero(), other->transform().position()), 0.6f);
}

TEST_F(CameraTest, FieldOfViewFollowsTheScreenShapeAndTimeIsPutBack) {
    struct Case {
        bool career;
        int w, h;
        float fov;
    };
    // The career camera takes 50 from a width to height ratio of 1.48 upwards and 65 below it; the
    // menu camera takes 60 only above 1.5. The pairs 1480/1479 and 1500/1501 sit on either side of
    // those borders.
    const Case cases[] = {
        {true, 1024, 768, 65}, {true, 1280, 720, 50}, {true, 1480, 1000, 50}, {true, 1479, 1000, 65},
        {false, 1280, 720, 60}, {false, 1024, 768, 50}, {false, 1500, 1000, 50}, {false, 1501, 1000, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.career ? "career " : "menu ") + std::to_string(c.w) + "x" + std::to_string(c.h));
        clear();
        world.device().screenWidth = c.w;
        world.device().screenHeight = c.h;
        // Slow-motion values, so that the normal ones checked below have to come from the
        // component.
        world.time().timeScale = 0.01f;
        world.time().fixedDeltaTime = 0.0003f;
        engine::Camera* cam = nullptr;
        build("Camera", [&](engine::GameObject& o) {
            cam = &o.add<engine::Camera>();
            cam->fieldOfView = 50;  // the scene's value
            if (c.career) o.add<game::CareerCameraFOV>();
            else o.add<game::MenuCameraFOV>();
        });
        // No frame runs after the build, so the component must have done its work while the object
        // was being built.
        EXPECT_EQ(cam->fieldOfView, c.fov);
        EXPECT_EQ(world.time().timeScale, 1.0f);
        EXPECT_EQ(world.time().fixedDeltaTime, 0.033f);
    }
}

TEST_F(CameraTest, LookAtKeepsItsTransformTurnedToTheTarget) {
    engine::GameObject& watcher = object("Watcher", {0, 5, 0});
    engine::GameObject& target = object("Target", {3, 0, 4});
    // The component sits on an object of its own and turns the transform in tr, not the one it is
    // attached to.
    auto& l = world.create("LookAt").add<game::lookat>();
    l.tr = &watcher.transform();
    l.target = &target.transform();
    world.frame(1.0 / 60);
    expectNear(watcher.transform().forward(), (Vector3(3, -5, 4)).normalized(), 1e-4f);
    target.transform().setPosition({-2, 0, 0});
    world.frame(1.0 / 60);
    expectNear(watcher.transform().forward(), (Vector3(-2, -5, 0)).normalized(), 1e-4f);
}

TEST_F(CameraTest, TiltAroundDriftsTheOrientationWithTheDeviceTilt) {
    engine::GameObject& o = world.create("Board");
    auto& t = o.add<game::TiltAround>();
    t.speed = 2;
    input->scripted().setAcceleration({0.5f, 0.2f, -1});
    world.frame(0.25);
    world.advance(0.75, 0.25);  // 1 s at speed 2: y gains 1, x gains 0.4
    Quaternion q = o.transform().rotation();
    // The axes cross over: acceleration x drives y (0.5 * 2 * 1 s = 1.0) and acceleration y drives
    // x (0.2 * 2 * 1 s = 0.4), added to the identity's w of 1.
    Quaternion want(0.4f, 1.0f, 0, 1);
    EXPECT_NEAR(Quaternion::angle(q, want), 0, 0.5f);
}

TEST_F(CameraTest, MouseLookiPhoneTurnsByTheStickWithinItsLimits) {
    // Angles beyond a full turn are wrapped by 360 before they are clamped: -370 becomes -10. An
    // angle of 300 is not wrapped to -60, so it clamps to the upper limit.
    EXPECT_FLOAT_EQ(game::MouseLookiPhone::clampAngle(-370, -360, 360), -10);
    EXPECT_FLOAT_EQ(game::MouseLookiPhone::clampAngle(400, -360, 360), 40);
    EXPECT_FLOAT_EQ(game::MouseLookiPhone::clampAngle(-70, -60, 60), -60);
    EXPECT_FLOAT_EQ(game::MouseLookiPhone::clampAngle(300, -60, 60), 60);

    using Axes = game::MouseLookiPhone::RotationAxes;
    struct Case {
        Axes axes;
        float x, y;  // degrees after ten frames at stick (1, 0.5)
    };
    for (Case c : {Case{Axes::MouseXAndY, 15, 7.5f}, Case{Axes::MouseX, 15, 0}, Case{Axes::MouseY, 0, 7.5f}}) {
        SCOPED_TRACE(int(c.axes));
        clear();
        engine::Rigidbody* rb = nullptr;
        game::MouseLookiPhone* look = nullptr;
        build("Head", [&](engine::GameObject& o) {
            o.transform().setEulerAngles({0, 90, 0});
            rb = &o.add<engine::Rigidbody>();
            rb->setUseGravity(false);
            look = &o.add<game::MouseLookiPhone>();
            look->axes = c.axes;
        });
        // The stick is still at rest in this frame, so the counting of ten frames begins after it.
        world.frame(1.0 / 60);  // start
        look->SetInput(1, 0.5f);
        for (int i = 0; i < 10; ++i) world.frame(1.0 / 60);
        EXPECT_TRUE(rb->freezeRotation());
        EXPECT_NEAR(look->rotationX, c.x, 1e-3f);
        EXPECT_NEAR(look->rotationY, c.y, 1e-3f);
        // The order matters: the starting orientation first, then the turn about up, then the tilt
        // about the turned left axis. Swapping the last two would make the view roll.
        Quaternion want = Quaternion::euler(0, 90, 0) * Quaternion::angleAxis(c.x, Vector3::up()) *
                          Quaternion::angleAxis(c.y, Vector3::left());
        EXPECT_NEAR(Quaternion::angle(look->transform().localRotation(), want), 0, 0.05f);
        for (int i = 0; i < 100; ++i) world.frame(1.0 / 60);
        // Full stick turns 1.5 degrees a frame, so 110 frames give 165. Half stick gives 0.75 a
        // frame, and 110 * 0.75 = 82.5 is past the limit of 60.
        EXPECT_NEAR(look->rotationX, c.x > 0 ? 165 : 0, 1e-2f);
        EXPECT_FLOAT_EQ(look->rotationY, c.y > 0 ? 60 : 0) << "held at the upper limit";
    }
}

class SpringCamera : public CameraTest {
protected:
    game::SpringFollowCamera& rig(Vector3 cameraAt) {
        engine::GameObject& target = object("Hero", {0, 0, 0});
        targetTr = &target.transform();
        game::SpringFollowCamera* s = nullptr;
        build("Camera", [&](engine::GameObject& o) {
            o.transform().setPosition(cameraAt);
            s = &o.add<game::SpringFollowCamera>();
            s->target = targetTr;
        });
        return *s;
    }
    engine::Transform* targetTr = nullptr;
};

TEST_F(SpringCamera, SettlesAtItsDistanceAndHeightLookingDownAtTheTarget) {
    auto& s = rig({3, 5, 0});
    world.advance(4);
    // The camera keeps to the side it started from: 4 away along x and 1 up. From there the view
    // to the origin drops by atan(1/4), about 14 degrees.
    expectNear(s.transform().position(), {4, 1, 0}, 0.02f);
    float pitch = std::atan2(1.0f, 4.0f);
    expectNear(s.transform().forward(), {-std::cos(pitch), -std::sin(pitch), 0}, 1e-3f);
}

TEST_F(SpringCamera, SwingsBehindTheTargetWhileFire2IsHeld) {
    // Starts at its settled place, so the movement that follows comes from the swing.
    auto& s = rig({4, 1, 0});
    targetTr->setEulerAngles({0, 30, 0});
    input->scripted().setButton("Fire2", true);
    world.advance(4);
    // Four units behind a target turned by 30 degrees is about (-2, 1, -3.46).
    Vector3 behind = Quaternion::euler(0, 30, 0) * Vector3(0, 1, -4);
    behind.y = 1;
    expectNear(s.transform().position(), behind, 0.1f);
    input->scripted().setButton("Fire2", false);
    world.advance(1);
    // Releasing the button ends the swing, but the camera stays behind the target and does not go
    // back to the side.
    EXPECT_FALSE(s.snapping());
    expectNear(s.transform().position(), behind, 0.1f);
}

TEST_F(SpringCamera, SomethingInTheWayPullsTheCameraInFrontOfIt) {
    build("Wall", [&](engine::GameObject& o) {
        o.transform().setPosition({2, 0.5f, 0});
        o.add<engine::BoxCollider>().setSize({0.2f, 4, 4});
    });
    auto& s = rig({3, 5, 0});
    s.lineOfSightMask = engine::layers::kAll;
    world.advance(2);
    // The wall is 0.2 thick around x = 2, so its face towards the target lies at 1.9; the camera
    // has to end up close to that face, not at its usual 4.
    EXPECT_LT(s.transform().position().x, 1.95f);
    EXPECT_GT(s.transform().position().x, 1.8f);
}

}  // namespace
