/*
 * Drives the achievement tracker through simulated starts, clock time and saved counters, then
 * reads back the store, the recorded events and the log. A fixture replaces the weekday source, so
 * a start can happen on any day. The counters live in the store and outlast the tracker, which is
 * how one start builds on the last. Two routes to the games service are compared: UpdateState,
 * which also keeps the play time and reports nearly everything only after a sign-in, and
 * CheckProgress, which looks at the match counters and reports without that test. Replies from the
 * service arrive a frame after the request.
 */
#include "game/modes/achievements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

using game::AchievementsManager;
using game::JCAchievementMunger;

namespace {

// Numbered from Sunday = 0, the numbering the tracker must use for its day names. The value is
// passed on as a plain int.
enum Day { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// The weekday hook takes no argument, so the chosen day reaches it through this global.
int g_today = Monday;
int fakeToday() { return g_today; }

class AchievementsTest : public game::testing::GamesWorld {
protected:
    // The hook is static and shared by all tests, so the destructor puts the real weekday back.
    AchievementsTest() { AchievementsManager::today = &fakeToday; }
    ~AchievementsTest() override { AchievementsManager::today = &AchievementsManager::localWeekday; }

    // One start of the game on the given day: the start-up scene creates the tracker.
    AchievementsManager& startOn(int day) {
        // Must come before the build: the tests read the day count right after startOn, without
        // running a frame, so the tracker counts the day while it is being created.
        g_today = day;
        // Only the old object goes. The saved Days and LastDay stay in the store for the new
        // tracker to find. References from an earlier startOn are dead after this.
        if (manager) world.destroyImmediate(manager->gameObject());
        manager = build("Achievements", [](engine::GameObject& o) { o.add<AchievementsManager>(); })
                      .getComponent<AchievementsManager>();
        return *manager;
    }

    AchievementsManager* manager = nullptr;
};

}  // namespace

TEST_F(AchievementsTest, ConsecutiveDaysCountByWeekday) {
    // Each row is one start; Days and LastDay as they are afterwards.
    struct Start {
        int day;
        int days;
        const char* lastDay;
    };
    // The rows share one store, so each result depends on the rows above and they cannot be
    // reordered. The weekday after LastDay adds one, the same weekday changes nothing, and a gap
    // resets to 0, not 1. Tuesday to Thursday therefore gives 0, and Friday then gives 1.
    const std::vector<Start> starts = {
        {Monday, 1, "Monday"},    // first start: counts as a consecutive day
        {Tuesday, 2, "Tuesday"},
        {Tuesday, 2, "Tuesday"},  // same weekday again: unchanged
        {Thursday, 0, "Thursday"},
        {Friday, 1, "Friday"},
        {Friday, 1, "Friday"},    // a week later looks like the same day
        {Saturday, 2, "Saturday"},
        {Sunday, 3, "Sunday"},    // the week wraps
        {Monday, 4, "Monday"},
    };
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE("start " + std::to_string(i));
        AchievementsManager& m = startOn(starts[i].day);
        EXPECT_EQ(m.Days, starts[i].days);
        EXPECT_EQ(store.getInt(game::keys::kDays), starts[i].days);
        EXPECT_EQ(store.getString(game::keys::kLastDay), starts[i].lastDay);
    }
}

TEST_F(AchievementsTest, AStartBeginsTheRunsTimeAccountingAndSurvivesSceneLoads) {
    // Stands for what an earlier run left behind. LastTime is measured on the clock of the current
    // run, which starts again at 0, so the old value must not survive a start.
    store.setInt(game::keys::kLastTime, 812);
    startOn(Wednesday);
    // Shows that the 0 read below was really stored and the key was not just removed.
    EXPECT_TRUE(store.hasKey(game::keys::kLastTime));
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 0);
    world.addScene("menu", [](engine::World& w) { w.create("Camera"); });
    // Loading a scene clears out ordinary objects, so the tracker has to be marked to outlive it.
    world.loadSceneNow("menu");
    EXPECT_NE(world.find("Achievements"), nullptr);
}

TEST_F(AchievementsTest, SevenDailyStartsUnlockTheWeekAchievementOnTheSeventh) {
    signIn();
    for (int i = 0; i < 7; ++i) {
        clearEvents();
        AchievementsManager& m = startOn((Monday + i) % 7);
        EXPECT_EQ(m.Days, i + 1);
        // The two sides must agree on each day: the list is exactly this one unlock on the seventh
        // start and not before it. The unlock comes from the start itself, with no UpdateState
        // call here.
        EXPECT_EQ(unlocks() == std::vector<std::string>{"achievement_korvalin_247"}, i == 6) << "day " << i + 1;
    }
}

