#pragma once
// The scene the desktop icons are drawn from: one top, seen from a little above, lit like a
// product shot, on a plain background that the icon writer cuts away round it.
#include "engine/core/world.h"

namespace game::scenes {

inline constexpr int kIconFamily = 4;  // the top on the icon
void buildIconScene(engine::World& world);

}  // namespace game::scenes
