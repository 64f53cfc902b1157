#pragma once
// The desktop's games service: a local profile that signs in without a network, achievements and
// leaderboards kept in their own SQLite file next to the settings store, and screens the game
// draws itself (screen() says which one is open).
//
// Add it to the world as a module so that its answers arrive at the start of the next frame:
//     auto games = std::make_shared<engine::LocalGamesService>(path, profileName);
//     world.addModule(games);   // the game finds it with world.module<engine::GamesService>()
//
// Every call is recorded in the world's event log: unlocks as "achievement" {id, ok}, scores as
// "score" {board, value, ok}, everything else as "games" {call, ..., ok}.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/services/games_service.h"
#include "engine/platform/services/main_loop_queue.h"

namespace engine {

class LocalGamesService : public GamesService, public Module {
public:
    // An empty path or ":memory:" keeps everything in memory (tests). A damaged file is moved
    // aside (kept, never deleted) and a fresh one started; a file that cannot be opened at all
    // leaves the service working in memory for this run. Both are logged.
    LocalGamesService(std::string dbPath, std::string profileName);
    ~LocalGamesService() override;

    // Configuration for the screens: titles, and the step count of incremental achievements.
    void defineAchievement(std::string id, std::string title, int totalSteps = 0);
    void defineLeaderboard(std::string id, std::string title);

    // For scenarios and tests: the next `count` calls of the named operation fail without effect.
    // Operations: authenticate, unlockAchievement, incrementAchievement, reportProgress,
    // reportScore, loadAchievements, loadLeaderboards, loadScores. False for an unknown name.
    bool failNext(std::string_view call, int count = 1);

    const std::string& profile() const { return profile_; }
    // False when the file could not be used and the service keeps its data in memory.
    bool persistent() const { return persistent_; }

    // The signed-in profile's data as stored now, without the main-loop round trip.
    std::vector<AchievementView> achievements() const;
    std::vector<LeaderboardView> leaderboards() const;
    std::vector<ScoreView> scores(std::string_view board, int limit = 100) const;

    // Delivers the answers that are due; the world calls it at the start of each frame.
    void pump();
    void frameBegin(World&) override { pump(); }

    // GamesService
    void activate() override;
    void setDiagnostics(bool on) override;
    void authenticate(Done done) override;
    bool isAuthenticated() const override { return signedIn_; }
    void signOut() override;
    void unlockAchievement(std::string_view id, Done done = {}) override;
    void incrementAchievement(std::string_view id, int steps, Done done = {}) override;
    void reportProgress(std::string_view id, double percent, Done done = {}) override;
    void reportScore(int64_t value, std::string_view board, Done done = {}) override;
    void showAchievementsUI() override;
    void showLeaderboardUI(std::optional<std::string> board = std::nullopt) override;
    const GamesScreen& screen() const override { return screen_; }
    void closeScreen() override;
    void loadAchievements(std::function<void(std::vector<AchievementView>)> done) override;
    void loadLeaderboards(std::function<void(std::vector<LeaderboardView>)> done) override;
    void loadScores(std::string_view board,
                    std::function<void(std::vector<ScoreView>)> done) override;

    // Identifiers are texts of at most this many printable characters.
    static constexpr size_t kMaxIdLength = 128;

private:
    struct Db;
    struct Definition {
        std::string title;
        int totalSteps = 0;
    };

    bool consumeFailure(std::string_view call);
    void record(const char* kind, json::Object fields);
    void answer(Done done, bool ok);
    bool unlockNow(std::string_view id);
    const Definition* definition(std::string_view id) const;

    std::unique_ptr<Db> db_;
    std::string profile_;
    bool persistent_ = false;
    bool signedIn_ = false;
    bool diagnostics_ = false;
    GamesScreen screen_;
    std::vector<std::pair<std::string, Definition>> achievementDefs_;  // in the given order
    std::vector<std::pair<std::string, std::string>> boardDefs_;  // id, title, in given order
    std::map<std::string, int, std::less<>> failures_;
    services::MainLoopQueue answers_;
};

}  // namespace engine
