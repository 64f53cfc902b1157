// The options windows: layout rules, value labels, the control-style choice, options applied to the
// running game and stored, swipe scrolling, and the match-start calibration that steering reads.
#include "game/ui/options/autocalibrateonoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/line_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/ui/interface.h"
#include "game/state/state_manager.h"
#include "game/battle/spin.h"
#include "game/state/keys.h"
#include "game/ui/options/links.h"
#include "game/ui/options/options_behaviours.h"
#include "tests/game/state/store_fixture.h"

namespace {

using game::autocalibrateonoff;
using engine::Vector2;
namespace keys = game::keys;

TEST(OptionsLayout, RowCountAndScaleFollowTheScreen) {
    struct Rows {
        int height, rows;
    } rows[] = {{720, 25}, {480, 23}, {701, 26}, {700, 18}, {1440, 19}, {0, 52}, {-5, 52}};
    // The row count does not grow evenly with the height: 700 pixels give 18 rows and 701 give 26,
    // so the two cases stand on either side of a step. A height of zero or below still gives a
    // usable count, 52.
    for (auto r : rows) EXPECT_EQ(autocalibrateonoff::rowsFor(r.height), r.rows) << r.height;

    // Each axis scales from a 640 by 360 reference and never goes below 1, so 480x320 stays at 1
    // and 800x480 gives 800 / 640 = 1.25. At a width of 1280 the factors are fixed at 1.6 and 600
    // / 360 whatever the height, which is why 720 and 300 expect the same pair.
    struct Scale {
        int w, h;
        float sx, sy;
    } scales[] = {{640, 360, 1, 1},           {480, 320, 1, 1},           {800, 480, 1.25f, 480 / 360.0f},
                  {1020, 600, 1020 / 640.0f, 600 / 360.0f}, {1280, 720, 1.6f, 600 / 360.0f}, {1280, 300, 1.6f, 600 / 360.0f}};
    for (auto s : scales) {
        Vector2 v = autocalibrateonoff::scaleFor(s.w, s.h);
        EXPECT_FLOAT_EQ(v.x, s.sx) << s.w << "x" << s.h;
        EXPECT_FLOAT_EQ(v.y, s.sy) << s.w << "x" << s.h;
    }
    // The side buttons use a taller reference.
    Vector2 side = game::calibrate::scaleFor(1280, 720);
    // The width factor matches the one the windows use at 1280, but the height is divided by 380,
    // so a height of 380 is what gives exactly 1.
    EXPECT_FLOAT_EQ(side.x, 1.6f);
    EXPECT_FLOAT_EQ(side.y, 800 / 380.0f);
    EXPECT_FLOAT_EQ(game::calibrate::scaleFor(800, 380).y, 1.0f);
}

TEST(OptionsLayout, ValueLabels) {
    // The stored limit of 45 must not show while the limiter is off, since it has no effect then.
    EXPECT_EQ(autocalibrateonoff::fpsLabel(false, 45), "FPS : No Limit");
    EXPECT_EQ(autocalibrateonoff::fpsLabel(true, 45), "FPS : 45");
    // As a float, 0.7 lies slightly below seven tenths, so a label that cut off the product
    // instead of rounding it could read 69%.
    EXPECT_EQ(autocalibrateonoff::volumeLabel(0.7f), "Volume: 70%");
    EXPECT_EQ(autocalibrateonoff::volumeLabel(0), "Volume: 0%");
    EXPECT_EQ(autocalibrateonoff::sensitivityLabel(1), "Sensitivity (default 1.0): 1.0");
    // One decimal is shown and it is rounded: 1.46 reads 1.5.
    EXPECT_EQ(autocalibrateonoff::sensitivityLabel(1.46f), "Sensitivity (default 1.0): 1.5");
}

TEST(OptionsLayout, ScrollConstants) {
    autocalibrateonoff a;
    // These are the values of a component that belongs to no world, so they come from its
    // initialisers alone. The swipe test below works out its distances from 850, and its slow and
    // fast drags are chosen around the dead zone of 10 pixels and the flick speed of 300.
    EXPECT_EQ(a.tune, 20000);
    EXPECT_FLOAT_EQ(a.fStopThreshold, 1);
    EXPECT_FLOAT_EQ(a.coef, 850);
    EXPECT_FLOAT_EQ(a.smoothcoef, 0.05f);
    EXPECT_FLOAT_EQ(a.fResistanceFactor, 0.9f);
    EXPECT_FLOAT_EQ(autocalibrateonoff::kSwipeDeadPixels, 10);
    EXPECT_FLOAT_EQ(autocalibrateonoff::kFlickMinSpeed, 300);
    EXPECT_FLOAT_EQ(autocalibrateonoff::kSettleRate, 8);
}

// Puts the options component into a world with real audio and scripted input but adds no interface
// module, so these tests set the component's fields directly instead of pressing drawn controls.
class Options : public game::testing::StoreWorld {
protected:
    Options() {
        world.addModule(std::make_shared<engine::Audio>());
        world.addModule(input);
    }
    // The component belongs to the object that build creates in the world, so the reference holds
    // for as long as that object lives.
    autocalibrateonoff& screen() {
        autocalibrateonoff* a = nullptr;
        build("options", [&](engine::GameObject& o) { a = &o.add<autocalibrateonoff>(); });
        return *a;
    }
    // Every frame has the same fixed length, so a count of frames is also a time: 60 of them make
    // one second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
    // Member initialisers run before the constructor's body, so the module already exists when the
    // constructor hands it to the world. The fixture keeps its own pointer so that tests can
    // script keys, pointer and tilt.
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
};

TEST_F(Options, ControlStyleChecksOneAndUncheckingKeepsTheStoredStyle) {
    auto& a = screen();
    store.setInt(keys::kTouchControl, 0);
    frames(1);
    // A step is a member function to call, its argument, the three flags expected afterwards and
    // the number expected in the store. The stored numbers are 0 for tilt, 1 for swipe and 2 for
    // joystick; in the component touchcontrol means swipe and touchcontrolA means joystick.
    struct Step {
        const char* what;
        void (autocalibrateonoff::*op)(bool);
        bool value;
        bool tilt, joystick, swipe;
        int stored;
    } steps[] = {
        {"swipe on", &autocalibrateonoff::changetouch1, true, false, false, true, 1},
        {"joystick on", &autocalibrateonoff::changetouch2, true, false, true, false, 2},
        {"joystick off", &autocalibrateonoff::changetouch2, false, false, false, false, 2},
        {"tilt on", &autocalibrateonoff::changetilt, true, true, false, false, 0},
        {"tilt off", &autocalibrateonoff::changetilt, false, false, false, false, 0},
        {"swipe on again", &autocalibrateonoff::changetouch1, true, false, false, true, 1},
        {"swipe off", &autocalibrateonoff::changetouch1, false, false, false, false, 1},
    };
    // The steps share one screen, and each starts from what the one before left. No frame runs
    // between them, so the flags and the store have to change inside the call itself. After
    // "joystick off" no box is checked, yet 2 stays stored, so a valid style is still on record.
    for (const Step& s : steps) {
        (a.*s.op)(s.value);
        EXPECT_EQ(a.tiltcontrol, s.tilt) << s.what;
        EXPECT_EQ(a.touchcontrolA, s.joystick) << s.what;
        EXPECT_EQ(a.touchcontrol, s.swipe) << s.what;
        EXPECT_EQ(store.getInt(keys::kTouchControl), s.stored) << s.what;
    }
}

TEST_F(Options, StartReadsTheStoreIntoTheToggles) {
    // The store is filled before the screen is built, so that the component finds these values
    // when it starts. Style 2 has to come back as touchcontrolA alone.
    store.setInt(keys::kTouchControl, 2);
    store.setInt(keys::kMSAA, 1);
    store.setInt(keys::kFPSLimit, 45);
    store.setInt(keys::kFPSLimitOn, 1);
    store.setFloat(keys::kSensitivity, 1.4f);
    auto& a = screen();
    frames(1);
    EXPECT_TRUE(a.touchcontrolA);
    EXPECT_FALSE(a.tiltcontrol);
    EXPECT_TRUE(a.aaon);
    EXPECT_EQ(a.fpsV, 45);
    EXPECT_FLOAT_EQ(a.sensitivity, 1.4f);
    EXPECT_FALSE(a.music);  // absent: off
}

TEST_F(Options, EveryOptionIsAppliedAndStoredAtOnce) {
    store.setInt(keys::kFPSLimit, 45);
    auto& a = screen();
    frames(2);
    // The stored cap of 45 counts for nothing without its switch, so the rate stays at 60.
    EXPECT_EQ(world.time().targetFrameRate, 60);  // the limiter is off

    // The fields are set the way the drawn controls would set them. Nothing else is called, so the
    // component's own frame has to notice the changes, store them and apply them.
    a.fpslimiton = true;
    a.fpsV = 40;
    a.hqgraphicson = false;
    a.aaon = true;
    a.fpson = true;
    a.sensitivity = 1.7f;
    a.musicvolume = 0.3f;
    a.lefthanded = true;
    a.vibrate = false;
    frames(1);
    // The cap is read back from the store, so the choice of a frame counts from the next one.
    EXPECT_EQ(store.getInt(keys::kFPSLimitOn), 1);
    EXPECT_EQ(store.getInt(keys::kFPSLimit), 40);
    frames(1);
    EXPECT_EQ(world.time().targetFrameRate, 40);
    EXPECT_EQ(world.device().qualityLevel, 0);
    // The store holds 1 for "on" while the device setting becomes 2, so one value cannot be copied
    // into the other.
    EXPECT_EQ(world.device().antiAliasing, 2);
    EXPECT_TRUE(world.device().showFrameRate);
    EXPECT_EQ(store.getInt(keys::kHQGraphics), 0);
    EXPECT_EQ(store.getInt(keys::kMSAA), 1);
    EXPECT_EQ(store.getInt(keys::kFPS), 1);
    EXPECT_FLOAT_EQ(store.getFloat(keys::kSensitivity), 1.7f);
    EXPECT_FLOAT_EQ(store.getFloat(keys::kMusicVolume), 0.3f);
    EXPECT_EQ(store.getInt(keys::kLeftHanded), 1);
    EXPECT_EQ(store.getInt(keys::kVibration), 0);

    // F9 flips the counter while the screen is open: the toggle follows instead of fighting it.
    world.device().showFrameRate = false;
    frames(1);
    EXPECT_FALSE(a.fpson);
    // The store follows in the same frame, so the outside change also outlasts the screen.
    EXPECT_EQ(store.getInt(keys::kFPS), 0);
}

TEST_F(Options, MusicOnMakesOnePlayerAtTheChosenVolumeAndOffRemovesIt) {
    auto& a = screen();
    frames(1);
    EXPECT_EQ(world.findIncludingInactive("audioplayer(Clone)"), nullptr);  // "Music" absent: off
    a.music = true;
    a.musicvolume = 0.4f;
    frames(2);
    engine::GameObject* player = world.findIncludingInactive("audioplayer(Clone)");
    ASSERT_NE(player, nullptr);
    auto* src = player->getComponent<engine::AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->volume, 0.4f);
    EXPECT_TRUE(src->isPlaying());
    a.musicvolume = 0.8f;
    frames(3);
    // This is the source found earlier, so the new volume must reach the player that is already
    // sounding and not a replacement.
    EXPECT_FLOAT_EQ(src->volume, 0.8f);
    int players = 0;
    // A search by name yields a single object and would hide a duplicate, so all objects are
    // counted, with each comparison adding 0 or 1.
    for (engine::GameObject* o : world.allObjects()) players += o->name == "audioplayer(Clone)";
    EXPECT_EQ(players, 1);
    EXPECT_EQ(store.getInt(keys::kMusic), 1);

