#pragma once
// A prop that settles for good where it first lands: at its first contact its body stops and is
// moved by nothing afterwards.
#include "engine/core/behaviour.h"
#include "engine/physics/types.h"

namespace game {

struct Rock : engine::Behaviour {
    void onCollisionEnter(const engine::Collision& c) override;
};

}  // namespace game
