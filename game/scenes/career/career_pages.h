#pragma once
// The four career pages and the tournament arenas they lead to.
//
//   "career"   local tournament: the Harbour Cup    (bracket, medals)     Play: "tournamentarena"
//   "career2"  regional tournament: Coastal Circuit (seven opponents)      Play: "regionalarena"
//   "career3"  local tournament: the Ironvale Cup   locked until "rt1"     Play: "tournamentarena2"
//   "career4"  regional tournament: Summit Circuit  locked until "rt1"     Play: "regionalarena2"
//
// Next walks career -> career2 -> career3 -> career4, Previous walks back, Back (or Escape) goes
// to the main menu.
#include <string>

#include "engine/core/world.h"

namespace game::scenes {

void buildCareerPage(engine::World& world, int page);  // 1..4: "career", "career2", ...

// A tournament arena: `regional` picks the regional wiring, `page` the career page it returns to.
void buildTournamentArena(engine::World& world, bool regional, const std::string& page);

// The opponents of each regional tournament (1 or 2), slots 2..8, as prebuilt top families.
int regionalFamily(int tournament, int slot);
// The name the pages show for a tournament page 1..4.
std::string careerTitle(int page);

engine::GameObject& buildLocalTournamentTemplate(engine::World& world);
engine::GameObject& buildRegionalTournamentTemplate(engine::World& world);

}  // namespace game::scenes
