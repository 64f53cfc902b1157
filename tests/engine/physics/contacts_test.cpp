// Contact begin / stay / end and trigger enter / exit reports, the layer matrix, and how bodies,
// child colliders and registration changes show in them.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Puts bodies and static colliders in a fresh scene, steps the world and compares what was
// reported with what the motion should have caused. A test attaches recorders first, then calls
// run(), which advances the shared step counter and the simulation together; afterwards it counts
// log entries by kind and reads the first of a kind. Tests that need no recorder call steps()
// directly, and some install a small component of their own that acts from inside a report.
class Contacts : public PhysicsTest {
protected:
    // One counter serves all recorders made by recorder(), which hold its address, so logs on
    // different objects share the same step count.
    uint64_t stepNo = 0;
    Recorder& recorder(GameObject& o) {
        Recorder& r = o.add<Recorder>();
        r.stepCounter = &stepNo;
        return r;
    }
    // The counter goes up before the step, so a report raised in the first step sees 1. Stepping
    // one at a time keeps the two in line.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            ++stepNo;
            steps(1);
        }
    }
};

// The centres start 2 m apart and close at 5 m/s, so the spheres meet well within the 30 steps,
// which cover about a second.
TEST_F(Contacts, HeadOnHitReportsTheRelativeVelocityToBothBodies) {
    Rigidbody& a = sphereBody("A", {-1.0f, 0, 0});
    Rigidbody& b = sphereBody("B", {1.0f, 0, 0});
    a.setVelocity({3, 0, 0});
    b.setVelocity({-2, 0, 0});
    Recorder& ra = recorder(a.gameObject());
    Recorder& rb = recorder(b.gameObject());
    run(30);
    // These two are asserted because the entries are read through pointers just below.
    ASSERT_EQ(ra.count("enter"), 1);
    ASSERT_EQ(rb.count("enter"), 1);
    const auto* ea = ra.first("enter");
    const auto* eb = rb.first("enter");
    EXPECT_EQ(ea->other, "B");
    EXPECT_EQ(ea->otherObject, "B");
    // The value is the other body's velocity minus the receiver's, taken before the hit changes
    // either: -2 - 3 = -5 for A and 3 - (-2) = 5 for B.
    EXPECT_TRUE(near(ea->relativeVelocity, {-5, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(eb->relativeVelocity, {5, 0, 0}, 1e-4f));
    EXPECT_NEAR(ea->relativeVelocity.sqrMagnitude(), 25, 1e-2f);
    EXPECT_GE(ea->contacts, 1);
    EXPECT_TRUE(near(ea->normal, {-1, 0, 0}, 1e-3f)) << "the normal pushes the receiver away";
    EXPECT_TRUE(near(eb->normal, {1, 0, 0}, 1e-3f));
    // Momentum is kept: 3 - 2 = 1 shared by equal masses.
    EXPECT_NEAR(a.velocity().x + b.velocity().x, 1, 1e-3f);
}

// The box starts exactly on the floor, so the first of the 20 steps gives the enter and the other
// 19 give one stay each.
TEST_F(Contacts, StayRepeatsEveryStepWhileTouchingAndExitFollowsSeparation) {
    floor();
    Rigidbody& box = boxBody("Box", {0, 0.5f, 0}, Vector3::one(), true);
    box.setSleepThreshold(0);  // stay awake: asleep, a resting body reports nothing
    Recorder& rec = recorder(box.gameObject());
    run(20);
    EXPECT_EQ(rec.count("enter"), 1);
    EXPECT_EQ(rec.count("stay"), 19) << "one stay for every step after the first";
    EXPECT_EQ(rec.count("exit"), 0);
    EXPECT_EQ(rec.first("enter")->other, "Floor");
    // Other minus receiver again: 0 - (-9.81 * dt) is positive, about 0.32 m/s upward at a step of
    // 0.033 s, although the box is at rest to the eye.
    EXPECT_TRUE(near(rec.first("stay")->relativeVelocity, {0, 9.81f * dt(), 0}, 0.05f))
        << "the floor stands still; the box falls by one step's gravity";
    // Thrown upward it leaves the floor: one exit, then silence.
    box.setVelocity({0, 8, 0});
    // Ten steps take only about 3.2 m/s off the 8 m/s, so the box is still rising at the end and
    // cannot land and report a second enter.
    run(10);
    EXPECT_EQ(rec.count("exit"), 1);
    int staysAfter = 0;
    bool seenExit = false;
    // The log is in order of arrival, so stays logged before the exit are skipped and only later
    // ones count as wrong.
    for (const auto& e : rec.log) {
        if (e.kind == "exit") seenExit = true;
        else if (seenExit && e.kind == "stay") ++staysAfter;
    }
    EXPECT_EQ(staysAfter, 0);
    EXPECT_EQ(rec.log.back().kind, "exit");
}

// Base hangs 0.4 below Top, so its sphere's lowest point starts at 1 - 0.4 - 0.1 = 0.5 above the
// floor and lands at roughly 3 m/s. The body sits on the parent and the collider on the child, and
// both objects must hear of the one contact.
TEST_F(Contacts, ReportsGoToTheColliderObjectAndItsBodyWithTheOtherBodyAsGameObject) {
    floor();
    GameObject& top = object("Top", {0, 1, 0});
    Rigidbody& rb = top.add<Rigidbody>();
    rb.setSleepThreshold(0);
    GameObject& base = object("Base", {0, -0.4f, 0}, &top);
    base.add<SphereCollider>().setRadius(0.1f);
    Recorder& onTop = recorder(top);
    Recorder& onBase = recorder(base);
    Recorder& onFloor = recorder(w.find("Floor")->transform().gameObject());
    run(40);
    ASSERT_EQ(onTop.count("enter"), 1);
    ASSERT_EQ(onBase.count("enter"), 1);
    ASSERT_EQ(onFloor.count("enter"), 1);
    EXPECT_EQ(onTop.first("enter")->other, "Floor");
    EXPECT_EQ(onFloor.first("enter")->other, "Base") << "the collider that touched";
    EXPECT_EQ(onFloor.first("enter")->otherObject, "Top") << "the object of its body";
    // The floor stands still and is the receiver here, so the value is the falling body's own
    // velocity and points down.
    EXPECT_LT(onFloor.first("enter")->relativeVelocity.y, -1.0f);
}

TEST_F(Contacts, LayersThatIgnoreEachOtherPassThrough) {
    BoxCollider& f = floor();
    f.gameObject().layer = 9;
    Rigidbody& ghost = sphereBody("Ghost", {0, 1, 0}, 0.5f, true);
    ghost.gameObject().layer = 8;
    Rigidbody& solid = sphereBody("Solid", {3, 1, 0}, 0.5f, true);
    // The pair is set as 8, 9 and read back as 9, 8: the matrix is symmetric, so the order of the
    // arguments does not matter.
    Physics::ignoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(0, 9));
    Recorder& rec = recorder(ghost.gameObject());
    run(40);
    // The solid ball is the control: it falls onto the same floor from the same height, which
    // shows that the ghost passes because of its layer and not because the floor is missing.
    EXPECT_LT(ghost.position().y, -1.0f);
    EXPECT_NEAR(solid.position().y, 0.5f, 0.05f);
    EXPECT_TRUE(rec.log.empty());
    // Changing an object's layer at run time takes effect.
    solid.gameObject().layer = 8;
    // The ball has been resting on the floor, so it is given a downward velocity to set it moving
    // again before the new layer is tested.
    solid.setVelocity({0, -1, 0});
    run(40);
    EXPECT_LT(solid.position().y, -1.0f);
}

// A contact could move neither side of this pair, so it yields no enter, stay or exit at all, even
// with the box set down low against the floor.
TEST_F(Contacts, KinematicAndStaticCollidersDoNotReportToEachOther) {
    floor();
    Rigidbody& k = boxBody("Kinematic", {0, 0.4f, 0});
    k.setKinematic(true);
    Recorder& rec = recorder(k.gameObject());
    run(10);
    EXPECT_TRUE(rec.log.empty());
}

// The zone reaches from x = -1 to 1. A ball of radius 0.25 at 4 m/s touches it at x = -1.25 after
// about 0.44 s and leaves at 1.25 after about 1.06 s, so 60 steps cover the whole passage.
TEST_F(Contacts, ATriggerReportsEnterAndExitOnceAndPushesNothing) {
    BoxCollider& zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.setTrigger(true);
    Rigidbody& ball = sphereBody("Ball", {-3, 0, 0}, 0.25f);
    ball.setVelocity({4, 0, 0});
    Recorder& onZone = recorder(zone.gameObject());
    Recorder& onBall = recorder(ball.gameObject());
    run(60);
    EXPECT_EQ(onZone.count("tenter"), 1);
    EXPECT_EQ(onZone.count("texit"), 1);
    EXPECT_EQ(onBall.count("tenter"), 1);
    EXPECT_EQ(onBall.count("texit"), 1);
    EXPECT_EQ(onZone.first("tenter")->other, "Ball");
    EXPECT_EQ(onBall.first("tenter")->other, "Zone");
    EXPECT_EQ(onZone.count("enter") + onBall.count("enter"), 0) << "a trigger is not a contact";
    // The tight tolerance would show even a slight push from the zone.
    EXPECT_TRUE(near(ball.velocity(), {4, 0, 0}, 1e-5f));
}

// Two overlapping colliders without a body stay silent even when one is a trigger. The overlap
// with the static box remains in the second half, so the single enter there must come from the
// mover.
TEST_F(Contacts, TriggersNeedABodyOnOneSide) {
    BoxCollider& zone = staticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.setTrigger(true);
    staticBox("Inside", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Recorder& rec = recorder(zone.gameObject());
    run(5);
    EXPECT_TRUE(rec.log.empty());
    // A kinematic body inside counts.
    Rigidbody& k = boxBody("Mover", {0.2f, 0, 0}, {0.3f, 0.3f, 0.3f});
    k.setKinematic(true);
    run(2);
    EXPECT_EQ(rec.count("tenter"), 1);
}

TEST_F(Contacts, AnExplosionTriggerBlastsWhatEntersIt) {
    // The stadium's blast zone: on entry, an impulse of 100 from the zone's centre, radius 20,
    // upward modifier 2.
    struct Blast : Component {
        // A collider without a body has nothing to push, so it is passed over.
        void onTriggerEnter(Collider& c) override {
            if (Rigidbody* rb = c.attachedRigidbody())
                rb->addExplosionForce(100, transform().position(), 20, 2, ForceMode::Impulse);
        }
    };
    BoxCollider& zone = staticBox("Blast", {0, 0, 0}, {2, 2, 2});
    zone.setTrigger(true);
    zone.gameObject().add<Blast>();
    Rigidbody& ball = sphereBody("Ball", {-2, 0, 0}, 0.25f);
    ball.setVelocity({3, 0, 0});
    float before = 0;
    // The loop ends with the first step that gives the ball any vertical speed, so afterwards
    // before holds the horizontal speed at the start of that step. It must still be the original
    // 3, as nothing may push the ball earlier.
    for (int i = 0; i < 30 && ball.velocity().y == 0; ++i) {
        before = ball.velocity().x;
        steps(1);
    }
    EXPECT_EQ(before, 3.0f);
    EXPECT_GT(ball.velocity().y, 10.0f) << "thrown upward";
    EXPECT_GT(ball.velocity().magnitude(), 40.0f);
}

// Deactivating or destroying a collider drops its pairs without an exit, unlike moving apart. Code
// that counts enters against exits must allow for that.
TEST_F(Contacts, AColliderThatGoesAwayEndsItsContactsSilently) {
    floor();
    Rigidbody& box = boxBody("Box", {0, 0.5f, 0}, Vector3::one(), true);
    box.setSleepThreshold(0);
    Recorder& onFloor = recorder(w.find("Floor")->transform().gameObject());
    run(5);
    ASSERT_EQ(onFloor.count("enter"), 1);
    box.gameObject().setActive(false);
    run(5);
    EXPECT_EQ(onFloor.count("exit"), 0);
    // The stay count is frozen here and compared after five more steps, so a pair kept alive by
    // mistake would show up as growth.
    int staysBefore = onFloor.count("stay");
    run(5);
    EXPECT_EQ(onFloor.count("stay"), staysBefore);
    // Back again, it lands again.
    box.gameObject().setActive(true);
    run(5);
    // The second enter shows that the old pair was forgotten: a remembered one would have carried
    // on with stays.
    EXPECT_EQ(onFloor.count("enter"), 2);
    w.destroy(box.gameObject());
    // The destruction is carried out in a frame, here one of zero length, before the steps that
    // look for a late exit.
    w.frame(0);
    run(3);
    EXPECT_EQ(onFloor.count("exit"), 0);
}

TEST_F(Contacts, ACatcherCanMakeABodyKinematicInsideItsReport) {
    // The catcher round a stadium: whatever falls in stops where it is.
    struct Catcher : Component {
        int caught = 0;
        // This runs while reports are being delivered, so the body changes kind in the middle of
        // that pass. Colliders without a body are ignored.
        void onCollisionEnter(const Collision& c) override {
            if (Rigidbody* rb = c.rigidbody.get()) {
                rb->setKinematic(true);
                ++caught;
            }
        }
    };
    BoxCollider& pit = staticBox("Pit", {0, -5, 0}, {10, 1, 10});
    Catcher& catcher = pit.gameObject().add<Catcher>();
    Rigidbody& ball = sphereBody("Ball", {0, 0, 0}, 0.5f, true);
    steps(60);
    EXPECT_EQ(catcher.caught, 1);
    EXPECT_TRUE(ball.isKinematic());
    Vector3 at = ball.position();
    steps(20);
    // The tolerance is zero: a kinematic body that nobody moves must not drift at all.
    EXPECT_TRUE(near(ball.position(), at, 0));
    // The pit's top is at -4.5 and the ball touches it with its centre at -4. At almost 9 m/s it
    // covers about 0.3 m a step, so it may be caught a little deep but not near -4.6.
    EXPECT_GT(at.y, -4.6f);
}

TEST_F(Contacts, BouncinessAboveTheThresholdBounces) {
    struct Case {
        float bounciness;
        bool bounces;
    } cases[] = {{0.0f, false}, {0.9f, true}};
    int i = 0;
    for (const auto& c : cases) {
        BoxCollider& pad = staticBox("Pad" + std::to_string(i), {float(i) * 10, -0.5f, 0}, {4, 1, 4});
        Rigidbody& ball = sphereBody("Ball" + std::to_string(i), {float(i) * 10, 3, 0}, 0.5f, true);
        PhysicsMaterial m;
        m.bounciness = c.bounciness;
        pad.setMaterial(m);
        // Pad and ball get the same material, so averaging the two values or taking the larger
        // gives the same bounciness.
        ball.gameObject().getComponent<SphereCollider>()->setMaterial(m);
        float highestUp = 0;
        for (int s = 0; s < 45; ++s) {
            steps(1);
            // The upward speed peaks just after the bounce and then fades, so the peak is kept
            // over all steps instead of reading the last one.
            highestUp = std::max(highestUp, ball.velocity().y);
        }
        if (c.bounces) EXPECT_GT(highestUp, 3.0f) << c.bounciness;
        else EXPECT_LT(highestUp, 0.5f) << c.bounciness;
        ++i;
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// From 3 m in front, the first step leaves the shot about 1 m short of the wall and the second
// about 1 m past it. The two never overlap at the end of a step, so testing end positions alone
// cannot find the hit.
TEST_F(Contacts, ContinuousDetectionStopsAFastBodyAtAThinWall) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    } cases[] = {{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
    int i = 0;
    for (const auto& c : cases) {
        float z = float(i) * 10;
        staticBox("Wall" + std::to_string(i), {0, 0, z}, {4, 4, 0.05f});
        Rigidbody& shot = sphereBody("Shot" + std::to_string(i), {0, 0, z - 3}, 0.05f);
        shot.setCollisionDetectionMode(c.mode);
        shot.setVelocity({0, 0, 60});  // two metres per step
        steps(6);
        // One comparison serves both rows: being in front of the wall must be true for the
        // continuous shot and false for the discrete one.
        EXPECT_EQ(shot.position().z < z, c.stopped) << int(c.mode) << " ended at " << shot.position().z - z;
        ++i;
    }
}

TEST_F(Contacts, AShapeThatCrossesAMeshFaceIsPushedBackOutInFront) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // facing up
    object("MeshFloor", {}).add<MeshCollider>().setMesh(mesh);
    // Fast enough that its centre is below the face after one step, while it still overlaps it.
    Rigidbody& ball = sphereBody("Ball", {0, 0.1f, 0}, 0.05f, true);
    // One step takes the centre from 0.1 down by 0.12 plus about 0.01 of gravity, to about -0.03.
    // With radius 0.05 the ball still reaches above the face, and it must be pushed up, not out of
    // the nearer underside.
    ball.setVelocity({0, -0.12f / dt(), 0});
    steps(30);
    EXPECT_NEAR(ball.position().y, 0.05f, 0.01f) << "resting on top, not fallen through";
}

TEST_F(Contacts, AReportThatDestroysWhatItHitAtOnceEndsTheOtherSidesReports) {
    struct Crusher : Component {
        int hits = 0;
        void onCollisionEnter(const Collision& c) override {
            ++hits;
            // The other object is gone before this call returns, so the physics code must not go
            // on using its collider or body for the rest of the pass.
            if (GameObject* o = c.gameObject.get()) world().destroyImmediate(*o);
        }
    };
    BoxCollider& f = floor();
    Crusher& crusher = f.gameObject().add<Crusher>();
    Rigidbody& a = sphereBody("A", {0, 0.6f, 0}, 0.5f, true);
    Recorder& onA = recorder(a.gameObject());
    sphereBody("B", {3, 0.6f, 0}, 0.5f, true);
    run(20);
    // Two hits show that destroying A does not swallow the report for B, which falls beside it
    // from the same height.
    EXPECT_EQ(crusher.hits, 2);
    EXPECT_EQ(onA.count("enter"), 0) << "destroyed before its own side was told";
    EXPECT_EQ(physics->bodyCount(), 0);
    // Pairs must go along with their colliders, or the next step would work on objects that no
    // longer exist.
    EXPECT_EQ(physics->contactPairCount(), 0);
}

TEST_F(Contacts, ADisabledColliderNoLongerCollides) {
    BoxCollider& f = floor();
    Rigidbody& box = boxBody("Box", {0, 0.5f, 0}, Vector3::one(), true);
    steps(10);
    EXPECT_NEAR(box.position().y, 0.5f, 0.02f);
    f.setEnabled(false);
    steps(20);
    EXPECT_LT(box.position().y, -0.5f) << "fell through where the floor was";
    // A body left asleep when its support is switched off would hang at 0.5, so it must be awake
    // here.
    EXPECT_FALSE(box.isSleeping());
}

// The paddle's face is at z = 0.1 and the ball's near side at 0.15, so the first turn of 6
// degrees, which moves the paddle about 0.19 at x = 1.8, already reaches it.
TEST_F(Contacts, MoveRotationTurnsAKinematicBodyAndSweepsWhatItMeets) {
    // A kinematic paddle turning about y knocks a ball resting at its tip.
    GameObject& paddle = object("Paddle", {0, 0, 0});
    paddle.add<BoxCollider>().setSize({4, 0.5f, 0.2f});
    Rigidbody& rb = paddle.add<Rigidbody>();
    rb.setKinematic(true);
    Rigidbody& ball = sphereBody("Ball", {1.8f, 0, 0.4f}, 0.25f);
    for (int i = 1; i <= 10; ++i) {
        // The target is an absolute rotation, not an increment, so it grows with i and ends at -60
        // degrees.
        rb.moveRotation(Quaternion::euler(0, -6.0f * float(i), 0));  // the tip swings toward +z
        steps(1);
    }
    EXPECT_NEAR(Quaternion::angle(rb.rotation(), Quaternion::euler(0, -60, 0)), 0, 0.01f);
    // The angular velocity follows from the turn made in a step: -6 degrees is about -0.105 rad,
    // and over 0.033 s that is about -3.2 rad/s. The ball is pushed by this speed, not just moved
    // out of the way.
    EXPECT_NEAR(rb.angularVelocity().y, -6.0f * kDeg2Rad / dt(), 1e-2f);
    EXPECT_GT(ball.velocity().z, 0.5f);
}

}  // namespace
}  // namespace physics_test
