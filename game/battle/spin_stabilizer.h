#pragma once
// Keeps a fast-spinning top upright. A real top rights itself through its spin; the rigid-body
// step alone lets a hit tip it over far too easily at our sizes. While the top spins fast this
// damps the wobble (turning across the spin axis) and leans it back toward upright; as the spin
// fades the help fades too, so a slowing top wobbles more and finally falls over.
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"

namespace game {

struct SpinStabilizer : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    float fullHelpSpin = 120;  // rad/s about the own axis from which the help is complete
    float noHelpSpin = 25;     // rad/s below which the top is on its own
    float wobbleDamping = 5;   // share of the wobble removed per second at full help
    float righting = 2.5f;     // share of the lean corrected per second at full help

    void start() override;
    void fixedUpdate() override;
    // 0..1: how much help a top spinning at `axisSpin` rad/s gets.
    float help(float axisSpin) const;
};

}  // namespace game
