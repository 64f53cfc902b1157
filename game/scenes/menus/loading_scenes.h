#pragma once
// The loading screens: the stadium the player is going to (its number, its name, what kind of
// match, its model turning) over a bar that fills while the screen waits, and the short way back
// to the stadium selection after a series.
//   "arena1load" .. "arena5load", "sea stadiumload", "arena7load", "arena8load"  regular matches
//   "arcadecircle1load" .. "arcadecircle8load"                                     arcade runs
//   "stadiumselectload"                                                            back to the selection
#include "engine/core/world.h"
#include "game/content/stadiums.h"

namespace game::scenes {

// How long a stadium's loading screen waits before the stadium loads.
inline constexpr float kStadiumLoadSeconds = 2.0f;

void buildStadiumLoadScene(engine::World& world, int stadium, bool arcade);
void buildSelectionLoadScene(engine::World& world);

// A model of the stadium (bowl, trim and props, without colliders) under a new object `name`,
// scaled so that it reaches `radius` from its axis at its widest, for the screens that show
// stadiums. With `surroundings` the sea and the lawn that reach far beyond are shown too.
engine::GameObject& stadiumShowModel(engine::World& world, const std::string& name, content::StadiumStyle style,
                                     float radius, engine::Transform* parent = nullptr, bool surroundings = false);

}  // namespace game::scenes
