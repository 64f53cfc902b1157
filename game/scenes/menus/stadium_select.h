#pragma once
// The stadium selection "stadiumselect": eight stadium cards, each with its model turning, its
// name and the best arcade score there, the chosen stadium's line of information, and the buttons
// Back, Arcade, Multiplayer, LeaderBoards and Play along the bottom. "loader" is the multiplayer
// screen the selection leads to.
#include "engine/core/world.h"

namespace game::scenes {

void buildStadiumSelectScene(engine::World& world);
void buildLoaderScene(engine::World& world);

}  // namespace game::scenes
