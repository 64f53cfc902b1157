/*
 * Adds one finished round to the stored counters, with no wins write when wins is zero.
 */
#include "game/state/booking.h"

#include "game/state/counters.h"
#include "game/state/keys.h"

namespace game {

void bookRound(int32_t wins, int32_t exp) {
    addToCounter(keys::kMatchesPlayed, 1);
    if (wins != 0) addToCounter(keys::kWins, wins);
    addToCounter(keys::kExp, exp);
}

}  // namespace game
