// The launch as a player feels it: the same flick gives the same launch at every frame rate and in
// every window, the strength follows the flick's speed smoothly, and keyboard players launch too.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


double field(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isNumber() ? v->asNumber() : -1;
}

bool active(const Value* object) { return object && object->find("active") && object->find("active")->asBool(); }

struct Launch {
    double torque = -1, speed = -1, launches = -1;
};

// arena1, a flick of 7/8 of the window's height to the right of the launcher, `seconds` long, in a
// window of width x height at one frame per `frame` seconds. The launch read 1 s after the flick.
Launch flick(double frame, int width, int height, double seconds) {
    const double k = height / 720.0;  // the 16:9 windows below put the launcher at the same place
    std::ostringstream s;
    s << R"({"scene":"title","seed":5,"frame":)" << frame << R"(,"screen":[)" << width << "," << height
      << R"(],"steps":[{"wait":0.3},{"load":"arena1"},{"wait":2.8},{"drag":"Launcher","to":[)" << 1270 * k << ","
      << 330 * k << R"(],"seconds":)" << seconds
      << R"(},{"wait":1.0},{"snapshot":"after","objects":["PlayerTop"]}]})";
    std::ostringstream name;
    name << "feel-flick-" << width << "-" << int(std::lround(1 / frame)) << "-" << int(seconds * 1000) << ".json";
    std::string path = tempFile(name.str(), s.str());
    Value r = runScenarioReport(path);
    std::filesystem::remove(path);
    const Value* top = snapshotObject(r, "after", "PlayerTop");
    return {field(top, "spinvelocity"), field(top, "speed"), field(top, "launches")};
}

}  // namespace

TEST(FeelScenario, TheSameFlickLaunchesTheSameAtEveryFrameRateAndWindowSize) {
    const Launch ref = flick(1 / 60.0, 1280, 720, 0.12);
    ASSERT_EQ(ref.launches, 1);
    ASSERT_GT(ref.torque, 400);
    struct Window {
        int w, h;
    };
    for (double fps : {20.0, 30.0, 45.0, 60.0, 144.0, 240.0}) {
        for (Window win : {Window{1280, 720}, Window{1920, 1080}, Window{854, 480}}) {
            SCOPED_TRACE(std::to_string(int(fps)) + " fps, " + std::to_string(win.w) + "x" + std::to_string(win.h));
            Launch l = flick(1 / fps, win.w, win.h, 0.12);
            EXPECT_EQ(l.launches, 1) << "launched exactly once";
            EXPECT_NEAR(l.torque, ref.torque, 0.12 * ref.torque);
            EXPECT_NEAR(l.speed, ref.speed, 0.12 * ref.speed);
        }
    }
}

TEST(FeelScenario, AFlickOfOneMoveInASlowWindowStillLaunches) {
    // At 5 frames per second a quick flick is a press, one move and a release: 0.2 s of travel.
    Launch l = flick(1 / 5.0, 1280, 720, 0.05);
    EXPECT_EQ(l.launches, 1);
    EXPECT_GT(l.torque, 400);
}

TEST(FeelScenario, StrengthFallsSmoothlyWithTheFlicksDurationUpToTheCordsCap) {
    // From a snap that reaches the cord's cap (speed 6573 at most) to a slow pull of 0.4 s.
    std::vector<Launch> ls;
    for (double seconds : {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4}) ls.push_back(flick(1 / 60.0, 1280, 720, seconds));
    EXPECT_GT(ls.front().speed, 6000) << "a snap of a flick spins at the cap";
    EXPECT_LE(ls.front().speed, 6573);
    for (size_t i = 1; i < ls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ls[i].launches, 1);
        EXPECT_LT(ls[i].torque, ls[i - 1].torque) << "a slower flick launches weaker";
        // No cliff: each step down in speed costs at most a quarter of the torque.
        EXPECT_GT(ls[i].torque, 0.75 * ls[i - 1].torque);
    }
    EXPECT_GT(ls[3].torque, 0.7 * ls[0].torque) << "a human 0.2 s flick keeps most of the launch";
}

