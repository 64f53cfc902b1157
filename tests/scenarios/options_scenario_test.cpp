// The options screen and the options in a match, played through the real game headless.
#include <gtest/gtest.h>

#include <string>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


bool missing(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("missing");
}

double field(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    if (v && v->isNumber()) return v->asNumber();
    if (v && v->isBool()) return v->asBool() ? 1 : 0;
    return -1;
}

double coordinate(const Value* object, int axis) {
    const Value* p = object ? object->find("position") : nullptr;
    return p ? p->asArray().at(size_t(axis)).asNumber() : 1e9;
}

double storeNumber(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    if (!v) return -1;
    if (const Value* i = v->find("int")) return i->asNumber();
    if (const Value* f = v->find("float")) return f->asNumber();
    return -1;
}

}  // namespace

TEST(OptionsScenario, TogglesAreStoredAndAppliedAndEscapeClosesBeforeItLeaves) {
    Value r = runScenarioReport("options_apply.json");
    // "Music" 1 at the start: the screen makes the music player.
    ASSERT_FALSE(missing(r, "music on", "audioplayer(Clone)"));
    EXPECT_EQ(field(snapshotObject(r, "music on", "options"), "targetFrameRate"), 60);
    // The limiter on caps the frame rate at the stored 45.
    const Value* limited = snapshotObject(r, "limited", "options");
    EXPECT_EQ(field(limited, "showvideo"), 1);
    EXPECT_EQ(field(limited, "targetFrameRate"), 45);
    EXPECT_TRUE(missing(r, "music off", "audioplayer(Clone)"));
    EXPECT_EQ(storeNumber(r, "FPSLimitOn"), 1);
    EXPECT_EQ(storeNumber(r, "Music"), 0);
    EXPECT_EQ(storeNumber(r, "TouchControl"), 1);
    EXPECT_EQ(storeNumber(r, "LeftHanded"), 1);
    // The first Escape shut the Controls window, the second left the screen.
    EXPECT_EQ(field(snapshotObject(r, "closed by escape", "options"), "showcontrol"), 0);
    EXPECT_EQ(r.find("scene")->asString(), "title");
}

TEST(OptionsScenario, SensitivitySliderReachesTheTopsSteering) {
    Value r = runScenarioReport("options_sensitivity.json");
    EXPECT_EQ(field(snapshotObject(r, "slid", "options"), "sensitivity"), 2);
    EXPECT_EQ(storeNumber(r, "Sensitivity"), 2);
    EXPECT_EQ(field(snapshotObject(r, "arena", "PlayerTop"), "sensitivity"), 2);
}

TEST(OptionsScenario, MatchStartCalibratesAndALeftHandedPullToTheLeftLaunches) {
    Value r = runScenarioReport("options_still_match.json");
    EXPECT_NEAR(storeNumber(r, "CalibrateX"), 0.1, 1e-6);
    EXPECT_NEAR(storeNumber(r, "CalibrateY"), 0.5, 1e-6);
    // Launched by the pull, well before the launcher's own time-out.
    EXPECT_TRUE(missing(r, "launched", "Launcher"));
    EXPECT_GT(field(snapshotObject(r, "launched", "PlayerTop"), "spinvelocity"), 300);

    // The same pull by a right-handed player is a push-back: the weak launch.
    Value right = runScenarioReport("options_right_hand_left_pull.json");
    EXPECT_EQ(field(snapshotObject(right, "launched", "PlayerTop"), "spinvelocity"), 50);
}

TEST(OptionsScenario, MouseDragOnTheSwipePadSteersThePlayersTop) {
    Value swipe = runScenarioReport("options_swipe_match.json");
    Value still = runScenarioReport("options_still_match.json");
    const Value* pad = snapshotObject(swipe, "swiping", "Joystick");
    EXPECT_EQ(field(pad, "touchPad"), 1);
    EXPECT_NEAR(field(pad, "touchx"), 1.5 * 600 / 650.0, 1e-4);  // 600 pixels of a 1300-pixel zone
    EXPECT_EQ(field(snapshotObject(swipe, "lifted", "Joystick"), "touchx"), 0);
    // Both runs are the same up to the drag; the drag to the right pushes the top to +x.
    double before = coordinate(snapshotObject(swipe, "before swipe", "PlayerTop"), 0);
    EXPECT_DOUBLE_EQ(before, coordinate(snapshotObject(still, "before swipe", "PlayerTop"), 0));
    double steered = coordinate(snapshotObject(swipe, "after swipe", "PlayerTop"), 0);
    double drifted = coordinate(snapshotObject(still, "after swipe", "PlayerTop"), 0);
    EXPECT_GT(steered - before, 2.0);
    EXPECT_GT(steered - drifted, 2.0);
}

// The tabs of the real options screen open their windows; Escape shuts a window before it leaves.
TEST(OptionsScenario, TheScreensTabsOpenTheirWindowsAndEscapeShutsThemFirst) {
    Value r = runScenarioReport("options_tabs.json");
    EXPECT_EQ(field(snapshotObject(r, "audio open", "Options screen"), "showaudio"), 1);
    EXPECT_EQ(field(snapshotObject(r, "audio open", "Options screen"), "showvideo"), 0);
    EXPECT_EQ(field(snapshotObject(r, "audio closed", "Options screen"), "showaudio"), 0);
    EXPECT_EQ(field(snapshotObject(r, "graphics open", "Options screen"), "showvideo"), 1);
    EXPECT_EQ(r.find("scene")->asString(), "mainmenu2");
}

