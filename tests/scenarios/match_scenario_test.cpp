#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

// Gives 0 for an absent key as well as for a stored 0. Where the difference matters, use
// storeValue and compare with nullptr.
int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}

// The object of a snapshot event, or nullptr.


// A text the battle HUD shows, as a snapshot of "Battle HUD" recorded it.
std::string hudText(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, "Battle HUD");
    const Value* f = o ? o->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isString() ? v->asString() : std::string("<missing>");
}

// Yields -1 when the object, the field or a numeric value is absent, so a check for exactly 0 or
// for at least 0 fails instead of passing on missing data.
double field(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isNumber() ? v->asNumber() : -1;
}

std::vector<std::string> achievements(const Value& report) {
    std::vector<std::string> ids;
    for (const Value* e : eventsOfKind(report, "achievement")) ids.push_back(e->find("id")->asString());
    return ids;
}

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(MatchScenario, UntouchedLauncherLaunchesWithNothingAndTheRoundIsLostAtTheFirstCheck) {
    Value r = runScenarioReport("match_no_touch.json");
    // The launcher waits until 4.9 s, then fires by itself with the torque it holds: none.
    EXPECT_TRUE(activeIn(r, "before time-out", "Launcher"));
    EXPECT_EQ(field(snapshotObject(r, "before time-out", "PlayerTop"), "spinvelocity"), 0);
    const Value* gone = snapshotObject(r, "after time-out", "Launcher");
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->find("missing"));
    EXPECT_EQ(field(snapshotObject(r, "after time-out", "PlayerTop"), "speed"), 0);
    // No cheer for a top that never got any spin.
    EXPECT_EQ(hudText(r, "too late", "go"), "TOO LATE!");
    // No result before the first check at 7 s; the loss right at it.
    EXPECT_FALSE(activeIn(r, "before first check", "Lose"));
    EXPECT_TRUE(activeIn(r, "after first check", "Lose"));
    EXPECT_FALSE(activeIn(r, "after first check", "Win"));
    EXPECT_GT(field(snapshotObject(r, "after first check", "AITop"), "speed"), 10);
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
    EXPECT_EQ(storeInt(r, "Exp"), 4);
    EXPECT_EQ(storeValue(r, "Wins"), nullptr);
    EXPECT_TRUE(contains(achievements(r), "achievement_1st_match"));
}

TEST(MatchScenario, AStrongPullBeatsAWeaklyLaunchedOpponent) {
    Value r = runScenarioReport("match_strong_pull.json");
    const Value* player = snapshotObject(r, "launched", "PlayerTop");
    const Value* opponent = snapshotObject(r, "launched", "AITop");
    EXPECT_GT(field(player, "spinvelocity"), 600);
    EXPECT_EQ(hudText(r, "go", "go"), "GO!");
    EXPECT_GT(field(player, "speed"), 6000);
    EXPECT_LT(field(opponent, "spinvelocity"), 200);  // this seed draws a weak computer launch
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
    EXPECT_EQ(storeInt(r, "Wins"), 1);
    EXPECT_EQ(storeInt(r, "Exp"), 50);
    EXPECT_EQ(storeInt(r, "Stopped"), 1);
    auto ids = achievements(r);
    for (const char* id : {"achievement_1st_win", "achievement_1st_match", "achievement_speeding_ticket"})
        EXPECT_TRUE(contains(ids, id)) << id;
    // The report shows every top's spin measure and launch torque.
    int tops = 0;
    for (auto& o : r.find("objects")->asArray()) {
        std::string tag = o.find("tag")->asString();
        if (tag != "Player" && tag != "AI") continue;
        ++tops;
        EXPECT_GE(field(&o, "speed"), 0);
        EXPECT_GE(field(&o, "spinvelocity"), 0);
    }
    EXPECT_EQ(tops, 2);
}

// The loss does not wait for the opponents to settle the match among themselves: it comes at the
// first check, and books the same 4 Exp and one match as a loss against a single opponent.
TEST(MatchScenario, WithThreeOpponentsAStoppedPlayerLosesWhileAnyOpponentSpins) {
    Value r = runScenarioReport("match_three_opponents.json");
    for (const char* ai : {"AITop1", "AITop2", "AITop3"})
        EXPECT_GT(field(snapshotObject(r, "before first check", ai), "speed"), 10) << ai;
    EXPECT_FALSE(activeIn(r, "before first check", "Lose"));
    EXPECT_TRUE(activeIn(r, "after first check", "Lose"));
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
    EXPECT_EQ(storeInt(r, "Exp"), 4);
}