TEST(FeelScenario, AKeyboardPlayerDrawsWithSpaceLaunchesOnceAndKeepsSpinning) {
    // No pointer input at all: Launch held (Space, a pad's right trigger) draws, letting go fires.
    Value r = runScenarioReport("feel_key_launch.json");
    const Value* drawn = snapshotObject(r, "drawn", "PlayerTop");
    EXPECT_EQ(field(drawn, "launches"), 0) << "drawing does not launch";
    EXPECT_GT(field(drawn, "spinvelocity"), 550) << "a full draw is a full pull";
    const Value* launched = snapshotObject(r, "launched", "PlayerTop");
    EXPECT_EQ(field(launched, "launches"), 1);
    EXPECT_GT(field(launched, "speed"), 6000);
    EXPECT_TRUE(snapshotObject(r, "launched", "Launcher")->find("missing")) << "the launcher is gone";
    // Six seconds on, steered a little by key: still the one launch, still spinning, not beaten.
    EXPECT_EQ(field(snapshotObject(r, "end", "PlayerTop"), "launches"), 1) << "and never fires again";
    EXPECT_GT(field(snapshotObject(r, "end", "PlayerTop"), "speed"), 1000);
    EXPECT_FALSE(active(snapshotObject(r, "end", "Lose")));
}

TEST(FeelScenario, TheHudCountsDownHintsMetersThePullAndAnnouncesTheKnockOut) {
    Value r = runScenarioReport("feel_hud.json");
    auto text = [&](const char* label, const char* name) { return textIn(r, label, "Battle HUD", name); };
    EXPECT_EQ(text("loading", "countdown"), "Get ready");
    EXPECT_EQ(text("loading", "hint"), "") << "no hint before the launcher can be pulled";
    EXPECT_EQ(text("free", "countdown"), "3");
    EXPECT_EQ(text("free", "hint"), "Pull the launcher!");
    const double early = field(snapshotObject(r, "drawing", "Battle HUD"), "pull");
    const double full = field(snapshotObject(r, "drawn", "Battle HUD"), "pull");
    EXPECT_GT(early, 0.05);
    EXPECT_LT(early, full) << "the meter rises with the draw";
    EXPECT_GT(full, 0.9);
    EXPECT_EQ(text("launched", "countdown"), "");
    EXPECT_EQ(text("launched", "hint"), "");
    const Value* gauge = snapshotObject(r, "launched", "Gauge");
    EXPECT_EQ(field(gauge, "gauge"), 0) << "the gauge is full at the launch";
    EXPECT_GT(field(gauge, "originalspeed"), 6000);
    // The round is won (this seed's; the run waits for the result) and its knock-out announced.
    EXPECT_TRUE(active(snapshotObject(r, "end", "Win")));
    EXPECT_GE(field(snapshotObject(r, "end", "Battle HUD"), "knockouts"), 1) << "the beaten opponent was announced";
}

TEST(FeelScenario, AHalfDrawByKeyIsTheSameAtEveryFrameRate) {
    auto draw = [](double fps) {
        std::ostringstream s;
        s << R"({"scene":"title","seed":5,"frame":)" << 1 / fps
          << R"(,"steps":[{"wait":0.3},{"load":"arena1"},{"wait":2.8},{"button":"Launch","held":true},{"wait":0.4},)"
          << R"({"button":"Launch","held":false},{"wait":1.0},{"snapshot":"after","objects":["PlayerTop"]}]})";
        std::string path = tempFile("feel-draw-" + std::to_string(int(fps)) + ".json", s.str());
        Value r = runScenarioReport(path);
        std::filesystem::remove(path);
        const Value* top = snapshotObject(r, "after", "PlayerTop");
        return Launch{field(top, "spinvelocity"), field(top, "speed"), field(top, "launches")};
    };
    const Launch ref = draw(60);
    EXPECT_EQ(ref.launches, 1);
    // Half of the 0.8 s of a full draw: about half of the full pull (torque 627).
    EXPECT_NEAR(ref.torque, 330, 40) << "a half draw is half a launch";
    for (double fps : {20.0, 45.0, 144.0, 240.0}) {
        SCOPED_TRACE(std::to_string(int(fps)) + " fps");
        Launch l = draw(fps);
        EXPECT_EQ(l.launches, 1);
        EXPECT_NEAR(l.torque, ref.torque, 0.12 * ref.torque);
    }
}
