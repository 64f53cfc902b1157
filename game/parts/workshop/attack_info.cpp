/*
 * Fixed panel wording for each special attack, chosen by chip number alone. The two switches are
 * kept in step by hand: a chip listed in one belongs in the other too, and must agree with
 * parts::chipHasSpecialAttack, or the workshop readout shows an empty title.
 */
#include "game/parts/workshop/attack_info.h"

namespace game::workshop {

std::string attackTitle(int chip) {
    switch (chip) {
        case 2:
            return "Fire Volley";
        case 4:
            return "Cyclone";
        case 7:
            return "Blackout";
        case 10:
            return "Thunder Charge";
        default:
            return "";
    }
}

// Line breaks are set by hand and adjacent literals join without a gap, so a reworded text needs
// its breaks and trailing spaces set again.
std::string attackText(int chip) {
    switch (chip) {
        // Released by a click or a tap, or by the Special Attack key (Left Ctrl unless rebound).
        case 2:
            return "Click the stadium, or press the Special\nAttack key, to hurl a fireball from the\nsky. Every shot "
                   "spends energy until\nthe bar runs dry.";
        case 4:
            return "Click the stadium, or press the Special\nAttack key, to raise a whirlwind around\nyour top. It "
                   "blows rivals aside until\nthe bar runs dry.";
        case 7:
            return "The lights dim as the bar fills. Click,\nor press the Special Attack key, to put\nthem out: the "
                   "darkness feeds your top\nuntil the bar runs dry.";
        case 10:
            return "Click, or press the Special Attack key,\nto spend the whole bar at once: your\ntop draws power "
                   "in, then a shock wave\nthrows every rival away.";
        default:
            return "";
    }
}

}  // namespace game::workshop
