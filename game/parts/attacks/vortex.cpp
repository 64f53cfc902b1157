/*
 * Overwrites the velocity of every live particle each frame with the sum of a swirl, a radial
 * drift and a climb, so whatever velocity the particles had before is lost.
 */
#include "game/parts/attacks/vortex.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace game {

void Vortex::update() {
    auto* ps = getComponent<engine::ParticleSystem>();
    if (!ps || ps->particleCount() == 0) return;
    // World-space particles need the object's position as axis; otherwise positions are already
    // relative to it.
    const engine::Vector3 axis = ps->simulationSpace == engine::SimulationSpace::World ? transform().position()
                                                                                        : engine::Vector3{};
    const int n = ps->getParticles(buffer_);
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = buffer_[size_t(i)];
        const float dx = p.position.x - axis.x, dz = p.position.z - axis.z;
        const float r = std::sqrt(dx * dx + dz * dz);
        engine::Vector3 out = r > 1e-3f ? engine::Vector3{dx / r, 0, dz / r} : engine::Vector3{1, 0, 0};
        // Round the axis (clockwise seen from above), at 2 pi turns r / max(r, 1) per second.
        const engine::Vector3 round{-out.z, 0, out.x};
        // At 1.2 turns this is 3.77 at radius 0.5 and stays 7.54 from radius 1 outwards.
        const float along = 2 * engine::kPi * turnsPerSecond * r / std::max(1.0f, r);
        // By default 0.525 outwards; at radius 5 it is 2 inwards.
        const float drift = r < maxRadius ? widen * climb : -(r - maxRadius) * 2.0f;
        p.velocity = round * along + out * drift + engine::Vector3{0, climb, 0};
    }
    ps->setParticles(buffer_.data(), n);
}

}  // namespace game