    a.music = false;
    frames(2);
    // The player is gone by now, so the pointers to it and its source must not be used again; the
    // check searches by name instead.
    EXPECT_EQ(world.findIncludingInactive("audioplayer(Clone)"), nullptr);
    EXPECT_EQ(store.getInt(keys::kMusic), 0);
}

TEST_F(Options, CloseShutsTheFirstOpenWindowAndResetsTheScroll) {
    auto& a = screen();
    frames(1);
    // With all three windows open at once, the order of closing shows: audio first, then video,
    // then control, one for each call.
    a.showaudio = a.showvideo = a.showcontrol = true;
    a.scrollPosition.y = 120;
    a.Close();
    EXPECT_FALSE(a.showaudio);
    EXPECT_TRUE(a.showvideo);
    EXPECT_FLOAT_EQ(a.scrollPosition.y, 0);
    a.Close();
    EXPECT_FALSE(a.showvideo);
    EXPECT_TRUE(a.showcontrol);
    // Escape closes the last one.
    input->scripted().pressKey(engine::Key::Escape);
    // The scripted key reaches the component when the next frame runs, not at the press itself.
    frames(1);
    EXPECT_FALSE(a.anyWindowOpen());
}

TEST_F(Options, SwipeScrollsByTheDragAndAFlickGlides) {
    // The drag is measured as a share of this stored height, so the expected distance depends on
    // it.
    store.setInt(keys::kHeight, 720);
    auto& a = screen();
    frames(1);
    auto& in = input->scripted();
    in.pointerDown({300, 200});
    in.pointerMove({300, 272});
    in.pointerMove({300, 344});
    // One frame for each scripted pointer event: the press and two moves.
    frames(3);
    // Two moves of 72 pixels on a 720-pixel screen: 2 * 72 / 720 * 850.
    EXPECT_NEAR(a.scrollPosition.y, 170.0f, 0.01f);
    // While the finger is down, the position shown and its target scrollPositionL are the same;
    // after a flick the position trails behind the target.
    EXPECT_NEAR(a.scrollPositionL, 170.0f, 0.01f);
    in.pointerUp({300, 420});
    frames(1);
    // 220 pixels in 3 frames: far above the flick threshold, so the target moves on.
    EXPECT_TRUE(a.bTranslating);
    EXPECT_GT(a.scrollPositionL, 170.0f);
    // The target is remembered one frame after the release. During the next two seconds it must
    // run on beyond this value by itself while the shown position catches up with it.
    float target = a.scrollPositionL;
    frames(120);
    EXPECT_GT(a.scrollPositionL, target);
    EXPECT_NEAR(a.scrollPosition.y, a.scrollPositionL, 1.0f);  // eased onto the target

    // A slow drag does not glide.
    a.scrollPosition.y = a.scrollPositionL = 0;
    in.pointerDown({300, 200});
    // One pixel a frame is 60 pixels a second, well below the flick speed of 300. The 62 pixels in
    // all exceed the dead zone of 10, so this counts as a swipe but not as a flick.
    for (int i = 1; i <= 60; ++i) in.pointerMove({300, 200.0f + i});
    in.pointerUp({300, 262});
    frames(63);
    float after = a.scrollPositionL;
    // The comparison that follows is an exact one: any remaining glide within this half second
    // would move the target and fail it.
    frames(30);
    EXPECT_FLOAT_EQ(a.scrollPositionL, after);
}

