/*
 * Checks the hurricane from the formula outwards. The force is first compared with hand-worked
 * numbers as a plain function of distance. A weightless world with one top and two opponents then
 * shows that each physics step applies that force, turns the bodies and drains StateManager's
 * energy. Last, the arena tests follow the whole attack: armed by the full bar, called up by a
 * tap, ended at an energy of 5, and removed after a delay.
 */
#include "game/parts/attacks/attack4.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/parts/attacks/hurricane.h"
#include "tests/game/attacks/arena_fixture.h"

namespace {

using engine::Vector3;
using game::Hurricane;
using game::StateManager;

TEST(HurricaneForce, ActsWithinRangeTenMeasuredAlongBothAxesAndNotBeyond) {
    // The delta points from the opponent to the hurricane. An empty result from forceOn means out
    // of range, which is different from a force of zero.
    struct Case {
        Vector3 delta;
        bool acts;
    } cases[] = {
        {{3, 0, 4}, true},       // 3 + 0.1 + 4 = 7.1
        {{-3, 0, -4}, true},
        {{6, 0, 5}, false},      // 11.1
        {{4.9f, 0, 5.0f}, true}, // 10.0: the range itself still counts
        {{5.0f, 0, 5.0f}, false},
        {{0, 30, 0}, true},      // height does not count
        {{9.95f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << ", " << c.delta.z);
        EXPECT_EQ(Hurricane::forceOn(c.delta, Vector3::up(), {5, 5, 1}, 10).has_value(), c.acts);
    }
}

TEST(HurricaneForce, SwirlsPullsInAndLifts) {
    // At (3, 0, 4): d = 7.1, v = (3, 0, 4), up x v = (4, 0, -3).
    const Vector3 f = *Hurricane::forceOn({3, 0, 4}, Vector3::up(), {5, 5, 1}, 10);
    // Pull and swirl carry the full offset v and so are divided by d squared, while the lift is
    // divided by d alone. With 50.41 for d squared the force is about (0.377, 0.704, 0.337).
    const float d2 = 7.1f * 7.1f;
    EXPECT_NEAR(f.x, (4 * 1 + 3 * 5) / d2, 1e-5f);
    EXPECT_NEAR(f.y, 5 / 7.1f, 1e-5f);
    EXPECT_NEAR(f.z, (-3 * 1 + 4 * 5) / d2, 1e-5f);
    // Close in, the divisors are held at 1: no force grows without bound.
    const Vector3 g = *Hurricane::forceOn({0.2f, 0, 0.1f}, Vector3::up(), {5, 5, 1}, 10);
    // Here d is 0.2 + 0.1 + 0.1 = 0.4. Undamped, the lift would be 5 / 0.4 = 12.5; with the
    // divisor held at 1 it stays 5, and the sideways part is 0.2 * 5 + 0.1 * 1 = 1.1.
    EXPECT_NEAR(g.y, 5.0f, 1e-5f);
    EXPECT_NEAR(g.x, 0.2f * 5 + 0.1f, 1e-5f);
}

// The player's top with a blowing hurricane on it, and opponents around it, weightless.
class HurricaneBlowing : public game::testing::StoreWorld {
protected:
    HurricaneBlowing() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        engine::Physics::setGravity({0, 0, 0});
        world.build([&] {
            engine::GameObject& top = world.create("PlayerTop");
            top.tag = "Player";
            top.add<engine::SphereCollider>().setRadius(0.3f);
            player = &top.add<engine::Rigidbody>();
            // With an inertia of 1 and no angular drag, the spin gained is simply torque times
            // time, which lets the test predict it as 0.005 * dt a step.
            player->setInertiaTensor({1, 1, 1});
            player->setAngularDrag(0);
            engine::GameObject& h = world.create("Hurricane", &top);
            hurricane = &h.add<Hurricane>();
        });
        near = &opponent("Near", {-3, 0, -4});  // delta (3, 0, 4)
        far = &opponent("Far", {-6, 0, -5});    // delta (6, 0, 5)
        world.frame(1.0 / 60);  // start
    }
    engine::Rigidbody& opponent(const char* name, Vector3 at) {
        engine::Rigidbody* rb = nullptr;
        world.build([&] {
            engine::GameObject& o = world.create(name);
            o.tag = "AI";
            o.transform().setPosition(at);
            o.add<engine::SphereCollider>().setRadius(0.3f);
            rb = &o.add<engine::Rigidbody>();
            rb->setMass(2);
            rb->setInertiaTensor({1, 1, 1});
            rb->setAngularDrag(0);
        });
        return *rb;
    }
    engine::Rigidbody* player = nullptr;
    engine::Rigidbody* near = nullptr;
    engine::Rigidbody* far = nullptr;
    Hurricane* hurricane = nullptr;
};

TEST_F(HurricaneBlowing, EveryPhysicsStepPushesTheOpponentInRangeAndDrainsTheEnergy) {
    StateManager::specialEnergy = 50;
    const float dt = world.time().fixedDeltaTime;
    // Step by step, so the count of physics steps is known.
    int steps = 0;
    while (steps < 3) {
        // A frame of 1/60 s is shorter than a physics step, so some frames hold no step and none
        // holds two. A change in fixedTime is what tells them apart, and counting frames instead
        // would give the wrong number of pushes.
        const double before = world.time().fixedTime;
        world.frame(1.0 / 60);
        if (world.time().fixedTime > before) ++steps;
    }
    const Vector3 f = *Hurricane::forceOn({3, 0, 4}, Vector3::up(), {5, 5, 1}, 10);
    // Three steps of force on 2 kg (the distance hardly changes in 0.1 s).
    EXPECT_NEAR(near->velocity().x, f.x * dt / 2 * 3, 0.002f);
    EXPECT_NEAR(near->velocity().y, f.y * dt / 2 * 3, 0.002f);
    EXPECT_NEAR(near->velocity().z, f.z * dt / 2 * 3, 0.002f);
    // The torque of v * 2 turns it about (3, 0, 4).
    EXPECT_GT(near->angularVelocity().x, 0);
    EXPECT_GT(near->angularVelocity().z, near->angularVelocity().x);
    // Exact equality is meant: with gravity off and a reach of 6 + 0.1 + 5 = 11.1, nothing may
    // touch this body at all.
    EXPECT_EQ(far->velocity(), Vector3::zero());
    EXPECT_EQ(far->angularVelocity(), Vector3::zero());
    // The player's top spins up a little.
    EXPECT_NEAR(player->angularVelocity().y, 0.005f * dt * 3, 1e-5f);
    // No energy bar runs in this small world, so the drain is the hurricane's own 0.2 a step,
    // without the extra 0.01 seen in the arena.
    EXPECT_NEAR(StateManager::specialEnergy, 50 - 0.2f * 3, 1e-4f);
}

TEST_F(HurricaneBlowing, ItStandsUprightOnATiltedTop) {
    // The hurricane is a child of the top and would inherit this tilt, so it has to set its own
    // world rotation upright again within the one frame that follows.
    player->transform().setRotation(engine::Quaternion::euler(35, 80, 10));
    world.frame(1.0 / 60);
    EXPECT_LT(engine::Quaternion::angle(hurricane->transform().rotation(), engine::Quaternion::identity()), 0.01f);
}

class HurricaneAttack : public game::testing::ArenaWorld {
protected:
    void SetUp() override {
        load(4);
        launchPlayer();
        fillBar();
        ASSERT_NE(attack(), nullptr);
    }
    game::Attack4* attack() {
        engine::GameObject* o = world.find("Attack4(Clone)");
        return o ? o->getComponent<game::Attack4>() : nullptr;
    }
    engine::Vector2 floorSpot() { return onScreen("PlayerTop") + engine::Vector2{160, 40}; }
};

TEST_F(HurricaneAttack, ATapCallsItUpAndItBlowsUntilTheEnergyIsDownToFive) {
    game::Hurricane* h = attack()->hurricane.get();
    EXPECT_FALSE(h->gameObject().activeInHierarchy());
    drag(floorSpot(), floorSpot() + engine::Vector2{0, 250});
    EXPECT_FALSE(h->gameObject().activeInHierarchy()) << "a drag does not call it";
    tap(floorSpot());
    EXPECT_TRUE(h->gameObject().activeInHierarchy());
    EXPECT_EQ(StateManager::heightLimit, 6);
    EXPECT_TRUE(playing("Hurricane", "Wind"));
    world.advance(1.6);
    EXPECT_NEAR(h->aud->volume, Hurricane::kVolume, 1e-4f);  // faded in

    // 0.2 a step and the bar's 0.01: from about 100 to 5 in about 450 steps, 15 s.
    const float blowing = StateManager::specialEnergy;
    world.advance(5);
    // Five seconds hold about 5 / 0.033 = 151 steps, which cost about 31.8. The tolerance of 1.5
    // is worth roughly seven steps.
    EXPECT_NEAR(StateManager::specialEnergy, blowing - 0.21f * 5 / 0.033f, 1.5f);
    // 1000 frames are about 16.7 s, more than the remaining energy can last. The guard turns an
    // attack that does not end into a failed assertion instead of an endless loop.
    int guard = 0;
    while (!attack()->end && guard++ < 1000) world.frame(1.0 / 60);
    ASSERT_TRUE(attack()->end);
    EXPECT_LE(StateManager::specialEnergy, 5.0f);
    EXPECT_FALSE(StateManager::specialAttack);
    EXPECT_EQ(StateManager::heightLimit, 3);
    for (auto* ps : h->gameObject().getComponentsInChildren<engine::ParticleSystem>()) EXPECT_FALSE(ps->isPlaying());

    // It goes on blowing while its sound fades, and is gone 3.5 s later.
    world.advance(3.3);
    EXPECT_NE(attack(), nullptr);
    world.advance(0.3);
    EXPECT_EQ(attack(), nullptr);
}

TEST_F(HurricaneAttack, AnArmedHurricaneThatIsNeverCalledUpEndsWithTheSlowDrain) {
    StateManager::specialEnergy = 6;  // the bar's own 0.01 a step: 100 steps to 5
    // From 6 down to 5 takes 100 steps of 0.033 s, or 3.3 s, so the attack is still armed after
    // 3.0 s and has ended after 3.5 s.
    world.advance(3.0);
    ASSERT_NE(attack(), nullptr);
    EXPECT_FALSE(attack()->end);
    world.advance(0.5);
    ASSERT_NE(attack(), nullptr);
    EXPECT_TRUE(attack()->end);
    EXPECT_FALSE(StateManager::specialAttack);
    EXPECT_FALSE(attack()->hurricane->gameObject().activeInHierarchy());
    world.advance(3.6);
    EXPECT_EQ(attack(), nullptr);
}

}  // namespace
