#pragma once
// The arcade scenes: the player's assembled top in the arcade launcher alone in a stadium, a
// stream of arcade opponents dropped in at the rim, the points and the special-energy bar, the
// arcade camera, and the results that book the run once the top has stopped or fallen out of the
// world, in slow motion behind them.
//
// A top that flies out of the bowl lands on the catcher ring if it falls close by; past the ring
// there is nothing until far below the fall-out height, so the player's top that flies off ends
// the run by falling, and an opponent that flies off is caught down there and counts as spun
// down. The bowl is on a layer of its own, against which the fast tops sweep their moves.
//
// Templates: "ArcadeTop1" to "ArcadeTop4", the arcade opponents, each of its own family.
#include <string>

#include "engine/core/world.h"
#include "game/content/stadiums.h"

namespace game::scenes {

struct ArcadeSpec {
    std::string scene;          // "ArcadeCircle1"
    std::string stadiumObject;  // the stadium's marker object the part loader recognises
    content::StadiumStyle style = content::StadiumStyle::Classic;
    std::string scoreKey;       // the stadium's best score in the store, "SCircle" + n
    std::string leaderboard;    // the stadium's board on the games service
    // The newer screens: the retained pause menu and result panel in place of the immediate-mode
    // pause and result windows.
    bool retainedScreens = false;
};

// Names of the scene objects other code and scenarios look for.
inline constexpr const char* kArcadeResults = "Results";
inline constexpr const char* kArcadeTopLauncher = "ArcadeTopLauncher";
// Centre of the floor that catches what flies out of the stadium, well below the height at
// which the player's top counts as fallen out.
inline constexpr float kArcadeCatchFloorY = -150.0f;

void buildArcadeArena(engine::World& world, const ArcadeSpec& spec);

// The arcade scenes of this build.
const ArcadeSpec& arcadeCircle1();

// Template "ArcadeTop" + n, n = 1..4.
engine::GameObject& buildArcadeOpponent(engine::World& world, int n);

}  // namespace game::scenes
