// A spinning top in a triangle-mesh bowl, and the same run twice giving the same numbers.
#include <cstring>

#include "bowl_scene.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class TopInBowl : public PhysicsTest {};

float tiltDegrees(const Rigidbody& rb) {
    return std::acos(std::clamp(rb.transform().up().y, -1.0f, 1.0f)) * kRad2Deg;
}
float radial(Vector3 p) { return std::sqrt(p.x * p.x + p.z * p.z); }

TEST_F(TopInBowl, ASpinningTopStaysUpSlowsOnlyByDragAndFrictionAndSlidesToTheCentre) {
    makeBowl(w);
    const float startR = 4.0f;
    Rigidbody& top = makeTop(w, "Top", {startR, 1.5f * (startR / 6) * (startR / 6) + 0.01f, 0});
    top.setAngularVelocity({0, 200, 0});
    const float keep = 1 - top.angularDrag() * dt();  // what angular drag leaves per step
    float previous = 200, dragOnly = 200, highestTilt = 0;
    float lateFurthest = 0, lateSum = 0;
    int lateSteps = 0;
    const int total = int(20.0f / dt());
    float reachedMiddleAt = -1;
    for (int i = 0; i < total; ++i) {
        steps(1);
        float spin = top.angularVelocity().magnitude();
        dragOnly *= keep;
        // Never faster than drag alone would leave it (a hair for gyroscopic exchange between axes).
        ASSERT_LE(spin, previous * keep * 1.001f) << "step " << i;
        previous = spin;
        highestTilt = std::max(highestTilt, tiltDegrees(top));
        float r = radial(top.position());
        if (reachedMiddleAt < 0 && r < 1.5f) reachedMiddleAt = float(i) * dt();
        if (i >= total - int(5.0f / dt())) {
            lateFurthest = std::max(lateFurthest, r);
            lateSum += r;
            ++lateSteps;
        }
    }
    // Upright the whole time, spinning about its own up axis.
    EXPECT_LT(highestTilt, 20.0f);
    Vector3 w_ = top.angularVelocity();
    EXPECT_GT(Vector3::dot(w_, top.transform().up()) / w_.magnitude(), 0.99f);
    // Drag takes most of the spin; contact friction only a little more.
    EXPECT_LE(previous, dragOnly * 1.001f);
    EXPECT_GT(previous, dragOnly * 0.85f);
    // Down the slope into the bottom of the bowl within a few seconds, and it stays there; a fast
    // top keeps circling near the middle, driven round by the friction at its tip.
    EXPECT_GE(reachedMiddleAt, 0.0f);
    EXPECT_LT(reachedMiddleAt, 8.0f);
    EXPECT_LT(lateSum / float(lateSteps), 1.5f);
    EXPECT_LT(lateFurthest, 1.8f);
    EXPECT_LT(top.position().y, 0.1f) << "started 0.67 up the slope";
}

TEST_F(TopInBowl, ATopThatStopsSpinningFallsOver) {
    makeBowl(w);
    Rigidbody& top = makeTop(w, "Top", {0, 0.01f, 0});
    top.setAngularVelocity({0, 3, 0});
    top.transform().setRotation(Quaternion::euler(4, 0, 0));
    steps(int(6.0f / dt()));
    EXPECT_GT(tiltDegrees(top), 20.0f) << "without gyroscopic stiffness it topples onto its ring";
}

// Two worlds, built and driven alike, stepped in turn: the same bits after 60 s.
TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPosesAfterSixtySeconds) {
    struct Run {
        World w;
        std::vector<Rigidbody*> tops;
        int contacts = 0;
        struct Count : Component {
            int* n;
            void onCollisionEnter(const Collision&) override { ++*n; }
        };
        Run() {
            w.addModule(std::make_shared<PhysicsWorld>());
            makeBowl(w);
            const Vector3 starts[] = {{3, 0, 0}, {-3, 0, 0.5f}, {0.5f, 0, 3}, {0, 0, -3}};
            for (int i = 0; i < 4; ++i) {
                Vector3 p = starts[i];
                p.y = 1.5f * (radial(p) / 6) * (radial(p) / 6) + 0.02f;
                TopParts parts;
                parts.mass = 1.0f + 0.25f * float(i);
                Rigidbody& rb = makeTop(w, "Top" + std::to_string(i), p, parts);
                rb.gameObject().add<Count>().n = &contacts;
                tops.push_back(&rb);
            }
        }
        void frame(int f) {
            // Launch, then steer everyone toward the middle every 0.1 s, as the game does.
            if (f == 10)
                for (size_t i = 0; i < tops.size(); ++i) tops[i]->addRelativeTorque({0, 400.0f + 60.0f * float(i), 0});
            if (f > 10 && f % 6 == 0)
                for (Rigidbody* rb : tops) rb->addForce((Vector3{} - rb->position()) * 11.0f * rb->mass());
            w.frame(1.0 / 60.0);
        }
    };
    Run a, b;
    for (int f = 0; f < 60 * 60; ++f) {
        a.frame(f);
        b.frame(f);
    }
    ASSERT_NEAR(a.w.time().time, 60.0, 1e-3);
    EXPECT_GT(a.contacts, 4) << "the tops met the bowl and each other";
    EXPECT_EQ(a.contacts, b.contacts);
    for (size_t i = 0; i < a.tops.size(); ++i) {
        Vector3 pa = a.tops[i]->position(), pb = b.tops[i]->position();
        Quaternion qa = a.tops[i]->rotation(), qb = b.tops[i]->rotation();
        Vector3 wa = a.tops[i]->angularVelocity(), wb = b.tops[i]->angularVelocity();
        EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << "top " << i;
        EXPECT_EQ(std::memcmp(&qa, &qb, sizeof qa), 0) << "top " << i;
        EXPECT_EQ(std::memcmp(&wa, &wb, sizeof wa), 0) << "top " << i;
    }
}

}  // namespace
}  // namespace physics_test
