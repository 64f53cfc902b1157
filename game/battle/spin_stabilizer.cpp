#include "game/battle/spin_stabilizer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void SpinStabilizer::start() {
    if (!body) body = getComponent<engine::Rigidbody>();
}

float SpinStabilizer::help(float axisSpin) const {
    if (fullHelpSpin <= noHelpSpin) return axisSpin >= fullHelpSpin ? 1.0f : 0.0f;
    // With the defaults, 72.5 rad/s gives 47.5 / 95 = 0.5.
    return std::clamp((std::fabs(axisSpin) - noHelpSpin) / (fullHelpSpin - noHelpSpin), 0.0f, 1.0f);
}

void SpinStabilizer::fixedUpdate() {
    if (!body || body->isKinematic()) return;
    const float dt = world().time().fixedDeltaTime;
    Vector3 up = transform().up();
    Vector3 w = body->angularVelocity();
    float axisSpin = Vector3::dot(w, up);
    float h = help(axisSpin);
    if (h <= 0) return;

    Vector3 along = up * axisSpin;
    Vector3 across = (w - along) * std::max(0.0f, 1.0f - wobbleDamping * h * dt);
    body->setAngularVelocity(along + across);

    float lean = Vector3::angle(up, Vector3::up());
    if (lean > 0.5f) {
        Quaternion toUpright = Quaternion::fromToRotation(up, Vector3::up());
        Quaternion step = Quaternion::slerp(Quaternion::identity(), toUpright, std::min(1.0f, righting * h * dt));
        body->setRotation(step * body->rotation());
        // The spin turns upright with the body. Left pointing the old way, its part across the new
        // axis was wobble that the damping above took off the next step: a top leaning on a slope
        // lost some 5 rad/s every second to its own righting, and no match outlasted 35 s.
        body->setAngularVelocity(step * body->angularVelocity());
    }
}

}  // namespace game
