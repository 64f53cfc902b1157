/*
 * Fades the alpha of one screen picture along a cosine whose phase advances with frame time,
 * leaving the other colour channels alone.
 */
#include "game/battle/special_energy.h"

#include <cmath>

#include "engine/core/inspector.h"
#include "engine/core/world.h"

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
    // Only the fraction is kept: 1.02 becomes 0.02, so the phase stays small however long the
    // pulse runs.
    phase_ -= std::floor(phase_);
    // Cosine from bright through dim and back, once per pulse.
    float t = 0.5f + 0.5f * float(std::cos(phase_ * 2.0 * double(engine::kPi)));
    bar->color.a = dimAlpha + (brightAlpha - dimAlpha) * t;
}

void EnergyBarPulse::inspect(engine::Inspector& in) const { in.field("playing", playing_); }

}  // namespace game
