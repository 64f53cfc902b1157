#pragma once
// The booking of one finished round, the same for every kind of match: "Matches Played" + 1,
// "Wins" + wins, "Exp" + exp, each counter saturating. The callers add what is theirs (the arcade
// its best score, the match displays the achievement checks).
#include <cstdint>

namespace game {

void bookRound(int32_t wins, int32_t exp);

}  // namespace game
