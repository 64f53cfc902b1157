/*
 * Checks the arcade camera: its start values, how its height follows the opponent's distance, how
 * it trails the target, and how it learns whom to follow and watch. Most tests place a top, add a
 * camera and run the world, then read the camera's fields and transform. The height limit is
 * shared through StateManager and is set to 3 when the camera starts. The opponent to watch comes
 * from a trigger volume or is assigned by the test.
 */
#include "game/battle/smooth_follow_arcade.h"

#include <gtest/gtest.h>

#include "game/battle/ai_arcade.h"
#include "game/state/state_manager.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using engine::Vector3;
using game::StateManager;

class ArcadeCamera : public game::testing::ArcadeWorld {
protected:
    // Builds the camera away from its resting place, so a test that finds it behind the target
    // knows it moved. The mp flag is set before any frame runs, in time for the camera's start.
    game::SmoothFollowArcade& camera(bool mp = false) {
        game::SmoothFollowArcade* cam = nullptr;
        build("Main Camera", [&](engine::GameObject& o) {
            o.transform().setPosition({0, 10, -10});
            cam = &o.add<game::SmoothFollowArcade>();
            cam->mp = mp;
        });
        return *cam;
    }
    // The name matters: the camera finds its playerpos by itself, without the test assigning it.
    engine::GameObject& player(Vector3 at) {
        return build(game::kArcadePlayerTop, [&](engine::GameObject& o) { o.transform().setPosition(at); });
    }
};

