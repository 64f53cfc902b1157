#pragma once
// The eight stadiums of the game in one table: the scenes of a regular match and of an arcade run
// in each, the loading scenes that lead to them, the match set-up and the arcade score's key.
//
// Regular matches: one computer top plays the best-of-three series, three tops a single round.
//   1 arena1       Ember Basin      one opponent        5 arena5       Rotor Pit       one opponent
//   2 arena2       Deepwell         one opponent        6 sea stadium  Hexacomb Reef   three
//   3 arena3       Terrace Ring     three               7 arena7       Droidworks      one opponent
//   4 arena4       Oval Drift       three               8 arena8       Marching Cubes  three
#include <span>
#include <string>

#include "engine/core/world.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"

namespace game::scenes {

struct StadiumEntry {
    int number;                // 1..8, the place on the selection screen
    const char* button;        // the selection card, "Arena1"
    const char* info;          // the information object shown while it is chosen, "st1"
    const char* regularScene;  // "arena1"
    const char* regularLoad;   // "arena1load"
    const char* arcadeScene;   // "ArcadeCircle1"
    const char* arcadeLoad;    // "arcadecircle1load"
};

std::span<const StadiumEntry> stadiumTable();
// Stadium n, 1..8; throws std::out_of_range otherwise.
const StadiumEntry& stadiumEntry(int n);

// The match set-up of stadium n's regular scene and of its arcade scene.
const ArenaSpec& regularArena(int n);
const ArcadeSpec& arcadeArena(int n);

// The scene builders of stadium n (the cube pit has its own).
void buildRegularStadium(engine::World& world, int n);
void buildArcadeStadium(engine::World& world, int n);

// "One opponent: best of three rounds" or "Three opponents: one round".
std::string matchDescription(int n);

}  // namespace game::scenes
