#pragma once
// Every scene and template of the game in one place. A scene's line in the table gives its build
// index and name; the game starts at build index 0, "title". Add a scene by adding its line here,
// with the builder from the scene's own file.
#include <functional>
#include <span>

#include "engine/core/world.h"

namespace game {

struct SceneEntry {
    int buildIndex;    // the scene's place in the build; indices run 0, 1, 2, ... without gaps
    const char* name;  // the name scenes are loaded by, exactly as other code spells it
    engine::Builder build;
};

struct TemplateEntry {
    const char* name;  // instances are named this plus "(Clone)"
    engine::TemplateBuilder build;
};

// The scenes in build-index order.
std::span<const SceneEntry> sceneTable();
// The object templates that scenes and behaviours instance by name.
std::span<const TemplateEntry> templateTable();

// Adds every scene of the table to the world; throws std::logic_error on a gap in the build
// indices or a name used twice, so a bad line fails the first test that starts the game.
void registerScenes(engine::World& world);
void registerTemplates(engine::World& world);

}  // namespace game
