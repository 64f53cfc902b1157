// Arcade runs in stadium 1, played by the real executable: how a run ends, what its results book,
// and the stream of opponents. (The booking table for given scores and the refusal of a tampered
// score are pinned down by the arcade unit tests; a scenario can only book what a run reaches.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}

double sceneLoadTime(const Value& report, const std::string& scene) {
    for (const Value* e : eventsOfKind(report, "scene"))
        if (e->find("name")->asString() == scene) return e->find("t")->asNumber();
    return -1;
}

struct Sample {
    double t = 0;  // since the arcade scene was loaded
    const Value* snapshot = nullptr;

    const Value* object(const std::string& name) const {
        for (auto& o : snapshot->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
        return nullptr;
    }
    bool active(const std::string& name) const {
        const Value* o = object(name);
        return o && o->find("active") && o->find("active")->asBool();
    }
    double field(const std::string& name, const std::string& f) const {
        const Value* o = object(name);
        const Value* fields = o ? o->find("fields") : nullptr;
        const Value* v = fields ? fields->find(f) : nullptr;
        if (!v) return std::nan("");
        return v->isNumber() ? v->asNumber() : double(v->asBool());
    }
    double height(const std::string& name) const { return object(name)->find("position")->asArray()[1].asNumber(); }
};

std::vector<Sample> samples(const Value& report) {
    const double loaded = sceneLoadTime(report, "ArcadeCircle1");
    std::vector<Sample> out;
    for (const Value* e : eventsOfKind(report, "snapshot")) out.push_back({e->find("t")->asNumber() - loaded, e});
    return out;
}

Sample labelled(const Value& report, const std::string& label) {
    for (const Sample& s : samples(report))
        if (s.snapshot->find("label")->asString() == label) return s;
    ADD_FAILURE() << "no snapshot " << label;
    return {};
}

// A run in stadium 1 with the given store, the steps after the load, and then a snapshot of
// `objects` every `every` seconds, `count` times.
std::string sampledRun(const std::string& name, int seed, const std::string& store, const std::string& steps,
                       double every, int count, const std::string& objects) {
    std::ostringstream s;
    s << R"({"scene": "title", "seed": )" << seed << R"(, "store": {)" << store << R"(}, "steps": [)"
      << R"({"wait": 0.3}, {"load": "ArcadeCircle1"})" << steps;
    for (int i = 0; i < count; ++i)
        s << R"(, {"wait": )" << every << R"(}, {"snapshot": "s)" << i << R"(", "objects": [)" << objects << "]}";
    s << "]}";
    return tempFile(name + ".json", s.str());
}

// The leaderboard submission of the run: there is exactly one.
const Value* submission(const Value& report) {
    auto scores = eventsOfKind(report, "score");
    EXPECT_EQ(scores.size(), 1u);
    return scores.empty() ? nullptr : scores.front();
}

bool logged(const Value& report, const std::string& text) {
    for (const Value* e : eventsOfKind(report, "log"))
        if (e->find("text")->asString() == text) return true;
    return false;
}

std::vector<std::string> achievementsAt(const Value& report, double t) {
    std::vector<std::string> ids;
    for (const Value* e : eventsOfKind(report, "achievement"))
        if (std::fabs(e->find("t")->asNumber() - t) < 1e-6) ids.push_back(e->find("id")->asString());
    return ids;
}

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

TEST(ArcadeScenario, AnUnlaunchedTopEndsTheRunOnlyAfterFiveSecondsAndBooksItsScore) {
    Value r = runScenarioReport("arcade_no_pull.json");
    // The launcher fired by itself at 4.9 s with nothing: the top has not spun at any moment.
    Sample before = labelled(r, "before arming");
    EXPECT_EQ(before.field("PlayerTop", "speed"), 0);
    EXPECT_EQ(before.field("PlayerTop", "spinvelocity"), 0);
    EXPECT_FALSE(before.active("Results")) << "a stopped top must not end the run in its first 5.1 s";
    EXPECT_EQ(before.field("Score", "end"), 0);

    Sample after = labelled(r, "after arming");
    EXPECT_TRUE(after.active("Results"));
    EXPECT_EQ(after.field("Score", "end"), 1);
    // The run ends at the countdown's "GO!": the result shows alone, the countdown gives way.
    EXPECT_EQ(after.field("Battle HUD", "result shown"), 1);
    const Value* hud = after.object("Battle HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->find("fields")->find("countdown")->asString(), "") << "the countdown is drawn over the results";
    const Value* sub = submission(r);
    ASSERT_NE(sub, nullptr);
    const double endedAt = sub->find("t")->asNumber() - sceneLoadTime(r, "ArcadeCircle1");
    EXPECT_GE(endedAt, 5.1);
    EXPECT_LE(endedAt, 5.1 + 0.2 + 0.05);  // at the first check after arming

    // No point was scored before the end (the first comes at 5.5 s) and none after it.
    Sample later = labelled(r, "later");
    EXPECT_FLOAT_EQ(later.field("Score", "score"), 0.2f);
    EXPECT_EQ(later.field("Results", "score"), 0);
    // The default chip has no special attack: no energy bar, no energy.
    EXPECT_TRUE(later.object("SpecialEnergy")->find("missing"));
    EXPECT_EQ(later.field("Score", "specialEnergy"), 0);

    // The booking: the board of stadium 1, the best score kept, nothing earned, the run counted.
    EXPECT_EQ(sub->find("board")->asString(), "leaderboard_basic2");
    EXPECT_EQ(sub->find("value")->asNumber(), 0);
    EXPECT_EQ(storeInt(r, "SCircle1"), 7);
    EXPECT_EQ(storeInt(r, "Exp"), 30);
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
    EXPECT_EQ(storeInt(r, "Wins"), 1);
    EXPECT_TRUE(logged(r, "score submission failed"));  // nobody signed in to the games service
    auto ids = achievementsAt(r, sub->find("t")->asNumber());
    EXPECT_TRUE(contains(ids, "achievement_1st_win"));
    EXPECT_TRUE(contains(ids, "achievement_1st_match"));
    EXPECT_FALSE(contains(ids, "achievement_getting_better"));
}

TEST(ArcadeScenario, ATopSteeredOutOfTheBowlEndsTheRunWhenItFallsBelowMinusHundredAndBooksThePoints) {
    // A strong pull, then a hard tilt to the right from 5 s on; the chip of family 2 has an attack.
    // The tilt comes a tenth of a second after the pull, so that the fall below -100 and the end
    // check that follows it within 0.2 s fall between two samples.
    std::string steps = R"(, {"wait": 2.8}, {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12},)"
                        R"( {"wait": 0.1}, {"accel": [1.0, 0.0, -1.0]})";
    std::string store = R"("SCircle1": {"int": 5}, "Exp": {"int": 1000}, "AttackState": {"int": 2},)"
                        R"( "DiskState": {"int": 2}, "BaseState": {"int": 2}, "ChipState": {"int": 2})";
    Value r = runScenarioReport(
        sampledRun("arcade_fall_out", 4, store, steps, 0.25, 72, R"("PlayerTop", "Results", "Score", "SpecialEnergy")"));

    std::vector<Sample> run = samples(r);
    auto end = std::find_if(run.begin(), run.end(), [](const Sample& s) { return s.active("Results"); });
    ASSERT_NE(end, run.end()) << "the run did not end";
    ASSERT_NE(end, run.begin());
    for (auto s = run.begin(); s != end; ++s) EXPECT_GE(s->height("PlayerTop"), -100) << "at " << s->t << " s";
    // It ended by falling, spinning all the while: the sample before was still above -100.
    EXPECT_LT(end->height("PlayerTop"), -100);
    EXPECT_GT(end->field("PlayerTop", "speed"), 1000);

    // Points stop at the end; the energy of the chip's attack filled until then.
    const double points = end->field("Score", "score");
    EXPECT_GT(points, 5);
    EXPECT_DOUBLE_EQ(run.back().field("Score", "score"), points);
    // The chip's bar was there through the run (it goes once the results show).
    EXPECT_TRUE(std::prev(end)->active("SpecialEnergy"));
    EXPECT_GT(end->field("Score", "specialEnergy"), 5);

    // The booking of what the run reached.
    // The results book the run as they start, a frame after they are switched on: the sample that
    // first sees them may come before that.
    const int booked = int(std::floor(points));
    EXPECT_EQ(run.back().field("Results", "score"), booked);
    const Value* sub = submission(r);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->find("board")->asString(), "leaderboard_basic2");
    EXPECT_EQ(sub->find("value")->asNumber(), booked);
    EXPECT_EQ(storeInt(r, "SCircle1"), booked);  // better than the 5 stored
    EXPECT_EQ(storeInt(r, "Exp"), 1000 + booked / 10);
    EXPECT_EQ(storeInt(r, "Matches Played"), 1);
    EXPECT_EQ(storeInt(r, "Wins"), 1);
    // Caught far below, after the end: the fall counts once.
    EXPECT_EQ(storeInt(r, "FallenOut"), 1);
}

TEST(ArcadeScenario, TheFirstOpponentComesAfterFiveSecondsAndEachNextFiveOrSixAndAHalfToThirteenLater) {
    const std::string pull = R"(, {"wait": 2.8}, {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12})";
    bool sawFive = false, sawDrawn = false;
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Value r = runScenarioReport(sampledRun("arcade_stream_" + std::to_string(seed), seed, "", pull + R"(, {"wait": 0.9})",
                                               0.05, 300, R"("ArcadeTopLauncher")"));
        std::vector<Sample> run = samples(r);
        auto launchedBy = [&](int n) {
            return std::find_if(run.begin(), run.end(),
                                [n](const Sample& s) { return s.field("ArcadeTopLauncher", "launched") >= n; });
        };
        auto first = launchedBy(1), second = launchedBy(2);
        ASSERT_NE(first, run.end());
        ASSERT_NE(second, run.end());
        EXPECT_EQ(first->field("ArcadeTopLauncher", "launched"), 1);
        EXPECT_NEAR(first->t, 5.0, 0.05 + 1e-6);
        // The wait for the next one was drawn at the first launch: 5 s again, or 6.5 to 13 s.
        const double interval = first->field("ArcadeTopLauncher", "interval");
        EXPECT_NEAR(second->t - first->t, interval, 0.05 + 1e-6);
        if (interval == 5) sawFive = true;
        else {
            sawDrawn = true;
            EXPECT_GE(interval, 6.5);
            EXPECT_LE(interval, 13);
        }
    }
    EXPECT_TRUE(sawFive && sawDrawn) << "these seeds should show both kinds of wait";
}

