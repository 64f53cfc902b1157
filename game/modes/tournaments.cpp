/*
 * Lists the tournament state for the inspector; the local bracket also shows its count of played
 * matches, the regional one has none.
 */
#include "game/modes/tournaments.h"

#include "engine/core/inspector.h"

namespace game {

void localtournament::inspect(engine::Inspector& in) const {
    in.field("played", played);
    in.field("won", won);
    in.field("roundplaying", roundplaying);
}

void regionaltournament::inspect(engine::Inspector& in) const {
    in.field("won", won);
    in.field("roundplaying", roundplaying);
}

}  // namespace game
