/*
 * Adds a finished match to the stored counters, then runs the achievement checks, which come last
 * so that they follow the new totals.
 */
#include "game/battle/match_booking.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/store/store.h"
#include "game/modes/achievements.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

namespace {

void addTo(std::string_view key, int32_t amount) {
    engine::Store& s = engine::store();
    // Summed in 64 bits so that the clamp sees the true total: 2147483600 + 50 is stored as
    // 2147483647 and does not wrap.
    const int64_t sum = int64_t(s.getInt(key)) + amount;
    s.setInt(key, int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max())));
}

}  // namespace

void bookMatch(int32_t wins, int32_t exp) {
    addTo(keys::kMatchesPlayed, 1);
    if (wins != 0) addTo(keys::kWins, wins);
    addTo(keys::kExp, exp);
    StateManager::playing = false;
    JCAchievementMunger::CheckProgress();
}

void wingame::awake() { bookMatch(1, kExp); }

void losegame::awake() { bookMatch(0, kExp); }

}  // namespace game
