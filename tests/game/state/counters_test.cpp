// Counters stop at the ends of the 32-bit range instead of wrapping, and a round is booked the
// same way whoever books it.
#include "game/state/counters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/store/store.h"
#include "game/state/booking.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Counters, SaturateAtBothEnds) {
    // Operands of opposite sign can't overflow, so kMax + kMin must come out exactly as -1 and not
    // be clamped.
    struct Case {
        int32_t a, b, sum;
    } cases[] = {{1, 2, 3}, {kMax, 1, kMax}, {kMax - 1, 5, kMax}, {kMin, -1, kMin}, {kMax, kMin, -1}, {-5, 3, -2}};
    for (const Case& c : cases) EXPECT_EQ(game::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(game::saturate(1e12), kMax);
    EXPECT_EQ(game::saturate(-1e12), kMin);
    // NaN fails every ordered comparison, and converting it to an integer is undefined in C++, so
    // its result is pinned here: the lower end.
    EXPECT_EQ(game::saturate(std::nan("")), kMin);
    EXPECT_EQ(game::saturate(41.9), 41);
}

class RoundBooking : public game::testing::StoreWorld {};

TEST_F(RoundBooking, ARoundBooksMatchesWinsAndExperienceOnceAndNeverWraps) {
    // Ten below the limit, so the 50 of the first round would wrap without the clamp.
    store.setInt(game::keys::kExp, kMax - 10);
    game::bookRound(1, 50);
    EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), 1);
    EXPECT_EQ(store.getInt(game::keys::kWins), 1);
    EXPECT_EQ(store.getInt(game::keys::kExp), kMax);
    game::bookRound(0, 4);
    EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), 2);
    EXPECT_EQ(store.getInt(game::keys::kWins), 1);
    // The key was not written before in this fresh store: a missing counter starts at 0, and the
    // call returns the new value.
    EXPECT_EQ(game::addToCounter(game::keys::kFallenOut), 1);
}

}  // namespace