TEST_F(AchievementsTest, TimeAccountingCountsOnlyWholeUncountedSeconds) {
    startOn(Monday);
    store.setInt(game::keys::kTime, 100);
    // Time grows by the whole seconds of the run minus LastTime, here 30 - 0, so 100 becomes 130.
    world.frame(30.0);  // real seconds since the run started
    AchievementsManager::UpdateState();
    EXPECT_EQ(store.getInt(game::keys::kTime), 130);
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 30);
    EXPECT_EQ(store.pendingChanges(), 0u) << "the accounting saves";

    // LastTime keeps whole seconds of the run clock, so fractions are not lost for good. At 42.5
    // the gain is 42 - 30 = 12, and at 43.25 it is 43 - 42 = 1. Rounding down each frame's length
    // by itself would turn the 0.75 into nothing.
    world.frame(12.5);  // run time 42.5
    AchievementsManager::UpdateState();
    EXPECT_EQ(store.getInt(game::keys::kTime), 142);
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 42);

    world.frame(0.75);  // run time 43.25: the half second dropped before is counted now
    AchievementsManager::UpdateState();
    EXPECT_EQ(store.getInt(game::keys::kTime), 143);
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 43);

    // A scene load runs the accounting by itself.
    world.addScene("menu", [](engine::World& w) { w.create("Camera"); });
    world.frame(2.0);  // run time 45.25
    world.loadSceneNow("menu");
    EXPECT_EQ(store.getInt(game::keys::kTime), 145);
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 45);

    // Leaving the game counts the rest without moving LastTime.
    world.frame(10.0);
    // The run is at 55.25, so 55 - 45 = 10 seconds are added. LastTime stays at 45 and those
    // seconds still look uncounted, which suits only a final call.
    AchievementsManager::accountTime(false);
    EXPECT_EQ(store.getInt(game::keys::kTime), 155);
    EXPECT_EQ(store.getInt(game::keys::kLastTime), 45);
    EXPECT_EQ(store.pendingChanges(), 0u);
}

TEST_F(AchievementsTest, SavedTimeNeverWrapsAround) {
    startOn(Monday);
    // 647 below the largest 32-bit int. Adding 5000 seconds would overflow, so the sum has to stop
    // at the maximum.
    store.setInt(game::keys::kTime, 2147483000);
    world.frame(5000.0);
    AchievementsManager::UpdateState();
    EXPECT_EQ(store.getInt(game::keys::kTime), 2147483647);
}

