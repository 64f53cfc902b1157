// Two spinning tops (a small tip and a wide, flat rim, as the game builds them) pressed or thrown
// into each other: their rims must meet and stay apart, however hard and however long they push.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {

namespace {

constexpr float kRimRadius = 0.48f, kRimHeight = 0.16f, kRimAbove = 0.43f;

class RimContactTest : public PhysicsTest {
protected:
    Rigidbody& top(const std::string& name, Vector3 tip, float spin, bool upright = true) {
        GameObject& o = object(name, tip);
        auto& t = o.add<SphereCollider>();
        t.setCenter({0, 0.05f, 0});
        t.setRadius(0.05f);
        auto& rim = o.add<CylinderCollider>();
        rim.setCenter({0, kRimAbove, 0});
        rim.setRadius(kRimRadius);
        rim.setHeight(kRimHeight);
        PhysicsMaterial m;
        m.friction = 0.04f;
        m.bounciness = 0.45f;
        rim.setMaterial(m);
        Rigidbody& rb = o.add<Rigidbody>();
        rb.setMass(3.5f);
        rb.setCenterOfMass({0, 0.25f, 0});
        rb.setInertiaTensor({0.05f, 0.06f, 0.05f});
        rb.setMaxAngularVelocity(314);
        rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
        if (upright) rb.setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        rb.setAngularVelocity({0, spin, 0});
        return rb;
    }
    // How far apart the two rims are across their axes (negative: one inside the other).
    static float gap(Rigidbody& a, Rigidbody& b) {
        Vector3 ca = a.transform().position() + a.transform().rotation() * Vector3(0, kRimAbove, 0);
        Vector3 cb = b.transform().position() + b.transform().rotation() * Vector3(0, kRimAbove, 0);
        Vector3 d = ca - cb;
        return std::sqrt(d.x * d.x + d.z * d.z) - 2 * kRimRadius;
    }
};

}  // namespace

TEST_F(RimContactTest, TopsPressedTogetherForTenSecondsKeepTheirRimsApart) {
    struct Case {
        const char* what;
        float push;       // N, each top toward the other, every step
        float spinB;      // rad/s (A spins at 300)
        float speed;      // m/s, each toward the other at the start
        float raiseB;     // m, B's tip above A's
    };
    const Case cases[] = {
        {"pressed, spinning the same way", 40, 300, 0, 0},
        {"pressed, spinning against each other", 40, -300, 0, 0},
        {"thrown head-on at 8 m/s, then pressed", 40, 300, 8, 0},
        {"pressed, one spinning slowly", 40, 20, 0, 0},
        {"B standing a rim's half height higher", 40, 300, 3, 0.07f},
    };
    // Every case in its own lane of one floor, all at once.
    floor();
    struct Pair {
        Rigidbody *a, *b;
        float closest = 1;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float z = 4.0f * float(i);
        const bool upright = c.raiseB >= 0;
        Rigidbody& a = top("A" + std::to_string(i), {-0.55f, 0, z}, 300, upright);
        Rigidbody& b = top("B" + std::to_string(i), {0.55f, std::max(0.0f, c.raiseB), z}, c.spinB, upright);
        a.setUseGravity(c.raiseB <= 0);
        b.setUseGravity(c.raiseB <= 0);
        a.setVelocity({c.speed, 0, 0});
        b.setVelocity({-c.speed, 0, 0});
        pairs.push_back({&a, &b});
    }
    const int n = int(10 / dt());
    for (int step = 0; step < n; ++step) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            Vector3 toB = pairs[i].b->transform().position() - pairs[i].a->transform().position();
            toB.y = 0;
            toB = toB.normalized();
            pairs[i].a->addForce(toB * cases[i].push);
            pairs[i].b->addForce(toB * -cases[i].push);
        }
        steps(1);
        // The first second is the meeting; what counts is that no push holds them inside.
        if (step * dt() >= 1)
            for (Pair& p : pairs) p.closest = std::min(p.closest, gap(*p.a, *p.b));
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_GT(pairs[i].closest, -0.03f) << "the rims went " << -pairs[i].closest << " m into each other";
        // Rims meet a few centimetres outside their edges; closer than a tenth they touched.
        EXPECT_LT(pairs[i].closest, 0.1f) << "the tops were meant to be pressed together";
    }
}

}  // namespace physics_test
