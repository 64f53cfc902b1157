#pragma once
#include "engine/core/world.h"

namespace game::scenes {

// The parts market: six tabs over a shelf each, the Exp balance, a confirmation dialog, the notice
// when the experience is short and an event offer on the front screen.
void buildMarketScene(engine::World& world);

}  // namespace game::scenes
