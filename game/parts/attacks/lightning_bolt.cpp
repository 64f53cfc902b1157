/*
 * Stretches one batch of particles into a noisy line from the bolt's object to a target and slows
 * the spin of bodies that touch it. The start method emits the batch, the trigger callbacks pick
 * the target and count drag rises in raised_, and update re-places the particles each frame. A
 * target equal to the bolt's own transform stands for having none.
 */
#include "game/parts/attacks/lightning_bolt.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace game {

using engine::Vector3;

void LightningBolt::start() {
    system_ = getComponent<engine::ParticleSystem>();
    if (engine::GameObject* player = find(playerObject)) tg = &player->transform();
    // With 100 zigs the particles sit at fractions 0, 0.01 up to 0.99 of the way; zero zigs must
    // not divide.
    oneOverZigs = zigs > 0 ? 1.0f / float(zigs) : 0.0f;
    if (system_) {
        system_->enableEmission = false;
        system_->maxParticles = std::max(system_->maxParticles, zigs);
        system_->emit(zigs);
    }
    particles.assign(size_t(std::max(0, zigs)), engine::Particle{});
}

void LightningBolt::onTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* rb = other.attachedRigidbody();
    if (!rb || rb->angularVelocity().sqrMagnitude() <= kMinSpin) return;
    target = &rb->transform();
    rb->setAngularDrag(rb->angularDrag() + kDragRise);
    // A body with two colliders enters twice, so its drag rises by 0.70 and its count reaches 2.
    auto it = std::find_if(raised_.begin(), raised_.end(), [rb](const Raised& r) { return r.body.get() == rb; });
    if (it == raised_.end()) raised_.push_back({rb, 1});
    else ++it->count;
}

void LightningBolt::onTriggerExit(engine::Collider& other) {
    engine::Rigidbody* rb = other.attachedRigidbody();
    if (!rb) return;
    rb->setAngularDrag(std::clamp(rb->angularDrag() - kDragRise, 0.0f, kMaxDrag));
    auto it = std::find_if(raised_.begin(), raised_.end(), [rb](const Raised& r) { return r.body.get() == rb; });
    if (it != raised_.end() && --it->count <= 0) raised_.erase(it);
}

// Undoes the rises still counted, skipping bodies that are gone; clearing the list makes a second
// call harmless.
void LightningBolt::giveBack() {
    for (Raised& r : raised_)
        if (r.body)
            r.body->setAngularDrag(std::clamp(r.body->angularDrag() - kDragRise * float(r.count), 0.0f, kMaxDrag));
    raised_.clear();
}

void LightningBolt::onDisable() { giveBack(); }

void LightningBolt::update() {
    if (tg) transform().setPosition(tg->position());
    // An idle leader targets itself, and copying that would draw this bolt to the leader.
    if (leader && leader->target && leader->target.get() != &leader->transform()) target = leader->target;
    if (!system_) return;
    if (!target) {
        target = &transform();
        return;
    }
    const float t = float(world().time().time) * speed;
    const float a = t * 0.1365143f, b = t * 1.21688f, c = t * 2.5564f;
    const Vector3 from = transform().position();
    const Vector3 to = target->position();
    const int n = system_->getParticles(particles);
    const int count = std::min(n, zigs);
    for (int i = 0; i < count; ++i) {
        const float along = float(i) * oneOverZigs;
        const Vector3 p = Vector3::lerp(from, to, along);
        // At scale 1 the factor falls from 8 at i = 0 to 4 at i = 25. Multiplying by the fraction
        // below pins the start to the top.
        const Vector3 offset = Vector3{noise.noise(a + p.x, a + p.y, a + p.z), noise.noise(b + p.x, b + p.y, b + p.z),
                                       noise.noise(c + p.x, c + p.y, c + p.z)} *
                               8.0f / (float(i) * 0.04f + 1.0f) * scale;
        engine::Particle& q = particles[size_t(i)];
        q.position = p + offset * along;
        // Renewed each frame, so the single emission in the start method lasts.
        q.remainingLifetime = 1;
    }
    system_->setParticles(particles.data(), n);
    if (end && count > 0) end->setPosition(particles[size_t(count - 1)].position);
}

void LightningBolt::inspect(engine::Inspector& in) const {
    in.field("striking", bool(target && target.get() != &transform()));
}

}  // namespace game
