#pragma once
#include "engine/core/world.h"

namespace game::scenes {

// The main menu "mainmenu2".
void buildMainMenuScene(engine::World& world);
// The picture pages "howtoplay".
void buildHowToPlayScene(engine::World& world);
// The short page-turn cue of the picture pages, template "Page flip".
engine::GameObject& buildPageFlip(engine::World& world);
// The options screen "options".
void buildOptionsScreen(engine::World& world);
// The help window template "Help" (inactive until opened).
engine::GameObject& buildHelpWindow(engine::World& world);

}  // namespace game::scenes
