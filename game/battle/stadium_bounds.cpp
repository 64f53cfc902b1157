/*
 * Four independent behaviours. The sweep remembers where its body stood after the last physics
 * step and casts a ray along the way travelled since; a hit pulls the body back. The others write
 * the physics gravity from the accelerometer, hold local Euler angles inside a window, and hand
 * one mesh to the renderer and collider on waking.
 */
#include "game/battle/stadium_bounds.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// ---- StadiumThroughFix ----

void StadiumThroughFix::measure() {
    engine::Collider* c = getComponent<engine::Collider>();
    if (!c) c = gameObject().getComponentInChildren<engine::Collider>();
    if (c) {
        engine::Vector3 e = c->bounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // Half the thinnest side less the skin: 0.5 with a skin of 0.1 gives 0.45.
    partialExtent = minimumExtent * (1.0f - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void StadiumThroughFix::awake() {
    body_ = getComponent<engine::Rigidbody>();
    previousPosition = body_ ? body_->position() : transform().position();
    measure();
}

// A collider added after this behaviour has no shape yet at creation; measure it once it has.
void StadiumThroughFix::start() {
    if (minimumExtent <= 0) measure();
}

engine::Vector3 StadiumThroughFix::correctedPosition(engine::Vector3 hit, engine::Vector3 move, float partial) {
    // `move` has to be non-zero, which the caller's length test ensures. A hit at x = 10 while
    // moving along +x with a partial of 0.45 puts the body at 9.55.
    return hit - (move / move.magnitude()) * partial;
}

void StadiumThroughFix::fixedUpdate() {
    if (!body_) return;
    engine::Vector3 move = body_->position() - previousPosition;
    float sqrMove = move.sqrMagnitude();
    if (sqrMove > sqrMinimumExtent) {
        float length = std::sqrt(sqrMove);
        engine::RaycastHit hit;
        if (engine::Physics::raycast(previousPosition, move, hit, length, layerMask))
            body_->setPosition(correctedPosition(hit.point, move, partialExtent));
    }
    // Read after any correction, so the next sweep starts from where the body was put and not from
    // beyond the wall.
    previousPosition = body_->position();
}

void StadiumThroughFix::inspect(engine::Inspector& in) const { in.field("minimumExtent", minimumExtent); }

// ---- GravityMod ----

engine::Vector3 GravityMod::gravityFor(engine::Vector3 a, float f) { return engine::Vector3(a.x, a.y, -a.z) * f; }

void GravityMod::fixedUpdate() {
    engine::Vector3 a = engine::Input::acceleration();
    dir = engine::Vector3(a.x, a.y, -a.z);
    engine::Physics::setGravity(dir * force);
}

// ---- TiltLimit ----

engine::Vector3 TiltLimit::limit(engine::Vector3 e) {
    // Angles run from 0 to 360, so the forbidden band lies in the middle and each half snaps to
    // its nearer edge: 100 becomes 64.9 and 200 becomes 295.1. Stopping 0.1 inside lets update()
    // accept input again on the next frame.
    if (e.y >= 65.0f && e.y < 295.0f) e.y = e.y >= 180.0f ? 295.1f : 64.9f;
    if (e.x >= 25.0f && e.x < 295.0f) e.x = e.x >= 180.0f ? 295.1f : 24.9f;
    if (e.z != 0.0f) e.z = 0.0f;
    return e;
}

void TiltLimit::update() {
    engine::Transform& t = transform();
    float yaw = t.localEulerAngles().y;
    if (yaw < 65.0f || yaw > 295.0f) {
        float h = engine::Input::getAxis("Horizontal");
        t.rotate({0, h * world().time().deltaTime * rotateSpeed, 0}, engine::Space::Self);
    }
    engine::Vector3 e = t.localEulerAngles();
    engine::Vector3 limited = limit(e);
    if (!(limited == e)) t.setLocalEulerAngles(limited);
}

// ---- stadiummesh ----

void stadiummesh::awake() {
    if (auto* renderer = getComponent<engine::MeshRenderer>()) renderer->mesh = part;
    if (auto* collider = getComponent<engine::MeshCollider>()) collider->setMesh(part);
}

}  // namespace game
