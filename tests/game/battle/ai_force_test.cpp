#include "game/battle/ai_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/physics.h"
#include "game/battle/spin.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::Vector3;

// Keeps its body spinning at w, set every frame before the timed operations look at it.
struct HoldSpin : engine::Component {
    Vector3 w;
    void update() override { getComponent<engine::Rigidbody>()->setAngularVelocity(w); }
};

class Opponent : public game::testing::StoreWorld {
protected:
    Opponent() { world.addModule(std::make_shared<engine::PhysicsWorld>()); }

    // Two free tops far apart (nothing but the steering moves them); the computer top is built
    // as the arenas do it, with the steering object as its child.
    void build(Vector3 playerSpin, Vector3 opponentSpin, bool opponentFlagged = true) {
        player = &top("PlayerTop", {0, 0, 100}, playerSpin);
        opponent = &top("AITop", {3, 0, 0}, opponentSpin);
        opponentSpinBehaviour = opponent->gameObject().getComponent<game::spin>();
        opponentSpinBehaviour->AI = opponentFlagged;
        StoreWorld::build("AITop steering", [&](engine::GameObject& o) {
            o.transform().setParent(&opponent->transform(), false);
            ai = &o.add<game::AIforce>();
            ai->rigi = opponent;
            ai->target = &player->transform();
            ai->tr = &o.transform();
            ai->tgrigi = player;
        });
    }
    engine::Rigidbody& top(const char* name, Vector3 at, Vector3 w) {
        engine::Rigidbody* rb = nullptr;
        StoreWorld::build(name, [&](engine::GameObject& o) {
            o.transform().setPosition(at);
            o.add<engine::SphereCollider>();
            rb = &o.add<engine::Rigidbody>();
            rb->setUseGravity(false);
            rb->setAngularDrag(0);
            o.add<game::spin>();
            o.add<HoldSpin>().w = w;
        });
        return *rb;
    }
    void setSpin(engine::Rigidbody& rb, Vector3 w) { rb.gameObject().getComponent<HoldSpin>()->w = w; }
    int stopped() { return store.getInt(game::keys::kStopped); }
    void step() { world.frame(double(world.time().fixedDeltaTime)); }
    // The force behind the velocity change of the next fixed step.
    Vector3 forceOfOneStep() {
        Vector3 before = opponent->velocity();
        step();
        return (opponent->velocity() - before) * (opponent->mass() / world.time().fixedDeltaTime);
    }

    engine::Rigidbody* player = nullptr;
    engine::Rigidbody* opponent = nullptr;
    game::spin* opponentSpinBehaviour = nullptr;
    game::AIforce* ai = nullptr;
};

const Vector3 kSpinning{0, 50, 0};

TEST_F(Opponent, WaitsFiveAndAHalfSecondsThenHuntsAndChecksFromSixEverySevenTenths) {
    build(kSpinning, kSpinning);
    world.advance(5.45);
    EXPECT_EQ(ai->state, 0);
    EXPECT_EQ(opponent->velocity(), Vector3::zero()) << "no push before 5.5 s";
    world.advance(0.1);
    EXPECT_EQ(ai->state, 1);
    EXPECT_GT(opponent->velocity().magnitude(), 0.0f);

    // The opponent stops just after the check at 6.0 s; the next check, at 6.7 s, sees it.
    world.advance(0.8);  // 6.35 s
    EXPECT_EQ(stopped(), 0);
    setSpin(*opponent, Vector3::zero());
    world.advance(0.3);  // 6.65 s
    EXPECT_EQ(stopped(), 0);
    world.advance(0.1);
    EXPECT_EQ(stopped(), 1);
}