TEST(MatchScenario, TheResultOfAThreeOpponentMatchReadsAboveItsWindowsButtons) {
    // This seed's player loses at the first check; the result and the window come up together.
    for (const char* screen : {"[1280, 720]", "[800, 600]", "[1920, 1080]"}) {
        std::string text = std::string(R"({"scene": "title", "seed": 2, "screen": )") + screen +
                           R"(, "steps": [{"wait": 0.3}, {"load": "arena4"}, {"wait": 7.5},
                {"snapshot": "result", "objects": ["Lose", "Battle HUD"]}]})";
        Value r = runScenarioReport(tempFile("result_layout.json", text));
        ASSERT_TRUE(activeIn(r, "result", "Lose")) << screen;
        const double panelBottom = field(snapshotObject(r, "result", "Battle HUD"), "result panel bottom");
        const double windowTop = field(snapshotObject(r, "result", "Lose"), "window top");
        EXPECT_GT(panelBottom, 0) << screen << ": the result panel is drawn";
        EXPECT_GT(windowTop, 0) << screen << ": the window is drawn";
        EXPECT_LT(panelBottom, windowTop) << screen << ": the result covers the buttons";
    }
}

TEST(MatchScenario, ATopTiltedOutOfTheBowlIsCaughtAndCountedAsFallenOut) {
    Value r = runScenarioReport("match_fall_out.json");
    // One fall takes the count from 9 to 10, so a fall counted twice would show as 11.
    EXPECT_EQ(storeInt(r, "FallenOut"), 10);  // the store held 9
    EXPECT_TRUE(contains(achievements(r), "achievement_youre_doing_it_wrong"));
    for (auto& o : r.find("objects")->asArray())
        if (o.find("name")->asString() == "PlayerTop") {
            EXPECT_LT(o.find("position")->asArray()[1].asNumber(), -2.0);  // lying on the catcher
        }
}

TEST(MatchScenario, EndurancePartsKeepTheSpinLongerThanHeavyDefenceParts) {
    // The same pull and the same opponent; only the player's parts differ.
    auto speedAt30 = [](int family) {
        std::string f = std::to_string(family);
        std::string text = R"({"scene": "title", "seed": 3, "store": {"AttackState": {"int": )" + f +
                           R"(}, "BaseState": {"int": )" + f + R"(}, "DiskState": {"int": )" + f +
                           R"(}, "ChipState": {"int": )" + f + R"(}},
            "steps": [{"wait": 0.3}, {"load": "arena1"}, {"wait": 2.8},
                      {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12},
                      {"wait": 30}, {"snapshot": "30 s", "objects": ["PlayerTop"]}]})";
        // The family is part of the file name, which keeps the two runs from sharing one scenario
        // file.
        Value r = runScenarioReport(tempFile("parts" + f + ".json", text));
        return field(snapshotObject(r, "30 s", "PlayerTop"), "speed");
    };
    double endurance = speedAt30(13), heavy = speedAt30(5);
    // The margin asks for a clear gap: if the heavy set still shows 1000, the endurance set needs
    // more than 1500.
    EXPECT_GT(endurance, 1.5 * heavy) << "endurance " << endurance << ", heavy defence " << heavy;
}

TEST(MatchScenario, ClashesFillTheSpecialBarSoTheChipsAttackIsReadyBeforeTheMatchIsDecided) {
    // Chip 2 carries an attack. By time alone its bar would be full only after about 95 s, longer
    // than a match lasts; the clashes with the opponent fill the rest in a long match with many
    // of them (not in every match: this seed's is one).
    std::string steps = R"({"wait": 0.3}, {"load": "arena1"}, {"wait": 2.8},)"
                        R"( {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12})";
    for (int i = 0; i < 90; ++i)
        steps += R"(, {"wait": 1}, {"snapshot": "s)" + std::to_string(i) +
                 R"(", "objects": ["PlayerTop", "Score", "SpecialAttack", "Win", "Lose"]})";
    const std::string file = tempFile("match_special_bar.json",
                                      R"({"scene": "title", "seed": 21, "store": {"AttackState": {"int": 2},)"
                                      R"( "DiskState": {"int": 2}, "BaseState": {"int": 2}, "ChipState": {"int": 2}},)"
                                      R"( "steps": [)" + steps + "]}");
    Value r = runScenarioReport(file);
    int armedAt = -1, decidedAt = -1;
    for (int i = 0; i < 90 && decidedAt < 0; ++i) {
        const std::string label = "s" + std::to_string(i);
        if (armedAt < 0 && field(snapshotObject(r, label, "SpecialAttack"), "activations") >= 1) {
            armedAt = i;
            EXPECT_GE(field(snapshotObject(r, label, "PlayerTop"), "hits"), 5) << "clashes paid for it";
        }
        if (activeIn(r, label, "Win") || activeIn(r, label, "Lose")) decidedAt = i;
    }
    ASSERT_GE(armedAt, 0) << "the attack was never ready";
    EXPECT_TRUE(decidedAt < 0 || armedAt < decidedAt) << "armed at " << armedAt << ", decided at " << decidedAt;
}
