#pragma once
#include "engine/core/world.h"

namespace game::scenes {

// The main menu "mainmenu2".
void buildMainMenuScene(engine::World& world);
// The options screen "options".
void buildOptionsScreen(engine::World& world);
// The help window template "Help" (inactive until opened).
engine::GameObject& buildHelpWindow(engine::World& world);

}  // namespace game::scenes