TEST_F(Options, MatchStartCalibrationIsWrittenAndReadBySteering) {
    store.setInt(keys::kAutoCalibrate, 1);
    // The tilt is stored with y reversed, so -0.5 becomes 0.5, while x keeps its sign.
    input->scripted().setAcceleration({0.1f, -0.5f, -0.8f});
    game::spin* top = nullptr;
    build("autocalibrate", [](engine::GameObject& o) { o.add<game::autocalibrate>(); });
    build("PlayerTop", [&](engine::GameObject& o) { top = &o.add<game::spin>(); });
    // No frame has run yet: the cap of 120 and the wake lock are in place as soon as the object is
    // built.
    EXPECT_EQ(world.time().targetFrameRate, 120);
    EXPECT_TRUE(world.device().keepAwake);
    frames(20);  // 0.33 s
    // The reading is not taken at once. Looking at 0.33 s and again at 1 s brackets the delay
    // without fixing its exact length.
    EXPECT_FALSE(store.hasKey(keys::kCalibrateX));
    frames(40);  // 1 s
    EXPECT_FLOAT_EQ(store.getFloat(keys::kCalibrateX), 0.1f);
    EXPECT_FLOAT_EQ(store.getFloat(keys::kCalibrateY), 0.5f);
    // Steering holds its own copy of the calibration, so writing the store alone would not be
    // enough; the top already in play must receive the new values too.
    EXPECT_FLOAT_EQ(top->calibratex, 0.1f);
    EXPECT_FLOAT_EQ(top->calibratey, 0.5f);
}

