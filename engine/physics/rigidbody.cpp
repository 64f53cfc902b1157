/*
 * Holds the body's own copy of its state and passes changes on to the physics module. Setters
 * store the new value first and then, if the simulation has to react, notify the module, which can
 * read the stored state through its friend access. Every such call needs a non-null entry_ and a
 * live module_, so an unregistered body still accepts values, but nothing is notified. Forces and
 * kinematic move targets are only recorded here, while pose setters write straight to the
 * Transform.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/assert.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::~Rigidbody() { unregister(); }

void Rigidbody::onEnable() { PhysicsWorld::of(world()).add(*this); }
void Rigidbody::onDisable() { unregister(); }
void Rigidbody::onDestroy() { unregister(); }

// Safe to reach repeatedly through disable, destroy and the destructor: clearing entry_ turns
// later calls into no-ops. The weak pointer covers a module that is already gone.
void Rigidbody::unregister() {
    if (entry_)
        if (auto m = module_.lock()) m->remove(*this);
    entry_ = nullptr;
}

void Rigidbody::markMassDirty() {
    if (entry_)
        if (auto m = module_.lock()) m->massChanged(*this);
}

void Rigidbody::setMass(float m) {
    KORVALIN_ASSERT(std::isfinite(m));
    mass_ = std::max(1e-7f, m);
    markMassDirty();
}

void Rigidbody::setVelocity(Vector3 v) {
    KORVALIN_ASSERT(finite3(v));
    velocity_ = v;
    // Only a non-zero velocity wakes the body; writing zero to a sleeping one leaves it asleep.
    if (v.sqrMagnitude() > 0) wakeUp();
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    KORVALIN_ASSERT(finite3(w));
    angularVelocity_ = w;
    if (w.sqrMagnitude() > 0) wakeUp();
}

// Adds the spin's share, w x r, with r measured from the centre of mass and not the object's
// origin. Spin (0, 2, 0) at r = (1, 0, 0) adds (0, 0, -2).
Vector3 Rigidbody::getPointVelocity(Vector3 p) const {
    return velocity_ + Vector3::cross(angularVelocity_, p - worldCenterOfMass());
}

void Rigidbody::setKinematic(bool on) {
    // Setting the same value again must not reach the resets below, or it would stop a moving
    // body.
    if (kinematic_ == on) return;
    kinematic_ = on;
    // Either way the body starts from rest: a kinematic body stops where it is, and one handed
    // back to the simulation has no velocity of its own yet.
    velocity_ = angularVelocity_ = Vector3::zero();
    // Forces and move targets queued under the old mode must not carry over into the new one.
    accum_ = {};
    hasMoveTarget_ = hasMoveRotation_ = false;
    sleeping_ = false;
    sleepTimer_ = 0;
    if (entry_)
        if (auto m = module_.lock()) m->flagsChanged(*this);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (entry_)
        if (auto m = module_.lock()) m->flagsChanged(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
    // Switching off clears all the FreezeRotation bits, even ones set separately through
    // setConstraints; other constraints stay.
    setConstraints(on ? (constraints_ | RigidbodyConstraints::FreezeRotation)
                      : (constraints_ & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode m) {
    detection_ = m;
    if (entry_)
        if (auto mod = module_.lock()) mod->flagsChanged(*this);
}

Vector3 Rigidbody::centerOfMass() const { return center_; }

void Rigidbody::setCenterOfMass(Vector3 local) {
    customCenter_ = true;
    center_ = local;
    if (entry_)
        if (auto m = module_.lock()) m->rebuild(*this);
}

// Only the flag changes here; center_ keeps its last value until something recomputes it.
void Rigidbody::resetCenterOfMass() {
    customCenter_ = false;
    if (entry_)
        if (auto m = module_.lock()) m->rebuild(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * center_;
}

// Computed moments are per kilogram, so they follow the mass: 0.4 at mass 5 gives 2. Custom
// moments are absolute and ignore it.
Vector3 Rigidbody::inertiaTensor() const { return customInertia_ ? inertiaCustom_ : inertiaUnit_ * mass_; }
Quaternion Rigidbody::inertiaTensorRotation() const { return inertiaRotation_; }

void Rigidbody::setInertiaTensor(Vector3 principal) {
    customInertia_ = true;
    inertiaCustom_ = {std::max(principal.x, 0.0f), std::max(principal.y, 0.0f), std::max(principal.z, 0.0f)};
    markMassDirty();
}

void Rigidbody::resetInertiaTensor() {
    customInertia_ = false;
    markMassDirty();
}

void Rigidbody::sleep() {
    sleeping_ = true;
    sleepTimer_ = 0;
    velocity_ = angularVelocity_ = Vector3::zero();
    // Drops forces queued before the call, so they cannot act when the body wakes.
    accum_ = {};
    if (entry_)
        if (auto m = module_.lock()) m->sleepChanged(*this);
}

void Rigidbody::wakeUp() {
    // Restarts the timer even when the body is awake, so each call postpones sleep; the module
    // hears only of a real change.
    sleepTimer_ = 0;
    if (!sleeping_) return;
    sleeping_ = false;
    if (entry_)
        if (auto m = module_.lock()) m->sleepChanged(*this);
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::setPosition(Vector3 p) {
    transform().setPosition(p);
    wakeUp();
}

void Rigidbody::setRotation(Quaternion q) {
    transform().setRotation(q);
    wakeUp();
}

void Rigidbody::movePosition(Vector3 p) {
    if (!kinematic_) {
        setPosition(p);
        return;
    }
    // Only the latest target is kept: a second call before it is consumed replaces the first.
    hasMoveTarget_ = true;
    movePositionTarget_ = p;
}

void Rigidbody::moveRotation(Quaternion q) {
    if (!kinematic_) {
        setRotation(q);
        return;
    }
    hasMoveRotation_ = true;
    moveRotationTarget_ = q;
}

void Rigidbody::addForce(Vector3 f, ForceMode mode) {
    KORVALIN_ASSERT(finite3(f));
    // A zero force returns before wakeUp(), so adding nothing each step does not keep a body
    // awake.
    if (kinematic_ || f.sqrMagnitude() == 0) return;
    // Each mode has its own sum, so calls in different modes can be mixed within one step.
    switch (mode) {
        case ForceMode::Force: accum_.force += f; break;
        case ForceMode::Acceleration: accum_.acceleration += f; break;
        case ForceMode::Impulse: accum_.impulse += f; break;
        case ForceMode::VelocityChange: accum_.velocityChange += f; break;
    }
    accum_.any = true;
    wakeUp();
}

void Rigidbody::addTorque(Vector3 t, ForceMode mode) {
    KORVALIN_ASSERT(finite3(t));
    if (kinematic_ || t.sqrMagnitude() == 0) return;
    switch (mode) {
        case ForceMode::Force: accum_.torque += t; break;
        case ForceMode::Acceleration: accum_.angularAcceleration += t; break;
        case ForceMode::Impulse: accum_.angularImpulse += t; break;
        case ForceMode::VelocityChange: accum_.angularVelocityChange += t; break;
    }
    accum_.any = true;
    wakeUp();
}

void Rigidbody::addRelativeForce(Vector3 f, ForceMode mode) { addForce(transform().rotation() * f, mode); }
void Rigidbody::addRelativeTorque(Vector3 t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

void Rigidbody::addForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    if (kinematic_) return;
    addForce(f, mode);
    // The lever arm runs from the centre of mass: force (0, 0, 10) applied 2 along x gives torque
    // (0, -20, 0). A force through the centre adds none.
    addTorque(Vector3::cross(p - worldCenterOfMass(), f), mode);
}

void Rigidbody::addExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (kinematic_) return;
    Vector3 com = worldCenterOfMass();
    float d = Vector3::distance(com, centre);
    float scale = 1.0f;
    if (radius > 0) {
        if (d >= radius) return;
        // Falloff uses the distance to the true centre, not the lowered one: force 500, radius 10
        // and distance 4 give 500 * 0.6 = 300.
        scale = 1.0f - d / radius;
    }
    // The lowered centre tilts the push upward, so blasts throw bodies up rather than sideways.
    Vector3 from = centre - Vector3::up() * upwardsModifier;
    Vector3 dir = (com - from).normalized();
    // With the centre of mass exactly at the push's origin there is no direction, so it goes
    // straight up.
    if (dir.sqrMagnitude() == 0) dir = Vector3::up();
    addForce(dir * (force * scale), mode);
}

// On a false return, hit is left untouched.
bool Rigidbody::sweepTest(Vector3 direction, RaycastHit& hit, float maxDistance, QueryTriggerInteraction q) {
    auto m = module_.lock();
    if (!m || !entry_) return false;
    auto hits = m->sweep(*this, direction, maxDistance, q, false);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Rigidbody::sweepTestAll(Vector3 direction, float maxDistance, QueryTriggerInteraction q) {
    auto m = module_.lock();
    if (!m || !entry_) return {};
    return m->sweep(*this, direction, maxDistance, q, true);
}

}  // namespace engine
