#pragma once
#include "engine/core/world.h"

namespace game::scenes {

// "workshop": the top on its turntable with the part buttons, the star ratings and names of its
// parts, the row of owned prebuilt tops behind "Select", and the ways to the market, the arrow
// selectors and the main menu.
void buildWorkshopScene(engine::World& world);

}  // namespace game::scenes
