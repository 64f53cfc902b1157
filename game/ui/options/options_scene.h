#pragma once
// Placing the options windows and the match-start options in scenes.
#include "engine/core/world.h"

namespace game {
struct spin;
class autocalibrateonoff;
}

namespace game::scenes {

// The options windows (all closed) and the side buttons on an options screen's object; the
// screen's tabs open the windows through the returned behaviour's show flags.
autocalibrateonoff& optionsWindows(engine::World& world, engine::GameObject& screen);

// What every arena carries for the options: the match-start calibration, the launcher guide turned
// for the left hand, and the touch controller steering the player's top.
void matchOptions(engine::World& world, spin& player);

// "optionstest": a bare options screen with plain tab buttons, for trying the windows alone.
void buildOptionsTest(engine::World& world);

}  // namespace game::scenes
