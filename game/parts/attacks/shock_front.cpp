/*
 * Turns the growth of a trigger sphere into a speed once per physics step, then brings bodies
 * inside it up to that outward speed.
 */
#include "game/parts/attacks/shock_front.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

namespace game {

void ShockFront::awake() {
    if (!sphere) sphere = getComponent<engine::SphereCollider>();
    // Starting from the present radius keeps the first step from counting it all as growth.
    lastRadius_ = sphere ? sphere->radius() : 0.0f;
}

void ShockFront::fixedUpdate() {
    // Runs before the step's trigger reports, so they see the growth up to this step.
    const float r = sphere ? sphere->radius() : 0.0f;
    const float dt = world().time().fixedDeltaTime;
    // Shrinking counts as zero, which stops the push.
    frontSpeed_ = dt > 0 ? std::max(0.0f, r - lastRadius_) / dt : 0.0f;
    lastRadius_ = r;
}

void ShockFront::onTriggerStay(engine::Collider& other) {
    engine::Rigidbody* rb = other.attachedRigidbody();
    if (!rb || rb->isKinematic() || !sphere || frontSpeed_ <= 0) return;
    engine::Vector3 out = rb->position() - sphere->transform().position();
    out.y = 0;
    out = out.magnitude() > 1e-3f ? out.normalized() : engine::Vector3::forward();
    const float wanted = std::min(frontSpeed_, maxSpeed);
    const float now = engine::Vector3::dot(rb->velocity(), out);
    if (now >= wanted) return;
    // Only the shortfall is added: wanted 10 and now 4 give 6 outwards and 1.5 up.
    const float push = wanted - now;
    rb->addForce(out * push + engine::Vector3::up() * (push * lift), engine::ForceMode::VelocityChange);
}

}  // namespace game