TEST_F(Options, NoCalibrationWhenTurnedOffAndThePlayersCapHoldsInMatches) {
    store.setInt(keys::kAutoCalibrate, 0);
    store.setInt(keys::kFPSLimitOn, 1);
    store.setInt(keys::kFPSLimit, 35);
    input->scripted().setAcceleration({0.3f, 0.2f, -0.9f});
    build("autocalibrate", [](engine::GameObject& o) { o.add<game::autocalibrate>(); });
    // One second is the time by which the test above had its calibration, so a missing key here
    // means it was skipped and not merely late.
    frames(60);
    EXPECT_FALSE(store.hasKey(keys::kCalibrateX));
    // With the limiter on, the player's 35 takes the place of the 120 that a match otherwise
    // starts with.
    EXPECT_EQ(world.time().targetFrameRate, 35);
}

TEST_F(Options, TrailsAndVignettingOffAreTakenOffAtMatchStart) {
    store.setInt(keys::kTrails, 0);
    store.setInt(keys::kVignetting, 0);
    engine::TrailRenderer* trail = nullptr;
    engine::Vignette* vignette = nullptr;
    build("Main Camera", [&](engine::GameObject& o) { vignette = &o.add<engine::Vignette>(); });
    build("Top part", [&](engine::GameObject& o) {
        trail = &o.add<engine::TrailRenderer>();
        o.setActive(false);  // shown later by the part loader
    });
    build("autocalibrate", [](engine::GameObject& o) { o.add<game::autocalibrate>(); });
    frames(1);
    // The part is still inactive, so the search at match start has to include inactive objects;
    // otherwise its trail would appear once the part is shown.
    EXPECT_FALSE(trail->enabled());
    EXPECT_FALSE(vignette->enabled());

    store.setInt(keys::kTrails, 1);
    store.setInt(keys::kVignetting, 1);
    // Both are switched on by hand, so the second pass shows that a stored 1 leaves them alone,
    // not that it turns them back on.
    trail->setEnabled(true);
    vignette->setEnabled(true);
    build("autocalibrate", [](engine::GameObject& o) { o.add<game::autocalibrate>(); });
    frames(1);
    EXPECT_TRUE(trail->enabled());
    EXPECT_TRUE(vignette->enabled());
}

