/*
 * Turns a stadium number from 1 to 8 into its scene names, its match or arcade set-up and the
 * builder that makes the scene. The set-ups are static objects handed out by reference, so callers
 * may keep them. Stadium 8 goes to the cube builders, while the others share buildArena and
 * buildArcadeArena and differ only in the spec passed in.
 */
#include "game/scenes/arenas/stadium_table.h"

#include <stdexcept>

#include "game/modes/gpgs_ids.h"
#include "game/scenes/cube_stadium.h"
#include "game/state/keys.h"

namespace game::scenes {

using content::StadiumStyle;

std::span<const StadiumEntry> stadiumTable() {
    static const StadiumEntry table[] = {
        {1, "Arena1", "st1", "arena1", "arena1load", "ArcadeCircle1", "arcadecircle1load"},
        {2, "Arena2", "st2", "arena2", "arena2load", "ArcadeCircle2", "arcadecircle2load"},
        {3, "Arena3", "st3", "arena3", "arena3load", "ArcadeCircle3", "arcadecircle3load"},
        {4, "Arena4", "st4", "arena4", "arena4load", "ArcadeCircle4", "arcadecircle4load"},
        {5, "Arena5", "st5", "arena5", "arena5load", "ArcadeCircle5", "arcadecircle5load"},
        {6, "Arena6", "st6", "sea stadium", "sea stadiumload", "ArcadeCircle6", "arcadecircle6load"},
        {7, "Arena7", "st7", "arena7", "arena7load", "ArcadeCircle7", "arcadecircle7load"},
        {8, "Arena8", "st8", "arena8", "arena8load", "ArcadeCircle8", "arcadecircle8load"},
    };
    return table;
}

const StadiumEntry& stadiumEntry(int n) {
    if (n < 1 || n > content::kStadiumCount) throw std::out_of_range("stadium " + std::to_string(n) + " outside 1..8");
    // Row n sits at index n - 1, so the table's rows must stay in number order.
    return stadiumTable()[size_t(n - 1)];
}

const ArenaSpec& regularArena(int n) {
    // The part loader knows each stadium by its marker object.
    static const ArenaSpec arena2{"arena2", "arena2", StadiumStyle::Deep, 1, {5, 7, 10}};
    // With three opponents each family number is used, in order; with one, buildArena reads only
    // the first.
    static const ArenaSpec arena3{"arena3", "arena3", StadiumStyle::Terraced, 3, {3, 8, 11}};
    static const ArenaSpec arena5{"arena5", "Rotator", StadiumStyle::Rotator, 1, {6, 7, 10}};
    // The scene name has to agree with the regularScene of row 6, which breaks the "arena" + n
    // pattern.
    static const ArenaSpec sea{"sea stadium", "HexaComb", StadiumStyle::HexaComb, 3, {2, 7, 10}};
    static const ArenaSpec arena7{"arena7", "K-V-Droid", StadiumStyle::Droid, 1, {15, 7, 10}};
    switch (n) {
    case 1: return arena1();
    case 2: return arena2;
    case 3: return arena3;
    case 4: return arena4();
    case 5: return arena5;
    case 6: return sea;
    case 7: return arena7;
    case 8: return arena8();
    }
    throw std::out_of_range("stadium " + std::to_string(n) + " outside 1..8");
}

const ArcadeSpec& arcadeArena(int n) {
    // Covers stadiums 2 to 7 only, as 1 and 8 have their own functions; retainedScreens keeps its
    // default of false in these six.
    static const ArcadeSpec circles[] = {
        {"ArcadeCircle2", "arena2", StadiumStyle::Deep, keys::scircleKey(2), GPGSIds::leaderboard_msli_bowl},
        {"ArcadeCircle3", "arena3", StadiumStyle::Terraced, keys::scircleKey(3), GPGSIds::leaderboard_double_spin},
        {"ArcadeCircle4", "OvalStadium", StadiumStyle::Oval, keys::scircleKey(4), GPGSIds::leaderboard_copter},
        {"ArcadeCircle5", "Rotator", StadiumStyle::Rotator, keys::scircleKey(5), GPGSIds::leaderboard_gear_grinder},
        {"ArcadeCircle6", "HexaComb", StadiumStyle::HexaComb, keys::scircleKey(6), GPGSIds::leaderboard_hexacomb},
        {"ArcadeCircle7", "K-V-Droid", StadiumStyle::Droid, keys::scircleKey(7), GPGSIds::leaderboard_kv_droid},
    };
    if (n == 1) return arcadeCircle1();
    if (n == 8) return arcadeCircle8();
    if (n < 1 || n > 8) throw std::out_of_range("stadium " + std::to_string(n) + " outside 1..8");
    // The checks above leave n at 2 to 7, so the index runs from 0 (ArcadeCircle2) to 5
    // (ArcadeCircle7).
    return circles[n - 2];
}

void buildRegularStadium(engine::World& world, int n) {
    // Numbers outside 1..8 take the else branch, where regularArena throws before anything is
    // built.
    if (n == 8) buildCubeArena(world);
    else buildArena(world, regularArena(n));
}

void buildArcadeStadium(engine::World& world, int n) {
    if (n == 8) buildCubeArcade(world);
    else buildArcadeArena(world, arcadeArena(n));
}

std::string matchDescription(int n) {
    // Reads the same spec the match is built from, so the text follows a change of opponent count;
    // any count other than 1 is described as three.
    return regularArena(n).opponents == 1 ? "One opponent: best of three rounds" : "Three opponents: one round";
}

}  // namespace game::scenes
