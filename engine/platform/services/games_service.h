#pragma once
// The games service: sign-in of the local player, achievements and leaderboards. Achievements and
// leaderboards are named by identifier texts that the game's configuration supplies.
//
// Every answer arrives later on the main loop, as a networked service's would: never inside the
// call. A call made while nobody is signed in fails (answer false).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One row of the achievements screen. `progress` is in percent, 0..100.
struct AchievementView {
    std::string id;
    std::string title;
    bool unlocked = false;
    double progress = 0;
    int steps = 0;       // incremental achievements only
    int totalSteps = 0;  // 0: not incremental
    int64_t unlockedAt = 0;  // seconds since 1970, 0 while locked
};

// One row of a leaderboard screen. Equal scores share a rank (1, 2, 2, 4).
struct ScoreView {
    int rank = 0;
    std::string name;
    int64_t score = 0;
};

struct LeaderboardView {
    std::string id;
    std::string title;
};

// The service's own screen shown over the game, which the game's interface draws.
struct GamesScreen {
    enum Kind { None, Achievements, Leaderboards } kind = None;
    std::string board;  // Leaderboards: one board, or empty for the list of all boards
};

class GamesService {
public:
    using Done = std::function<void(bool success)>;

    virtual ~GamesService() = default;

    // Makes this the service that later calls go to.
    virtual void activate() = 0;
    // The service's own diagnostic log lines.
    virtual void setDiagnostics(bool on) = 0;

    // Signs the local player in; `done` is called once with the outcome.
    virtual void authenticate(Done done) = 0;
    virtual bool isAuthenticated() const = 0;
    virtual void signOut() = 0;

    virtual void unlockAchievement(std::string_view id, Done done = {}) = 0;
    // Adds steps to an incremental achievement (fails for one that is not incremental).
    virtual void incrementAchievement(std::string_view id, int steps, Done done = {}) = 0;
    // Progress in percent; 100 or more unlocks.
    virtual void reportProgress(std::string_view id, double percent, Done done = {}) = 0;
    // A score for one board; the board keeps each player's best.
    virtual void reportScore(int64_t value, std::string_view board, Done done = {}) = 0;

    virtual void showAchievementsUI() = 0;
    // One board, or all boards when none is given.
    virtual void showLeaderboardUI(std::optional<std::string> board = std::nullopt) = 0;
    virtual const GamesScreen& screen() const = 0;
    virtual void closeScreen() = 0;

    // What the screens draw; the lists are empty when the call fails.
    virtual void loadAchievements(std::function<void(std::vector<AchievementView>)> done) = 0;
    virtual void loadLeaderboards(std::function<void(std::vector<LeaderboardView>)> done) = 0;
    virtual void loadScores(std::string_view board,
                            std::function<void(std::vector<ScoreView>)> done) = 0;
};

}  // namespace engine
