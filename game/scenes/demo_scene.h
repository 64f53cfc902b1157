#pragma once
// The "demo" showcase scene: a spinning top circling a stadium bowl, with sparks, a trail, 3D
// and screen texts and a screen picture. It shows off (and lets tests look at) the renderer.
#include "engine/core/world.h"

namespace game::scenes {

void buildDemoScene(engine::World& world);

}  // namespace game::scenes
