#pragma once
// The special attacks' sounds, generated in code like the rest of the game's sounds (mono, so
// they can be placed in the arena):
//   "SpecialReady"  a rising shimmer when the full bar arms the chip's attack
//   "FireBurst"     a fireball bursting on what it hits
//   "Wind"          the hurricane's howl; loops without a seam
//   "Darkness"      a falling drone with a thunder crack, when the light goes out and returns
//   "BoltCrackle"   the lightning's buzz; loops without a seam
//   "ChargeBlast"   two seconds of rising charge, then the shock wave's boom
#include <string_view>

#include "engine/audio/clip.h"

namespace game {

// The named clip, made on first use and kept; nullptr for another name. Safe from any thread.
engine::AudioClipPtr attackSound(std::string_view name);

}  // namespace game
