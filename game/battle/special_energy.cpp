/*
 * Fades a bar's alpha along a cosine on each update while its pulse plays, and separately passes
 * hard enough collisions on to the score counter as energy. The two behaviours neither call each
 * other nor share state.
 */
#include "game/battle/special_energy.h"

#include <cmath>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "game/battle/score.h"
#include "game/battle/sparks.h"
#include "game/state/state_manager.h"

namespace game {

void EnergyBarPulse::awake() {
    if (!bar) bar = getComponent<engine::ScreenTexture>();
}

void EnergyBarPulse::play() {
    playing_ = true;
    phase_ = 0;
    if (bar) bar->color.a = brightAlpha;
}

void EnergyBarPulse::update() {
    if (!playing_ || !bar) return;
    phase_ += double(world().time().deltaTime) * double(pulsesPerSecond);
    // Keeps only the fraction, so 0.95 + 0.10 becomes 0.05; the cosine repeats every whole pulse,
    // so the alpha doesn't jump.
    phase_ -= std::floor(phase_);
    // Cosine from bright through dim and back, once per pulse.
    float t = 0.5f + 0.5f * float(std::cos(phase_ * 2.0 * double(engine::kPi)));
    bar->color.a = dimAlpha + (brightAlpha - dimAlpha) * t;
}

void EnergyBarPulse::inspect(engine::Inspector& in) const { in.field("playing", playing_); }

void EnergyOnHit::onCollisionEnter(const engine::Collision& c) {
    if (!counter || perHit <= 0 || StateManager::specialAttack) return;
    engine::GameObject* other = c.gameObject.get();
    if (!other || !(other->compareTag("AI") || other->compareTag("Versus"))) return;
    if (c.relativeVelocity.sqrMagnitude() < sparks::kHitThreshold) return;
    const double now = world().time().time;
    // Refused hits leave lastPaid_ alone: with a 0.25 s gap, contacts at 0, 0.2 and 0.3 s pay at 0
    // and 0.3.
    if (now - lastPaid_ < double(minGap)) return;
    lastPaid_ = now;
    ++hits;
    counter->UpdateEnergy(perHit);
}

void EnergyOnHit::inspect(engine::Inspector& in) const {
    in.field("perHit", perHit);
    in.field("hits", hits);
}

}  // namespace game
