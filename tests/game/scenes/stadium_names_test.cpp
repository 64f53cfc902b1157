// A stadium goes by one name wherever the player meets it: the selection screen, the loading
// screen and its arcade leaderboard.
#include <gtest/gtest.h>

#include <string>

#include "game/content/stadiums.h"
#include "game/scenes/arenas/stadium_table.h"
#include "game/services/catalogue.h"

namespace game {
namespace {

TEST(StadiumNames, EachArcadeLeaderboardIsNamedAfterItsStadiumAndListedInStadiumOrder) {
    const auto& boards = services::boardTexts();
    ASSERT_EQ(boards.size(), size_t(content::kStadiumCount));
    for (int n = 1; n <= content::kStadiumCount; ++n) {
        const std::string board = scenes::arcadeArena(n).leaderboard;
        const services::BoardText* text = services::boardText(board);
        ASSERT_NE(text, nullptr) << "stadium " << n << ": " << board;
        EXPECT_EQ(text->stadium, content::stadiumDisplayName(content::stadiumStyle(n))) << "stadium " << n;
        EXPECT_EQ(boards[size_t(n - 1)].id, board) << "stadium " << n;
    }
}

}  // namespace
}  // namespace game
