// The stadium selection as a player uses it: Play before a stadium, a stadium through its
// loading screen into its arena, the arcade toggle, the keyboard alone, the multiplayer screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

// Names in the order the report lists them, repeats kept, so comparing the whole list also catches
// an extra or a missing load.
std::vector<std::string> scenes(const Value& report) {
    std::vector<std::string> names;
    for (const Value* e : eventsOfKind(report, "scene")) names.push_back(e->find("name")->asString());
    return names;
}

std::vector<std::string> toasts(const Value& report) {
    std::vector<std::string> texts;
    for (const Value* e : eventsOfKind(report, "toast")) texts.push_back(e->find("text")->asString());
    return texts;
}

// Within this unnamed namespace name lookup stops here, ahead of the function of the same name in
// testing_support, so active and field below use this one.
const Value* snapshotObject(const Value& report, const std::string& label, const std::string& name) {
    for (const Value* e : eventsOfKind(report, "snapshot")) {
        if (e->find("label")->asString() != label) continue;
        for (auto& o : e->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
    }
    return nullptr;
}

// An object missing from the snapshot reads the same as an inactive one, so an EXPECT_FALSE on
// this holds in both cases.
bool active(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("active") && o->find("active")->asBool();
}

const Value* field(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fields = o ? o->find("fields") : nullptr;
    return fields ? fields->find(f) : nullptr;
}

std::string textField(const Value& r, const std::string& label, const std::string& f) {
    const Value* v = field(r, label, "StadiumSelect3D", f);
    return v && v->isString() ? v->asString() : "<none>";
}

// A missing or non-numeric field gives -1, so a check for 0, such as arc at the start, cannot pass
// by absence.
double numberField(const Value& r, const std::string& label, const std::string& name, const std::string& f) {
    const Value* v = field(r, label, name, f);
    return v && v->isNumber() ? v->asNumber() : -1;
}

// A stored number sits under its type, as {"int": 1}. A key that is absent or has no "int" gives
// -1, so expecting 0 demands a stored zero.
int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : -1;
}

using Scenes = std::vector<std::string>;

}  // namespace

TEST(SelectScenario, PlayWithoutAStadiumToastsAndStaysThenTheSeaStadiumLoadsThroughItsLoadingScreen) {
    RunResult run;
    Value r = runScenarioReport("select_play_and_sea.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(toasts(r).empty());
    EXPECT_EQ(toasts(r).front(), "Select a Stadium first");
    // Still on the selection a second and a half after the refused Play, nothing chosen.
    EXPECT_EQ(textField(r, "after play", "arenatoload"), "");
    EXPECT_FALSE(active(r, "after play", "st1"));
    // The second tap replaces the first: only its information is shown.
    EXPECT_EQ(numberField(r, "chosen", "StadiumSelect3D", "chosen"), 6);
    EXPECT_EQ(textField(r, "chosen", "arenatoload"), "sea stadiumload");
    EXPECT_FALSE(active(r, "chosen", "st2"));
    EXPECT_TRUE(active(r, "chosen", "st6"));
    // Half-way through its wait the loading screen names the stadium and its bar is half full.
    EXPECT_TRUE(active(r, "loading", "Stadium name"));
    // Passes from 0.45 to 0.55, which leaves room for a snapshot taken slightly off the middle of
    // the wait.
    EXPECT_NEAR(numberField(r, "loading", "Loading bar", "progress"), 0.5, 0.05);
    EXPECT_EQ(scenes(r), (Scenes{"stadiumselect", "sea stadiumload", "sea stadium"}));
    EXPECT_TRUE(active(r, "arrived", "HexaComb"));
    EXPECT_TRUE(active(r, "arrived", "Water"));
    EXPECT_TRUE(active(r, "arrived", "PlayerTop"));
}

TEST(SelectScenario, TheArcadeToggleLeadsStadiumOneToItsArcadeRun) {
    RunResult run;
    Value r = runScenarioReport("select_arcade_toggle.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(numberField(r, "start", "StadiumSelect3D", "arc"), 0);
    EXPECT_FALSE(active(r, "start", "highscore"));
    EXPECT_EQ(toasts(r), (Scenes{"Arcade mode enabled"}));
    EXPECT_EQ(numberField(r, "enabled", "StadiumSelect3D", "arc"), 1);
    EXPECT_TRUE(active(r, "enabled", "highscore"));
    // The first card in the keyboard test gives arena1load; with the toggle on, stadium one gives
    // the arcade loading scene instead.
    EXPECT_EQ(textField(r, "chosen", "arenatoload"), "arcadecircle1load");
    EXPECT_EQ(storeInt(r, "Arcade"), 1);
    EXPECT_EQ(scenes(r), (Scenes{"stadiumselect", "arcadecircle1load", "ArcadeCircle1"}));
}

// Both taps of the quick pair toast "enabled", not enabled and then disabled, and arc still
// settles at 1 with the high score showing. The third toast goes with the later switch-off, after
// which arc and the stored Arcade value are both 0.
TEST(SelectScenario, TwoArcadeTapsWithinAFifthOfASecondRunTheSameRoutineTwice) {
    RunResult run;
    Value r = runScenarioReport("select_arcade_double_tap.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(toasts(r), (Scenes{"Arcade mode enabled", "Arcade mode enabled", "Arcade mode disabled"}));
    EXPECT_EQ(numberField(r, "settled", "StadiumSelect3D", "arc"), 1);
    EXPECT_TRUE(active(r, "settled", "highscore"));
    EXPECT_EQ(numberField(r, "disabled", "StadiumSelect3D", "arc"), 0);
    EXPECT_FALSE(active(r, "disabled", "highscore"));
    EXPECT_EQ(storeInt(r, "Arcade"), 0);
}

// The snapshots follow the keyboard's way through the screen: arenatoload is arena1load at the
// first card and arena3load once the choice is made, then the focus is on Play. The scene list at
// the end shows that the later choice is the one played.
TEST(SelectScenario, TheKeyboardAloneChoosesAStadiumAndPlaysIt) {
    RunResult run;
    Value r = runScenarioReport("select_keyboard.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(textField(r, "first card", "arenatoload"), "arena1load");
    EXPECT_EQ(textField(r, "chosen", "arenatoload"), "arena3load");
    EXPECT_TRUE(active(r, "chosen", "st3"));
    EXPECT_EQ(textField(r, "on play", "focused"), "Play");
    EXPECT_EQ(scenes(r), (Scenes{"stadiumselect", "arena3load", "arena3"}));
}

TEST(SelectScenario, MultiplayerAndTheFaceDownHeadingLeadToTheLoaderAndBack) {
    RunResult run;
    Value r = runScenarioReport("select_multiplayer.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(active(r, "loader", "versuslobby"));
    // Back from the loader by Escape and by its Back button; the heading only answers while face down.
    EXPECT_EQ(scenes(r), (Scenes{"stadiumselectload", "stadiumselect", "loader", "stadiumselect", "loader",
                                 "stadiumselect"}));
}
