/*
 * Checks the stadium helpers: the sweep that stops a fast top from passing through a wall, gravity
 * taken from the device's attitude, the tilt limits, and the handing of a mesh to renderer and
 * collider. The table tests empty the world for each row, build the object under test, run one or
 * two frames and compare the result. Sweep keeps wall and top on separate layers, so that any
 * correction comes from the ray and not from contacts.
 */
#include "game/battle/stadium_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using engine::Vector3;

constexpr int kStadiumLayer = 8;
constexpr int kTopLayer = 9;

class Sweep : public game::testing::ArcadeWorld {
protected:
    Sweep() {
        // The wall is seen by the sweep's ray only, so contacts do not move the top as well.
        physics->ignoreLayerCollision(kStadiumLayer, kTopLayer);
        // Slightly shorter than the 0.034 s frames used below, so each frame contains a physics
        // step.
        world.time().fixedDeltaTime = 0.033f;
    }

    // A thin wall across +x at x = 0.245..0.255.
    void wall() {
        build("Wall", [](engine::GameObject& o) {
            o.layer = kStadiumLayer;
            o.transform().setPosition({0.25f, 0, 0});
            o.add<engine::BoxCollider>().setSize({0.01f, 4, 4});
        });
    }

    // Builds a cube, so every half-extent equals halfExtent. Gravity is off to leave the test's
    // own move as the only motion, and the mask holds just the wall's layer, which keeps the ray
    // from hitting the top itself.
    game::StadiumThroughFix& top(float halfExtent) {
        game::StadiumThroughFix* fix = nullptr;
        build("Top", [&](engine::GameObject& o) {
            o.layer = kTopLayer;
            o.add<engine::BoxCollider>().setSize(Vector3::one() * (2 * halfExtent));
            auto& rb = o.add<engine::Rigidbody>();
            rb.setUseGravity(false);
            body = &rb;
            fix = &o.add<game::StadiumThroughFix>();
            fix->layerMask = engine::layers::mask(kStadiumLayer);
        });
        return *fix;
    }

    // Set by top() and valid until the next row destroys the objects. It hides the fixture's
    // body() function inside this class.
    engine::Rigidbody* body = nullptr;
};

TEST_F(Sweep, MeasuresTheSmallestHalfExtentOnCreation) {
    build("Flat top", [](engine::GameObject& o) {
        o.add<engine::BoxCollider>().setSize({1.0f, 0.4f, 0.8f});
        o.add<engine::Rigidbody>();
        o.add<game::StadiumThroughFix>();
    });
    auto* fix = world.find("Flat top")->getComponent<game::StadiumThroughFix>();
    // The smallest side is 0.4, so the half-extent is 0.2; partialExtent is 0.9 of that, 0.18, and
    // the square is 0.04. No frame has run, so the values must be ready on creation.
    EXPECT_NEAR(fix->minimumExtent, 0.2f, 1e-4f);
    EXPECT_NEAR(fix->partialExtent, 0.18f, 1e-4f);
    EXPECT_NEAR(fix->sqrMinimumExtent, 0.04f, 1e-4f);
}