TEST_F(AchievementsTest, UpdateStateUnlocksExactlyWhatTheCountersReach) {
    signIn();
    using Keys = std::vector<std::pair<std::string, int>>;
    // The expected unlocks form a set, since their order is left to the next test.
    struct Case {
        const char* what;
        Keys keys;
        std::set<std::string> unlocked;
    };
    // Gives stadiums 1 to 6 the same score and stadium 7 its own, so that one stadium can fall
    // short.
    const auto scircles = [](int v, int last) {
        Keys k;
        for (int n = 1; n <= 6; ++n) k.emplace_back("SCircle" + std::to_string(n), v);
        k.emplace_back("SCircle7", last);
        return k;
    };
    Keys allTops, tenTops;
    for (int n = 1; n <= 11; ++n) allTops.emplace_back("Top" + std::to_string(n), 1);
    // The eleventh top is present with the value 0, so the key alone does not count as owning it.
    tenTops = allTops;
    tenTops.back().second = 0;

    // Most counters appear just below a threshold and right on it, and a higher step also reports
    // the lower ones: Exp 10000 gives two unlocks. Some rules differ. The 9000 mark must be
    // exceeded, one stadium at 4000 is enough for getting_better, pro_arcader needs every stadium
    // above 4320, and rt2 must equal 1, so 2 unlocks nothing.
    const std::vector<Case> cases = {
        {"fresh store", {}, {}},
        {"Exp 999", {{"Exp", 999}}, {}},
        {"Exp 1000", {{"Exp", 1000}}, {"achievement_tons_of_exp"}},
        {"Exp 9999", {{"Exp", 9999}}, {"achievement_tons_of_exp"}},
        {"Exp 10000", {{"Exp", 10000}}, {"achievement_tons_of_exp", "achievement_experience_collector"}},
        {"Time 3599", {{"Time", 3599}}, {}},
        {"Time 3600", {{"Time", 3600}}, {"achievement_just_spinning_around"}},
        {"Time 14399", {{"Time", 14399}}, {"achievement_just_spinning_around"}},
        {"Time 14400", {{"Time", 14400}}, {"achievement_just_spinning_around", "achievement_still_here"}},
        {"Time 86400",
         {{"Time", 86400}},
         {"achievement_just_spinning_around", "achievement_still_here", "achievement_one_day_wasted"}},
        {"SCircle3 3999", {{"SCircle3", 3999}}, {}},
        {"SCircle3 4000", {{"SCircle3", 4000}}, {"achievement_getting_better"}},
        {"SCircle7 9000", {{"SCircle7", 9000}}, {"achievement_getting_better"}},
        {"SCircle7 9001", {{"SCircle7", 9001}}, {"achievement_getting_better", "achievement_its_over_9000"}},
        {"all stadiums 4321", scircles(4321, 4321), {"achievement_pro_arcader", "achievement_getting_better"}},
        {"one stadium 4320", scircles(4321, 4320), {"achievement_getting_better"}},
        {"Wins 1", {{"Wins", 1}}, {"achievement_1st_win"}},
        {"Wins 365", {{"Wins", 365}}, {"achievement_1st_win", "achievement_win_for_every_day"}},
        {"Wins 364", {{"Wins", 364}}, {"achievement_1st_win"}},
        {"Matches 99", {{"Matches Played", 99}}, {"achievement_1st_match"}},
        {"Matches 100", {{"Matches Played", 100}}, {"achievement_1st_match", "achievement_match_tourer"}},
        {"Stopped 299", {{"Stopped", 299}}, {}},
        {"Stopped 300", {{"Stopped", 300}}, {"achievement_youre_doing_it_right"}},
        {"FallenOut 9", {{"FallenOut", 9}}, {}},
        {"FallenOut 10", {{"FallenOut", 10}}, {"achievement_youre_doing_it_wrong"}},
        {"Days 6", {{"Days", 6}}, {}},
        {"Days 7", {{"Days", 7}}, {"achievement_korvalin_247"}},
        {"rt2 1", {{"rt2", 1}}, {"achievement_career_"}},
        {"rt2 2", {{"rt2", 2}}, {}},
        {"tops 1-11", allTops, {"achievement_take_my_money"}},
        {"tops 1-10", tenTops, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty store, so no counter leaks in from the case before. The
        // test lets no time pass, so the accounting inside UpdateState cannot lift Time 3599 to
        // 3600.
        for (const auto& e : store.entries()) store.deleteKey(e.key);
        for (const auto& [k, v] : c.keys) store.setInt(k, v);
        clearEvents();
        AchievementsManager::UpdateState();
        std::vector<std::string> got = unlocks();
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.unlocked);
        // The set above would hide a repeated unlock. Comparing the length of the raw list exposes
        // it.
        EXPECT_EQ(got.size(), c.unlocked.size()) << "each unlock once per update";
    }
}

TEST_F(AchievementsTest, TheCountersAreTestedInTheirOrderAndAgainAtEveryUpdate) {
    signIn();
    store.setInt("Exp", 20000);
    store.setInt("Wins", 400);
    store.setInt("Days", 9);
    // Days come first, then Wins, then Exp, although the store was filled the other way round: the
    // order belongs to the tracker, not to the data.
    const std::vector<std::string> order = {"achievement_korvalin_247", "achievement_1st_win",
                                            "achievement_win_for_every_day", "achievement_tons_of_exp",
                                            "achievement_experience_collector"};
    AchievementsManager::UpdateState();
    EXPECT_EQ(unlocks(), order);
    clearEvents();
    // Nothing is remembered between updates. Counters that are still high enough are reported
    // again, and the service has to cope with repeats.
    AchievementsManager::UpdateState();
    EXPECT_EQ(unlocks(), order);
}

