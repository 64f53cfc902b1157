#pragma once
// A blast volume: every body that enters it is thrown away from its centre, with less force the
// farther it is, and a little upward.
#include "engine/core/behaviour.h"

namespace game {

struct ExplosionForce : engine::Behaviour {
    float explodeForce = 100;
    float explodeRange = 20;

    static constexpr float kUpwardsModifier = 2.0f;

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