TEST_F(Options, RetainedScreenActionsOpenTheRightAddressesAndCalibrate) {
    game::OptionsUIController* c = nullptr;
    build("OptionsUI", [&](engine::GameObject& o) { c = &o.add<game::OptionsUIController>(); });
    frames(1);
    // Gathers every address opened so far as JSON text, in order, including the field that tells
    // whether opening worked.
    auto opened = [&] {
        std::vector<std::string> urls;
        for (const auto& e : world.events().events())
            if (e.kind == "open") urls.push_back(engine::json::dump(e.fields));
        return urls;
    };
    c->PrivacyDropdown(0);
    c->LinkDropdown(2);
    c->LinkDropdown(7);
    c->PrivacyDropdown(-1);
    auto urls = opened();
    // Entries 7 and -1 lie outside their lists and must open nothing, which leaves two events from
    // four calls. The assertion also guards the indexing below.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find(game::links::address(game::links::kPrivacyPage)), std::string::npos);
    EXPECT_NE(urls[1].find("mailto:"), std::string::npos);
    EXPECT_NE(urls[1].find("Korvalin%20User%20Mail"), std::string::npos);
    for (const std::string& u : urls) EXPECT_EQ(u.find("\"ok\":false"), std::string::npos) << u;

    input->scripted().setAcceleration({0.1f, -0.5f, -0.8f});
    // The new tilt needs a frame to reach the input module, because CalibrateAccelerometer reads
    // it immediately, without the delay of the match start.
    frames(1);
    c->CalibrateAccelerometer();
    EXPECT_FLOAT_EQ(store.getFloat(keys::kCalibrateX), 0.1f);
    EXPECT_FLOAT_EQ(store.getFloat(keys::kCalibrateY), 0.5f);
}

