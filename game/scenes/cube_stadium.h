#pragma once
// Stadium 8, the marching-cubes pit: a square pit whose floor is a grid of cubes that rise and
// glow under the tops and change their colours in sweeps.
//   "arena8"         a single match against three computer tops
//   "ArcadeCircle8"  the arcade run in the same pit
#include <vector>

#include "engine/core/world.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"

namespace game::scenes {

// The match set-up of the regular arena and of the arcade run.
const ArenaSpec& arena8();
const ArcadeSpec& arcadeCircle8();

// The cube floor with its colour manager, under the object "Cubes". Returns the manager's object.
engine::GameObject& buildCubeFloor(engine::World& world);
// Height of a cube's top face resting (the cubes' low point) and raised under a top.
float cubeFloorHeight(bool raised);
// The floor's palette.
const std::vector<engine::Color>& cubePalette();

void buildCubeArena(engine::World& world);
void buildCubeArcade(engine::World& world);

// Showcases of the four chip attacks in the cube pit, "AttackShow2", "AttackShow4",
// "AttackShow7" and "AttackShow10": a pilot launches the player's top, the bar fills at 6 s and
// the pilot taps the attack loose at 7 s, through the same scripted input scenarios use.
void buildAttackShowcase(engine::World& world, int chip);

}  // namespace game::scenes
