#pragma once
// The arena scenes of single matches: a stadium with the player's assembled top in its launcher,
// one or three computer tops, the countdown, the outcome with its win and lose displays, the
// gauge, the speed label, the catcher round the bowl and the follow camera.
#include <string>

#include "engine/core/world.h"
#include "game/content/stadiums.h"

namespace game::scenes {

struct ArenaSpec {
    std::string scene;          // scene name, e.g. "arena1"
    std::string stadiumObject;  // the stadium's marker object the part loader recognises
    content::StadiumStyle style = content::StadiumStyle::Classic;
    int opponents = 1;          // 1 (a series round) or 3
    int opponentFamilies[3] = {4, 7, 10};
};

void buildArena(engine::World& world, const ArenaSpec& spec);

// The arenas of this build.
const ArenaSpec& arena1();
const ArenaSpec& arena4();

}  // namespace game::scenes
