/*
 * Plays the launch countdown on a physics world with four tops and a launcher, once against one
 * opponent and once against three. The countdown object puts the tops in play to sleep, frees the
 * launcher at 2.5 seconds, spins the computer's tops at 5 seconds and then removes itself. The
 * test moves time to just before and just after each mark and reads the bodies there.
 */
#include "game/modes/aftercd.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/physics.h"
#include "game/battle/spin.h"
#include "tests/game/state/store_fixture.h"

namespace {

class AftercdCountdown : public game::testing::StoreWorld {
protected:
    AftercdCountdown() { world.addModule(std::make_shared<engine::PhysicsWorld>()); }

    engine::Rigidbody& top(const char* name, bool ai, engine::Vector3 at) {
        engine::Rigidbody* body = nullptr;
        build(name, [&](engine::GameObject& o) {
            o.transform().setPosition(at);
            o.add<engine::CylinderCollider>();
            body = &o.add<engine::Rigidbody>();
            // Without gravity a top stays where it was put, so any spin seen later comes from the
            // countdown.
            body->setUseGravity(false);
            o.add<game::spin>().AI = ai;
        });
        return *body;
    }

    // The stadium's start object wired as the scene does it.
    game::aftercd& start(bool twoplayer) {
        auto& player = top("Player", false, {0, 0, 0});
        auto& ai1 = top("AI1", true, {3, 0, 0});
        auto& ai2 = top("AI2", true, {-3, 0, 0});
        auto& ai3 = top("AI3", true, {0, 0, 3});
        // Index 0 is the player and 1 to 3 are the computer's tops, the order that spinOf and the
        // checks rely on. Each round replaces the pointers of the last one.
        bodies = {&player, &ai1, &ai2, &ai3};
        build("Launcher", [&](engine::GameObject& o) {
            o.transform().setPosition({0, 0, -3});
            o.add<engine::BoxCollider>();
            launcher = &o.add<engine::Rigidbody>();
            // Kinematic means held in place. Clearing the flag is the release the test waits for.
            launcher->setKinematic(true);
        });
        game::aftercd* cd = nullptr;
        build("aftercd", [&](engine::GameObject& o) {
            cd = &o.add<game::aftercd>();
            cd->twoplayer = twoplayer;
            cd->launcher = launcher;
            cd->bey1 = &player;
            cd->bey2 = &ai1;
            cd->bey3 = &ai2;
            cd->bey4 = &ai3;
            cd->bey11 = player.getComponent<game::spin>();
            cd->bey21 = ai1.getComponent<game::spin>();
            cd->bey31 = ai2.getComponent<game::spin>();
            cd->bey41 = ai3.getComponent<game::spin>();
        });
        return *cd;
    }

    float spinOf(int i) { return bodies[size_t(i)]->angularVelocity().y; }

    std::vector<engine::Rigidbody*> bodies;
    engine::Rigidbody* launcher = nullptr;
};

}  // namespace

TEST_F(AftercdCountdown, ReleasesTheLauncherAtTwoAndAHalfAndLaunchesTheComputerTopsAtFive) {
    for (bool twoplayer : {false, true}) {
        SCOPED_TRACE(twoplayer ? "one opponent" : "three opponents");
        // Clears the previous round, so lookups by name cannot find its objects.
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        start(twoplayer);
        world.frame(1.0 / 60);
        EXPECT_TRUE(bodies[0]->isSleeping());
        EXPECT_TRUE(bodies[1]->isSleeping());
        EXPECT_EQ(bodies[2]->isSleeping(), !twoplayer);
        EXPECT_EQ(bodies[3]->isSleeping(), !twoplayer);

        // With the first frame the clock reads about 2.42 here, 2.57 after the next step, then
        // 4.92 and 5.12, on either side of both marks.
        world.advance(2.4);
        EXPECT_TRUE(launcher->isKinematic());
        world.advance(0.15);
        EXPECT_FALSE(launcher->isKinematic());

        world.advance(2.35);  // 4.9 s
        for (int i = 0; i < 4; ++i) EXPECT_EQ(spinOf(i), 0.0f) << i;
        EXPECT_NE(world.find("aftercd"), nullptr);
        world.advance(0.2);
        EXPECT_EQ(spinOf(0), 0.0f) << "the player launches the own top";
        EXPECT_GT(spinOf(1), 1.0f);
        EXPECT_EQ(spinOf(2) > 1.0f, !twoplayer);
        EXPECT_EQ(spinOf(3) > 1.0f, !twoplayer);
        // Looks among inactive objects too, so the countdown must be destroyed and not merely
        // switched off.
        EXPECT_EQ(world.findIncludingInactive("aftercd"), nullptr);
    }
}
