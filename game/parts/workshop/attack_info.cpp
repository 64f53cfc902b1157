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

std::string attackText(int chip) {
    switch (chip) {
        case 2:
            return "Tap the stadium to hurl a fireball\nfrom the sky at that spot. Every shot\nspends energy until the "
                   "bar runs dry.";
        case 4:
            return "Tap the stadium to raise a whirlwind\naround your top. It blows rivals aside\nuntil the bar runs "
                   "dry.";
        case 7:
            return "The lights dim as the bar fills.\nTap to put them out: the darkness\nfeeds your top until the bar "
                   "runs dry.";
        case 10:
            return "Tap to spend the whole bar at once:\nyour top draws power in, then a shock\nwave throws every "
                   "rival away.";
        default:
            return "";
    }
}

}  // namespace game::workshop
