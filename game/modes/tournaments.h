#pragma once
// The tournament controllers as a tournament round in an arena sees them: whether the last series
// was won, how many matches of the bracket are done, and whether a match (with its stadium) is
// still running. The round's outcome writes `won`; leaving the round books `played` and frees the
// stadium draw.
//
// The brackets themselves (drawing stadiums, moving the bracket models, medals, the regional
// opponents' keys) join these classes with the tournament modes; these fields are already the
// ones those rules read.
#include <cstdint>

#include "engine/core/behaviour.h"

namespace game {

// The local knock-out bracket, on "tournament controller(Clone)".
struct localtournament : engine::Behaviour {
    int32_t played = 0;         // matches finished in this tournament, 0..3
    bool won = false;           // result of the last series
    bool roundplaying = false;  // a match is in progress; its rounds keep the stadium

    void inspect(engine::Inspector& in) const override;
};

// The regional set of opponents, on "tournament controller2(Clone)".
struct regionaltournament : engine::Behaviour {
    bool won = false;
    bool roundplaying = false;

    void inspect(engine::Inspector& in) const override;
};

}  // namespace game
