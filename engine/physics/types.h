#pragma once
// Plain value types shared by bodies, colliders, queries and contact reports. No physics library
// types appear here: behaviours include these headers without pulling in Bullet.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

namespace physics_detail {
struct Impl;
}

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The solid under a surface of revolution about the local y axis, for a collider that can stand
// in for a lathed mesh exactly: heights along a profile of (radius, height) points whose radii rise
// strictly from the axis (or a hole's edge) outward, flat sides between `sides` corners when it is
// above zero (the first corner at `startDegrees` from +x towards +z), stretched by scaleX / scaleZ.
// The solid fills the space between the surface and the plane y = bottom.
struct RevolvedSurface {
    std::vector<Vector2> profile;
    int sides = 0;
    float startDegrees = 0;
    float scaleX = 1, scaleZ = 1;
    float bottom = -0.5f;
};

// How addForce and friends turn their vector into motion.
//   Force           accumulated, applied over the next fixed step: dv = F * dt / m
//   Acceleration    accumulated, applied over the next fixed step: dv = F * dt
//   Impulse         applied at the next fixed step: dv = F / m
//   VelocityChange  applied at the next fixed step: dv = F
// Torques work the same way with the inertia tensor in place of the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Continuous detection sweeps a fast body between steps so it cannot pass through thin walls.
enum class CollisionDetectionMode { Discrete, Continuous };

// Axes a body may not move along or turn about (world axes).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}
constexpr bool any(RigidbodyConstraints a) { return uint32_t(a) != 0; }

// How two touching materials combine. When the two sides ask for different modes the stronger
// one wins, in the order Average < Minimum < Multiply < Maximum.
enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    float friction = 0.6f;    // Coulomb coefficient
    float bounciness = 0.0f;  // 0 no bounce .. 1 no energy lost
    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;
    bool operator==(const PhysicsMaterial&) const = default;

    static float combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb) {
        switch (std::max(ma, mb)) {
            case PhysicsMaterialCombine::Minimum: return std::min(a, b);
            case PhysicsMaterialCombine::Multiply: return a * b;
            case PhysicsMaterialCombine::Maximum: return std::max(a, b);
            case PhysicsMaterialCombine::Average: break;
        }
        return (a + b) * 0.5f;
    }
};

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center, extents;  // extents are half the size

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static constexpr Bounds fromMinMax(Vector3 mn, Vector3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr bool contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    constexpr bool intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void encapsulate(Vector3 p) {
        Vector3 a = min(), b = max();
        a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
        b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
        *this = fromMinMax(a, b);
    }
    bool operator==(const Bounds&) const = default;
};

// What a ray or sweep hit. The references read empty once the collider or body is destroyed.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the body the collider belongs to, if any
    Vector3 point;             // world space
    Vector3 normal;            // surface normal at the point, world space
    float distance = 0;        // from the origin along the direction
    Transform* transform() const;  // the body's transform if there is a body, else the collider's
};

// Layer masks: bit n stands for layer n (0..31).
namespace layers {
constexpr int kCount = 32;
constexpr int kIgnoreRaycast = 2;                       // not seen by default queries
constexpr uint32_t kAll = ~0u;
constexpr uint32_t kDefaultRaycast = ~(1u << kIgnoreRaycast);
constexpr uint32_t mask(int layer) { return (layer >= 0 && layer < kCount) ? (1u << layer) : 0u; }
}  // namespace layers

// One point of a contact, as the receiving side sees it.
struct ContactPoint {
    Vector3 point;             // world space, halfway between the two surfaces
    Vector3 normal;            // points from the other collider toward this one
    float separation = 0;      // negative while penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A contact report handed to onCollisionEnter / Stay / Exit of every component on both objects.
// Everything describes the *other* side, seen from the receiver.
struct Collision {
    Ref<Collider> collider;        // the other collider
    Ref<Rigidbody> rigidbody;      // its body (empty for a static collider)
    Ref<GameObject> gameObject;    // the other body's object, or the collider's when it has none
    Ref<Collider> thisCollider;    // the receiver's own collider in this contact
    Vector3 relativeVelocity;      // other body's velocity minus the receiver's, before the step
    Vector3 impulse;               // total impulse the solver applied on the receiver this step
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return int(contacts.size()); }
    Transform* transform() const;
};

}  // namespace engine
