// The start, the end and the opponent stream of an arcade run.
#include "game/modes/arcade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/battle/ai_arcade.h"
#include "game/battle/score.h"
#include "game/state/state_manager.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using game::StateManager;

// Pairs a player's top with a hidden results object. The tests step time and then call
// expectEnded(), which compares the whole end state at once.
class ArcadeEnd : public game::testing::ArcadeWorld {
protected:
    game::ArcadeTop& playerTop(float spin) {
        engine::Rigidbody& rb = body(game::kArcadePlayerTop, {0, 0, 0});
        rb.setAngularVelocity({0, spin, 0});
        results = &build("Results", [](engine::GameObject& o) { o.setActive(false); });
        game::ArcadeTop* top = nullptr;
        world.build([&] {
            top = &rb.gameObject().add<game::ArcadeTop>();
            top->finished = results;
        });
        // playing is static and outlives a test, so it is set here instead of being left at
        // whatever an earlier test made it.
        StateManager::playing = true;
        return *top;
    }

    // The fixed step shrinks with the time scale, 0.033 * 0.2 = 0.0066, so the slow motion keeps
    // the same number of physics steps per real second.
    void expectEnded(bool ended) {
        EXPECT_EQ(results->activeSelf(), ended);
        EXPECT_EQ(StateManager::playing, !ended);
        EXPECT_FLOAT_EQ(world.time().timeScale, ended ? 0.2f : 1.0f);
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, ended ? 0.0066f : 0.033f);
    }

    engine::GameObject* results = nullptr;
};

TEST_F(ArcadeEnd, ASlowTopCannotEndTheRunInItsFirstFivePointOneSeconds) {
    game::score& s = counter(false);
    game::ArcadeTop& top = playerTop(5);  // |w|^2 = 25, below 50
    // Checks have already run by 5.05 s and seen this slow top, yet none of them may end the run
    // this early.
    world.advance(5.05);
    EXPECT_EQ(top.state, 0);
    expectEnded(false);
    EXPECT_EQ(top.score.get(), &s) << "found on \"Score\"";
    world.advance(0.2);  // the check at 5.2 s
    expectEnded(true);
    EXPECT_EQ(top.state, 0);
    EXPECT_TRUE(s.end) << "the points stop with the run";
}

TEST_F(ArcadeEnd, ASpinningTopPlaysOn) {
    game::ArcadeTop& top = playerTop(8);  // |w|^2 = 64
    // 64 is above the limit of 50, so the state moves on to 1 after the first seconds, while for
    // the slow top it stays at 0.
    world.advance(10.0);
    EXPECT_EQ(top.state, 1);
    expectEnded(false);
}

TEST_F(ArcadeEnd, FallingOutEndsTheRunAtAnyTimeAndRepeatsWithoutFurtherEffect) {
    game::ArcadeTop& top = playerTop(20);
    world.advance(1.05);
    // The fall is noticed by the repeating check and not at the moment of the move: 1.15 s is
    // before the check at 1.2 s and 1.25 s after it.
    top.rigi->setPosition({0, -101, 0});
    world.advance(0.1);
    expectEnded(false);
    world.advance(0.1);  // the check at 1.2 s
    expectEnded(true);

    world.time().timeScale = 1;  // a results button restoring normal time
    world.time().fixedDeltaTime = 0.033f;
    // The check goes on after the end and applies the slow motion again, so the values restored
    // above do not last.
    world.advance(0.25);
    expectEnded(true);
    EXPECT_TRUE(top.isInvoking("check"));
}

TEST_F(ArcadeEnd, WithoutAScoreObjectTheEndStillWorks) {
    // counter() is not called, so there is no "Score" to find, and the check that ends the run has
    // to manage without it.
    game::ArcadeTop& top = playerTop(0);
    world.advance(5.3);
    EXPECT_FALSE(top.score);
    expectEnded(true);
}

class ArcadeStart : public game::testing::ArcadeWorld {
protected:
    // player may be null, and then the component has to look the top up itself. The launcher is
    // kinematic from the start, so a test can tell when the countdown frees it.
    game::aftercdarcade& start(engine::Rigidbody* player) {
        build("Launcher", [&](engine::GameObject& o) {
            o.transform().setPosition({0, 0, -3});
            o.add<engine::BoxCollider>();
            launcher = &o.add<engine::Rigidbody>();
            launcher->setKinematic(true);
            launcher->setUseGravity(false);
        });
        game::aftercdarcade* cd = nullptr;
        build("aftercdarcade", [&](engine::GameObject& o) {
            cd = &o.add<game::aftercdarcade>();
            cd->launcher = launcher;
            cd->bey1 = player;
        });
        return *cd;
    }
    engine::Rigidbody* launcher = nullptr;
};

TEST_F(ArcadeStart, PlayerWaitsAsleepTheLauncherIsFreedAtTwoAndAHalfAndNoTopIsLaunched) {
    engine::Rigidbody& player = body(game::kArcadePlayerTop, {0, 0, 0});
    start(&player);
    world.frame(1.0 / 60);
    EXPECT_TRUE(player.isSleeping());
    // With the first frame counted, this is 2.42 s, before the release at 2.5 s; the next step
    // reaches 2.57 s.
    world.advance(2.4);
    EXPECT_TRUE(launcher->isKinematic());
    world.advance(0.15);
    EXPECT_FALSE(launcher->isKinematic());
    world.advance(2.35);  // 4.9 s
    EXPECT_NE(world.find("aftercdarcade"), nullptr);
    world.advance(0.2);
    // Inactive objects are searched too, so one that was merely switched off would not pass as
    // removed.
    EXPECT_EQ(world.findIncludingInactive("aftercdarcade"), nullptr);
    EXPECT_EQ(player.angularVelocity(), engine::Vector3(0, 0, 0));
}

