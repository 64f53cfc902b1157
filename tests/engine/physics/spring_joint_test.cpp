// The grab spring: a kinematic dragger with a SpringJoint pulling a body after it.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class Springs : public PhysicsTest {
protected:
    // A launcher-like body: no gravity, heavy damping while held.
    Rigidbody& launcher(Vector3 at) {
        Rigidbody& rb = boxBody("Launcher", at, {0.6f, 0.3f, 0.3f});
        rb.setDrag(10);
        rb.setAngularDrag(5);
        return rb;
    }
    // The dragger the finger moves: a kinematic body with the joint.
    SpringJoint& dragger(Vector3 at, Rigidbody& grabbed) {
        GameObject& d = object("Dragger", at);
        d.add<Rigidbody>().setKinematic(true);
        SpringJoint& j = d.add<SpringJoint>();
        j.spring = 50;
        j.damper = 5;
        j.maxDistance = 0.2f;
        j.setConnectedBody(&grabbed);
        return j;
    }
};

TEST_F(Springs, PullsWithSpringTimesStretchBeyondTheMaximumDistance) {
    Rigidbody& body = sphereBody("Body", {1, 0, 0});
    body.setMass(2);
    body.setAngularDrag(0);
    SpringJoint& j = dragger({1, 0, 0}, body);  // grabbed at its centre
    EXPECT_TRUE(near(j.connectedAnchor, {}, 1e-6f));
    j.transform().setPosition({-0.1f, 0, 0});  // 1.1 away: 0.9 beyond the maximum distance
    steps(1);
    EXPECT_TRUE(near(body.velocity(), {-50 * 0.9f * dt() / 2, 0, 0}, 1e-4f));
    EXPECT_TRUE(near(body.angularVelocity(), {}, 1e-5f)) << "pulled through its centre";
}

TEST_F(Springs, WithinTheMaximumDistanceItDoesNothing) {
    Rigidbody& body = sphereBody("Body", {0, 0, 0});
    SpringJoint& j = dragger({0, 0, 0}, body);
    j.transform().setPosition({0.15f, 0, 0});
    steps(5);
    EXPECT_TRUE(near(body.velocity(), {}, 0));
}

TEST_F(Springs, DragsTheBodyAfterAMovingAnchorAndLetsGoWhenDisconnected) {
    Rigidbody& body = launcher({0, 0, 0});
    SpringJoint& j = dragger({0.2f, 0, 0}, body);  // grabbed off centre, like a finger on its end
    // Pull along +x by 0.1 per step. At steady speed v the spring gives back each step what drag
    // takes, v = (v + F dt / m)(1 - d dt), so F = m v d / (1 - d dt). The finger is teleported, so
    // the damper works against the body's whole speed: spring * stretch = F + damper * v. The
    // stretch is taken after the finger moved, one step (v dt) ahead of where it is measured.
    const float speed = 0.1f / dt();
    for (int i = 1; i <= 90; ++i) {
        j.transform().setPosition({0.2f + 0.1f * float(i), 0, 0});
        steps(1);
    }
    const float force = body.mass() * speed * 10 / (1 - 10 * dt());
    const float stretch = (force + 5 * speed) / 50;
    float lag = j.worldAnchor().x - j.worldConnectedAnchor().x;
    EXPECT_NEAR(body.velocity().x, speed, 0.02f) << "followed the finger";
    EXPECT_NEAR(lag, 0.2f + stretch - speed * dt(), 0.01f);
    // Held still, it comes to rest within the slack.
    steps(60);
    EXPECT_LE(Vector3::distance(j.worldAnchor(), j.worldConnectedAnchor()), 0.2f + 0.02f);
    EXPECT_LT(body.velocity().magnitude(), 0.05f);
    // Let go: the finger moves on, the body stays.
    j.setConnectedBody(nullptr);
    Vector3 at = body.position();
    for (int i = 1; i <= 30; ++i) {
        j.transform().setPosition({4.0f + 0.3f * float(i), 0, 0});
        steps(1);
    }
    EXPECT_LT(Vector3::distance(body.position(), at), 0.01f);
    // A destroyed dragger pulls nothing either.
    j.setConnectedBody(&body);
    w.destroy(j.gameObject());
    w.frame(0);
    at = body.position();
    steps(10);
    EXPECT_LT(Vector3::distance(body.position(), at), 0.01f);
}

}  // namespace
}  // namespace physics_test
