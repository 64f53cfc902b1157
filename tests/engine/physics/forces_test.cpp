// Forces, torques, drag, the angular velocity cap, gravity, the fixed step and kinematic bodies.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class Forces : public PhysicsTest {};

// One row for a linear push; the expected change is written out by hand in the table, so the test
// does not repeat the engine's choice by mode.
struct LinearCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vector3 push;
    float stepSeconds;
    Vector3 expectedDv;  // after one step
};

// Force and Acceleration scale with the step, Impulse and VelocityChange do not; Force and Impulse
// divide by the mass. Force 10 on mass 2 for 0.033 s gives 0.165, acceleration 4 for 0.02 s gives
// 0.08 whatever the mass of 5, and impulse 8 on mass 4 gives 2.
TEST_F(Forces, EachForceModeChangesVelocityAsItsFormulaSays) {
    const LinearCase cases[] = {
        {"force dv = F dt / m", ForceMode::Force, 2.0f, {10, 0, 0}, 0.033f, {10 * 0.033f / 2, 0, 0}},
        {"force at the pause step", ForceMode::Force, 1.0f, {0, 0, 100}, 0.00132f, {0, 0, 100 * 0.00132f}},
        {"acceleration dv = F dt", ForceMode::Acceleration, 5.0f, {0, 4, 0}, 0.02f, {0, 4 * 0.02f, 0}},
        {"impulse dv = F / m", ForceMode::Impulse, 4.0f, {8, 0, -2}, 0.033f, {2, 0, -0.5f}},
        {"velocity change dv = F", ForceMode::VelocityChange, 3.0f, {1, 2, 3}, 0.033f, {1, 2, 3}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.time().fixedDeltaTime = c.stepSeconds;
        // Bodies from earlier rows stay in the world, so each new one is placed 10 further along
        // to keep them from touching.
        Rigidbody& rb = sphereBody("Ball" + std::to_string(i), {float(i) * 10, 0, 0});
        rb.setMass(c.mass);
        rb.setAngularDrag(0);
        steps(1);
        rb.addForce(c.push, c.mode);
        EXPECT_TRUE(near(rb.velocity(), {}, 0)) << "a force waits for the next step";
        Vector3 before = rb.position();
        steps(1);
        EXPECT_TRUE(near(rb.velocity(), c.expectedDv, 1e-5f));
        // The step updates the velocity first and then moves the body with the new value: 0.165 *
        // 0.033 in the first row. Moving with the old velocity would give no displacement here.
        EXPECT_TRUE(near(rb.position() - before, c.expectedDv * c.stepSeconds, 1e-6f));
        steps(1);
        EXPECT_TRUE(near(rb.velocity(), c.expectedDv, 1e-5f)) << "applied once, not every step";
        ++i;
    }
}

TEST_F(Forces, ForcesAddedInOneStepAddUp) {
    Rigidbody& rb = sphereBody("Ball", {});
    rb.addForce({3, 0, 0});
    rb.addForce({1, 0, 0});
    rb.addForce({0, 0, 2}, ForceMode::Impulse);
    steps(1);
    // The two forces along x sum to 4 and are scaled by the step, while the impulse along z is
    // not. The expected values count on a default mass of 1.
    EXPECT_TRUE(near(rb.velocity(), {4 * dt(), 0, 2}, 1e-5f));
}

TEST_F(Forces, RelativeForceAndTorqueFollowTheBodysAxes) {
    Rigidbody& rb = sphereBody("Ball", {});
    rb.setMaxAngularVelocity(100);
    rb.setAngularDrag(0);
    // A quarter turn about y takes local z to world x, so the push (0, 0, 1) must come out as (1,
    // 0, 0) and the torque (0, 0, 2) as (2, 0, 0).
    rb.transform().setRotation(Quaternion::euler(0, 90, 0));  // forward now points along +x
    rb.addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    rb.addRelativeTorque({0, 0, 2}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_TRUE(near(rb.velocity(), {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(near(rb.angularVelocity(), {2, 0, 0}, 1e-5f));
}

TEST_F(Forces, TorqueTurnsThroughTheInertiaOfTheShape) {
    // A solid sphere of mass m and radius r has I = 2/5 m r^2 about any axis.
    const float m = 2.0f, r = 0.5f, I = 0.4f * m * r * r;
    struct Case {
        ForceMode mode;
        float torque;
        float expected;
    } cases[] = {
        {ForceMode::Force, 3.0f, 3.0f * 0.033f / I},
        {ForceMode::Impulse, 0.2f, 0.2f / I},
        {ForceMode::Acceleration, 3.0f, 3.0f * 0.033f},
        {ForceMode::VelocityChange, 1.5f, 1.5f},
    };
    int i = 0;
    for (const auto& c : cases) {
        Rigidbody& rb = sphereBody("Ball" + std::to_string(i), {float(i) * 5, 0, 0}, r);
        rb.setMass(m);
        rb.setAngularDrag(0);
        rb.setMaxAngularVelocity(1000);
        steps(1);
        EXPECT_NEAR(rb.inertiaTensor().y, I, 1e-5f);
        rb.addTorque({0, c.torque, 0}, c.mode);
        steps(1);
        // The tolerance is absolute for small results and grows with the expected value above 1.
        EXPECT_NEAR(rb.angularVelocity().y, c.expected, 1e-4f * std::max(1.0f, c.expected)) << int(c.mode);
        ++i;
    }
}

// Each step multiplies the velocity by 1 - drag * dt, never less than zero. Drag 10 at 0.033 s
// gives 0.67 a step, so after 5 steps a speed of 5 is down to about 0.675. Drag 40 would give 1 -
// 1.32 = -0.32 and turn the motion round; the limit at zero stops it instead.
TEST_F(Forces, DragScalesVelocityEveryStep) {
    struct Case {
        float drag, angularDrag, step;
        int n;
    } cases[] = {
        {0.5f, 0.05f, 0.033f, 30},
        {10.0f, 5.0f, 0.033f, 5},     // the launcher's grab damping
        {2.0f, 0.7f, 0.00132f, 200},  // the pause step
        {40.0f, 40.0f, 0.033f, 2},    // drag * dt above 1 stops the body dead
    };
    int i = 0;
    for (const auto& c : cases) {
        w.time().fixedDeltaTime = c.step;
        Rigidbody& rb = sphereBody("Ball" + std::to_string(i), {float(i) * 20, 0, 0});
        // The default cap of 7 would cut the spin of 20 before drag could be measured.
        rb.setMaxAngularVelocity(100);
        rb.setDrag(c.drag);
        rb.setAngularDrag(c.angularDrag);
        // Length 5, which is where the 5 in the expected speed comes from.
        rb.setVelocity({3, 0, -4});
        rb.setAngularVelocity({0, 20, 0});
        steps(c.n);
        float lin = std::pow(std::max(0.0f, 1 - c.drag * c.step), float(c.n));
        float ang = std::pow(std::max(0.0f, 1 - c.angularDrag * c.step), float(c.n));
        EXPECT_NEAR(rb.velocity().magnitude(), 5.0f * lin, 1e-4f) << "drag " << c.drag;
        EXPECT_NEAR(rb.angularVelocity().y, 20.0f * ang, 1e-3f) << "angular drag " << c.angularDrag;
        ++i;
    }
}

TEST_F(Forces, AngularVelocityNeverExceedsTheCap) {
    Rigidbody& rb = boxBody("Top", {}, {1, 0.3f, 1});
    EXPECT_FLOAT_EQ(rb.maxAngularVelocity(), 7.0f);
    EXPECT_FLOAT_EQ(rb.angularDrag(), 0.05f);
    rb.setMaxAngularVelocity(314);
    float highest = 0;
    for (int i = 0; i < 120; ++i) {
        // Torque goes in about several axes at once, so the check is on the length of the whole
        // vector and not on one component.
        rb.addRelativeTorque({0, 500, 0});
        rb.addTorque({3, 0, 1}, ForceMode::Impulse);
        steps(1);
        highest = std::max(highest, rb.angularVelocity().sqrMagnitude());
        // 98596 is 314 squared; the small factor leaves room for float rounding.
        ASSERT_LE(rb.angularVelocity().sqrMagnitude(), 98596.0f * 1.00001f) << "step " << i;
    }
    // Without this lower bound the loop above would also pass for a top that hardly turned.
    EXPECT_GT(highest, 98596.0f * 0.99f) << "the torque is big enough to reach the cap";
    // The default cap holds too.
    Rigidbody& slow = sphereBody("Slow", {10, 0, 0});
    // Asks for 100 on a body whose cap was never raised, so 7 is the most it may show.
    slow.addTorque({0, 0, 100}, ForceMode::VelocityChange);
    steps(1);
    EXPECT_LE(slow.angularVelocity().magnitude(), 7.0f * 1.00001f);
}

TEST_F(Forces, GravityIsTheWorldsAndCanChangeAtRunTime) {
    EXPECT_TRUE(near(physics->gravity(), {0, -9.81f, 0}, 0));
    EXPECT_TRUE(near(Physics::gravity(), {0, -9.81f, 0}, 0));
    Rigidbody& falling = sphereBody("Falling", {}, 0.5f, true);
    Rigidbody& floating = sphereBody("Floating", {5, 0, 0}, 0.5f, false);
    steps(1);
    EXPECT_TRUE(near(falling.velocity(), {0, -9.81f * dt(), 0}, 1e-6f));
    EXPECT_TRUE(near(floating.velocity(), {}, 0));
    // A device lying face up turns gravity toward +z.
    Physics::setGravity({0, 0, 9.8f});
    // Clears the speed gained under the old gravity; otherwise the y part of -9.81 * dt would
    // still be there after the next step.
    falling.setVelocity({});
    steps(1);
    EXPECT_TRUE(near(falling.velocity(), {0, 0, 9.8f * dt()}, 1e-6f));
}

TEST_F(Forces, AChangedFixedStepTakesEffectAtOnceWithoutSubsteps) {
    Rigidbody& rb = sphereBody("Ball", {}, 0.5f, true);
    steps(1);
    float v0 = rb.velocity().y;
    // The pause: time scale 0.01 and a step of 0.00132 s.
    w.time().timeScale = 0.01f;
    w.time().fixedDeltaTime = 0.00132f;
    int stepsSeen = 0;
    // Counts the fixed steps as a component sees them, so extra substeps would show up in the
    // number.
    struct Counter : Component {
        int* n;
        void fixedUpdate() override { ++*n; }
    };
    rb.gameObject().add<Counter>().n = &stepsSeen;
    // The argument is 1.32 s of real time; scaled by 0.01 and divided by the step of 0.00132 s it
    // makes 10 steps. The speed gained must match those ten: 9.81 * 0.0132, about 0.13.
    w.frame(0.033 / 0.01 * 0.4);  // 0.0132 s of game time
    EXPECT_EQ(stepsSeen, 10);
    EXPECT_NEAR(rb.velocity().y - v0, -9.81f * 0.00132f * 10, 1e-5f);
}

TEST_F(Forces, AKinematicBodyIgnoresForcesAndStopsWhereItIs) {
    Rigidbody& rb = sphereBody("Ball", {0, 10, 0}, 0.5f, true);
    steps(10);
    ASSERT_LT(rb.velocity().y, -1.0f);
    // Going kinematic drops the velocity at once, with no step in between, so the position read
    // next is the one it must keep.
    rb.setKinematic(true);
    Vector3 at = rb.position();
    EXPECT_TRUE(near(rb.velocity(), {}, 0));
    rb.addForce({100, 0, 0}, ForceMode::Impulse);
    rb.addTorque({0, 100, 0}, ForceMode::VelocityChange);
    // The centre is 1 away and the radius 10, so a body that took forces would certainly be
    // thrown.
    rb.addExplosionForce(100, at - Vector3{1, 0, 0}, 10, 0, ForceMode::Impulse);
    steps(20);
    EXPECT_TRUE(near(rb.position(), at, 0));
    EXPECT_TRUE(near(rb.velocity(), {}, 0));
    EXPECT_TRUE(near(rb.angularVelocity(), {}, 0));
    // Handed back to the simulation it starts from rest and falls again.
    rb.setKinematic(false);
    steps(1);
    // A single step of gravity from rest. Had the earlier fall been kept, its speed of more than 1
    // would be added.
    EXPECT_NEAR(rb.velocity().y, -9.81f * dt(), 1e-5f);
}

TEST_F(Forces, AKinematicBodyMovedByMovePositionPushesWhatIsInItsWay) {
    Rigidbody& pusher = boxBody("Pusher", {0, 0, 0});
    pusher.setKinematic(true);
    // The near side of the ball starts at x = 0.7 and the pusher's centre ends at 15 * 0.05 =
    // 0.75, so the ball cannot stay where it is.
    Rigidbody& ball = sphereBody("Ball", {1.2f, 0, 0}, 0.5f);
    for (int i = 1; i <= 15; ++i) {
        pusher.movePosition({0.05f * float(i), 0, 0});
        steps(1);
        EXPECT_NEAR(pusher.position().x, 0.05f * float(i), 1e-6f);
    }
    // A kinematic body moved by 0.05 a step reports the speed of that move, though no force ever
    // acts on it.
    EXPECT_NEAR(pusher.velocity().x, 0.05f / dt(), 1e-3f);
    EXPECT_GT(ball.velocity().x, 0.5f) << "the ball was shoved along +x";
    EXPECT_GT(ball.position().x, 1.3f);
}

// Full strength is 100 / 2 = 50, cut by 1 - distance / radius: 45 at distance 2 of 20, 25 half
// way, nothing from the radius outward. Radius zero means no falloff at all. The upward modifier
// of 2 lowers the centre only for the direction, which becomes (2, 2, 0); the falloff still uses
// the true distance 2, giving 45 and not the 42.9 that the lowered centre would give.
TEST_F(Forces, ExplosionForceFallsOffLinearlyAndEndsAtTheRadius) {
    struct Case {
        const char* name;
        Vector3 bodyAt;
        float radius, upwards;
        float expectedSpeed;  // impulse 100 on mass 2
        Vector3 expectedDir;
    } cases[] = {
        {"near the centre", {2, 0, 0}, 20, 0, 50 * (1 - 2.0f / 20), {1, 0, 0}},
        {"half way", {0, 0, -10}, 20, 0, 50 * 0.5f, {0, 0, -1}},
        {"lifted by the upward modifier", {2, 0, 0}, 20, 2, 50 * (1 - 2.0f / 20), Vector3{2, 2, 0}.normalized()},
        {"at the radius", {20, 0, 0}, 20, 2, 0, {}},
        {"beyond the radius", {0, 25, 0}, 20, 2, 0, {}},
        {"radius zero reaches everywhere", {0, 0, 90}, 0, 0, 50, {0, 0, 1}},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 centre{float(i) * 300, 0, 0};
        Rigidbody& rb = sphereBody("Body" + std::to_string(i), centre + c.bodyAt);
        rb.setMass(2);
        steps(1);
        rb.addExplosionForce(100, centre, c.radius, c.upwards, ForceMode::Impulse);
        steps(1);
        EXPECT_NEAR(rb.velocity().magnitude(), c.expectedSpeed, 1e-3f);
        // A body that did not move has no direction to compare.
        if (c.expectedSpeed > 0) {
            EXPECT_TRUE(near(rb.velocity().normalized(), c.expectedDir, 1e-5f));
        }
        ++i;
    }
}

TEST_F(Forces, FrozenRotationAxesDoNotTurn) {
    Rigidbody& all = boxBody("All", {});
    all.setFreezeRotation(true);
    Rigidbody& yOnly = boxBody("YOnly", {5, 0, 0});
    yOnly.setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    // The same push about all three axes, so the axes left free and the frozen ones are judged
    // from one call.
    for (Rigidbody* rb : {&all, &yOnly}) rb->addTorque({1, 2, 3}, ForceMode::VelocityChange);
    steps(3);
    EXPECT_TRUE(near(all.angularVelocity(), {}, 0));
    EXPECT_TRUE(all.rotation() == Quaternion::identity());
    EXPECT_EQ(yOnly.angularVelocity().x, 0);
    EXPECT_EQ(yOnly.angularVelocity().z, 0);
    // The push asks for 2; the bound is lower because the default angular drag takes a little off
    // in each step.
    EXPECT_GT(yOnly.angularVelocity().y, 1.5f);
}

TEST_F(Forces, SleepingBodiesStayPutUntilWokenAndRestingBodiesFallAsleep) {
    floor();
    Rigidbody& held = sphereBody("Held", {0, 5, 0}, 0.5f, true);
    // The body has gravity on, so sleep alone must hold it in the air for the 30 steps.
    held.sleep();
    steps(30);
    EXPECT_TRUE(held.isSleeping());
    EXPECT_NEAR(held.position().y, 5, 0) << "asleep in mid-air, as a top waits before its launch";
    held.addTorque({0, 5, 0});
    // Adding a torque wakes the body at once, before any step; gravity then takes hold in the next
    // one.
    EXPECT_FALSE(held.isSleeping());
    steps(1);
    EXPECT_LT(held.velocity().y, 0);

    Rigidbody& box = boxBody("Box", {5, 0.5f, 0}, Vector3::one(), true);
    steps(60);
    EXPECT_TRUE(box.isSleeping()) << "a box at rest on the floor sleeps";
    EXPECT_NEAR(box.position().y, 0.5f, 0.05f);
    // A ball dropped on it wakes it.
    sphereBody("Dropped", {5, 2, 0}, 0.3f, true);
    // Looked at after each step, stopping at the first time it is awake, since the box could fall
    // asleep again before the 40 steps are over. The ball has 0.7 to fall, from its underside at
    // 1.7 to the box top at 1, which takes about 0.38 s.
    bool woke = false;
    for (int i = 0; i < 40 && !woke; ++i) {
        steps(1);
        woke = !box.isSleeping();
    }
    EXPECT_TRUE(woke);
}

TEST_F(Forces, CentreOfMassAndInertiaComeFromTheColliders) {
    // A body of two equal spheres on its children, one twice as far out as the other is.
    GameObject& o = object("Dumbbell", {});
    Rigidbody& rb = o.add<Rigidbody>();
    rb.setUseGravity(false);
    rb.setMass(4);
    object("Left", {-1, 0, 0}, &o).add<SphereCollider>().setRadius(0.5f);
    object("Right", {3, 0, 0}, &o).add<SphereCollider>().setRadius(0.5f);
    steps(1);
    // Equal spheres share the mass of 4 as 2 each, so the centre lies midway between -1 and 3, at
    // 1, and each sphere is 2 away from it.
    EXPECT_TRUE(near(rb.centerOfMass(), {1, 0, 0}, 1e-5f));
    // Each sphere: 2/5 * 2 * 0.25 about its own centre, plus 2 * 2^2 from the parallel axis.
    Vector3 I = rb.inertiaTensor();
    // Each sphere adds 0.2 of its own and 2 * 4 = 8 for its distance, 16.4 together. Along the
    // line joining them the distance does not count, which leaves 0.4.
    float across = 2 * (0.4f * 2 * 0.25f + 2 * 4);
    float along = 2 * (0.4f * 2 * 0.25f);
    // Sorted, so the test does not depend on which axis carries the small moment.
    std::vector<float> moments{I.x, I.y, I.z};
    std::sort(moments.begin(), moments.end());
    EXPECT_NEAR(moments[0], along, 1e-3f);
    EXPECT_NEAR(moments[1], across, 1e-2f);
    EXPECT_NEAR(moments[2], across, 1e-2f);
    // A push through the centre of mass moves without turning.
    rb.addForceAtPosition({0, 0, 10}, rb.worldCenterOfMass(), ForceMode::Impulse);
    steps(1);
    EXPECT_TRUE(near(rb.angularVelocity(), {}, 1e-5f));
    // Impulse 10 on the whole mass of 4.
    EXPECT_NEAR(rb.velocity().z, 2.5f, 1e-5f);
    // Removing a part moves the centre of mass onto the one left.
    w.destroy(*w.find("Dumbbell/Right"));
    w.frame(0);
    steps(1);
    EXPECT_TRUE(near(rb.centerOfMass(), {-1, 0, 0}, 1e-5f));
    // The sphere that is left now carries all of the mass: 0.4 * 4 * 0.25 = 0.4.
    EXPECT_NEAR(rb.inertiaTensor().x, 0.4f * 4 * 0.25f, 1e-4f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {

class Resting : public PhysicsTest {};

// Boxes stacked and leaning on each other come to rest together and all fall asleep, rather than
// each one waking its neighbour as it settles; a ball that then lands on the heap wakes the box it
// hits.
TEST_F(Resting, AHeapOfTouchingBodiesFallsAsleepAndANewArrivalWakesIt) {
    floor();
    std::vector<Rigidbody*> heap;
    // The boxes are 1 wide but 0.98 apart, so neighbours overlap by 0.02 and touch from the start.
    // The two above each straddle a pair: x = 0.5 lies over the boxes at 0 and 0.98, x = 2.4 over
    // those at 1.96 and 2.94.
    for (int i = 0; i < 4; ++i) heap.push_back(&boxBody("Box" + std::to_string(i), {i * 0.98f, 0.5f, 0}, Vector3::one(), true));
    heap.push_back(&boxBody("Top", {0.5f, 1.5f, 0}, Vector3::one(), true));
    heap.push_back(&boxBody("Top2", {2.4f, 1.5f, 0}, Vector3::one(), true));
    bool all = false;
    for (int i = 0; i < 240 && !all; ++i) {
        steps(1);
        // All have to be asleep after the same step; counting each box once it had slept would
        // miss neighbours waking each other in turn.
        all = std::all_of(heap.begin(), heap.end(), [](Rigidbody* rb) { return rb->isSleeping(); });
    }
    ASSERT_TRUE(all) << "the heap never slept";
    // Index 4 is the box named Top, the first one added after the row of four, and the one the
    // ball is dropped on.
    const Vector3 before = heap[4]->position();
    steps(60);
    for (Rigidbody* rb : heap) EXPECT_TRUE(rb->isSleeping()) << rb->gameObject().name;
    EXPECT_TRUE(near(heap[4]->position(), before, 0)) << "asleep, nothing moves";

    sphereBody("Ball", {0.5f, 3.5f, 0}, 0.3f, true);
    bool woke = false;
    for (int i = 0; i < 40 && !woke; ++i) {
        steps(1);
        woke = !heap[4]->isSleeping();
    }
    EXPECT_TRUE(woke) << "a body landing on a sleeping one wakes it";
}

// A moving platform carries a body that came to rest on it, and leaves one that game code put to
// sleep where it was put (a top waiting for its launch).
TEST_F(Resting, APlatformCarriesWhatRestsOnItButNotWhatIsHeld) {
    // The centre is at -0.5 and the height is 1, so the deck's surface is at y = 0. Rested stands
    // right on it, while Held has its underside at 0.1 and does not touch it.
    GameObject& platform = object("Platform", {0, -0.5f, 0});
    platform.add<BoxCollider>().setSize({20, 1, 20});
    Rigidbody& deck = platform.add<Rigidbody>();
    deck.setKinematic(true);
    Rigidbody& rested = boxBody("Rested", {-3, 0.5f, 0}, Vector3::one(), true);
    Rigidbody& held = boxBody("Held", {3, 0.6f, 0}, Vector3::one(), true);
    held.sleep();
    for (int i = 0; i < 90 && !rested.isSleeping(); ++i) steps(1);
    ASSERT_TRUE(rested.isSleeping());
    // The platform sinks 0.3 over a second.
    for (int i = 0; i < 30; ++i) {
        // The platform is moved through its transform, not by movePosition, so the box has to
        // follow that kind of move as well.
        platform.transform().setPosition(platform.transform().position() - Vector3{0, 0.01f, 0});
        steps(1);
    }
    steps(30);
    // Sinking by 30 * 0.01 = 0.3 should bring the centre from 0.5 to about 0.2, so the two bounds
    // leave 0.1 either way.
    EXPECT_LT(rested.position().y, 0.3f) << "the rested box went down with the platform";
    EXPECT_GT(rested.position().y, 0.1f) << "and did not fall through it";
    EXPECT_TRUE(held.isSleeping());
    EXPECT_NEAR(held.position().y, 0.6f, 0) << "the held box stays where it was put";
}

}  // namespace physics_test
