// Local versus played headless through the real game: players told apart by their devices, a
// best-of-three decided by the last top spinning, nothing booked, the pause and a pulled pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


const Value* field(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fs = o ? o->find("fields") : nullptr;
    return fs ? fs->find(f) : nullptr;
}

double number(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* v = field(report, label, name, f);
    if (!v) return -1;
    return v->isBool() ? (v->asBool() ? 1 : 0) : v->asNumber();
}

std::string text(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* v = field(report, label, name, f);
    return v && v->isString() ? v->asString() : "";
}

std::vector<std::string> toasts(const Value& r) {
    std::vector<std::string> out;
    for (const Value* e : eventsOfKind(r, "toast")) out.push_back(e->find("text")->asString());
    return out;
}

std::vector<std::string> scenes(const Value& r) {
    std::vector<std::string> out;
    for (const Value* e : eventsOfKind(r, "scene")) out.push_back(e->find("name")->asString());
    return out;
}

TEST(VersusScenario, TwoKeyboardHalvesPlayABestOfThreeDecidedByTheLastTopSpinning) {
    RunResult run;
    Value r = runScenarioReport("versus_duel.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;

    // The lobby: each half joined by its own key, player 2's right moved only player 2's top,
    // player 1's up moved the stadium.
    EXPECT_EQ(number(r, "lobby", "versuslobby", "players"), 2);
    EXPECT_EQ(text(r, "lobby", "versuslobby", "device1"), "Keys1");
    EXPECT_EQ(text(r, "lobby", "versuslobby", "device2"), "Keys2");
    EXPECT_EQ(number(r, "lobby", "versuslobby", "top1"), 1);
    EXPECT_EQ(number(r, "lobby", "versuslobby", "top2"), 7);
    EXPECT_EQ(number(r, "lobby", "versuslobby", "stadium"), 2);

    // Round 1: a long hold launched P1 hard, a tap launched P2 weakly; both spin a while.
    EXPECT_EQ(number(r, "round 1 launched", "P1", "spinvelocity"), 627);
    double weak = number(r, "round 1 launched", "P2", "spinvelocity");
    EXPECT_GT(weak, 50);
    EXPECT_LT(weak, 150);
    EXPECT_GT(number(r, "round 1 both spinning", "P1", "speed"), 10);
    EXPECT_GT(number(r, "round 1 both spinning", "P2", "speed"), 10);
    EXPECT_EQ(number(r, "round 1 both spinning", "versusround", "decided"), 0);

    // P1 outlasts P2 in round 1; P2's held button launches it hard in rounds 2 and 3 while P1
    // never launches.
    EXPECT_EQ(toasts(r), (std::vector<std::string>{"Round 1/3", "P1 takes the round", "Round 2/3",
                                                   "P2 takes the round", "Round 3/3", "P2 wins the duel: 2 - 1",
                                                   "Round 1/3"}));
    // Back in the lobby the players are still joined, on their tops and stadium, and not ready;
    // the finished series is gone, and one press each starts the rematch.
    EXPECT_EQ(number(r, "back in the lobby", "versuslobby", "players"), 2);
    EXPECT_EQ(text(r, "back in the lobby", "versuslobby", "device1"), "Keys1");
    EXPECT_EQ(text(r, "back in the lobby", "versuslobby", "device2"), "Keys2");
    EXPECT_EQ(number(r, "back in the lobby", "versuslobby", "top2"), 7);
    EXPECT_EQ(number(r, "back in the lobby", "versuslobby", "stadium"), 2);
    EXPECT_EQ(number(r, "back in the lobby", "versuslobby", "ready1"), 0);
    EXPECT_TRUE(snapshotObject(r, "back in the lobby", "versus(Clone)")->find("missing"));
    EXPECT_TRUE(snapshotObject(r, "back in the lobby", "versus(Ended)")->find("missing"));
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"loader", "versus", "versus", "versus", "loader", "versus"}));

    // Nothing booked to the profile: only the record of the colour that won.
    EXPECT_EQ(storeValue(r, "Exp")->find("int")->asNumber(), 40);
    EXPECT_EQ(storeValue(r, "Wins"), nullptr);
    EXPECT_EQ(storeValue(r, "Matches Played"), nullptr);
    EXPECT_EQ(storeValue(r, "VersusWinsBlue")->find("int")->asNumber(), 5);
    EXPECT_EQ(storeValue(r, "VersusWinsRed"), nullptr);
    EXPECT_TRUE(eventsOfKind(r, "achievement").empty());
}

