#pragma once
// What the games service's screens show: the title and description of every achievement and the
// stadium name of every leaderboard, and the configuration of the desktop service with them.
#include <string_view>
#include <vector>

namespace engine {
class LocalGamesService;
}

namespace game::services {

struct AchievementText {
    const char* id;
    const char* title;
    const char* description;
};
struct BoardText {
    const char* id;
    const char* stadium;
};

const std::vector<AchievementText>& achievementTexts();
const std::vector<BoardText>& boardTexts();
// nullptr for an id the game does not know.
const AchievementText* achievementText(std::string_view id);
const BoardText* boardText(std::string_view id);

// Gives the desktop service the titles of every achievement and board, in screen order.
void configure(engine::LocalGamesService& games);

}  // namespace game::services
