#pragma once
#include "engine/core/world.h"

namespace game::scenes {

// "partselector": the flat arrow selectors, one row per part kind beside the top they build,
// reached from the workshop and leading back to it.
void buildPartSelectorScene(engine::World& world);

}  // namespace game::scenes
