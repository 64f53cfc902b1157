// The marching-cubes arcade run, played by the real executable: the retained pause menu opened and
// closed by its corner button and by Escape, the result panel that books the run once and leads on
// by mouse and by keyboard, and a pull begun just before the launcher would fire by itself.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


bool active(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("active") && o->find("active")->asBool();
}

std::vector<std::string> scenes(const Value& report) {
    std::vector<std::string> out;
    for (const Value* e : eventsOfKind(report, "scene")) out.push_back(e->find("name")->asString());
    return out;
}

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}

TEST(RetainedScenario, TheCubeArcadeRunPausesAndEndsInTheRetainedPanelByMouseAndByKeyboard) {
    struct Case {
        const char* file;
        std::vector<std::string> scenes;  // every scene loaded, in order
    } cases[] = {
        // The corner "Pause", "Resume", then a click on the panel's "Play Again".
        {"retained_arcade_mouse.json", {"title", "ArcadeCircle8", "ArcadeCircle8"}},
        // Escape twice, then Tab, Right, Enter: "Menu".
        {"retained_arcade_keys.json", {"title", "ArcadeCircle8", "stadiumselectload", "stadiumselect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult run;
        Value r = runScenarioReport(c.file, &run);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(active(r, "paused", "Pause panel"));
        // The countdown gives way to the pause panel instead of standing over it.
        const Value* hud = snapshotObject(r, "paused", "Battle HUD");
        const Value* countdown = hud && hud->find("fields") ? hud->find("fields")->find("countdown") : nullptr;
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->asString(), "");
        EXPECT_FALSE(active(r, "resumed", "Pause panel"));
        EXPECT_TRUE(active(r, "over", "ScorePanel")) << "the run ends into the retained panel";
        const Value* old = snapshotObject(r, "over", "Results");
        EXPECT_TRUE(old && old->find("missing")) << "no immediate-mode result window in the scene";
        EXPECT_EQ(scenes(r), c.scenes);
        // Booked once: one report to the stadium's board, one match, the best kept.
        auto scores = eventsOfKind(r, "score");
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0]->find("board")->asString(), "leaderboard_marching_cubes");
        EXPECT_EQ(storeInt(r, "Matches Played"), 1);
        EXPECT_EQ(storeInt(r, "SCircle8"), 4);
    }
    // Over a finished run Escape opens no pause menu, and the corner button has gone.
    Value r = runScenarioReport("retained_arcade_mouse.json");
    EXPECT_FALSE(active(r, "still over", "Pause panel"));
    EXPECT_FALSE(active(r, "over", "Pause corner"));
    EXPECT_FALSE(active(r, "again", "ScorePanel")) << "the run starts over with the panel put away";
}

double field(const Value* o, const std::string& f) {
    const Value* fields = o ? o->find("fields") : nullptr;
    const Value* v = fields ? fields->find(f) : nullptr;
    return v && v->isNumber() ? v->asNumber() : -1;
}

TEST(CubeArcadeScenario, APullBegunJustBeforeTheLauncherFiresByItselfLaunchesTheTop) {
    struct Case {
        double at, seconds;  // when the pull starts after the load, and how long it lasts
    } cases[] = {{4.8, 0.3}, {4.85, 0.3}, {4.85, 0.6}, {4.88, 0.12}};
    for (const Case& c : cases) {
        std::ostringstream s;
        s << R"({"scene": "title", "seed": 3, "steps": [{"wait": 0.3}, {"load": "ArcadeCircle8"}, {"wait": )" << c.at
          << R"(}, {"drag": "Launcher", "to": [1270, 330], "seconds": )" << c.seconds
          << R"(}, {"wait": 1.5}, {"snapshot": "later", "objects": ["PlayerTop", "ScorePanel"]}]})";
        SCOPED_TRACE(s.str());
        RunResult run;
        Value r = runScenarioReport(tempFile("cube_late_pull.json", s.str()), &run);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(active(r, "later", "ScorePanel")) << "the run goes on";
        const Value* top = snapshotObject(r, "later", "PlayerTop");
        EXPECT_GT(field(top, "spinvelocity"), 100) << "the pull, not the time-out, gave the launch";
        EXPECT_GT(field(top, "speed"), 300) << "still spinning: a slow pull is a weak launch, not none";
        ASSERT_NE(top, nullptr);
        EXPECT_GT(top->find("position")->asArray()[1].asNumber(), 0.2) << "on the cubes, not through them";
    }
}

}  // namespace
