#pragma once
// Counters never wrap. Whatever an earlier version left in the store, or however long a player
// plays, a count stops at the largest 32-bit int (and at the smallest, going down).
#include <cstdint>
#include <string_view>

namespace game {

// a + b, held inside the 32-bit range.
int32_t saturatingAdd(int32_t a, int32_t b);
// v cut to a whole number inside the 32-bit range; NaN counts as the smallest.
int32_t saturate(double v);
// Adds amount to the stored int under key (an absent key counts as 0), held inside the range.
// Returns the new count.
int32_t addToCounter(std::string_view key, int32_t amount = 1);

}  // namespace game
