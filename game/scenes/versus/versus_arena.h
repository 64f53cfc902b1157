#pragma once
// The scenes of local versus: the lobby "loader" and the round "versus" (game/modes/versus/).
#include "engine/core/world.h"

namespace game {
struct versuslobby;
}

namespace game::scenes {

// The lobby's behaviour and its record, on a menu scene that brings its own lights and camera.
versuslobby& buildVersusLobby(engine::World& world);

// One round of the current versus series; loaded on its own it plays keyboard half against
// keyboard half with the first two tops in stadium 1.
void buildVersusArena(engine::World& world);

}  // namespace game::scenes
