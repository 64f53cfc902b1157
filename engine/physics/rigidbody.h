#pragma once
// A simulated body. Its colliders are the colliders on its own object and on child objects that
// have no body of their own; together they form one compound shape whose volume gives the centre
// of mass and the inertia tensor (uniform density, scaled to the mass).
//
// The values below are this component's own copy: game code reads and writes them at any time,
// the physics module pushes them into the simulation before each fixed step and reads them back
// after it. Velocity damping is ours, not the library's: after forces and gravity,
//     v <- v * max(0, 1 - drag * dt)       w <- w * max(0, 1 - angularDrag * dt)
// and |w| is clamped to maxAngularVelocity before the solver and again after every step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/types.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // ---- mass and damping ----
    float mass() const { return mass_; }
    void setMass(float m);  // clamped to at least 1e-7
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = std::max(0.0f, d); }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = std::max(0.0f, d); }
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

    // ---- motion ----
    Vector3 velocity() const { return velocity_; }
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // world axes, rad/s
    void setAngularVelocity(Vector3 w);
    // Velocity of a world point that moves with the body.
    Vector3 getPointVelocity(Vector3 worldPoint) const;

    // ---- flags ----
    // A kinematic body is moved only by game code (transform, movePosition); it pushes dynamic
    // bodies but ignores forces, gravity and contacts. Becoming kinematic stops it where it is.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on) { useGravity_ = on; }
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    bool freezeRotation() const {
        return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void setFreezeRotation(bool on);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void setCollisionDetectionMode(CollisionDetectionMode m);

    // ---- mass distribution ----
    // Centre of mass in the object's local frame (rotation and translation of the object, with
    // scale already applied). Computed from the colliders unless set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments (kg m^2) and the rotation of the principal axes in the object's frame.
    Vector3 inertiaTensor() const;
    Quaternion inertiaTensorRotation() const;
    void setInertiaTensor(Vector3 principal);
    void resetInertiaTensor();

    // ---- sleeping ----
    // A body whose mass-normalised kinetic energy stays below the threshold for 0.4 s of
    // simulated time falls asleep: it stops and costs nothing until something wakes it (a force,
    // a new velocity, a teleport, a touch from an awake body).
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float e) { sleepThreshold_ = std::max(0.0f, e); }
    void sleep();
    void wakeUp();
    bool isSleeping() const { return sleeping_; }

    // ---- pose ----
    // The body's pose is its object's world pose. Setting it teleports (no velocity).
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    // For kinematic bodies: move there during the next step, with the velocity that takes, so
    // that dynamic bodies in the way are pushed. On a dynamic body this is a teleport.
    void movePosition(Vector3 p);
    void moveRotation(Quaternion q);

    // ---- forces ----
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // A body whose centre of mass lies at distance d < radius from the centre gets
    // force * (1 - d / radius) along the direction from (centre - up * upwardsModifier) to its
    // centre of mass; at d >= radius nothing happens. Radius 0 means full force at any distance.
    void addExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // ---- queries ----
    // Casts the body's colliders along direction and reports the first collider of another
    // object in the way (the engine's sweep of a body; triggers per the interaction).
    bool sweepTest(Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    std::vector<RaycastHit> sweepTestAll(Vector3 direction, float maxDistance = INFINITY,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // ---- hooks ----
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Engine bookkeeping, used by the physics module only.
    struct Accum {
        Vector3 force, acceleration, impulse, velocityChange;           // linear
        Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
        bool any = false;
    };

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void markMassDirty();
    void unregister();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    Vector3 velocity_, angularVelocity_;
    bool kinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    float sleepThreshold_ = 0.005f;
    bool sleeping_ = false;
    float sleepTimer_ = 0;

    // Mass distribution; "computed" values come from the colliders, unit mass.
    bool customCenter_ = false, customInertia_ = false;
    Vector3 center_;                  // object frame
    Vector3 inertiaUnit_ = Vector3::one();  // principal moments per kg (computed)
    Vector3 inertiaCustom_;           // absolute, when set
    Quaternion inertiaRotation_;

    bool hasMoveTarget_ = false, hasMoveRotation_ = false;
    Vector3 movePositionTarget_;
    Quaternion moveRotationTarget_;
    Accum accum_;

    // Registration with the world's physics module.
    std::weak_ptr<PhysicsWorld> module_;
    void* entry_ = nullptr;
};

}  // namespace engine
