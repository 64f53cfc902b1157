/*
 * Tests a games service that keeps achievements and best scores per profile in a SQLite file.
 * Callbacks wait for pump(), or for a world frame when the service is a module, and reports fail
 * until sign-in has completed. The fixture gives each test its own directory, and open() always
 * uses the same file there, so a test can close one service and look at what a second one reads
 * back. The world's event log shows which calls were recorded.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/services/local_games_service.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct GamesFile : ::testing::Test {
    World w;
    fs::path dir;
    std::string path;
    void SetUp() override {
        // The process id and the test's name keep parallel runs apart. Leftovers are removed but
        // the directory is not created, so the service has to make it when it opens the file.
        dir = fs::temp_directory_path() /
              ("korvalin_games_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        path = (dir / "games.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The definitions are repeated at each opening, before sign-in; the 5 is the number of steps
    // the achievement needs. The caller owns the service and closes the file by letting the
    // pointer go, which is why tests wrap a first session in its own block.
    std::unique_ptr<LocalGamesService> open(const std::string& profile = "Tester") {
        auto s = std::make_unique<LocalGamesService>(path, profile);
        s->defineAchievement("achievement_1st_win", "First win");
        s->defineAchievement("achievement_match_tourer", "Match tourer", 5);
        s->defineLeaderboard("leaderboard_hexacomb", "Hexacomb");
        return s;
    }
    static void signIn(LocalGamesService& s) {
        // Signing in completes in pump(), not in authenticate(), even with an empty callback. A
        // failed assertion leaves only this helper, and the calling test goes on.
        s.authenticate({});
        s.pump();
        ASSERT_TRUE(s.isAuthenticated());
    }
    // The reference points into the caller's list. With a temporary list, as in
    // find(s->achievements(), ...).unlocked, it is good only until the end of that expression.
    const AchievementView& find(const std::vector<AchievementView>& list, const std::string& id) {
        for (const auto& a : list)
            if (a.id == id) return a;
        // A static fallback gives the caller something valid to read after the failure has been
        // noted.
        static AchievementView none;
        ADD_FAILURE() << "no achievement " << id;
        return none;
    }
};

}  // namespace

TEST_F(GamesFile, AnswersArriveOnTheNextFrameNotInsideTheCall) {
    auto games = std::make_shared<LocalGamesService>("", "Tester");
    // As a world module the service is driven by w.frame(), so this test never calls pump()
    // itself.
    w.addModule(games);
    std::vector<std::string> answers;
    games->authenticate([&](bool ok) { answers.push_back(ok ? "in" : "out"); });
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(games->isAuthenticated());
    w.frame(1.0 / 60);
    EXPECT_EQ(answers, std::vector<std::string>{"in"});
    EXPECT_TRUE(games->isAuthenticated());

    // An answer that asks again gets its own answer a frame later.
    games->unlockAchievement("achievement_hello_world", [&](bool ok) {
        answers.push_back(ok ? "unlocked" : "failed");
        games->reportScore(10, "leaderboard_basic2", [&](bool ok2) { answers.push_back(ok2 ? "scored" : "no"); });
    });
    w.frame(1.0 / 60);
    EXPECT_EQ(answers.back(), "unlocked");
    w.frame(1.0 / 60);
    EXPECT_EQ(answers.back(), "scored");
    // Exactly three answers: none was delivered twice.
    EXPECT_EQ(answers.size(), 3u);
}

TEST_F(GamesFile, NothingIsReportedBeforeSignInAndScriptedFailuresHaveNoEffect) {
    auto s = open();
    std::vector<bool> got;
    auto keep = [&](bool ok) { got.push_back(ok); };
    // Calls made before sign-in still get their answer, false, at the next pump, and the screen
    // request opens nothing.
    s->unlockAchievement("achievement_1st_win", keep);
    s->reportScore(100, "leaderboard_hexacomb", keep);
    s->showAchievementsUI();
    s->pump();
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
    EXPECT_EQ(s->screen().kind, GamesScreen::None);

    // failNext arms a single failure for the named call and returns false for a name it doesn't
    // know. The sign-in after the failed one succeeds, so the failure has been used up.
    EXPECT_TRUE(s->failNext("authenticate"));
    EXPECT_FALSE(s->failNext("noSuchCall"));
    s->authenticate(keep);
    s->pump();
    EXPECT_FALSE(got.back());
    EXPECT_FALSE(s->isAuthenticated());
    signIn(*s);

    s->failNext("unlockAchievement");
    s->unlockAchievement("achievement_1st_win", keep);
    s->pump();
    EXPECT_FALSE(got.back());
    // The scripted failure must leave the stored state alone, not merely report false.
    EXPECT_FALSE(find(s->achievements(), "achievement_1st_win").unlocked);
}

TEST_F(GamesFile, ProgressPersistsAcrossReopening) {
    int64_t firstUnlock = 0;
    {
        auto s = open();
        ASSERT_TRUE(s->persistent());
        signIn(*s);
        s->unlockAchievement("achievement_1st_win");
        s->incrementAchievement("achievement_match_tourer", 2);
        s->reportProgress("achievement_speeding_ticket", 40);
        s->reportProgress("achievement_speeding_ticket", 25);  // progress never goes back
        s->reportScore(5230, "leaderboard_hexacomb");
        // No pump is needed before reading: the stored state changes inside the call, and only the
        // callback waits.
        firstUnlock = find(s->achievements(), "achievement_1st_win").unlockedAt;
        EXPECT_GT(firstUnlock, 0);
    }
    auto s = open();
    signIn(*s);
    auto list = s->achievements();
    // Defined ones first in their given order, then the others the file knows.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "achievement_1st_win");
    EXPECT_EQ(list[0].title, "First win");
    EXPECT_TRUE(list[0].unlocked);
    EXPECT_EQ(list[0].progress, 100);
    EXPECT_EQ(list[1].id, "achievement_match_tourer");
    EXPECT_FALSE(list[1].unlocked);
    EXPECT_EQ(list[1].steps, 2);
    // Progress follows from the steps: 2 of 5 is 40 percent.
    EXPECT_DOUBLE_EQ(list[1].progress, 40);
    EXPECT_EQ(list[2].id, "achievement_speeding_ticket");
    // This achievement isn't among the definitions in open(), so its id stands in for the title.
    EXPECT_EQ(list[2].title, "achievement_speeding_ticket");
    EXPECT_DOUBLE_EQ(list[2].progress, 40);
    EXPECT_EQ(s->scores("leaderboard_hexacomb").at(0).score, 5230);

    // Unlocking again keeps the first unlock time; increments saturate and unlock at the total.
    s->unlockAchievement("achievement_1st_win");
    // 2 stored steps plus 2 make 4 of 5, so it stays locked even though the first two were counted
    // in an earlier session.
    s->incrementAchievement("achievement_match_tourer", 2);
    EXPECT_FALSE(find(s->achievements(), "achievement_match_tourer").unlocked);
    // The huge increment is cut to what is left, so 4 + 1000000 ends at 5 and unlocks.
    s->incrementAchievement("achievement_match_tourer", 1000000);
    list = s->achievements();
    EXPECT_EQ(find(list, "achievement_1st_win").unlockedAt, firstUnlock);
    EXPECT_TRUE(find(list, "achievement_match_tourer").unlocked);
    EXPECT_EQ(find(list, "achievement_match_tourer").steps, 5);

    // Full progress unlocks; increments of an achievement that has no steps fail.
    bool incremented = true;
    // The flag starts as true, so the check below passes only if the callback really ran and
    // brought false.
    s->incrementAchievement("achievement_1st_match", 1, [&](bool ok) { incremented = ok; });
    s->reportProgress("achievement_speeding_ticket", 100);
    s->pump();
    EXPECT_FALSE(incremented);
    EXPECT_TRUE(find(s->achievements(), "achievement_speeding_ticket").unlocked);
}

TEST_F(GamesFile, BoardsKeepTheBestScorePerProfile) {
    {
        auto a = open("Ann");
        signIn(*a);
        // The best score arrives in the middle, so neither keeping the first nor keeping the last
        // would pass; 900 has to stay.
        for (int64_t v : {300, 900, 500}) a->reportScore(v, "leaderboard_hexacomb");
        a->reportScore(42, "leaderboard_copter");
    }
    {
        auto b = open("Ben");
        signIn(*b);
        b->reportScore(900, "leaderboard_hexacomb");
        b->reportScore(100, "leaderboard_hexacomb");
    }
    auto c = open("Cid");
    signIn(*c);
    c->reportScore(1000, "leaderboard_hexacomb");
    auto board = c->scores("leaderboard_hexacomb");
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].name, "Cid");
    EXPECT_EQ(board[0].rank, 1);
    // Ann and Ben both hold 900, so the ranks run 1, 2, 2. The names of the tied rows aren't
    // checked, as nothing here fixes their order.
    EXPECT_EQ(board[1].score, 900);
    EXPECT_EQ(board[2].score, 900);
    EXPECT_EQ(board[1].rank, 2);
    EXPECT_EQ(board[2].rank, 2);  // a tie shares the rank
    // Only Ann scored here; Cid sees it because boards cover all profiles in the file.
    EXPECT_EQ(c->scores("leaderboard_copter").at(0).score, 42);

    auto boards = c->leaderboards();
    // The defined board comes first with its title, then the one known only from a stored score.
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].title, "Hexacomb");
    EXPECT_EQ(boards[1].id, "leaderboard_copter");
}

TEST_F(GamesFile, EveryCallIsRecordedWithItsKindAndFields) {
    auto s = open();
    s->activate();
    s->authenticate({});
    // The later calls need a completed sign-in to be logged with ok true.
    s->pump();
    s->unlockAchievement("achievement_hello_world");
    s->reportScore(5230, "leaderboard_hexacomb");
    s->showLeaderboardUI("leaderboard_hexacomb");
    EXPECT_EQ(s->screen().kind, GamesScreen::Leaderboards);
    EXPECT_EQ(s->screen().board, "leaderboard_hexacomb");
    s->showAchievementsUI();
    EXPECT_EQ(s->screen().kind, GamesScreen::Achievements);
    s->closeScreen();
    EXPECT_EQ(s->screen().kind, GamesScreen::None);
    s->signOut();

    const std::vector<std::string> expected = {
        R"({"call":"activate"})",
        R"({"call":"authenticate","profile":"Tester","ok":true})",
        R"({"id":"achievement_hello_world","ok":true})",
        R"({"board":"leaderboard_hexacomb","value":5230,"ok":true})",
        R"({"call":"showLeaderboardUI","board":"leaderboard_hexacomb","ok":true})",
        R"({"call":"showAchievementsUI","ok":true})",
        R"({"call":"closeScreen"})",
        R"({"call":"signOut"})",
    };
    // Unlocks and scores have kinds of their own, so their fields carry no "call" name.
    const std::vector<std::string> kinds = {"games", "games", "achievement", "score",
                                            "games", "games", "games",       "games"};
    const auto& events = w.events().events();
    // The sizes must match before the loop, which indexes both expected lists by event number.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
        EXPECT_EQ(json::dump(events[i].fields), expected[i]) << i;
    }
}

TEST_F(GamesFile, DamagedFileIsKeptAsideAndOddContentsStayInRange) {
    fs::create_directories(dir);
    { std::ofstream(path, std::ios::binary) << "not a database, just some bytes that were here"; }
    {
        // The unreadable file is moved to the .damaged name and a new database takes its place, so
        // the service stays persistent and usable.
        auto s = open();
        EXPECT_TRUE(s->persistent());
        signIn(*s);
        s->unlockAchievement("achievement_1st_win");
        EXPECT_TRUE(find(s->achievements(), "achievement_1st_win").unlocked);
    }
    std::ifstream kept(path + ".damaged", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "not a database, just some bytes that were here");

    // A file written by another build may hold anything in range of its columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The rows are given without column names, so they depend on the table's column order, with
    // steps fourth and progress fifth. The first row holds the largest 64-bit integer as steps and
    // a negative progress, the second a progress far above 100.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO achievements VALUES('Tester','achievement_match_tourer',0,"
                           "9223372036854775807,-5,0);"
                           "INSERT INTO achievements VALUES('Tester','odd',0,0,1e300,0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto s = open();
    signIn(*s);
    auto list = s->achievements();
    EXPECT_EQ(find(list, "achievement_match_tourer").steps, 5);
    // The stored -5 doesn't count for an achievement with steps: 5 of 5 gives 100. The one without
    // steps has its 1e300 cut to 100.
    EXPECT_DOUBLE_EQ(find(list, "achievement_match_tourer").progress, 100);
    EXPECT_DOUBLE_EQ(find(list, "odd").progress, 100);
    s->incrementAchievement("achievement_match_tourer", 1);  // no overflow past the total
    EXPECT_EQ(find(s->achievements(), "achievement_match_tourer").steps, 5);
}
