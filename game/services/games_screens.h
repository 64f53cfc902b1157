#pragma once
// The games service's own screens, drawn by the game over whatever scene is showing: the
// achievements (every achievement with its title, description, progress and unlock date) and the
// leaderboards (the list of stadium boards, and one board's ranked scores with the player's row
// marked). The service says which screen is open (GamesService::screen()); this persistent
// object draws it and closes it on "Close", Escape or Back. Up and Down scroll the lists (and pick
// a board in the list of boards, Enter opens it); Left goes from a board back to the list.
#include <map>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/platform/services/games_service.h"

namespace game {

inline constexpr const char* kGamesScreensName = "GamesScreens";

class GamesScreens : public engine::Behaviour {
public:
    void awake() override;
    void update() override;
    void onDestroy() override;
    void onGui() override;
    void inspect(engine::Inspector& in) const override;

    // What is on screen now (filled from the service's answers).
    engine::GamesScreen shown;
    std::vector<engine::AchievementView> achievements;
    std::vector<engine::LeaderboardView> boards;
    std::vector<engine::ScoreView> scores;
    std::map<std::string, int64_t> bests;  // the list of boards: the player's best on each
    std::string player;  // the signed-in profile's name, for marking its row
    engine::Vector2 scroll{0, 0};
    int selected = 0;  // the list of boards: the row Enter opens

private:
    void reload(const engine::GamesScreen& s);
    void close();
    void drawAchievements(float w, float h);
    void drawBoards(float w, float h);
    void drawScores(float w, float h);
    float contentHeight_ = 0;
    float viewHeight_ = 0;
    int generation_ = 0;
};

namespace services {
// Makes the persistent screen object when there is none yet.
GamesScreens& ensureGamesScreens(engine::World& world);
// "Unlocked 4 Jan 2027" style date of an unlock time (seconds since 1970, local time).
std::string unlockDate(int64_t seconds);
}  // namespace services

}  // namespace game