TEST_F(ArcadeStart, InMultiplayerStadiumsThePlayerTopIsLookedUpFirst) {
    world.addTemplate("PlayerPrefab", [](engine::World& w) -> engine::GameObject& {
        auto& o = w.create("PlayerPrefab");
        o.add<engine::CylinderCollider>();
        o.add<engine::Rigidbody>().setUseGravity(false);
        return o;
    });
    world.addScene("ArcadeMP2", [](engine::World&) {});
    world.loadSceneNow("ArcadeMP2");
    game::aftercdarcade& cd = start(nullptr);
    // This frame runs before the top exists, so a single look-up at the start would miss it; the
    // search has to be repeated.
    world.frame(1.0 / 60);
    engine::GameObject* spawned = world.instantiate("PlayerPrefab");  // the network spawn
    auto* player = spawned->getComponent<engine::Rigidbody>();
    world.advance(0.25);
    EXPECT_EQ(cd.bey1.get(), player);
    EXPECT_TRUE(player->isSleeping());
    world.advance(2.4);  // 2.65 s
    EXPECT_TRUE(launcher->isKinematic()) << "the countdown starts after the look-up";
    world.advance(0.1);
    EXPECT_FALSE(launcher->isKinematic());
}

// Remembers when each launched top appeared.
struct Arrival : engine::Behaviour {
    // The tops are made from templates, so a test cannot hand each one a pointer. They share this
    // one, and null means that nobody is recording.
    static inline std::vector<double>* times = nullptr;
    void awake() override {
        if (times) times->push_back(world().time().time);
    }
};

class ArcadeStream : public game::testing::ArcadeWorld {
protected:
    ArcadeStream() {
        Arrival::times = &arrivals;
        // The factory runs later, when a top is launched, so it captures its own copy of name, a
        // pointer to a string literal that stays valid.
        for (const char* name : {"Arcade top A", "Arcade top B"})
            world.addTemplate(name, [name](engine::World& w) -> engine::GameObject& {
                auto& o = w.create(name);
                o.add<engine::CylinderCollider>();
                o.add<engine::Rigidbody>().setUseGravity(false);
                o.add<Arrival>();
                return o;
            });
    }
    // arrivals dies with the fixture, and the static pointer would otherwise dangle into the next
    // test.
    ~ArcadeStream() override { Arrival::times = nullptr; }

    game::ArcadeTopLauncher& launcher() {
        game::ArcadeTopLauncher* l = nullptr;
        build("Top launcher", [&](engine::GameObject& o) {
            o.transform().setPosition({0, 1, -4});
            o.transform().setEulerAngles({0, 90, 0});  // launching toward +x
            l = &o.add<game::ArcadeTopLauncher>();
            l->tops = {{"Arcade top A"}, {"Arcade top B"}};
        });
        return *l;
    }

    std::vector<double> arrivals;
};

TEST_F(ArcadeStream, FirstTopAfterFiveSecondsFromTheLaunchPointAtFiveMetresPerSecond) {
    launcher();
    world.advance(4.95);
    EXPECT_TRUE(arrivals.empty());
    world.advance(0.1);
    ASSERT_EQ(arrivals.size(), 1u);
    std::vector<engine::GameObject*> tops;
    // Which of the two templates comes first is not fixed, so both names are accepted.
    for (engine::GameObject* o : world.allObjects())
        if (o->name == "Arcade top A(Clone)" || o->name == "Arcade top B(Clone)") tops.push_back(o);
    ASSERT_EQ(tops.size(), 1u);
    engine::Vector3 at = tops[0]->transform().position();
    // The top has flown since arrivals[0], so its x is 5 times the time passed; the slack of 0.1 m
    // is 0.02 s of flight.
    EXPECT_NEAR(at.x, 5 * (world.time().time - arrivals[0]), 0.1f) << "on its way from the launch point";
    EXPECT_NEAR(at.y, 1, 1e-3f);
    EXPECT_NEAR(at.z, -4, 1e-3f);
    engine::Vector3 v = tops[0]->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 5, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
}

TEST_F(ArcadeStream, TheIntervalOnlyChangesAfterALaunchAndThenStaysWithinSixAndAHalfToThirteen) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // The world is reused for each seed. A launcher left from the seed before would go on
        // adding its own arrivals and spoil the gaps.
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        arrivals.clear();
        world.random().setSeed(seed);
        launcher();
        double begun = world.time().time;
        world.advance(200.0, 1.0 / 30);
        // After the first top at 5 s, gaps of even 13 s fit 15 times into the remaining 195 s, so
        // 15 tops are reached whatever is drawn.
        ASSERT_GE(arrivals.size(), 15u);
        EXPECT_NEAR(arrivals[0] - begun, 5.0, 0.05);
        bool changed = false;
        std::set<std::string> names;
        for (size_t i = 1; i < arrivals.size(); ++i) {
            double gap = arrivals[i] - arrivals[i - 1];
            // The slack of 0.05 s is wider than one frame of 1/30 s, by which a launch can come
            // late. Gaps of 5 s may repeat at first, but not once another interval has appeared.
            bool five = std::abs(gap - 5.0) < 0.05;
            EXPECT_TRUE(five || (gap > 6.5 - 0.05 && gap < 13.0 + 0.05)) << gap;
            if (changed) {
                EXPECT_FALSE(five) << "the first interval never comes back";
            }
            changed |= !five;
        }
        for (engine::GameObject* o : world.allObjects()) names.insert(o->name);
        EXPECT_TRUE(names.count("Arcade top A(Clone)") && names.count("Arcade top B(Clone)"));
    }
}

}  // namespace
