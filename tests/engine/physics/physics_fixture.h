/*
 * Gives physics tests a ready world and the means to see what happened in it. SetUp puts a
 * PhysicsWorld into the world before a test body runs; the helpers then place objects in that
 * world and hand back references to them, and steps() drives simulation forward. Reports reach a
 * Recorder through the collision and trigger callbacks while frames run, so a test attaches one
 * first, steps, and reads its log afterwards.
 */
#pragma once
// A world with its physics module, helpers to make bodies and colliders, and a recorder behaviour
// that counts contact and trigger reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

// Remembers every report its object receives.
struct Recorder : Component {
    struct Entry {
        std::string kind;   // "enter", "stay", "exit", "tenter", "texit"
        std::string other;  // the other collider's object name
        Vector3 relativeVelocity;
        int contacts = 0;
        Vector3 normal;
        std::string otherObject;  // Collision::gameObject
        uint64_t step = 0;
    };
    std::vector<Entry> log;
    // Borrowed, so the counter must outlive the reports. While it is null, entries keep step 0.
    uint64_t* stepCounter = nullptr;

    void add(const char* kind, const Collision& c) {
        // A missing collider or object gives an empty name. The normal comes from the first
        // contact alone, and the count is tested first so that an empty contact list is not
        // indexed.
        Entry e{kind, c.collider ? c.collider->gameObject().name : "", c.relativeVelocity, c.contactCount(),
                c.contactCount() ? c.contacts[0].normal : Vector3{}, c.gameObject ? c.gameObject->name : "",
                stepCounter ? *stepCounter : 0};
        log.push_back(e);
    }
    void onCollisionEnter(const Collision& c) override { add("enter", c); }
    void onCollisionStay(const Collision& c) override { add("stay", c); }
    void onCollisionExit(const Collision& c) override { add("exit", c); }
    // Trigger entries fill only the kind and the name; the contact fields and the step keep their
    // defaults.
    void onTriggerEnter(Collider& c) override { log.push_back({"tenter", c.gameObject().name}); }
    void onTriggerExit(Collider& c) override { log.push_back({"texit", c.gameObject().name}); }

    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : log) n += e.kind == kind;
        return n;
    }
    // The pointer leads into the log's storage, so a later report may invalidate it. Read it
    // before stepping on. Null when no entry has that kind.
    const Entry* first(const std::string& kind) const {
        for (const auto& e : log)
            if (e.kind == kind) return &e;
        return nullptr;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    World w;
    PhysicsWorld* physics = nullptr;

    // A fixture that overrides this must call it before using the physics pointer.
    void SetUp() override {
        w.addModule(std::make_shared<PhysicsWorld>());
        physics = w.module<PhysicsWorld>();
    }

    float dt() { return w.time().fixedDeltaTime; }
    // Exactly one fixed step per frame.
    void steps(int n) {
        // Dividing by the time scale cancels the scaling: at scale 0.5 a 0.02 step needs a 0.04
        // frame. The scale must not be zero.
        for (int i = 0; i < n; ++i) w.frame(double(w.time().fixedDeltaTime) / double(w.time().timeScale));
    }

    // The position is local to the parent when there is one, otherwise in world space.
    GameObject& object(const std::string& name, Vector3 pos = {}, GameObject* parent = nullptr) {
        GameObject& o = w.create(name, parent);
        if (parent) o.transform().setLocalPosition(pos);
        else o.transform().setPosition(pos);
        return o;
    }
    // A dynamic sphere body (radius 0.5 unless given), gravity off unless asked.
    Rigidbody& sphereBody(const std::string& name, Vector3 pos, float radius = 0.5f, bool gravity = false) {
        GameObject& o = object(name, pos);
        o.add<SphereCollider>().setRadius(radius);
        Rigidbody& rb = o.add<Rigidbody>();
        rb.setUseGravity(gravity);
        return rb;
    }
    Rigidbody& boxBody(const std::string& name, Vector3 pos, Vector3 size = Vector3::one(), bool gravity = false) {
        GameObject& o = object(name, pos);
        o.add<BoxCollider>().setSize(size);
        Rigidbody& rb = o.add<Rigidbody>();
        rb.setUseGravity(gravity);
        return rb;
    }
    // No Rigidbody is added, which is what keeps the box fixed.
    BoxCollider& staticBox(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject& o = object(name, pos);
        auto& b = o.add<BoxCollider>();
        b.setSize(size);
        return b;
    }
    // A wide floor whose top face is at y = 0.
    BoxCollider& floor(const std::string& name = "Floor") { return staticBox(name, {0, -0.5f, 0}, {40, 1, 40}); }
};

// Tolerance holds per axis, not for the distance. Zero asks for equality, and a NaN fails.
inline ::testing::AssertionResult near(Vector3 a, Vector3 b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << "), tolerance " << tol;
}

}  // namespace physics_test
