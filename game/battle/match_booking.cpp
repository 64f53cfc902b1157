#include "game/battle/match_booking.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/store/store.h"
#include "game/modes/achievements.h"
#include "game/state/booking.h"
#include "game/state/state_manager.h"

namespace game {

void bookMatch(int32_t wins, int32_t exp) {
    bookRound(wins, exp);
    StateManager::playing = false;
    JCAchievementMunger::CheckProgress();
    // On disk at once: a crash on the result screen must not cost the match just played.
    engine::store().save();
}

void wingame::awake() { bookMatch(1, kExp); }

void losegame::awake() { bookMatch(0, kExp); }

}  // namespace game
