#pragma once
// Steers the live particles of its particle system round a vertical axis through its object:
// they circle it, the faster the nearer they are, climb, and drift outwards as they rise, so a
// particle system becomes a funnel of wind or a swirl of motes. It sets their velocities (the
// particle system moves them), so stretched particles streak along the swirl.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/particle_system.h"

namespace game {

struct Vortex : engine::Behaviour {
    float turnsPerSecond = 1.2f;  // at radius 1 and closer; slower further out
    float climb = 1.5f;           // upward speed, units per second
    float widen = 0.35f;          // outward speed per unit of upward speed
    float maxRadius = 4;          // beyond it particles are drawn back in

    void update() override;

private:
    std::vector<engine::Particle> buffer_;
};

}  // namespace game