TEST_F(AchievementsTest, WithoutSignInOnlyTheUntestedReportsReachTheService) {
    startOn(Monday);
    store.setInt("Exp", 20000);
    store.setInt("Wins", 1);
    store.setInt("FallenOut", 12);
    // An hour within one run earns the break achievement as well. A saved Time of 86400 did not
    // earn it in the table above, so it depends on the run clock and not on the total.
    world.frame(3600.0);  // long enough for a break, too
    clearEvents();
    AchievementsManager::UpdateState();
    // FallenOut is reported without asking whether anyone is signed in. Exp, Wins and the time
    // counters do ask, and stay silent.
    EXPECT_EQ(unlocks(), std::vector<std::string>{"achievement_youre_doing_it_wrong"});
    world.frame(1.0 / 60);  // the refusal arrives
    EXPECT_EQ(logLines(), std::vector<std::string>{"Failed to unlock achievement"});

    // After a sign-in the next update reports everything.
    signIn();
    clearEvents();
    AchievementsManager::UpdateState();
    EXPECT_EQ(unlocks(), (std::vector<std::string>{"achievement_1st_win", "achievement_just_spinning_around",
                                                   "achievement_time_for_a_break",
                                                   "achievement_youre_doing_it_wrong", "achievement_tons_of_exp",
                                                   "achievement_experience_collector"}));
    world.frame(1.0 / 60);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(AchievementsTest, CheckProgressTestsOnlyTheMatchCountersAndSkipsTheSignInTest) {
    store.setInt("Wins", 365);
    store.setInt("Matches Played", 100);
    store.setInt("Stopped", 300);
    // Exp and Time are far above their thresholds but missing from the expected list, which shows
    // that CheckProgress does not look at them.
    store.setInt("Exp", 20000);
    store.setInt("Time", 90000);
    const std::vector<std::string> order = {"achievement_1st_win", "achievement_1st_match",
                                            "achievement_match_tourer", "achievement_win_for_every_day",
                                            "achievement_youre_doing_it_right"};
    JCAchievementMunger::CheckProgress();
    EXPECT_EQ(unlocks(), order) << "reported while signed out";
    world.frame(1.0 / 60);
    // One refusal for each of the five reports, all delivered in the next frame.
    EXPECT_EQ(logLines(), std::vector<std::string>(5, "Failed to unlock achievement"));

    signIn();
    clearEvents();
    JCAchievementMunger::CheckProgress();
    EXPECT_EQ(unlocks(), order);
    world.frame(1.0 / 60);
    EXPECT_TRUE(logLines().empty());
    std::set<std::string> unlocked;
    // Asks the service for its own record, so a report that was sent but not accepted would be
    // noticed.
    for (const auto& a : games->achievements())
        if (a.unlocked) unlocked.insert(a.id);
    EXPECT_EQ(unlocked, std::set<std::string>(order.begin(), order.end()));

    clearEvents();
    // Just under each higher threshold, so that only the first-match unlock is left.
    store.setInt("Wins", 0);
    store.setInt("Matches Played", 99);
    store.setInt("Stopped", 299);
    JCAchievementMunger::CheckProgress();
    EXPECT_EQ(unlocks(), std::vector<std::string>{"achievement_1st_match"});
}

TEST_F(AchievementsTest, IncrementsReportTheFractionAsPercentOnlyWhenSignedIn) {
    games->defineAchievement("achievement_match_tourer", "Match tourer", 4);
    AchievementsManager::IncrementAchievement("achievement_match_tourer", 0.5f);
    JCAchievementMunger::IncrementAchievement("achievement_match_tourer", 0.5f);
    // Signed out, an increment leaves no event at all, unlike the unlocks of CheckProgress, which
    // are sent and refused.
    EXPECT_TRUE(world.events().events().empty());

    signIn();
    clearEvents();
    JCAchievementMunger::IncrementAchievement("achievement_match_tourer", 0.5f);
    ASSERT_EQ(world.events().events().size(), 1u);
    // The fraction is scaled to percent: 0.5 arrives as 50.
    EXPECT_EQ(world.events().events()[0].fields.find("percent")->asNumber(), 50.0);
    AchievementsManager::IncrementAchievement("achievement_match_tourer", 1.0f);
    // A fraction of 1 completes the achievement. The earlier 50 percent event is still recorded,
    // but unlocks() does not list it.
    EXPECT_EQ(unlocks(), std::vector<std::string>{"achievement_match_tourer"});
}

TEST_F(AchievementsTest, SignInFailureIsLoggedAndAWorldWithoutServiceDropsEverything) {
    // Affects just the next sign-in, so the second attempt below succeeds.
    games->failNext("authenticate");
    JCAchievementMunger::ActivateGooglePlay();
    world.frame(1.0 / 60);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Failed to log in to Google Play Games"});
    EXPECT_FALSE(games->isAuthenticated());
    JCAchievementMunger::ActivateGooglePlay();
    world.frame(1.0 / 60);
    EXPECT_TRUE(games->isAuthenticated());

    engine::World bare;  // newest world is current: no games service in it
    // Both values would cause unlocks if a service were present, which gives the empty event list
    // its meaning.
    store.setInt("FallenOut", 50);
    store.setInt("Wins", 5);
    AchievementsManager::UpdateState();
    JCAchievementMunger::CheckProgress();
    JCAchievementMunger::UnlockAchievement(game::GPGSIds::achievement_hello_world);
    EXPECT_TRUE(bare.events().events().empty());
    // Hands control back to the fixture's world for its teardown, while bare is still alive.
    world.makeCurrent();
}