TEST_F(Opponent, AnOpponentAtRestCountsOneStopAndThenDoesNothingMore) {
    store.setInt(game::keys::kStopped, 7);
    build(kSpinning, Vector3::zero());
    world.advance(5.95);
    EXPECT_EQ(stopped(), 7);
    world.advance(0.1);
    EXPECT_EQ(stopped(), 8);
    EXPECT_FALSE(ai->enabled());
    for (const char* op : {"check", "random", "attack", "evade"}) EXPECT_FALSE(ai->isInvoking(op)) << op;
    Vector3 coasting = opponent->velocity();
    world.advance(10);
    EXPECT_EQ(stopped(), 8);
    EXPECT_NEAR(Vector3::distance(opponent->velocity(), coasting), 0.0f, 1e-5f) << "no force of any kind";
}

TEST_F(Opponent, WhenThePlayersTopStopsThePursuitEndsButThePushesGoOn) {
    build(Vector3::zero(), kSpinning);
    world.advance(6.05);
    EXPECT_FALSE(ai->enabled());
    EXPECT_EQ(stopped(), 0) << "only the opponent's own stop counts";
    for (const char* op : {"check", "random", "attack", "evade"}) EXPECT_TRUE(ai->isInvoking(op)) << op;
    // Pursuing, the velocity would change on every physics step; pushing only, now and then.
    int steps = 0, changes = 0;
    Vector3 last = opponent->velocity();
    for (; steps < 180; ++steps) {
        step();
        if (Vector3::distance(opponent->velocity(), last) > 1e-6f) ++changes;
        last = opponent->velocity();
    }
    EXPECT_GE(changes, 2) << "lunges, jumps back and random pushes continue";
    EXPECT_LE(changes, 20);
}

TEST_F(Opponent, PushesHaveTheirGivenStrengths) {
    build(kSpinning, kSpinning);
    world.advance(1);
    ai->state = 1;  // hunt early, to see the pull on its own
    Vector3 pull = forceOfOneStep();
    Vector3 toPlayer = (player->position() - opponent->position()).normalized();
    EXPECT_NEAR(pull.magnitude(), 11, 1e-3f);
    EXPECT_NEAR(Vector3::angle(pull, toPlayer), 0, 0.1f);
    ai->state = 0;
    step();

    // The steering object turns with its spinning top between physics steps, so the timed pushes
    // go along wherever its forward axis points at that moment.
    Vector3 forward = ai->tr->forward();
    ai->evade();
    Vector3 back = forceOfOneStep();
    EXPECT_NEAR(Vector3::distance(back, forward * -50), 0, 1e-3f);

    for (int i = 0; i < 40; ++i) {
        forward = ai->tr->forward();
        ai->attack();
        Vector3 lunge = forceOfOneStep();
        EXPECT_NEAR(Vector3::angle(lunge, forward), 0, 0.1f);
        EXPECT_GE(lunge.magnitude(), 40 - 1e-3f);
        EXPECT_LE(lunge.magnitude(), 59 + 1e-3f);

        ai->random();
        Vector3 shove = forceOfOneStep();
        EXPECT_NEAR(shove.y, 0, 1e-4f);
        // (X, 0, Z) * R with X, Z in -3..2 and R in 40..59.
        bool fits = false;
        for (int r = 40; r <= 59 && !fits; ++r) {
            float x = shove.x / float(r), z = shove.z / float(r);
            fits = std::fabs(x - std::round(x)) < 1e-3f && std::fabs(z - std::round(z)) < 1e-3f &&
                   std::round(x) >= -3 && std::round(x) <= 2 && std::round(z) >= -3 && std::round(z) <= 2;
        }
        EXPECT_TRUE(fits) << shove.x << ", " << shove.z;
    }
}

TEST_F(Opponent, TheSteeredTopNeverTakesThePlayersTiltOrTouch) {
    for (int touch : {0, 2}) {
        SCOPED_TRACE(touch);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        store.setInt(game::keys::kTouchControl, touch);
        build(kSpinning, kSpinning, /*opponentFlagged=*/false);
        step();
        EXPECT_FALSE(opponentSpinBehaviour->isInvoking("accel"));
        EXPECT_FALSE(opponentSpinBehaviour->isInvoking("touch"));
        EXPECT_TRUE(player->gameObject().getComponent<game::spin>()->isInvoking(touch ? "touch" : "accel"));
    }
}

}  // namespace
