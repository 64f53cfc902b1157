#pragma once
// The catalogue of top parts as data: the fifteen families in catalogue order, what each attack
// ring, weight disk and base shows (one to four stars for attack, defence and endurance) and what
// it does to the top body in a stadium, the colour of each chip's special-energy bar, and the
// launch cords.
//
// Physical values, as the stat applicators use them:
// - attack: mass added to the top body (a bare top weighs kBaseMass);
// - defence: the defence level (-5, 0, 5 or 10, turned into 1, 2, 3 or 7 by the applicator) that
//   becomes spin torque on every hit on another top;
// - endurance: angular drag added to the body (divided by 1.4 by the applicator); negative values
//   lower the drag, so the top spins longer.
#include <array>
#include <string_view>

#include "engine/core/math.h"
#include "game/content/parts.h"

namespace game::parts {

using content::PartKind;

inline constexpr int kFamilies = 15;
// The body every top starts from before its parts are added.
inline constexpr float kBaseMass = 2.5f;
inline constexpr float kBaseAngularDrag = 0.003f;

struct Ratings {
    int attack = 1, defence = 1, endurance = 1;  // stars, 1..4
};

struct Physical {
    float attack = 0;     // mass added
    float defence = 0;    // defence level
    float endurance = 0;  // angular drag added (before the 1/1.4)
};

struct PartStats {
    Ratings ratings;
    Physical physical;
};

enum class FamilyType { Balance, Attack, Defence, Endurance };

struct Family {
    std::string_view abbreviation;  // "KD", "BK", ...
    FamilyType type;
    PartStats ring, disk, base;
    engine::Color energyBar;  // special-energy bar of the chip
};

// Index 1..15; throws std::out_of_range otherwise.
const Family& family(int index);
// Stats of an attack ring, weight disk or base (a chip has none: all zero).
const PartStats& partStats(PartKind kind, int index);
// Whether chip n carries a special attack ("Attack2", "Attack4", "Attack7", "Attack10").
bool chipHasSpecialAttack(int index);

// Launch cords: the cord in use caps the top's spin.
inline constexpr int kCordCount = 4;
float cordMaxAngularVelocity(int cord);  // 314, 319, 324, 330; any other value 314

}  // namespace game::parts
