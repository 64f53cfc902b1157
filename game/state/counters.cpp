/*
 * Clamping integer arithmetic, and a read, add and write back of one stored counter built on it.
 */
#include "game/state/counters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/store/store.h"

namespace game {

namespace {
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
}  // namespace

// The sum is formed in 64 bits, so it cannot overflow before the clamp.
int32_t saturatingAdd(int32_t a, int32_t b) { return int32_t(std::clamp<int64_t>(int64_t(a) + b, kMin, kMax)); }

int32_t saturate(double v) {
    // Negated so that NaN, which fails every ordered comparison, also ends here before the cast.
    if (!(v > double(kMin))) return kMin;
    if (v >= double(kMax)) return kMax;
    return static_cast<int32_t>(std::trunc(v));
}

int32_t addToCounter(std::string_view key, int32_t amount) {
    engine::Store& s = engine::store();
    const int32_t now = saturatingAdd(s.getInt(key), amount);
    s.setInt(key, now);
    return now;
}

}  // namespace game
