#pragma once
// One builder per scene: they create the scene's objects and set their fields, as a designer
// would place and configure them.
#include "engine/core/world.h"

namespace game::scenes {

void buildTitleScene(engine::World& world);

}  // namespace game::scenes