TEST(ArcadeScenario, AnOpponentComesThroughTheHoopIntoTheBowlAndHuntsThePlayer) {
    const std::string steps = R"(, {"wait": 2.8}, {"drag": "Launcher", "to": [1270, 330], "seconds": 0.12},)"
                              R"( {"wait": 4.0}, {"snapshot": "in"})";
    Value r = runScenarioReport(sampledRun("arcade_opponent", 3, "", steps, 0.1, 1, R"("PlayerTop")"));
    Sample in = labelled(r, "in");
    int opponents = 0;
    for (auto& o : in.snapshot->find("objects")->asArray()) {
        std::string name = o.find("name")->asString();
        if (o.find("tag")->asString() != "AI") continue;
        ++opponents;
        EXPECT_EQ(name.rfind("ArcadeTop", 0), 0u) << name;
        EXPECT_NE(name.find("(Clone)"), std::string::npos) << name;
        auto p = o.find("position")->asArray();
        EXPECT_LT(std::hypot(p[0].asNumber(), p[2].asNumber()), 7.0) << "inside the rim";
        EXPECT_GT(p[1].asNumber(), -0.5);
        const Value* f = o.find("fields");
        EXPECT_EQ(f->find("hunting")->asBool(), true);
        EXPECT_GT(f->find("spinvelocity")->asNumber(), 100);  // it launched itself
    }
    EXPECT_EQ(opponents, 1);
}

