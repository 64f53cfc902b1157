/*
 * Tests the computer's top of an arcade run in three parts: the reward formula as plain numbers,
 * the life of the opponent from launch to removal, and the steering that pulls it toward the
 * player's top. The formula is called directly, while the other parts build bodies in a physics
 * world and step it with frame() or advance(). Spins are set by hand so that a timed check finds a
 * top stopped or still turning, and the tests look shortly before and after such a check is due.
 */
#include "game/battle/ai_arcade.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/score.h"
#include "game/modes/gpgs_ids.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using game::spinarcadeAI;
using game::StateManager;

// The rows fit these sums. Spin is 120 plus the hits, less score times multiplier (at most 150),
// then held between 1 and 160: 20 000 points and 20 hits give 140 - 85.41 = 54.59. Points are 200
// plus 1.85 a hit with the fraction dropped, so 10 hits give 218. Energy is 6, or 4 during an
// attack, plus 0.33 a hit. The spin cap comes last: 100 hits at 100 000 points give 220 - 150 =
// 70, not 160 - 150.
TEST(ArcadeOpponentReward, SpinPointsAndEnergyAtTheSamplePoints) {
    struct Case {
        float score;
        int32_t hits;
        bool attack;
        float multiplierBefore;
        float multiplier, torque;
        int32_t points;
        float energy;
        bool aimbots;
    } cases[] = {
        // Up to 5000 points the multiplier stays as it was.
        {4000, 0, false, 0, 0, 120, 200, 6, false},
        {4000, 0, true, 0, 0, 120, 200, 4, false},
        {5000, 0, false, 0, 0, 120, 200, 6, false},
        {4000, 0, false, 0.006f, 0.006f, 96, 200, 6, false},
        // Just above 5000 the reduction is about 30.
        {5001, 0, false, 0, 0.0059868182f, 90.0599f, 200, 6, false},
        {10000, 0, false, 0, 0.0048848128f, 71.1519f, 200, 6, false},
        {20000, 20, false, 0, 0.0042705722f, 54.5886f, 237, 12.6f, false},
        // The reduction reaches its cap of 150 near 37 100 points, the multiplier its floor near 46 000.
        {37100, 0, false, 0, 0.0040413357f, 1, 200, 6, false},
        {37100, 40, false, 0, 0.0040413357f, 10.0664f, 274, 19.2f, false},
        {46100, 40, false, 0, 0.004f, 10, 274, 19.2f, false},
        {100000, 100, false, 0, 0.004f, 70, 370, 25, false},
        // Caps: spin 160, points 370, energy 25 (22 while an attack runs).
        {4000, 100, false, 0, 0, 160, 370, 25, false},
        {4000, 100, true, 0, 0, 160, 370, 22, false},
        {4000, 60, true, 0, 0, 160, 311, 22, false},
        {4000, 10, true, 0, 0, 130, 218, 7.3f, false},
        // The achievement wants 25 hits of 5.
        {4000, 120, false, 0, 0, 160, 370, 25, false},
        {4000, 125, false, 0, 0, 160, 370, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " hits " << c.hits << (c.attack ? " attack" : ""));
        // Up to 5000 points the multiplier passed in still takes its share: 0.006 at 4000 points
        // takes off 24 and leaves 96 of the 120.
        spinarcadeAI::Reward r = spinarcadeAI::reward(c.score, c.hits, c.attack, c.multiplierBefore);
        EXPECT_NEAR(r.scoreMultiplier, c.multiplier, 1e-8f);
        EXPECT_NEAR(r.torque, c.torque, 2e-3f);
        EXPECT_EQ(r.points, c.points);
        EXPECT_NEAR(r.energy, c.energy, 1e-4f);
        EXPECT_EQ(r.aimbots, c.aimbots);
    }
}

class ArcadeOpponent : public game::testing::ArcadeWorld {
protected:
    // The launch comes with the next frame, so a test can still set fields such as spinAdd on the
    // returned opponent.
    spinarcadeAI& opponent(engine::Vector3 at) {
        spinarcadeAI* ai = nullptr;
        engine::Rigidbody& rb = body("Arcade AI", at);
        rb.setMaxAngularVelocity(7);  // the opponent sets its own
        world.build([&] { ai = &rb.gameObject().add<spinarcadeAI>(); });
        return *ai;
    }
};

