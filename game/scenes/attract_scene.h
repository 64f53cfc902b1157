#pragma once
// The attract scene: two computer tops fighting in one stadium (the next one each time it loads)
// under the game's name, directed by AttractDirector (game/ui/menu/attract.h).
#include "engine/core/world.h"

namespace game::scenes {

void buildAttractScene(engine::World& world);

}  // namespace game::scenes
