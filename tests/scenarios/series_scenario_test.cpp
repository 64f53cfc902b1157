// Best-of-three series, the pause and the result windows, played headless through the real game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


bool missingIn(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("missing");
}


double field(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fs = o ? o->find("fields") : nullptr;
    const Value* v = fs ? fs->find(f) : nullptr;
    if (!v) return -1;
    return v->isBool() ? (v->asBool() ? 1 : 0) : v->asNumber();
}

// Game times at which a scene was loaded.
std::vector<double> loads(const Value& report, const std::string& scene) {
    std::vector<double> out;
    for (const Value* e : eventsOfKind(report, "scene"))
        if (e->find("name")->asString() == scene) out.push_back(e->find("t")->asNumber());
    return out;
}

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}

// The game asked for the scene: it was loaded, or (in a build without that screen yet) the
// request was refused by name in the log.
bool requested(const Value& report, const RunResult& run, const std::string& scene) {
    return !loads(report, scene).empty() || run.err.find("no scene named '" + scene + "'") != std::string::npos;
}

// After "Exit" or "Menu": the selection's loading screen came, or (in a build without it) the
// arena is still there and its restarter shows the normal pace back.
void expectLeftAtFullPace(const Value& r, const std::string& label);

// The pace a restarter on "Main Camera" reports: paused flag, time scale, physics step.
struct Pace {
    double paused, scale, step;
};
Pace paceAt(const Value& r, const std::string& label) {
    return {field(r, label, "Main Camera", "paused"), field(r, label, "Main Camera", "timeScale"),
            field(r, label, "Main Camera", "fixedDeltaTime")};
}
void expectRunning(const Pace& p, const std::string& where) {
    EXPECT_NEAR(p.scale, 1.0, 1e-6) << where;
    EXPECT_NEAR(p.step, 0.033, 1e-6) << where;
}

void expectLeftAtFullPace(const Value& r, const std::string& label) {
    if (!loads(r, "stadiumselectload").empty()) return;
    expectRunning(paceAt(r, label), label);
}

}  // namespace

TEST(SeriesScenario, ASeriesWonTwoNilEndsAfterTwoRoundsWithoutAThird) {
    RunResult run;
    Value r = runScenarioReport("series_won_two_nil.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    // One controller for the series, made at the first load; the creator has gone.
    EXPECT_EQ(field(r, "after round 1", "3round(Clone)", "playerpoints"), 1);
    EXPECT_EQ(field(r, "after round 1", "3round(Clone)", "aipoints"), 0);
    EXPECT_TRUE(missingIn(r, "after round 1", "threeinst"));
    // The reload kept the score and made no second controller.
    EXPECT_EQ(field(r, "round 2", "3round(Clone)", "playerpoints"), 1);
    EXPECT_TRUE(missingIn(r, "round 2", "threeinst"));
    EXPECT_EQ(loads(r, "arena1").size(), 2u);  // the first load and one reload: no third round
    EXPECT_EQ(storeInt(r, "Wins"), 2);
    EXPECT_EQ(storeInt(r, "Matches Played"), 2);
    EXPECT_TRUE(missingIn(r, "end", "3round(Clone)"));
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));
}

TEST(SeriesScenario, OneAllReloadsTheArenaFourAndAHalfSecondsAfterTheSecondRound) {
    RunResult run;
    Value r = runScenarioReport("series_one_all.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    auto arena = loads(r, "arena1");
    ASSERT_EQ(arena.size(), 3u);
    double firstEnd = field(r, "after round 1", "3round(Clone)", "lastRoundAt");
    double secondEnd = field(r, "after round 2", "3round(Clone)", "lastRoundAt");
    EXPECT_EQ(field(r, "after round 2", "3round(Clone)", "playerpoints"), 1);
    EXPECT_EQ(field(r, "after round 2", "3round(Clone)", "aipoints"), 1);
    // 1.5 s for the result to be seen, 3 s for the restarter.
    EXPECT_NEAR(arena[1] - firstEnd, 4.5, 0.05);
    EXPECT_NEAR(arena[2] - secondEnd, 4.5, 0.05);
    EXPECT_TRUE(missingIn(r, "round 3", "threeinst"));
    expectRunning(paceAt(r, "round 3"), "round 3");
    // The decider lost: 1 - 2, the series is over.
    EXPECT_TRUE(missingIn(r, "end", "3round(Clone)"));
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));
}

TEST(SeriesScenario, ASeriesLostNilTwoGoesBackToTheSelection) {
    RunResult run;
    Value r = runScenarioReport("series_lost_nil_two.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(field(r, "after round 1", "3round(Clone)", "aipoints"), 1);
    EXPECT_EQ(loads(r, "arena1").size(), 2u);
    EXPECT_TRUE(missingIn(r, "end", "3round(Clone)"));
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));
}

