#pragma once
// Small behaviours that keep bodies and objects where they belong in a stadium: a sweep that stops
// fast tops from passing through the walls between two physics steps, gravity that follows the
// device's attitude, a tilt of an object by the horizontal axis within fixed angles, and the
// stadium mesh given to an object's renderer and collider.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace game {

struct StadiumThroughFix : engine::Behaviour {
    uint32_t layerMask = 0;  // the stadium's layers
    float skinWidth = 0.1f;
    float minimumExtent = 0, partialExtent = 0, sqrMinimumExtent = 0;
    engine::Vector3 previousPosition;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    // Where a body that moved by `move` in one step is put back when the move's ray hit a wall
    // at `hit`: `partialExtent` short of the hit, along the move.
    static engine::Vector3 correctedPosition(engine::Vector3 hit, engine::Vector3 move, float partialExtent);

private:
    void measure();
    engine::Ref<engine::Rigidbody> body_;
};

struct GravityMod : engine::Behaviour {
    float force = 9.8f;
    engine::Vector3 dir;

    void fixedUpdate() override;

    // Gravity for a device reading a (in g).
    static engine::Vector3 gravityFor(engine::Vector3 a, float force);
};

struct TiltLimit : engine::Behaviour {
    float rotateSpeed = 1;  // degrees per second at full deflection

    void update() override;

    // Local Euler angles brought back into the allowed yaw and pitch, roll removed.
    static engine::Vector3 limit(engine::Vector3 euler);
};

struct stadiummesh : engine::Behaviour {
    engine::MeshPtr part;

    void awake() override;
};

}  // namespace game
