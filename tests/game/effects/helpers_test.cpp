/*
 * Runs the small effect components in a world stepped by fixed sixtieths of a second, so their
 * delays are checked in simulated time and a slow machine changes nothing. The fixture supplies
 * scripted input, two tiny scenes and the firework template; a test builds objects, runs some
 * seconds and looks at what is active, present or changed. Waits within a test add up, and many
 * checks sit just before and just after the moment a component should act. Changing one wait
 * therefore shifts the checks that follow it.
 */
#include "game/effects/helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "tests/game/state/store_fixture.h"

namespace {

// The scenes hold a single object each, so whatever else is present after a load was put there by
// the test or kept by a helper.
class Helpers : public game::testing::StoreWorld {
protected:
    Helpers() {
        world.addModule(input);
        world.addScene("menu", [](engine::World& w) { w.create("Camera"); });
        world.addScene("arena", [](engine::World& w) { w.create("AITop"); });
        // Registered under the name fireworks uses for its bursts, before any test builds a show.
        world.addTemplate(game::kFireworkTemplate, game::buildFireworkTemplate);
        world.loadSceneNow("menu");
    }
    void runSeconds(double s) {
        // Adding 0.5 rounds to the nearest frame, where a plain cast could lose one to
        // floating-point error: 0.15 s gives 9 frames and 0.51 s gives 31.
        const int frames = int(s * 60 + 0.5);
        for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
    }
    // Counts inactive objects as present, so false means the object is really gone and not merely
    // hidden.
    bool present(const char* name) { return world.findIncludingInactive(name) != nullptr; }
    // Initialised before the constructor body runs, although it is declared below it, so addModule
    // receives a live object.
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
};

}  // namespace

TEST_F(Helpers, SequencesShowTheirObjectsAtTheirMoments) {
    engine::GameObject *first = nullptr, *second = nullptr, *step = nullptr, *child = nullptr;
    world.build([&] {
        first = &world.create("first");
        second = &world.create("second");
        // Both start hidden, so finding them active later can only be the work of the helpers.
        first->setActive(false);
        second->setActive(false);
        world.create("starter").add<game::enablefirst>().next = first;
        step = &world.create("step");
        step->add<game::enablenext>().next = second;
        engine::GameObject& parent = world.create("panel");
        child = &world.create("panel child", &parent);
        child->setActive(false);
        parent.add<game::enablechild>();
    });
    // The checks bracket the delays: 0.15 s is before 0.2 s and 0.25 s after it; the next waits
    // reach 0.85 s and 0.95 s, past the 0.8 s of the other two.
    runSeconds(0.15);
    EXPECT_FALSE(first->activeSelf());
    runSeconds(0.1);
    EXPECT_TRUE(first->activeSelf()) << "enablefirst after 0.2 s";
    EXPECT_FALSE(second->activeSelf());
    runSeconds(0.6);
    EXPECT_TRUE(second->activeSelf()) << "enablenext after 0.8 s";
    EXPECT_FALSE(step->activeSelf()) << "and hides itself";
    runSeconds(0.1);
    EXPECT_TRUE(child->activeSelf()) << "enablechild wakes its children after 0.8 s";
}

TEST_F(Helpers, AlwaysEnabledBringsBackADeactivatedChildWithinHalfASecond) {
    engine::GameObject* top = nullptr;
    world.build([&] {
        engine::GameObject& shelf = world.create("shelf");
        top = &world.create("top 1", &shelf);
        world.create("top 2", &shelf);
        world.create("keeper").add<game::alwaysenabled>().topContainer = &shelf.transform();
    });
    runSeconds(0.1);
    top->setActive(false);
    // Rounds to 31 frames, one more than half a second, so a check made every half second must
    // have come round whatever its phase.
    runSeconds(0.51);
    EXPECT_TRUE(top->activeSelf());
}

TEST_F(Helpers, PersistenceLastsAsLongAsEachHelperSays) {
    world.build([&] {
        world.create("helper").add<game::setdelaydestroy>();
        world.create("menu keeper").add<game::dontdestroy>();
        world.create("test keeper").add<game::dontdestroytest>();
    });
    // The helper's age runs on across the scene change: 2 s here and 4 s in the reloaded menu make
    // 6, and the last 1.05 s take it past 7.
    runSeconds(2);
    world.loadSceneNow("menu");
    runSeconds(4);
    EXPECT_TRUE(present("helper")) << "4 s into the new scene, 6 s old";
    EXPECT_TRUE(present("menu keeper"));
    runSeconds(1.05);
    EXPECT_FALSE(present("helper")) << "gone 7 s after it was made";
    // Both keepers survived the reload of the menu; the arena is what tells them apart, as
    // dontdestroy gives way there and dontdestroytest does not.
    world.loadSceneNow("arena");
    runSeconds(0.1);
    EXPECT_FALSE(present("menu keeper")) << "an arena removes it";
    EXPECT_TRUE(present("test keeper"));
}