TEST(VersusScenario, ARoundNobodyLaunchesInIsPlayedOnceMoreThenTheDuelIsCalledOff) {
    RunResult run;
    Value r = runScenarioReport("versus_nobody_launches.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    // The round counts down to the launchers' own launch, then clears the screen.
    EXPECT_EQ(text(r, "before the arming", "versusround", "countdown"), "Get ready");
    EXPECT_EQ(text(r, "armed", "versusround", "countdown"), "4");
    EXPECT_EQ(text(r, "timed out", "versusround", "countdown"), "");
    // Launchers that fire by themselves give the weak launch, not a dead top.
    for (const char* p : {"P1", "P2"}) {
        EXPECT_EQ(number(r, "timed out", p, "launched"), 1) << p;
        EXPECT_EQ(number(r, "timed out", p, "pressed"), 0) << p;
        EXPECT_EQ(number(r, "timed out", p, "spinvelocity"), 50) << p;
        EXPECT_GT(number(r, "timed out", p, "speed"), 10) << p;
    }
    // One replay, then back to the lobby for good: no endless run of rounds, no point, no record.
    EXPECT_EQ(toasts(r), (std::vector<std::string>{"Round 1/3", "Nobody launched: the round is played again",
                                                   "Round 1/3", "Nobody launched: the duel is called off"}));
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"loader", "versus", "versus", "loader"}));
    EXPECT_EQ(number(r, "left alone", "versuslobby", "players"), 2);
    EXPECT_EQ(number(r, "left alone", "versuslobby", "ready1"), 0);
    EXPECT_TRUE(snapshotObject(r, "left alone", "versus(Clone)")->find("missing"));
    for (const char* colour : {"VersusWinsRed", "VersusWinsBlue"}) EXPECT_EQ(storeValue(r, colour), nullptr) << colour;
}

TEST(VersusScenario, APulledPadPausesTheMatchAndSaysWhose) {
    RunResult run;
    Value r = runScenarioReport("versus_pad_pause.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text(r, "lobby", "versuslobby", "device2"), "Pad1");
    EXPECT_EQ(number(r, "unplugged", "Main Camera", "paused"), 1);
    std::vector<std::string> t = toasts(r);
    EXPECT_NE(std::find(t.begin(), t.end(), "P2's pad (Pad1) was unplugged"), t.end());
    // Escape resumes, escape pauses again, Exit leaves the series behind.
    EXPECT_EQ(number(r, "resumed", "Main Camera", "paused"), 0);
    EXPECT_EQ(number(r, "resumed", "Main Camera", "timeScale"), 1);
    EXPECT_EQ(number(r, "paused again", "Main Camera", "paused"), 1);
    EXPECT_EQ(scenes(r).back(), "stadiumselect");
    const Value* left = snapshotObject(r, "left", "versus(Clone)");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->find("missing"));
}

TEST(VersusScenario, TheLobbyWorksWithThePointerAlone) {
    RunResult run;
    Value r = runScenarioReport("versus_mouse.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(number(r, "one", "versuslobby", "players"), 1);
    EXPECT_EQ(number(r, "one", "versuslobby", "top1"), 2);  // the first top the profile owns
    EXPECT_EQ(number(r, "two", "versuslobby", "players"), 2);
    EXPECT_EQ(number(r, "two", "versuslobby", "top1"), 5);  // ">" stepped to the next owned top
    EXPECT_EQ(number(r, "two", "versuslobby", "top2"), 5);
    EXPECT_EQ(number(r, "match", "versus(Clone)", "players"), 2);
    EXPECT_EQ(text(r, "match", "P2", "device"), "Keys2");
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"stadiumselectload", "stadiumselect", "loader", "versus"}));
}