TEST_F(ArcadeOpponent, LaunchesItselfWithADrawnTorqueOnCreation) {
    engine::Rigidbody& player = body(game::kArcadePlayerTop, {3, 0, 0});
    counter(false);
    // The launch torque is drawn, so twenty opponents are tried, each removed before the next is
    // made.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        spinarcadeAI& ai = opponent({-3, 0, float(i)});
        world.frame(0.034);  // start and one physics step
        EXPECT_EQ(ai.spinspeed, spinarcadeAI::kLaunchTable);
        // spinvelocity is a table entry plus 10 to 99. The test does not know which entry was
        // drawn, so a match with one of them will do.
        bool fromTable = false;
        for (float t : spinarcadeAI::kLaunchTable)
            fromTable |= ai.spinvelocity >= int32_t(t) + 10 && ai.spinvelocity <= int32_t(t) + 99;
        EXPECT_TRUE(fromTable) << ai.spinvelocity;
        EXPECT_EQ(ai.body->maxAngularVelocity(), 330.0f);
        // With an inertia of 1, a torque applied for one step of 0.033 s gives a spin of torque
        // times 0.033; a second step would double it.
        EXPECT_NEAR(ai.body->angularVelocity().y, float(ai.spinvelocity) * 0.033f, 0.05f);
        EXPECT_EQ(ai.player.get(), &player);
        ASSERT_TRUE(ai.score);
        EXPECT_EQ(&ai.score->gameObject(), world.find("Score"));
        world.destroyImmediate(ai.gameObject());
    }
}

TEST_F(ArcadeOpponent, SpunDownItRewardsThePlayerAndIsRemovedSixSecondsLater) {
    signIn();
    engine::Rigidbody& player = body(game::kArcadePlayerTop, {3, 0, 0});
    game::score& s = counter(false);
    world.frame(1.0 / 60);
    s.cancelInvoke("cscore");  // only the reward counts here
    s.UpdateScore(3999);       // 3999.2 points: no reduction of the spin reward
    StateManager::specialEnergy = 10;
    spinarcadeAI& ai = opponent({-3, 0, 0});
    // 125 hits go past the caps, so the reward is 370 points, 25 energy and spin 160, and it is
    // also the count that earns the achievement.
    ai.spinAdd = 125;
    world.advance(0.5);
    ai.body->setAngularVelocity({0, 0, 0});  // knocked to rest
    // The player starts from zero spin, so what it has after the check is the reward alone.
    player.setAngularVelocity({0, 0, 0});
    // The Ref turns false once the object is destroyed, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> aiObject(&ai.gameObject());

    world.advance(0.6);  // the check at 1 s finds it stopped
    EXPECT_FALSE(ai.isInvoking("mfunc"));
    EXPECT_EQ(ai.state, 0);
    EXPECT_FLOAT_EQ(s.score_, 3999.2f + 370);
    EXPECT_FLOAT_EQ(StateManager::specialEnergy, 10 + 25);
    EXPECT_NEAR(player.angularVelocity().y, 160 * 0.033f, 1e-3f) << "spin reward 160 for one step";
    auto ids = unlocks();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string(game::GPGSIds::achievement_who_needs_aimbots)), 1);

    // Removal is due 6 s after the check at 1 s: 1.1 + 5.8 = 6.9 s is just before it and 7.2 s
    // just after.
    world.advance(5.8);
    EXPECT_TRUE(aiObject);
    world.advance(0.3);
    EXPECT_FALSE(aiObject);
    EXPECT_FLOAT_EQ(s.score_, 3999.2f + 370) << "rewarded once";
}

TEST_F(ArcadeOpponent, FindsTheInstancedPlayerTopInMultiplayerStadiums) {
    world.addTemplate("PlayerPrefab", [](engine::World& w) -> engine::GameObject& {
        auto& o = w.create("PlayerPrefab");
        o.add<engine::Rigidbody>().setUseGravity(false);
        return o;
    });
    world.addScene("ArcadeMP1", [](engine::World& w) {
        w.instantiate("PlayerPrefab");
        // A body with the usual player name is present as well, so the test shows that the
        // instanced top is chosen over it in this scene.
        w.create(game::kArcadePlayerTop).add<engine::Rigidbody>();
    });
    world.loadSceneNow("ArcadeMP1");
    spinarcadeAI& ai = opponent({-3, 0, 0});
    world.frame(1.0 / 60);
    ASSERT_TRUE(ai.player);
    EXPECT_EQ(ai.player->gameObject().name, "PlayerPrefab(Clone)");
}

