/*
 * Checks the darkness attack and the lightning bolt that goes with it. In the arena, arming plays
 * the scene light's clip backwards, a tap switches the light off and shows the effect, and the
 * energy runs down to 5; three seconds later the light returns, the clip plays forwards and the
 * attack object goes. The bolt is then tested in a small weightless world, where bodies with
 * different spins show whom it strikes and how it borrows and returns their angular drag.
 */
#include "game/parts/attacks/attack7.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "game/parts/attacks/animation.h"
#include "game/parts/attacks/lightning_bolt.h"
#include "game/parts/attacks/scene_light.h"
#include "tests/game/attacks/arena_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::StateManager;

// Counts the physics steps.
struct StepCounter : engine::Behaviour {
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

class Darkness : public game::testing::ArenaWorld {
protected:
    void SetUp() override {
        load(7);
        launchPlayer();
        fillBar();
        ASSERT_NE(attack(), nullptr);
    }
    game::Attack7* attack() {
        engine::GameObject* o = world.find("Attack7(Clone)");
        return o ? o->getComponent<game::Attack7>() : nullptr;
    }
    engine::Light& light() { return *world.find(game::kMainLightObject)->getComponent<engine::Light>(); }
    game::AnimationState& clip() {
        return *world.find(game::kMainLightObject)->getComponent<game::Animation>()->state(game::kSceneLightClip);
    }
    // The order of the checks matters: the attack object may be gone, and its effect is removed
    // shortly after the end while the attack lives on. Both cases count as not dark.
    bool dark() { return attack() && attack()->effect && attack()->effect->activeInHierarchy(); }
    Vector2 spot() { return onScreen("PlayerTop") + Vector2{120, -60}; }
};

TEST_F(Darkness, ArmingRunsTheSceneLightBackwardsFromItsEnd) {
    EXPECT_TRUE(clip().playing);
    EXPECT_FLOAT_EQ(clip().speed, -1);
    const float day = light().intensity;
    world.advance(1.0);
    EXPECT_LT(light().intensity, day);  // dimming towards the clip's start
    // Arming just dims the light through the clip. Switching it off is left to the tap.
    EXPECT_TRUE(light().enabled());
    EXPECT_FALSE(dark());
}

TEST_F(Darkness, ADragDoesNotStrikeATapDoes) {
    drag(spot(), spot() + Vector2{350, 0});
    drag(spot(), spot() + Vector2{0, -200});
    EXPECT_FALSE(dark());
    EXPECT_TRUE(light().enabled());
    tap(spot());
    EXPECT_TRUE(dark());
    EXPECT_FALSE(light().enabled());
    EXPECT_EQ(StateManager::heightLimit, 4);
    EXPECT_TRUE(playing("Attack7(Clone)", "Darkness"));
    EXPECT_TRUE(playing("Bolt", "BoltCrackle"));
}

TEST_F(Darkness, ItDrainsATenthEveryStepAndTheLightComesBackThreeSecondsAfterItsEnd) {
    tap(spot());
    ASSERT_TRUE(dark());
    // Created after the tap and right before the energy is read, so the counter and the drain
    // cover the same steps. Two seconds hold about 60 of them, worth about 6.6.
    auto& counter = world.create("Steps").add<StepCounter>();
    const float before = StateManager::specialEnergy;
    world.advance(2.0);
    // 0.1 a step from the darkness and 0.01 from the bar.
    EXPECT_NEAR(StateManager::specialEnergy, before - 0.11f * float(counter.steps), 0.02f);

    // 2000 frames are about 33 s. A full bar needs at most (100 - 5) / 0.11 = 864 steps, about
    // 28.5 s, so the guard is reached only if the drain fails.
    int guard = 0;
    while (dark() && guard++ < 2000) world.frame(1.0 / 60);
    ASSERT_FALSE(dark());
    EXPECT_LE(StateManager::specialEnergy, 5.0f);
    // The darkness ends at the first step that finds 5 or less, and one step takes 0.11, so the
    // energy cannot have dropped far below 4.89.
    EXPECT_GT(StateManager::specialEnergy, 4.8f);
    EXPECT_FALSE(StateManager::specialAttack);
    // The effect is hidden first and its reference turns null a frame later, so this extra frame
    // is needed before the next check.
    world.frame(1.0 / 60);
    EXPECT_EQ(attack()->effect.get(), nullptr);  // removed, not only hidden

    // With the frame above this makes about 2.92 s since the end, just short of the three seconds;
    // the next 0.15 s goes past them.
    world.advance(2.9);
    EXPECT_FALSE(light().enabled());
    EXPECT_EQ(StateManager::heightLimit, 4);
    world.advance(0.15);
    EXPECT_TRUE(light().enabled());
    EXPECT_EQ(StateManager::heightLimit, 3);
    EXPECT_TRUE(clip().playing);
    EXPECT_FLOAT_EQ(clip().speed, 1);
    EXPECT_EQ(attack(), nullptr);
    // The dawn ends at the light's own colour and intensity.
    world.advance(3);
    EXPECT_FALSE(clip().playing);
    EXPECT_NEAR(light().intensity, 1.05f, 1e-4f);
}

TEST_F(Darkness, ATapInTheThreeSecondsAfterTheEndPutsTheLightOutAgainUntilItReturns) {
    tap(spot());
    // At 0.11 a step the very next step takes 5.05 below 5, which ends the darkness without
    // waiting for a full bar to drain.
    StateManager::specialEnergy = 5.05f;
    world.advance(0.2);
    ASSERT_FALSE(dark());
    ASSERT_NE(attack(), nullptr);
    world.advance(1.0);
    // The end's own sound and limit are already given; a new tap blacks out once more.
    StateManager::heightLimit = 3;
    tap(spot());
    EXPECT_FALSE(light().enabled());
    EXPECT_EQ(StateManager::heightLimit, 4);
    // The return is timed from the first end and not from the new tap: 1.0 s, the frames of the
    // tap and these 2.0 s complete the three seconds. A timer restarted by the tap would leave the
    // light off here.
    world.advance(2.0);
    EXPECT_TRUE(light().enabled());
    EXPECT_EQ(StateManager::heightLimit, 3);
}

// A bolt riding on the player's top, and bodies that come into its reach.
class Bolt : public ::testing::Test {
protected:
    Bolt() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        engine::Physics::setGravity({0, 0, 0});
        world.build([&] {
            engine::GameObject& top = world.create("PlayerTop");
            top.transform().setPosition({0, 0, 0});
            engine::GameObject& b = world.create("Bolt");
            auto& ps = b.add<engine::ParticleSystem>();
            ps.playOnAwake = false;
            // Without a speed of their own the particles stay where the bolt puts them, so their
            // positions can be checked.
            ps.startSpeed = 0;
            ps.startLifetime = 1;
            auto& reach = b.add<engine::SphereCollider>();
            reach.setRadius(3);
            reach.setTrigger(true);
            bolt = &b.add<game::LightningBolt>();
        });
        world.frame(1.0 / 60);
    }
    engine::Rigidbody& body(const char* name, Vector3 at, float spin) {
        engine::Rigidbody* rb = nullptr;
        world.build([&] {
            engine::GameObject& o = world.create(name);
            o.transform().setPosition(at);
            o.add<engine::SphereCollider>().setRadius(0.3f);
            rb = &o.add<engine::Rigidbody>();
            rb->setAngularDrag(0.1f);
            rb->setMaxAngularVelocity(100);
            rb->setAngularVelocity({0, spin, 0});
        });
        return *rb;
    }
    engine::World world;
    game::LightningBolt* bolt = nullptr;
};