TEST(ArcadeScenario, TheStreamStopsWithTheRunAndNoTopSpunDownBehindTheResultsIsCounted) {
    // No pull: the run ends at 5.2 s, just after the first opponent came in at 5 s. That one spins
    // down behind the results in slow motion (a fifth of the speed: a free top spins for a minute
    // or two) and goes; nothing else comes in.
    const std::string file = tempFile("arcade_stream_end.json", R"({"scene": "title", "seed": 2,
        "store": {"Stopped": {"int": 12}},
        "steps": [{"wait": 0.3}, {"load": "ArcadeCircle1"}, {"wait": 5.4}, {"snapshot": "end"},
                  {"wait": 40}, {"snapshot": "s0"}, {"wait": 40}, {"snapshot": "s1"},
                  {"wait": 40}, {"snapshot": "s2"}, {"wait": 600}, {"snapshot": "s3"}]})");
    Value r = runScenarioReport(file);
    auto opponents = [](const Sample& s) {
        int n = 0;
        for (auto& o : s.snapshot->find("objects")->asArray()) n += o.find("tag")->asString() == "AI";
        return n;
    };
    Sample end = labelled(r, "end");
    ASSERT_TRUE(end.active("Results"));
    EXPECT_EQ(end.field("ArcadeTopLauncher", "launched"), 1);
    EXPECT_EQ(end.field("ArcadeTopLauncher", "running"), 0);
    EXPECT_EQ(opponents(end), 1) << "the opponent left in the bowl";

    for (const char* label : {"s0", "s1", "s2", "s3"}) {
        SCOPED_TRACE(label);
        Sample s = labelled(r, label);
        EXPECT_EQ(s.field("ArcadeTopLauncher", "launched"), 1);
        EXPECT_TRUE(s.active("Results"));
    }
    EXPECT_EQ(opponents(labelled(r, "s3")), 0) << "it has spun down and gone";
    EXPECT_EQ(storeInt(r, "Stopped"), 12);
}

namespace {

// The special bar belongs to the run: once the results are up it goes, instead of filling on
// behind them.
TEST(ArcadeScenario, TheSpecialBarGoesWhenTheResultsShow) {
    Value r = runScenarioReport("arcade_result_hides_special_bar.json");
    auto active = [&](const char* label, const char* name) {
        const Value* o = snapshotObject(r, label, name);
        const Value* a = o ? o->find("active") : nullptr;
        return a && a->asBool();
    };
    EXPECT_TRUE(active("running", "SpecialEnergy"));
    EXPECT_FALSE(active("running", "Results"));
    EXPECT_TRUE(active("run over", "Results"));
    EXPECT_FALSE(active("run over", "SpecialEnergy"));
}

}  // namespace