class ArcadeSteering : public game::testing::ArcadeWorld {
protected:
    // A computer top with its steering child, and the player's top at `playerAt`.
    game::AIforcearcade& steered(engine::Vector3 playerAt) {
        player = &body(game::kArcadePlayerTop, playerAt);
        // Both tops get plenty of spin so that the check at 1 s takes neither for stopped; a test
        // that wants one at rest sets its spin to zero afterwards.
        player->setAngularVelocity({0, 100, 0});
        engine::Rigidbody& rb = body("Arcade AI", {0, 0, 0});
        rb.setAngularVelocity({0, 100, 0});
        ai = &rb;
        game::AIforcearcade* steer = nullptr;
        world.build([&] {
            auto& child = world.create("steer", &rb.gameObject());
            steer = &rb.gameObject().add<game::AIforcearcade>();
            steer->rigi = &rb;
            steer->tr = &child.transform();
        });
        return *steer;
    }
    engine::Rigidbody* player = nullptr;
    engine::Rigidbody* ai = nullptr;
};

TEST_F(ArcadeSteering, PullsTowardThePlayerFromTheFirstPhysicsStep) {
    game::AIforcearcade& steer = steered({0, 0, 5});
    world.frame(0.034);
    ASSERT_TRUE(steer.target);
    EXPECT_EQ(&steer.target->gameObject(), &player->gameObject());
    EXPECT_EQ(steer.tgrigi.get(), player);
    engine::Vector3 v = ai->velocity();
    // A force of 11 over one step of 0.033 s, divided by the mass. The player lies straight ahead
    // on z, so x has to stay at zero.
    EXPECT_NEAR(v.z, 11 * 0.033f / ai->mass(), 1e-4f);
    EXPECT_NEAR(v.x, 0, 1e-5f);
    EXPECT_EQ(steer.state, 0);
    world.advance(5.5);
    EXPECT_EQ(steer.state, 1) << "set after 5.5 s, though the pursuit never waited for it";
}

TEST_F(ArcadeSteering, AStoppedComputerTopIsCountedOnceAndSteersNoMore) {
    store.setInt(game::keys::kStopped, 4);
    game::AIforcearcade& steer = steered({0, 0, 5});
    ai->setAngularVelocity({0, 0, 0});
    world.advance(0.95);
    EXPECT_EQ(store.getInt(game::keys::kStopped), 4) << "the first check comes after 1 s";
    world.advance(0.1);
    EXPECT_EQ(store.getInt(game::keys::kStopped), 5);
    for (const char* op : {"check", "random", "attack", "evade"}) EXPECT_FALSE(steer.isInvoking(op)) << op;
    EXPECT_FALSE(steer.tr->gameObject().activeSelf());
    // Three more seconds leave time for further checks, which would raise the counter again if
    // they were still scheduled.
    world.advance(3.0);
    EXPECT_EQ(store.getInt(game::keys::kStopped), 5);
    // This removes the speed gained from the pull before the stop, so a later push would show as a
    // velocity other than zero.
    ai->setVelocity({0, 0, 0});
    world.advance(0.5);
    EXPECT_EQ(ai->velocity(), engine::Vector3(0, 0, 0)) << "no pursuit, no pushes";
}

TEST_F(ArcadeSteering, WhenThePlayerStopsThePursuitEndsButThePushesGoOn) {
    game::AIforcearcade& steer = steered({0, 0, 5});
    player->setAngularVelocity({0, 0, 0});
    world.advance(1.05);
    EXPECT_FALSE(steer.tr->gameObject().activeSelf());
    EXPECT_TRUE(steer.isInvoking("check"));
    for (const char* op : {"random", "attack", "evade"}) EXPECT_TRUE(steer.isInvoking(op)) << op;
    // One step from rest is enough to reveal a pull, since it would leave a speed of 11 * 0.033 /
    // mass.
    ai->setVelocity({0, 0, 0});
    world.frame(0.034);
    EXPECT_EQ(ai->velocity(), engine::Vector3(0, 0, 0)) << "no pull between the pushes";
    world.advance(4.0);
    EXPECT_GT(ai->velocity().magnitude(), 0.1f) << "lunges, jumps back and random pushes";
}

}  // namespace