namespace {

std::string textField(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    const Value* v = f ? f->find(name) : nullptr;
    return v && v->isString() ? v->asString() : std::string("<missing>");
}

std::string storeText(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    const Value* s = v ? v->find("string") : nullptr;
    return s ? s->asString() : std::string("<missing>");
}

}  // namespace

TEST(OptionsScenario, KeysAndPadButtonsAreReboundByTheNextPressAndTakenOrReservedOnesAreRefused) {
    Value r = runScenarioReport("keys_rebind.json");
    const Value* bound = snapshotObject(r, "bound", "options");
    EXPECT_EQ(textField(bound, "controlPage"), "Keys");
    EXPECT_EQ(textField(bound, "keysMessage"), "Steer Left: J");
    // K is Fire 2's (from the store), so the special attack keeps its key.
    EXPECT_EQ(textField(snapshotObject(r, "taken", "options"), "keysMessage"),
              "K is already the key for Fire 2. Special Attack stays on Left Ctrl.");
    EXPECT_EQ(textField(snapshotObject(r, "reserved", "options"), "keysMessage"),
              "F12 is kept for the menus and the window. Launch stays on Space.");
    // The pad's rows on the same page: the next pad button is taken, the menus' B refused.
    EXPECT_EQ(textField(snapshotObject(r, "pad bound", "options"), "keysMessage"), "Launch on the pad: Y");
    EXPECT_EQ(textField(snapshotObject(r, "pad reserved", "options"), "keysMessage"),
              "B is kept for the menus. Pause stays on Start.");
    EXPECT_EQ(storeText(r, "PadButtonLaunch"), "y");
    EXPECT_EQ(storeText(r, "PadButtonPause"), "start");
    // Escape on the page goes back to the Controls page, not out of the window.
    const Value* back = snapshotObject(r, "back", "options");
    EXPECT_EQ(textField(back, "controlPage"), "Main");
    EXPECT_EQ(field(back, "showcontrol"), 1);
    EXPECT_EQ(textField(snapshotObject(r, "pads", "options"), "controlPage"), "PadTest");
    // A pad plugged in shows up on the open page.
    EXPECT_EQ(field(snapshotObject(r, "no pad", "options"), "padsShown"), 0);
    EXPECT_EQ(field(snapshotObject(r, "pads", "options"), "padsShown"), 1);
    EXPECT_EQ(storeText(r, "KeySteerLeft"), "J");
    EXPECT_EQ(storeText(r, "KeyFire1"), "Left Ctrl");
    EXPECT_EQ(storeText(r, "KeyLaunch"), "Space");
    EXPECT_EQ(storeText(r, "KeyFire2"), "K");
}

namespace {

// The side buttons and the tabs never share a key: Up hands the keys to the side buttons (the
// tabs' focus stays put), Down past "Google+" hands them back, and Enter presses the side button
// the keys chose.
TEST(OptionsScenario, TheSideButtonsAndTheTabsTakeTurnsWithTheKeys) {
    Value r = runScenarioReport("options_side_buttons_keys.json");
    auto screen = [&](const std::string& label) { return snapshotObject(r, label, "Options screen"); };
    struct Case {
        const char* label;
        double sideKeys;
    } cases[] = {{"tabs", 0}, {"side", 1}, {"on google", 1}, {"back to tabs", 0}, {"help", 1}};
    for (auto c : cases) {
        EXPECT_EQ(field(screen(c.label), "sideKeys"), c.sideKeys) << c.label;
        EXPECT_EQ(textField(screen(c.label), "focused"), "Graphics") << c.label << ": the tabs' focus moved";
    }
    EXPECT_TRUE(snapshotObject(r, "help", "Help")->find("active")->asBool()) << "Enter on Help/Info opens the help";
}

}  // namespace

namespace {

// By keys alone: every button of the keys page stands in one column, so Down walks from "Back to
// Controls" through each rebind button in order (it used to jump from "Back" to "Defaults" and
// reset every key on the next Enter).
TEST(OptionsScenario, DownWalksTheRebindButtonsInOrderAndEnterRebinds) {
    Value r = runScenarioReport("keys_rebind_by_keys.json");
    // Down shows the choice on "Back to Controls", the next Down is "Rebind Steer Up".
    EXPECT_EQ(textField(snapshotObject(r, "first down", "options"), "keysMessage"), "Steer Up: J");
    EXPECT_EQ(storeText(r, "KeySteerUp"), "J");
    // After the rebind the choice starts afresh at the top; seven Downs reach the sixth action.
    const Value* walked = snapshotObject(r, "walked down", "options");
    EXPECT_EQ(textField(walked, "rebinding"), "Fire1");
    EXPECT_EQ(textField(walked, "keysMessage"), "Press the new key for Special Attack");
    EXPECT_EQ(storeText(r, "KeySteerLeft"), "A") << "nothing was reset to its default";
}

}  // namespace