TEST_F(Helpers, AHintGoesOnlyForOneTouchThatBeginsOnIt) {
    engine::GameObject *hud = nullptr, *hint = nullptr;
    world.device().screenWidth = 1280;
    world.device().screenHeight = 720;
    world.build([&] {
        hud = &world.create("hud");
        hint = &world.create("hint");
        auto& picture = hint->add<engine::ScreenTexture>();
        // Covers x from 100 to 300 and y from 100 to 200, so the touches at (150, 150) and (160,
        // 160) fall on it and (900, 600) does not.
        picture.pixelInset = {100, 100, 200, 100};
        hint->transform().setPosition({0, 0, 0});
        auto& h = hint->add<game::hiddenhide>();
        h.hud = hud;
        // Switched off here and left for startenable to switch on, which is where the first 4 s
        // without a response come from.
        h.setEnabled(false);
        hint->add<game::startenable>();
    });
    auto& s = input->scripted();
    s.touch({{0, engine::TouchPhase::Began, {150, 150}}});
    runSeconds(1);
    EXPECT_TRUE(hud->activeSelf()) << "not touchable in its first 4 s";
    // Brings the total to 4.1 s, just past the waiting time, so from here on a refusal is due to
    // the touch itself.
    runSeconds(3.1);
    s.touch({{0, engine::TouchPhase::Began, {900, 600}}});  // outside
    runSeconds(0.1);
    EXPECT_TRUE(hud->activeSelf());
    s.touch({{0, engine::TouchPhase::Began, {150, 150}}, {1, engine::TouchPhase::Began, {160, 160}}});  // two fingers
    runSeconds(0.1);
    EXPECT_TRUE(hud->activeSelf());
    // Lifts both fingers, so that the next touch is the sole one on the screen.
    s.touch({{0, engine::TouchPhase::Ended, {150, 150}}, {1, engine::TouchPhase::Ended, {160, 160}}});
    runSeconds(0.1);
    s.touch({{2, engine::TouchPhase::Began, {150, 150}}});
    runSeconds(0.1);
    EXPECT_FALSE(hud->activeSelf());
    // The hint is destroyed, not just hidden, while its hud is only deactivated.
    EXPECT_FALSE(present("hint"));
}

TEST_F(Helpers, TextOffsetsFollowTheKnownScreenWidths) {
    struct Case {
        int width;
        engine::Vector2 offset;
    };
    // The numbers in the field names are not the widths they serve: 480 takes x320 and y320, 320
    // and 400 share x240 and y240, and 1024 takes x600 and y600. A width of 800 matches none and
    // keeps the original offset.
    for (const Case c : {Case{480, {1, 2}}, Case{320, {3, 4}}, Case{400, {3, 4}}, Case{1024, {5, 6}}, Case{800, {9, 9}}}) {
        // Set before the object is built, so that remove already finds the new width when it
        // starts.
        world.device().screenWidth = c.width;
        engine::GameObject& o = build("text", [](engine::GameObject& t) {
            auto& text = t.add<engine::ScreenText>();
            text.pixelOffset = {9, 9};
            auto& r = t.add<game::remove>();
            r.gui = &text;
            r.x320 = 1, r.y320 = 2, r.x240 = 3, r.y240 = 4, r.x600 = 5, r.y600 = 6;
        });
        runSeconds(0.05);
        EXPECT_EQ(o.getComponent<engine::ScreenText>()->pixelOffset, c.offset) << c.width;
        world.destroyImmediate(o);
    }
}

TEST_F(Helpers, BlinkingAnimationSlowMotionAndSleeplessBodies) {
    world.addModule(std::make_shared<engine::PhysicsWorld>());
    game::animate* anim = nullptr;
    engine::ScreenTexture* blink = nullptr;
    engine::Rigidbody* body = nullptr;
    world.build([&] {
        engine::GameObject& b = world.create("blink");
        blink = &b.add<engine::ScreenTexture>();
        b.add<game::blinking>();
        engine::GameObject& a = world.create("anim");
        a.add<engine::ScreenTexture>();
        anim = &a.add<game::animate>();
        // Null pictures are enough, as the test reads the frame number and never the picture; the
        // number wraps at three.
        anim->frames = {nullptr, nullptr, nullptr};
        engine::GameObject& top = world.create("top");
        body = &top.add<engine::Rigidbody>();
        top.add<game::BadegSleep>();
    });
    runSeconds(0.5);
    EXPECT_NEAR(blink->color.a, std::sin(2 * world.time().time), 1e-4);
    // Ten frames a second, starting over after the third: at 0.55 s, int(5.5) % 3 shows frame 2.
    EXPECT_EQ(anim->shownFrame, int(world.time().time * 10) % 3);
    EXPECT_EQ(body->sleepThreshold(), 0.0f);
    runSeconds(1.3);  // sin(2t) < 0 from t = π/2: the picture is invisible
    EXPECT_LT(blink->color.a, 0.0f);
    // Built last because it slows the world's clock to a fifth, which would upset the waits above.
    build("slow", [](engine::GameObject& o) { o.add<game::timechange>(); });
    runSeconds(0.05);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.2f);
    world.time().timeScale = 1;
}

TEST_F(Helpers, FireworksBurstAtOnceThenEveryTwoSecondsAndEachBurstGoesAfterThree) {
    game::fireworks* show = nullptr;
    world.build([&] { show = &world.create("show").add<game::fireworks>(); });
    // The waits add up to 0.05, 2.05, 3.95 and 4.15 s, so the bursts due at about 0, 2 and 4 s are
    // each checked from one side or both.
    runSeconds(0.05);
    EXPECT_EQ(show->bursts, 1);
    EXPECT_TRUE(present("firework(Clone)"));
    runSeconds(2.0);
    EXPECT_EQ(show->bursts, 2);
    runSeconds(1.9);
    EXPECT_EQ(show->bursts, 2);
    runSeconds(0.2);
    EXPECT_EQ(show->bursts, 3);
    // Counts the bursts still alive at about 4.15 s: the first ended near 3 s, leaving those begun
    // near 2 s and 4 s.
    int bursts = 0;
    for (auto* o : world.allObjects()) bursts += o->name == "firework(Clone)" ? 1 : 0;
    EXPECT_EQ(bursts, 2) << "the first burst was removed 3 s after it appeared";
}