TEST(SeriesScenario, ThePauseSlowsTimeAndEveryWayOutRestoresIt) {
    RunResult run;
    Value r = runScenarioReport("series_pause.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    Pace paused = paceAt(r, "paused");
    EXPECT_EQ(paused.paused, 1);
    EXPECT_NEAR(paused.scale, 0.01, 1e-6);
    EXPECT_NEAR(paused.step, 0.00132, 1e-7);
    // "Restart" replays the round: the arena is loaded again, the series score stays 0 - 1.
    EXPECT_EQ(loads(r, "arena1").size(), 3u);
    EXPECT_EQ(field(r, "restarted", "3round(Clone)", "aipoints"), 1);
    EXPECT_EQ(field(r, "restarted", "3round(Clone)", "playerpoints"), 0);
    EXPECT_EQ(paceAt(r, "restarted").paused, 0);
    expectRunning(paceAt(r, "restarted"), "after Restart");
    // The on-screen pause button pauses like the key; "Resume" goes back into the match.
    EXPECT_EQ(paceAt(r, "paused again").paused, 1);
    EXPECT_EQ(paceAt(r, "resumed").paused, 0);
    expectRunning(paceAt(r, "resumed"), "after Resume");
    // "Exit" puts the pace back before it leaves for the selection.
    EXPECT_EQ(paceAt(r, "paused a third time").paused, 1);
    expectLeftAtFullPace(r, "left");
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));
}

TEST(SeriesScenario, AKeyboardAlonePausesResumesAndLeaves) {
    RunResult run;
    Value r = runScenarioReport("series_keyboard_pause.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(paceAt(r, "paused").paused, 1);
    // Escape again resumes.
    EXPECT_EQ(paceAt(r, "resumed by key").paused, 0);
    expectRunning(paceAt(r, "resumed by key"), "escape");
    // The countdown is not drawn over the pause window's buttons, and comes back with the match.
    auto countdown = [&](const char* label) { return textIn(r, label, "Battle HUD", "countdown"); };
    EXPECT_EQ(countdown("paused"), "");
    EXPECT_EQ(countdown("resumed by key"), "1");
    // Tab chooses "Exit", right moves along the row to "Resume", Enter presses it.
    EXPECT_EQ(paceAt(r, "resumed by focus").paused, 0);
    expectRunning(paceAt(r, "resumed by focus"), "Resume by Enter");
    // Tab and Enter: "Exit".
    expectLeftAtFullPace(r, "left");
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));
    EXPECT_EQ(loads(r, "arena1").size(), 1u);
}

TEST(SeriesScenario, ThreeOpponentsPlayOneRoundThatEndsInTheResultWindow) {
    RunResult run;
    Value r = runScenarioReport("series_result_window.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(activeIn(r, "decided", "Lose"));
    // "Play Again" replays the stadium from its start; no series controller was involved.
    auto arena = loads(r, "arena4");
    ASSERT_EQ(arena.size(), 2u);
    EXPECT_FALSE(activeIn(r, "again", "Lose"));
    EXPECT_EQ(storeInt(r, "Matches Played"), 2);
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));  // "Menu"
}

// The leaderboards opened from the result window lie over it alone: while they are open the result
// window's buttons are not there to be pressed through them, and closing them brings them back.
TEST(SeriesScenario, TheLeaderboardsOpenedFromTheResultWindowCoverIt) {
    RunResult run;
    Value r = runScenarioReport("series_leaderboard_over_result.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    auto screen = [&](const std::string& label) {
        const Value* o = snapshotObject(r, label, "GamesScreens");
        const Value* v = o && o->find("fields") ? o->find("fields")->find("screen") : nullptr;
        return v && v->isString() ? v->asString() : std::string();
    };
    EXPECT_EQ(screen("boards open"), "leaderboards");
    EXPECT_EQ(screen("boards closed"), "none");
    EXPECT_TRUE(requested(r, run, "stadiumselectload"));  // "Menu", once the boards were closed

    const std::string through = tempFile("leaderboard_through.json", R"({"scene": "title", "seed": 2, "steps": [
        {"wait": 0.3}, {"load": "arena4"}, {"wait": 8}, {"press": "LeaderBoard"}, {"wait": 0.5},
        {"press": "Menu"}]})");
    RunResult blocked = runKorvalin({"--headless", "--scenario", through, "--report", through + ".out"});
    EXPECT_EQ(blocked.status, 2) << "Menu was pressed through the leaderboards";
    EXPECT_NE(blocked.err.find("Menu"), std::string::npos) << blocked.err;
}

TEST(SeriesScenario, AnArcadeRunEndsInTheResultWindowAndLeavesTheSlowMotionOnlyWithThePlayer) {
    RunResult run;
    Value r = runScenarioReport("series_arcade_result.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(activeIn(r, "run over", "Results"));
    EXPECT_NEAR(paceAt(r, "still slowed").scale, 0.2, 1e-6);
    EXPECT_EQ(loads(r, "ArcadeCircle1").size(), 2u);
    expectRunning(paceAt(r, "again"), "after Play Again");
    EXPECT_FALSE(activeIn(r, "again", "Results"));
    // The run was booked once, though its results stayed up for seconds.
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
}

// Leaving the arena in the moment after a round is decided leaves the series: its controller
// goes, and nothing is loaded over the screen the player went to.
TEST(SeriesScenario, LeavingTheArenaRightAfterARoundEndsTheSeriesThere) {
    RunResult run;
    Value r = runScenarioReport("series_left_during_round_end.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(field(r, "round over", "3round(Clone)", "playerpoints"), 1) << "the round was decided";
    EXPECT_EQ(r.find("scene")->asString(), "market");
    EXPECT_EQ(loads(r, "market").size(), 1u) << "no reload of the market or of the arena";
    EXPECT_EQ(loads(r, "arena1").size(), 1u);
    EXPECT_TRUE(missingIn(r, "in the market", "3round(Clone)"));
}