TEST(VersusScenario, FourPlayersJoinInTheirOwnOrderAndAFifthIsTurnedAway) {
    RunResult run;
    Value r = runScenarioReport("versus_four.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(number(r, "full", "versuslobby", "players"), 4);
    // Places go in the order people pressed, and the owned tops are dealt round.
    EXPECT_EQ(text(r, "full", "versuslobby", "device1"), "Pad2");
    EXPECT_EQ(text(r, "full", "versuslobby", "device4"), "Keys1");
    EXPECT_EQ(number(r, "full", "versuslobby", "top1"), 3);
    EXPECT_EQ(number(r, "full", "versuslobby", "top2"), 8);
    EXPECT_EQ(number(r, "full", "versuslobby", "top3"), 3);
    // Nobody starts until everyone is ready.
    EXPECT_EQ(number(r, "three ready", "versuslobby", "ready1"), 0);  // Pad2 has not pressed again
    EXPECT_EQ(number(r, "three ready", "versuslobby", "ready4"), 1);
    EXPECT_EQ(scenes(r).back(), "versus");
    EXPECT_EQ(number(r, "match", "versus(Clone)", "players"), 4);
    EXPECT_EQ(text(r, "match", "P1", "device"), "Pad2");
    EXPECT_EQ(text(r, "match", "P4", "device"), "Keys1");
    const Value* fifth = snapshotObject(r, "match", "P5");
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(fifth->find("missing"));
}

double coordinate(const Value& report, const std::string& label, const std::string& name, size_t axis) {
    const Value* o = snapshotObject(report, label, name);
    return o ? o->find("position")->asArray()[axis].asNumber() : 0;
}

TEST(VersusScenario, EachTopSteersByItsOwnDeviceAlone) {
    RunResult run;
    Value r = runScenarioReport("versus_steer.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    // Two held buttons through the whole countdown: both full launches.
    EXPECT_EQ(number(r, "before", "P1", "spinvelocity"), 627);
    EXPECT_EQ(number(r, "before", "P2", "spinvelocity"), 627);
    // P1's own "Vertical" pushes it forward; the shared axis, held back, moves nobody, so P2 only
    // slides down the bowl toward the middle.
    EXPECT_GT(coordinate(r, "after", "P1", 2) - coordinate(r, "before", "P1", 2), 3);
    EXPECT_GT(coordinate(r, "after", "P2", 2) - coordinate(r, "before", "P2", 2), -0.5);
    EXPECT_LT(std::fabs(coordinate(r, "after", "P2", 0)), std::fabs(coordinate(r, "before", "P2", 0)));
}

TEST(VersusScenario, APadPulledInTheLobbyGivesUpItsPlaceAndEscapeGoesBack) {
    RunResult run;
    Value r = runScenarioReport("versus_pad_leaves.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(number(r, "joined", "versuslobby", "players"), 2);
    EXPECT_EQ(text(r, "joined", "versuslobby", "device1"), "Pad2");
    EXPECT_EQ(number(r, "pulled", "versuslobby", "players"), 1);
    EXPECT_EQ(text(r, "pulled", "versuslobby", "device1"), "Keys2");
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"loader", "stadiumselect"}));
}

TEST(VersusScenario, APlayerIndexOutsideOneToFourIsRefusedBeforeAnythingRuns) {
    struct Case {
        const char* step;
        const char* says;
    } cases[] = {
        {R"({"button": "Jump", "player": 5})", "\"player\""},
        {R"({"axis": "Horizontal", "value": 1, "player": 0})", "\"player\""},
        {R"({"key": "enter", "player": 1})", "player"},
    };
    for (auto c : cases) {
        std::string file = tempFile("versus_bad.json", std::string(R"({"scene": "loader", "steps": [)") + c.step + "]}");
        RunResult run = runKorvalin({"--headless", "--scenario", file, "--report", file + ".out"});
        EXPECT_EQ(run.status, 2) << c.step;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

}  // namespace
