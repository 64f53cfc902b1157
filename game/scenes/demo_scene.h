#pragma once
// The "demo" showcase scene: a spinning top circling a stadium bowl, with sparks, a trail, 3D
// and screen texts and a screen picture. It shows off (and lets tests look at) the renderer.
#include "engine/core/world.h"

namespace game {

// Registers the scene under the name "demo".
void registerDemoScene(engine::World& world);
void buildDemoScene(engine::World& world);

}  // namespace game
