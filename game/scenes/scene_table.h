#pragma once
// Every scene and template of the game, registered with their names and build indices.
#include "engine/core/world.h"

namespace game {

// Scenes in build-index order; "title" is build index 0.
void registerScenes(engine::World& world);
// Object templates that scenes and behaviours instance by name.
void registerTemplates(engine::World& world);

}  // namespace game
