#pragma once
// The push of the shock wave's growing sphere. The sphere ("Exploder") is a volume rather than a
// solid: a solid that grows round a body in a few steps swallows it, and the solver then pushes
// it out slowly or not at all. Here every body the front has reached is swept outwards at least
// as fast as the front moves (up to a ceiling), with a little lift, until the front stops.
#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"

namespace game {

struct ShockFront : engine::Behaviour {
    engine::Ref<engine::SphereCollider> sphere;  // its own when not set
    float maxSpeed = 14;   // the fastest a body is thrown
    float lift = 0.25f;    // upward share of the throw

    void awake() override;
    void fixedUpdate() override;
    void onTriggerStay(engine::Collider& other) override;

    // How fast the front moved in the last physics step, units per second.
    float frontSpeed() const { return frontSpeed_; }

private:
    float lastRadius_ = 0;
    float frontSpeed_ = 0;
};

}  // namespace game
