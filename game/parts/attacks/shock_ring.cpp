/*
 * Shows the blast along the floor: ShockRing sizes and dims a mesh from the sphere's radius every
 * frame, while RingBurst waits out its delay and then emits one circle of sparks.
 */
#include "game/parts/attacks/shock_ring.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

#include "engine/render/mesh_renderer.h"

namespace game {

void ShockRing::update() {
    auto* r = getComponent<engine::MeshRenderer>();
    if (!r) return;
    const float radius = sphere ? sphere->radius() : 0.0f;
    const bool showing = sphere && radius > 0.05f;
    r->setEnabled(showing);
    if (!showing) return;
    transform().setRotation(engine::Quaternion::identity());
    transform().setLocalScale({radius, 1, radius});
    // Halfway to a full radius of 15 all four channels are halved; from 15 on they are zero.
    const float fade = 1.0f - std::clamp(radius / fullRadius, 0.0f, 1.0f);
    engine::Material& m = r->material();
    m.color = engine::Color(color.r * fade, color.g * fade, color.b * fade, color.a * fade);
}

void RingBurst::start() { at_ = world().time().time + double(delay); }

void RingBurst::update() {
    if (done_ || world().time().time < at_) return;
    // Set before the lookup, so an object without a particle system is not tried again.
    done_ = true;
    auto* ps = getComponent<engine::ParticleSystem>();
    if (!ps) return;
    // Particles already alive keep their places and speeds; only those from this index on are
    // arranged.
    const int before = ps->particleCount();
    ps->emit(count);
    std::vector<engine::Particle> all;
    const int n = ps->getParticles(all);
    engine::Random& rng = world().random();
    const engine::Vector3 centre = transform().position();
    for (int i = before; i < n; ++i) {
        const float a = 2 * engine::kPi * float(i - before) / float(std::max(1, n - before));
        // With the defaults, speeds fall between 14.08 and 17.92.
        const float v = speed * (1 + rng.range(-speedSpread, speedSpread));
        engine::Particle& p = all[size_t(i)];
        p.position = centre;
        p.velocity = engine::Vector3{std::cos(a), 0, std::sin(a)} * v;
    }
    ps->setParticles(all.data(), n);
}

void Upright::lateUpdate() { transform().setRotation(engine::Quaternion::identity()); }

}  // namespace game
