#pragma once
// The fighting tops as a designer sets them up in an arena: the player's top carries every part
// model and every per-top object (the part loader keeps the chosen ones), a computer top carries
// the parts of its own family and a steering object.
#include <string>

#include "engine/core/world.h"
#include "engine/physics/types.h"

namespace game::scenes {

// Layers of the arena: computer tops; the camera trigger volumes, which only computer tops touch
// and pointer rays pass through; and the launcher, which nothing touches.
inline constexpr int kLayerAITop = 8;
inline constexpr int kLayerAITrigger = engine::layers::kIgnoreRaycast;
inline constexpr int kLayerLauncher = 10;
// The body of a top between its tip and its rim, which meets only the bodies of other tops.
inline constexpr int kLayerTopBody = 13;

struct TopObjects {
    engine::GameObject* root = nullptr;
};

// The player's top "PlayerTop", tagged "Player", standing with its tip at `tip`.
engine::GameObject& buildPlayerTop(engine::World& world, engine::Vector3 tip);

// A computer top of prebuilt family `family`, tagged "AI", steering after `target`.
engine::GameObject& buildComputerTop(engine::World& world, const std::string& name, int family,
                                     engine::Vector3 tip, engine::GameObject& target);

// A top of prebuilt family `family` that a person steers (local versus): the family's parts, no
// computer steering, waiting kinematic until its launch.
engine::GameObject& buildFamilyTop(engine::World& world, const std::string& name, int family, engine::Vector3 tip);

// An arcade opponent of prebuilt family `family`, tagged "AI", standing at the origin: its body
// (spinarcadeAI) launches itself when it appears, it hunts the player's top it finds by name
// (AIforcearcade), and its sparks count the player's hits on it.
engine::GameObject& buildArcadeComputerTop(engine::World& world, const std::string& name, int family);

}  // namespace game::scenes
