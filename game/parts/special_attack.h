#pragma once
// The arming of the chip's special attack, as the energy bar sees it: when the bar is full the
// score counter calls Activate() on the SpecialAttack of the object it holds, on every physics
// step while the bar stays full, so Activate() must refuse while an attack already runs.
//
// Only this entry point exists so far. Choosing the attack of the selected chip, loading its
// template, colouring the bar and the four attacks themselves are still to be written; they will
// make this the concrete arming behaviour.
#include "engine/core/behaviour.h"

namespace game {

class SpecialAttack : public engine::Behaviour {
public:
    // Arms the attack of the selected chip; does nothing while one is running.
    virtual void Activate() = 0;
};

}  // namespace game
