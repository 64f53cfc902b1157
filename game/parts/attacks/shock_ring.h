#pragma once
// The visible front of the shock wave: a glowing ring on the floor that follows the radius of the
// attack's "Exploder" sphere and fades as it spreads (a ring, not a shell: the camera is inside
// the sphere long before it has stopped growing).
#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"

namespace game {

struct ShockRing : engine::Behaviour {
    engine::Ref<engine::SphereCollider> sphere;
    float fullRadius = 15;
    engine::Color color{1.0f, 0.85f, 0.45f, 1};

    void update() override;
};

// Throws a flat ring of particles out along the floor once, `delay` seconds after its object
// comes alive: the sparks of the blast.
struct RingBurst : engine::Behaviour {
    float delay = 2;
    int count = 300;
    float speed = 16;
    float speedSpread = 0.12f;  // share of the speed each particle may differ by

    void start() override;
    void update() override;

private:
    double at_ = 0;
    bool done_ = false;
};

// Holds its object's world rotation at none, whatever the object it rides on does.
struct Upright : engine::Behaviour {
    void lateUpdate() override;
};

}  // namespace game
