/*
 * Drives a ParticleSystem on an object in a real World and checks how many particles live, where
 * they are and how they move. Time reaches the system in two ways: the world's clock, through
 * advance() and frame(), or a direct simulate() step that leaves the world's clock out of it.
 * Tests that need an exact count stop the system or switch off its emission first, then call
 * emit(), because a playing system would add particles of its own during the step. Settings are
 * written straight into the component's fields before the emit() or play() that should pick them
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

struct ParticleFixture : ::testing::Test {
    World w;
    // The references are initialised in declaration order, so w has to stay the first member and
    // obj has to precede ps.
    GameObject& obj = w.create("sparks");
    ParticleSystem& ps = obj.add<ParticleSystem>();
};

TEST_F(ParticleFixture, EmissionRateSpawnsOverScaledTimeAndStopsOnStop) {
    ps.emissionRate = 20;
    ps.startLifetime = 10;
    // Twenty steps of 0.05 s at 20 particles per second give about 20. The tolerance of one covers
    // the fraction left over by accumulated steps, and the 10 s lifetime keeps early particles
    // from expiring during the count.
    w.advance(1.0, 0.05);
    EXPECT_NEAR(ps.particleCount(), 20, 1);

    // A paused world (time scale 0) neither emits nor moves anything.
    w.time().timeScale = 0;
    int before = ps.particleCount();
    // On unscaled time these ten frames would be half a second and add about 10 particles.
    for (int i = 0; i < 10; ++i) w.frame(0.05);
    EXPECT_EQ(ps.particleCount(), before);
    w.time().timeScale = 1;

    // Stopping ends the emission; what is out lives on.
    ps.stop();
    w.advance(0.5, 0.05);
    EXPECT_EQ(ps.particleCount(), before);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
}

TEST_F(ParticleFixture, ParticlesDieAtTheEndOfTheirLifetime) {
    ps.enableEmission = false;
    ps.startLifetime = 0.5f;
    ps.emit(12);
    EXPECT_EQ(ps.particleCount(), 12);
    // The two steps sum to 0.55 s against a lifetime of 0.5 s. Both checks stay clear of the exact
    // boundary, so rounding cannot decide them.
    ps.simulate(0.3f);
    EXPECT_EQ(ps.particleCount(), 12);
    ps.simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleFixture, EmitWorksWhileStoppedAndRespectsTheCap) {
    ps.stop();
    ps.maxParticles = 50;
    // The request exceeds the cap by 30, and the surplus is dropped while the first 50 are kept.
    ps.emit(80);
    EXPECT_EQ(ps.particleCount(), 50);
    // Stopped: the particles still move and age.
    std::vector<Particle> before;
    // The vector starts empty, so this overload has to size it before before[0] can be read.
    ps.getParticles(before);
    ps.simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 50);
    EXPECT_LT(ps.particles()[0].remainingLifetime, before[0].remainingLifetime);
}

TEST_F(ParticleFixture, GravityModifierAndDampingShapeTheFlight) {
    ps.stop();
    ps.startSpeed = 0;
    ps.gravityModifier = 2;
    ps.emit(1);
    for (int i = 0; i < 10; ++i) ps.simulate(0.1f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, -2 * 9.81f, 1e-3f);
    // Exact motion falls 9.81 units in one second. Ten steps that update velocity first give
    // 0.1962 * 55 = 10.79, while moving first gives 0.1962 * 45 = 8.83, so the bound of 9 rejects
    // the second order.
    EXPECT_LT(ps.particles()[0].position.y, -9.0f);

    ps.clear();
    ps.gravityModifier = 0;
    ps.startSpeed = 10;
    ps.damping = 0.5f;
    ps.emit(1);
    float v0 = ps.particles()[0].velocity.magnitude();
    ps.simulate(0.2f);
    // Damping is a linear loss per second: 1 - 0.5 * 0.2 = 0.9. An exponential decay would leave
    // about 0.905 of the speed and miss the tolerance.
    EXPECT_NEAR(ps.particles()[0].velocity.magnitude(), v0 * 0.9f, 1e-3f);
}

TEST_F(ParticleFixture, ShapesKeepDirectionsAndPositionsInside) {
    // An emitter away from the origin exposes a shape that ignores the object's position.
    obj.transform().setPosition({5, 1, 0});
    ps.stop();
    ps.startSpeed = 1;
    struct Case {
        ParticleShape shape;
        float angle;
    };
    for (Case c : {Case{ParticleShape::Cone, 20}, Case{ParticleShape::Sphere, 0}, Case{ParticleShape::Hemisphere, 0}}) {
        ps.clear();
        ps.shape = c.shape;
        ps.shapeAngle = c.angle;
        ps.shapeRadius = 0.5f;
        ps.emit(300);
        for (const Particle& p : ps.particles()) {
            Vector3 local = p.position - Vector3{5, 1, 0};
            EXPECT_LE(local.magnitude(), 0.5f + 1e-4f);
            Vector3 dir = p.velocity.normalized();
            if (c.shape == ParticleShape::Cone) {
                EXPECT_NEAR(local.z, 0, 1e-4f);  // starts on the base disc
                EXPECT_LE(Vector3::angle(Vector3::forward(), dir), c.angle + 0.01f);
            }
            if (c.shape == ParticleShape::Hemisphere) {
                // The hemisphere opens towards +Z, the same axis as the cone.
                EXPECT_GE(dir.z, -1e-4f);
            }
        }
    }
}

TEST_F(ParticleFixture, ConeFollowsTheObjectsRotationInWorldSpace) {
    obj.transform().setRotation(Quaternion::euler(-90, 0, 0));  // +Z turned to +Y
    ps.stop();
    // Zero angle and zero radius shrink the cone to a single ray, so the direction is known
    // exactly despite the random spray.
    ps.shapeAngle = 0;
    ps.shapeRadius = 0;
    ps.emit(5);
    for (const Particle& p : ps.particles()) EXPECT_NEAR(p.velocity.normalized().y, 1, 1e-3f);
    // World-space particles stay where they are when the emitter moves.
    Vector3 before = ps.particles()[0].position;
    obj.transform().setPosition({10, 0, 0});
    EXPECT_EQ(ps.worldPosition(ps.particles()[0]), before);
}

TEST_F(ParticleFixture, BurstsFireOncePerCycleAndNonLoopingSystemsEnd) {
    ps.stop();
    ps.clear();
    ps.emissionRate = 0;
    ps.duration = 1;
    ps.loop = true;
    ps.startLifetime = 100;
    ps.bursts = {{0.25f, 7}};
    ps.play();
    // Bursts at 0.25, 1.25 and 2.25 s give 3 * 7 = 21. Steps of 0.1 s do not land on those times,
    // so a burst has to fire when a step passes over it.
    for (int i = 0; i < 25; ++i) ps.simulate(0.1f);  // 2.5 cycles
    EXPECT_EQ(ps.particleCount(), 21);

    ps.stop();
    ps.clear();
    ps.loop = false;
    ps.play();
    // Without looping the single 1 s cycle yields one burst, and playback has ended by itself well
    // before 2.5 s. The particles live for 100 s and remain.
    for (int i = 0; i < 25; ++i) ps.simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 7);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleFixture, StartDelayHoldsBackEmission) {
    ps.stop();
    ps.clear();
    ps.startDelay = 0.5f;
    ps.emissionRate = 10;
    ps.startLifetime = 10;
    ps.play();
    ps.simulate(0.4f);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.simulate(0.6f);  // 0.5 s of emission after the delay
    EXPECT_NEAR(ps.particleCount(), 5, 1);
}

TEST_F(ParticleFixture, BehavioursWriteLiveParticlesBack) {
    // As a lightning bolt does: emit a fixed number once, then place them every frame.
    ps.stop();
    ps.enableEmission = false;
    ps.startLifetime = 0.2f;
    ps.startSpeed = 0;
    ps.emit(10);
    std::vector<Particle> buf(10);
    for (int frame = 0; frame < 30; ++frame) {
        int n = ps.getParticles(buf);
        ASSERT_EQ(n, 10);
        for (int i = 0; i < n; ++i) {
            buf[size_t(i)].position = {float(i), float(frame), 0};
            // Thirty frames last 0.5 s, longer than the 0.2 s start lifetime, so this refreshed
            // value is what keeps the ten particles alive.
            buf[size_t(i)].remainingLifetime = 1;
        }
        ps.setParticles(buf.data(), n);
        ps.simulate(1.0f / 60);
    }
    ASSERT_EQ(ps.particleCount(), 10);
    EXPECT_NEAR(ps.particles()[3].position.x, 3, 1e-3f);
    EXPECT_NEAR(ps.particles()[3].position.y, 29, 1e-3f);

    // A particle written back with no lifetime left is gone at the next step.
    ps.getParticles(buf);
    buf[0].remainingLifetime = 0;
    ps.setParticles(buf);
    ps.simulate(0.01f);
    EXPECT_EQ(ps.particleCount(), 9);
    // A short buffer copies what fits.
    Particle two[2];
    EXPECT_EQ(ps.getParticles(two, 2), 2);
}

TEST_F(ParticleFixture, StartValuesChangedWhilePlayingApplyToNewParticles) {
    ps.stop();
    ps.clear();
    ps.startSpeed = 1;
    ps.emit(1);
    ps.startSpeed = 4;
    ps.startColor = Color(1, 0, 0, 1);
    ps.startSize = 0.25f;
    ps.emit(1);
    EXPECT_NEAR(ps.particles()[0].velocity.magnitude(), 1, 1e-4f);
    EXPECT_NEAR(ps.particles()[1].velocity.magnitude(), 4, 1e-4f);
    // Particles hold colour as 8-bit channels, so the float value 1 becomes 255.
    EXPECT_EQ(ps.particles()[1].color, (Color32{255, 0, 0, 255}));
    EXPECT_FLOAT_EQ(ps.particles()[1].size, 0.25f);
}

TEST_F(ParticleFixture, ColourAndSizeOverLifetime) {
    ps.stop();
    ps.startLifetime = 2;
    ps.colorOverLifetime = true;
    ps.endColor = Color(1, 0, 0, 0);
    ps.endSizeFactor = 0.5f;
    ps.startSize = 2;
    ps.emit(1);
    // One second is half of the 2 s lifetime. The size factor is then midway between 1 and 0.5,
    // and 2 * 0.75 = 1.5.
    ps.simulate(1.0f);
    const Particle& p = ps.particles()[0];
    Color c = ps.tintOf(p);
    EXPECT_NEAR(c.g, 0.5f, 0.01f);
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(ps.sizeOf(p), 1.5f, 1e-3f);
}

TEST(ParticleSeeds, SameSeedSameSpray) {
    auto spray = [](uint32_t seed) {
        // A new World per call gives a new random state, so equal results can come from the seed
        // alone. The seed is set before emit(), which draws from it.
        World w;
        auto& ps = w.create("a").add<ParticleSystem>();
        ps.stop();
        ps.randomSeed = seed;
        ps.speedRandomness = 1;
        ps.shape = ParticleShape::Sphere;
        ps.emit(20);
        std::vector<Particle> out;
        ps.getParticles(out);
        return out;
    };
    auto a = spray(7), b = spray(7), c = spray(8);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_NE(a[0].velocity, c[0].velocity);
}

}  // namespace