TEST_F(ArcadeCamera, StartsLookingDownSeventyDegreesWithNoOpponentInView) {
    auto& top = player({1, 0, 2});
    game::SmoothFollowArcade& cam = camera();
    world.frame(1.0 / 60);
    EXPECT_EQ(StateManager::heightLimit, 3);
    EXPECT_FLOAT_EQ(cam.tilt, 1.8f);
    Vector3 e = cam.transform().eulerAngles();
    EXPECT_NEAR(e.x, 70, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_EQ(cam.playerpos.get(), &top.transform());
    EXPECT_EQ(cam.tr.get(), &cam.transform());
    EXPECT_FALSE(cam.targetpos);
    EXPECT_FLOAT_EQ(cam.wantedHeight, 3.2f);

    // Runs well past 5.5 s, when the height checks begin, to show that they change nothing without
    // an opponent.
    world.advance(10.0);
    EXPECT_FLOAT_EQ(cam.wantedHeight, 3.2f) << "no opponent in view: the height stays";
    EXPECT_FLOAT_EQ(cam.rdistance, 0);
}

TEST_F(ArcadeCamera, ClimbsWithTheDistanceMeasuredAtThePreviousCheck) {
    struct Case {
        float distance, targetY;
        int heightLimit;
        float first, second;  // wanted height after the first and the second check
    } cases[] = {
        {6, 0, 3, 3, 8},        // 2 at the first check, lifted to the limit
        {6, 1.5f, 3, 3.5f, 9.5f},
        {0.5f, 0, 3, 3, 3},     // close in: never below the limit
        {6, 0, 6, 6, 8},        // an attack raised the limit
        {1, 0, 6, 6, 6},
        {30, 0, 3, 3, 20},      // never above 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " limit " << c.heightLimit);
        // Clears the previous row's objects, so a lookup by name can't find an old top.
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        auto& top = player({0, c.targetY, 0});
        auto& opponent = build("Arcade AI", [&](engine::GameObject& o) {
            o.transform().setPosition({c.distance, c.targetY, 0});
        });
        game::SmoothFollowArcade& cam = camera();
        cam.target = &top.transform();
        world.frame(1.0 / 60);
        cam.targetpos = &opponent.transform();
        // Has to follow the first frame, because the camera's start puts the limit back to 3.
        StateManager::heightLimit = c.heightLimit;
        world.advance(5.5);  // the first check at 5.5 s
        // No distance has been measured before the first check, so height is 0 + 2 whatever the
        // row says.
        EXPECT_FLOAT_EQ(cam.height, 2);
        EXPECT_FLOAT_EQ(cam.wantedHeight, c.first);
        world.advance(0.14);
        EXPECT_FLOAT_EQ(cam.height, c.distance + 2);
        EXPECT_FLOAT_EQ(cam.wantedHeight, c.second);
    }
}

TEST_F(ArcadeCamera, FollowsBehindTheTargetAtTheWantedHeight) {
    auto& top = player({2, 0, 3});
    game::SmoothFollowArcade& cam = camera();
    cam.target = &top.transform();
    // Long enough to settle, yet short of the first height check, so the wanted height is still
    // the initial 3.2.
    world.advance(5.0);
    Vector3 at = cam.transform().position();
    EXPECT_NEAR(at.x, 2, 1e-2f);
    EXPECT_NEAR(at.y, 3.2f, 1e-2f);
    // The camera stays tilt, 1.8, behind the target along z.
    EXPECT_NEAR(at.z, 3 - 1.8f, 1e-2f);
    Vector3 e = cam.transform().eulerAngles();
    EXPECT_NEAR(e.x, 70, 1e-3f) << "the view does not turn";

    // A quarter second of frames covers well over half the way to a new spot.
    top.transform().setPosition({6, 0, 3});
    world.advance(0.25);
    float x = cam.transform().position().x;
    // Of the 4 units from x = 2 to 6, at least 2.5 must be covered, but the camera must not arrive
    // at once or overshoot.
    EXPECT_GT(x, 4.5f);
    EXPECT_LT(x, 6.0f);
}

TEST_F(ArcadeCamera, ATriggerVolumeTellsWhichOpponentToWatch) {
    auto& top = player({0, 0, 0});
    game::SmoothFollowArcade& cam = camera();
    cam.target = &top.transform();
    build("Watch zone", [&](engine::GameObject& o) {
        o.transform().setPosition({5, 0, 0});
        auto& zone = o.add<engine::SphereCollider>();
        zone.setRadius(1);
        zone.setTrigger(true);
        o.add<game::trgchangerarcade>().cam = &cam;
    });
    engine::Rigidbody& opponent = body("Arcade AI", {8, 0, 0});
    world.advance(0.5);
    EXPECT_FALSE(cam.targetpos);
    // Moves the opponent from outside the zone to its centre; the following 0.1 s lets physics
    // report the entry.
    opponent.setPosition({5, 0, 0});
    world.advance(0.1);
    ASSERT_TRUE(cam.targetpos);
    EXPECT_EQ(cam.targetpos.get(), &opponent.transform());
}

TEST_F(ArcadeCamera, InMultiplayerStadiumsTheInstancedTopIsFollowed) {
    world.addTemplate("PlayerPrefab", [](engine::World& w) -> engine::GameObject& { return w.create("PlayerPrefab"); });
    world.addScene("ArcadeMP3", [](engine::World& w) {
        // A decoy: it bears the name the camera looks for outside multiplayer, so following it
        // would be the wrong choice.
        w.create(game::kArcadePlayerTop);
        w.instantiate("PlayerPrefab")->transform().setPosition({4, 0, 4});
    });
    world.loadSceneNow("ArcadeMP3");
    game::SmoothFollowArcade& cam = camera(true);
    build("Watch zone", [&](engine::GameObject& o) {
        auto& zone = o.add<engine::SphereCollider>();
        zone.setTrigger(true);
        o.add<game::trgchangerarcade>();
    });
    world.frame(1.0 / 60);
    EXPECT_FALSE(cam.playerpos) << "not the stadium's own top";
    // The zone was given no camera here, so it must have found this one by itself.
    EXPECT_EQ(world.find("Watch zone")->getComponent<game::trgchangerarcade>()->cam.get(), &cam);
    // The instanced top is not picked up in the first frame but must be by now, as both target and
    // playerpos.
    world.advance(0.25);
    engine::GameObject* spawned = world.find("PlayerPrefab(Clone)");
    ASSERT_TRUE(cam.target);
    EXPECT_EQ(cam.target.get(), &spawned->transform());
    EXPECT_EQ(cam.playerpos.get(), &spawned->transform());
}

}  // namespace