TEST_F(Bolt, ASpinningBodyInReachIsStruckAndSlowedAndGetsItsDragBackOnLeaving) {
    engine::Rigidbody& slow = body("Slow", {0, 0, 2}, 3);      // 9: too slow to strike
    engine::Rigidbody& fast = body("Fast", {2, 0, 0}, 20);
    world.advance(0.1);
    EXPECT_EQ(bolt->target.get(), &fast.transform());
    EXPECT_NEAR(fast.angularDrag(), 0.45f, 1e-5f);
    // This body is 2 away and well inside the reach of 3, so it is its slow spin that spares it,
    // not its distance.
    EXPECT_NEAR(slow.angularDrag(), 0.1f, 1e-5f);

    // The particles run from the bolt to the target, the first at the bolt, the last near it.
    world.frame(1.0 / 60);
    std::vector<engine::Particle> ps;
    const int n = bolt->getComponent<engine::ParticleSystem>()->getParticles(ps);
    ASSERT_EQ(n, bolt->zigs);
    EXPECT_LT((ps[0].position - Vector3::zero()).magnitude(), 1e-4f);
    EXPECT_LT((ps[size_t(n - 1)].position - fast.position()).magnitude(), 2.0f);
    // A particle halfway along must be clearly on the way to the body at x = 2. This rules out a
    // bolt with all but its last particle bunched at the start.
    EXPECT_GT(ps[size_t(n / 2)].position.x, 0.3f);

    fast.setPosition({20, 0, 0});
    world.advance(0.1);
    EXPECT_NEAR(fast.angularDrag(), 0.1f, 1e-5f);
}

TEST_F(Bolt, SwitchedOffWithABodyStillInReachItGivesTheDragBack) {
    engine::Rigidbody& fast = body("Fast", {2, 0, 0}, 20);
    world.advance(0.1);
    ASSERT_NEAR(fast.angularDrag(), 0.45f, 1e-5f);
    // No frame runs between this and the check, so the drag has to be given back by the switching
    // off itself. Waiting for the body to leave the trigger would be too late.
    bolt->gameObject().setActive(false);
    EXPECT_NEAR(fast.angularDrag(), 0.1f, 1e-5f);
}

TEST_F(Bolt, WithoutATargetItKnotsItselfRoundTheTop) {
    world.advance(0.1);
    std::vector<engine::Particle> ps;
    const int n = bolt->getComponent<engine::ParticleSystem>()->getParticles(ps);
    ASSERT_EQ(n, bolt->zigs);
    // Without a body to strike, the target is the bolt's own transform and not null.
    EXPECT_EQ(bolt->target.get(), &bolt->transform());
    for (int i = 0; i < n; ++i) EXPECT_LT(ps[size_t(i)].position.magnitude(), 2.0f) << i;
}

}  // namespace
