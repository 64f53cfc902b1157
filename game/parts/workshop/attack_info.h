#pragma once
// What the information panels of the workshop and the market say about the special attack of a
// chip: its name and what the player does with it. Chips 2, 4, 7 and 10 have one; for any other
// chip both texts are empty.
#include <string>

namespace game::workshop {

std::string attackTitle(int chip);
std::string attackText(int chip);

}  // namespace game::workshop
