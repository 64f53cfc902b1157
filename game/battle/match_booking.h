#pragma once
// The win and lose displays book the finished match in the store the moment they first appear
// (they stay switched off in the arena until the outcome switches one on): matches played, wins
// and experience, then the quick achievement checks. The match is no longer being played.
#include <cstdint>

#include "engine/core/behaviour.h"

namespace game {

// Books one finished match: "Matches Played" + 1, "Wins" + wins, "Exp" + exp. Counters saturate
// at the largest int instead of wrapping.
void bookMatch(int32_t wins, int32_t exp);

struct wingame : engine::Behaviour {
    static constexpr int32_t kExp = 50;
    void awake() override;
};

struct losegame : engine::Behaviour {
    static constexpr int32_t kExp = 4;
    void awake() override;
};

}  // namespace game
