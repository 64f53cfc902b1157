#pragma once
// Achievements: the persistent tracker that keeps the days and time-played counters and re-tests
// the counter-based achievements after every scene load, and the static helpers the match code
// reports its unlocks through.
//
// Unlocks go to the world's games service (world.module<engine::GamesService>()). Without one, or
// (where the sign-in is tested) without a signed-in player, an unlock is dropped: every condition
// is tested again after the next scene load, so nothing is lost once the player signs in.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "game/modes/gpgs_ids.h"

namespace engine {
class GamesService;
}

namespace game {

// English weekday names, Sunday first (the C library's numbering).
std::string_view weekdayName(int weekday);  // 0 Sunday .. 6 Saturday; "" outside
// -1 for a text that is not one of the seven names.
int weekdayIndex(std::string_view name);

class AchievementsManager : public engine::Behaviour {
public:
    int32_t Days = 0;

    // The device's local weekday, 0 Sunday .. 6 Saturday. Tests replace it to start "on" any day.
    using WeekdayClock = int (*)();
    static int localWeekday();
    static inline WeekdayClock today = &localWeekday;

    // Counts consecutive days and starts the run's time accounting.
    void awake() override;
    // Time accounting and the counter checks, after every scene load.
    void onSceneLoaded(const std::string& sceneName) override;
    void inspect(engine::Inspector& in) const override;

    // Unlocks when the player is signed in; otherwise does nothing.
    static void UnlockAchievement(const std::string& id);
    // progress is a fraction 0..1 of the achievement.
    static void IncrementAchievement(const std::string& id, float progress);
    // Adds the run time not yet counted to "Time" (and saves), then tests every counter.
    static void UpdateState();
    // "Time" += run seconds not yet counted; "LastTime" = run seconds when writeLastTime. Leaving
    // the game uses it without writing "LastTime". Saves the store.
    static void accountTime(bool writeLastTime);
};

struct JCAchievementMunger {
    JCAchievementMunger() = delete;

    // Reports the unlock whether or not the player is signed in (the service refuses it when not).
    static void UnlockAchievement(const std::string& id);
    static void IncrementAchievement(const std::string& id, float progress);
    // The quick statistics checks after each round or arcade result.
    static void CheckProgress();
    // Asks the games service to sign the player in.
    static void ActivateGooglePlay();
};

// The games service of the current world, or nullptr.
engine::GamesService* gamesService();

}  // namespace game