TEST(OptionsLinks, StoredAddressesOverrideOnlyWhenTheyAreSafe) {
    engine::Store store;
    // The global store now points at a local object, so it has to be set back to null before the
    // test returns and the object is destroyed.
    engine::setStore(&store);
    std::string builtIn = game::links::address(game::links::kWebPage);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(builtIn.rfind("https://", 0), 0u);
    store.setString(game::links::kWebPage, "https://maker.example.net/");
    EXPECT_EQ(game::links::address(game::links::kWebPage), "https://maker.example.net/");
    // Other schemes, an https address with no host and plain command text all fall back to the
    // built-in page, even though a value is stored.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "$(reboot)"}) {
        store.setString(game::links::kWebPage, bad);
        EXPECT_EQ(game::links::address(game::links::kWebPage), builtIn) << bad;
    }
    store.setString(game::links::kSupportMail, "help@maker.example.net");
    // The stored value is a bare address; the mailto scheme and the subject, with its spaces
    // written as %20, are added around it.
    EXPECT_EQ(game::links::supportMail(), "mailto:help@maker.example.net?subject=Korvalin%20User%20Mail&body=");
    engine::setStore(nullptr);
}

}  // namespace

namespace {

// Adds the interface module to scripted input, so the controls are really drawn and can be found
// by label, pressed and dragged over.
class OptionsScreen : public game::testing::StoreWorld {
protected:
    OptionsScreen() {
        world.addModule(input);
        world.addModule(ui);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    std::shared_ptr<engine::Interface> ui = std::make_shared<engine::Interface>();
};

TEST_F(OptionsScreen, SideButtonsOpenTheConfiguredPageAndHideUnderAWindow) {
    store.setString(game::links::kWebPage, "https://maker.example.net/");
    game::autocalibrateonoff* windows = nullptr;
    build("options", [&](engine::GameObject& o) {
        windows = &o.add<game::autocalibrateonoff>();
        // All windows start closed, because an open one would hide the side buttons this test
        // looks for first.
        windows->showvideo = windows->showaudio = windows->showcontrol = false;
        o.add<game::calibrate>().acof = windows;
    });
    frames(2);
    auto labels = ui->buttonLabels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Web Page"), labels.end());
    // Without a help window or a consent dialog those two lead nowhere and cannot be pressed.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Help/Info"), labels.end());
    ui->pressButton("Web Page");
    frames(2);
    bool opened = false;
    for (const auto& e : world.events().events())
        if (e.kind == "open" && engine::json::dump(e.fields).find("https://maker.example.net/") != std::string::npos)
            opened = true;
    EXPECT_TRUE(opened);

    windows->showaudio = true;
    // The labels are those of the last drawn frame, so frames must run after a change before they
    // are fetched again.
    frames(2);
    labels = ui->buttonLabels();
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "Web Page"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Close"), labels.end());
    EXPECT_TRUE(game::StateManager::optionsWindow);
    ui->pressButton("Close");
    frames(2);
    EXPECT_FALSE(windows->showaudio);
    // The flag is static and outlives this world, so closing the window must clear it as well.
    EXPECT_FALSE(game::StateManager::optionsWindow);
}

TEST_F(OptionsScreen, ASwipeOverAToggleDoesNotFlipIt) {
    store.setInt(keys::kHeight, 720);
    game::autocalibrateonoff* windows = nullptr;
    build("options", [&](engine::GameObject& o) {
        windows = &o.add<game::autocalibrateonoff>();
        windows->showvideo = windows->showaudio = false;
    });
    frames(2);
    // Its rectangle is read before any more frames run; the second press looks the control up
    // again.
    const engine::Interface::DrawnControl* vib = nullptr;
    for (const auto& c : ui->drawnControls())
        if (c.label == "AutoCalibrate") vib = &c;
    ASSERT_NE(vib, nullptr);
    const bool before = windows->togglecalib;
    // Press on the toggle, move 15 pixels down the screen and let go still on it: a swipe.
    float x = vib->rect.x + 20, yTop = vib->rect.y + vib->rect.height * 0.5f;
    // Rectangles count y from the top of the screen and the pointer counts it from the bottom: a
    // centre 200 pixels down is 520 for the pointer.
    float y = 720 - yTop;
    auto& in = input->scripted();
    in.pointerDown({x, y});
    // Six pixels are still within the dead zone of 10 and could be an unsteady press; the next
    // move, to 15, makes it a swipe.
    in.pointerMove({x, y - 6});
    in.pointerMove({x, y - 15});
    in.pointerUp({x, y - 15});
    frames(6);
    EXPECT_EQ(windows->togglecalib, before);
    // A plain click on it flips it.
    frames(30);
    // The swipe may have scrolled the window, so the toggle's height is looked up afresh; x still
    // holds, since the scroll is vertical.
    float yNow = 0;
    for (const auto& c : ui->drawnControls())
        if (c.label == "AutoCalibrate") yNow = 720 - (c.rect.y + c.rect.height * 0.5f);
    in.pointerDown({x, yNow});
    in.pointerUp({x, yNow});
    frames(3);
    EXPECT_NE(windows->togglecalib, before);
}

TEST_F(OptionsScreen, LeftHandedTurnsTheGuideShowsTheCordAndGoesAfterSixSeconds) {
    store.setInt(keys::kLeftHanded, 1);
    store.setInt(keys::kRCord, 2);
    engine::GameObject *rc = nullptr, *rc2 = nullptr;
    build("rc", [&](engine::GameObject& o) { rc = &o; });
    build("rc2", [&](engine::GameObject& o) {
        rc2 = &o;
        o.setActive(false);
    });
    engine::GameObject& guide = build("Guide", [&](engine::GameObject& o) {
        // Cord 2 is stored, so the guide must hide rc and show rc2, although the scene starts with
        // them the other way round.
        auto& l = o.add<game::lefthanded>();
        l.rc = rc;
        l.rc2 = rc2;
    });
    frames(1);
    EXPECT_NEAR(guide.transform().localEulerAngles().y, 180, 1e-3);
    EXPECT_FALSE(rc->activeSelf());
    EXPECT_TRUE(rc2->activeSelf());
    // With the first frame this makes 301 frames, about 5.02 s, and the guide must still be there.
    // The 70 that follow bring it to 371, about 6.18 s, just past the six seconds.
    frames(5 * 60);
    EXPECT_NE(world.findIncludingInactive("Guide"), nullptr);
    frames(70);
    EXPECT_EQ(world.findIncludingInactive("Guide"), nullptr);
}

}  // namespace