// A move is swept only if it is longer than the smallest half-extent; a hit then puts the top
// partialExtent before the hit point, along the motion. The wall's near face is at 0.25 - 0.005 =
// 0.245, so the straight shot ends at x = 0.065. The oblique one has length 0.5 and direction
// (0.6, 0, 0.8), and ends near (0.137, 0, 0.183).
TEST_F(Sweep, PutsAFastTopBackInFrontOfTheWallItWouldCross) {
    struct Case {
        const char* what;
        float halfExtent;
        Vector3 move;
        bool wallThere;
        Vector3 end;
    } cases[] = {
        {"0.5 in a step, half-extent 0.2: swept, 0.18 short of the hit", 0.2f, {0.5f, 0, 0}, true,
         {0.245f - 0.18f, 0, 0}},
        {"the same move with half-extent 0.6 is not swept", 0.6f, {0.5f, 0, 0}, true, {0.5f, 0, 0}},
        {"a move within the half-extent is not swept", 0.2f, {0.19f, 0, 0}, true, {0.19f, 0, 0}},
        {"swept but nothing on the stadium's layers", 0.2f, {0.5f, 0, 0}, false, {0.5f, 0, 0}},
        // Along the direction of motion (0.6, 0, 0.8): the ray meets the wall at z = 0.245 / 0.6 * 0.8.
        {"an oblique move is put back along itself", 0.2f, {0.3f, 0, 0.4f}, true,
         {0.245f - 0.6f * 0.18f, 0, 0.245f / 0.6f * 0.8f - 0.8f * 0.18f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        if (c.wallThere) wall();
        game::StadiumThroughFix& fix = top(c.halfExtent);
        // Lets the fix record the origin as its previous position, from which the next step's move
        // is measured.
        world.frame(0.034);
        // One physics step carried the top this far (a teleport stands in for its speed).
        body->setPosition(c.move);
        world.frame(0.034);
        // The remembered position must be the corrected one; otherwise the next sweep would start
        // from beyond the wall.
        EXPECT_NEAR(fix.previousPosition.x, c.end.x, 1e-3f);
        EXPECT_NEAR(fix.previousPosition.y, c.end.y, 1e-3f);
        EXPECT_NEAR(fix.previousPosition.z, c.end.z, 1e-3f);
        EXPECT_NEAR(body->position().x, c.end.x, 1e-3f);
        EXPECT_NEAR(body->position().z, c.end.z, 1e-3f);
    }
}

class Bounds : public game::testing::ArcadeWorld {};

// Gravity is the reading with z negated, times force. The reading is not normalised: (0.5, 0, -1)
// gives (4.9, 0, 9.8), which is longer than force.
TEST_F(Bounds, GravityFollowsTheDeviceAttitude) {
    struct Case {
        Vector3 reading;
        float force;
        Vector3 gravity;
    } cases[] = {
        {{0, 0, -1}, 9.8f, {0, 0, 9.8f}},  // lying flat, face up
        {{0, -1, 0}, 9.8f, {0, -9.8f, 0}},  // upright
        {{0.5f, 0, -1}, 9.8f, {4.9f, 0, 9.8f}},
        {{0, 0, 1}, 9.8f, {0, 0, -9.8f}},  // face down
        {{1, 0, 0}, 2.0f, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reading.x << ", " << c.reading.y << ", " << c.reading.z);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        input->scripted().setAcceleration(c.reading);
        game::GravityMod* mod = nullptr;
        build("Gravity", [&](engine::GameObject& o) {
            mod = &o.add<game::GravityMod>();
            mod->force = c.force;
        });
        world.frame(0.034);
        Vector3 g = physics->gravity();
        EXPECT_NEAR(g.x, c.gravity.x, 1e-5f);
        EXPECT_NEAR(g.y, c.gravity.y, 1e-5f);
        EXPECT_NEAR(g.z, c.gravity.z, 1e-5f);
        // dir keeps the direction before it is multiplied by force.
        EXPECT_EQ(mod->dir, Vector3(c.reading.x, c.reading.y, -c.reading.z));
    }
}

// Yaw and pitch may reach 65 degrees either way, and a value beyond that is set to 64.9, just
// inside, so that turning can resume. At speed 100 a frame of 0.1 s turns 10 degrees: yaw 60
// becomes 70 and is set to 64.9. Yaw 300 means -60; turned to -70 it is set to -64.9, which reads
// as 295.1.
TEST_F(Bounds, TiltTurnsByTheHorizontalAxisWithinTheLimitsAndNeverRolls) {
    struct Case {
        const char* what;
        Vector3 euler;  // local, degrees
        float axis;
        Vector3 after;
    } cases[] = {
        {"inside: turns by axis * frame time * speed", {0, 10, 0}, 1, {0, 20, 0}},
        {"inside on the other side", {0, 300, 0}, -1, {0, 295.1f, 0}},
        {"yaw 70 does not turn and is set back", {0, 70, 0}, 1, {0, 64.9f, 0}},
        {"turning past 65 is set back", {0, 60, 0}, 1, {0, 64.9f, 0}},
        {"yaw 200 goes to the near side of the back limit", {0, 200, 0}, 0, {0, 295.1f, 0}},
        {"no axis, no turn", {0, 30, 0}, 0, {0, 30, 0}},
        {"pitch 30 is set to 24.9", {30, 0, 0}, 0, {24.9f, 0, 0}},
        {"pitch -70 is set to -64.9", {290, 0, 0}, 0, {295.1f, 0, 0}},
        {"pitch -60 stays", {300, 0, 0}, 0, {300, 0, 0}},
        {"roll is removed", {10, 20, 15}, 0, {10, 20, 0}},
    };
    world.time().fixedDeltaTime = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        input->scripted().setAxis("Horizontal", c.axis);
        game::TiltLimit* tilt = nullptr;
        build("Tilted", [&](engine::GameObject& o) {
            o.transform().setLocalEulerAngles(c.euler);
            tilt = &o.add<game::TiltLimit>();
            tilt->rotateSpeed = 100;
        });
        world.frame(0.1);
        Vector3 e = tilt->transform().localEulerAngles();
        EXPECT_NEAR(e.x, c.after.x, 1e-3f);
        EXPECT_NEAR(e.y, c.after.y, 1e-3f);
        // Brings the roll into a range around zero, since a tiny negative roll may read as almost
        // 360: 359.9999 becomes -0.0001.
        EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, c.after.z, 1e-3f);
    }
}

// No frame is run, so the mesh must be in place as soon as build returns.
TEST_F(Bounds, StadiumMeshGoesToTheRendererAndTheCollider) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    mesh->indices = {0, 1, 2};
    auto& both = build("Bowl", [&](engine::GameObject& o) {
        o.add<engine::MeshRenderer>();
        o.add<engine::MeshCollider>();
        o.add<game::stadiummesh>().part = mesh;
    });
    // An object without a collider must be accepted too, with the mesh going to its renderer
    // alone.
    auto& shown = build("Picture", [&](engine::GameObject& o) {
        o.add<engine::MeshRenderer>();
        o.add<game::stadiummesh>().part = mesh;
    });
    EXPECT_EQ(both.getComponent<engine::MeshRenderer>()->mesh, mesh);
    EXPECT_EQ(both.getComponent<engine::MeshCollider>()->mesh(), mesh);
    EXPECT_EQ(shown.getComponent<engine::MeshRenderer>()->mesh, mesh);
}

}  // namespace
