/*
 * Pulls, swirls and lifts the bodies tagged "AI" around it while draining the shared energy.
 * fixedUpdate gets each opponent's push from forceOn, which returns nothing beyond range. start
 * fades the sound in and Stop fades it out, but neither ends the drain, which goes on while
 * fixedUpdate runs.
 */
#include "game/parts/attacks/hurricane.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "game/state/state_manager.h"

namespace game {

using engine::Vector3;

// Adds the horizontal distances and ignores height: 3 and 4 units away give 7.1. The 0.1 keeps the
// result above zero.
float Hurricane::reach(Vector3 delta) { return std::fabs(delta.x) + 0.1f + std::fabs(delta.z); }

std::optional<Vector3> Hurricane::forceOn(Vector3 delta, Vector3 up, Vector3 force, float range) {
    const float d = reach(delta);
    if (d > range) return std::nullopt;
    const Vector3 v{delta.x, 0, delta.z};
    // Swirl and pull are divided by the squared reach, lift by the plain reach, so lift carries
    // further. At a reach of 7.1 the divisors are 50.41 and 7.1; the lower limit of 1 stops the
    // forces from blowing up at the centre.
    const float near = std::clamp(d * d, 1.0f, 1000.0f);
    return Vector3::cross(up, v) * force.z / near + v * force.x / near +
           Vector3::up() * force.y / std::clamp(d, 1.0f, 500.0f);
}

void Hurricane::start() {
    tr = &transform();
    rigi = transform().root().gameObject().getComponent<engine::Rigidbody>();
    aud = getComponent<engine::AudioSource>();
    if (aud) {
        engine::Ref<engine::AudioSource> source = aud;
        source->volume = 0;
        engine::tween::value(gameObject(), 0, kVolume, kFade, [source](float v) {
            if (source) source->volume = v;
        });
    }
}

// Undoes the rotation taken over from a spinning parent, so the funnel stays upright.
void Hurricane::update() { transform().setRotation(engine::Quaternion::identity()); }

void Hurricane::fixedUpdate() {
    StateManager::specialEnergy -= kDrain;
    if (rigi) rigi->addRelativeTorque(kSpinUp, engine::ForceMode::Force);
    const Vector3 here = transform().position();
    const Vector3 up = transform().up();
    for (engine::GameObject* opponent : world().findAllWithTag("AI")) {
        auto* body = opponent->getComponent<engine::Rigidbody>();
        if (!body) continue;
        const Vector3 delta = here - opponent->transform().position();
        std::optional<Vector3> f = forceOn(delta, up, force, range);
        if (!f) continue;
        body->addForce(*f, engine::ForceMode::Force);
        body->addRelativeTorque(Vector3{delta.x, 0, delta.z} * 2.0f, engine::ForceMode::Force);
    }
}

void Hurricane::Stop() {
    for (auto* ps : gameObject().getComponentsInChildren<engine::ParticleSystem>()) ps->stop();
    // aud is still null if start has not run, so the source is looked up here.
    engine::AudioSource* source = aud ? aud.get() : getComponent<engine::AudioSource>();
    if (!source) return;
    engine::Ref<engine::AudioSource> s = source;
    engine::tween::value(gameObject(), source->volume, 0, kFade, [s](float v) {
        if (s) s->volume = v;
    });
}

}  // namespace game
