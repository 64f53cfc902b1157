/*
 * Runs the retained screens in a test world: the result panel, the pause menu and the helpers that
 * fit images to the screen. A finished run passes from the score guard into a new panel, which
 * books experience, wins, best score and achievements into the store and submits the score. A
 * rewarded video then adds to the same experience and to the panel's text. The tests drive all
 * this by frames, scripted keys and button clicks, and read the results from the store, the event
 * log and the components. Advertising state is static, so the fixture resets it around each test.
 */
#include "game/ui/retained/retained.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/services/local_ads_bridge.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/kit.h"
#include "game/battle/score_guard.h"
#include "game/services/ads.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

using game::ScorePanel;

namespace {

class Retained : public game::testing::GamesWorld {
protected:
    Retained() {
        game::AdvertisementHandler::reset();
        world.addModule(input);
        world.addModule(std::make_shared<engine::Tweens>());
        world.addModule(bridge);
        // Advertising is set up after its bridge and the tweens have been added to the world, and
        // inside build, like the other objects made here.
        world.build([&] { game::services::ensureAdvertising(world); });
        // Without a signed-in player the score submission would not be logged as successful.
        signIn();
    }
    ~Retained() override { game::AdvertisementHandler::reset(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
    }
    // Plays the end of a run: the points go into the guard first because the panel takes its score
    // from there, then the panel is switched on and three frames let it book. Each call starts a
    // new run with a new panel.
    ScorePanel& finishRun(float points) {
        game::ScoreGuard::begin(points);
        ScorePanel* p = nullptr;
        world.build([&] { p = &game::retained::addScorePanel(world, "leaderboard_hexacomb", "SCircle3"); });
        p->gameObject().setActive(true);
        run(3);
        return *p;
    }
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    std::shared_ptr<engine::LocalAdsBridge> bridge = std::make_shared<engine::LocalAdsBridge>();
};

}  // namespace

TEST_F(Retained, TheResultPanelBooksTheRunOnceWithItsAchievements) {
    struct Case {
        float points;
        int booked;
        bool over9000, better;
    };
    // The cases sit on the limits: 4000 already earns the "better" achievement and 3999 does not,
    // while 250000 is booked as 100000.
    for (const Case c : {Case{9001, 9001, true, true}, Case{4000, 4000, false, true}, Case{3999, 3999, false, false},
                         Case{250000, 100000, true, true}}) {
        SCOPED_TRACE(c.points);
        // All cases share one world and one store, so each clears what the last one booked; a best
        // score left over would also stop the fireworks.
        store.setInt("Exp", 0);
        store.setInt("Wins", 0);
        store.setInt("SCircle3", 0);
        clearEvents();
        ScorePanel& p = finishRun(c.points);
        p.GetResults();  // a second call books nothing more
        EXPECT_EQ(p.score, c.booked);
        // Experience is a tenth of the booked score in whole numbers: 9001 gives 900, and the
        // capped run gives 10000.
        EXPECT_EQ(store.getInt("Exp"), c.booked / 10);
        EXPECT_EQ(store.getInt("Wins"), 1);
        EXPECT_EQ(store.getInt("SCircle3"), c.booked);
        EXPECT_NE(world.find("fireworks"), nullptr) << "a new best score is celebrated";
        const auto ids = unlocks();
        // (The achievement update after the booking also finds the new best score.)
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "achievement_its_over_9000") > 0, c.over9000);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "achievement_getting_better") > 0, c.better);
        int scores = 0;
        for (const auto& e : world.events().events()) scores += e.kind == "score" ? 1 : 0;
        EXPECT_EQ(scores, 1);
        EXPECT_EQ(logLines().back(), "score submission successful");
        // The panel and all its fireworks go before the next case, or the search for fireworks
        // would find old ones.
        world.destroyImmediate(p.gameObject());
        while (engine::GameObject* f = world.findIncludingInactive("fireworks")) world.destroyImmediate(*f);
    }
}

TEST_F(Retained, ARewardedVideoAfterTheRunShowsInTheExpLine) {
    store.setInt("Exp", 1000);
    store.setInt("SCircle3", 5000);
    ScorePanel& p = finishRun(1234);
    EXPECT_EQ(store.getInt("SCircle3"), 5000) << "a lower score keeps the best";
    EXPECT_EQ(world.find("fireworks"), nullptr) << "and sets off no fireworks";
    // 1234 points earn 123, on top of the 1000 stored.
    EXPECT_EQ(p.expText->text, "Exp +123 | Current Exp 1123");
    // Gives the rewarded video time to load before the button is clicked.
    run(3);
    ASSERT_TRUE(game::RewardedAds::IsPreloaded());
    world.find("FreeExp")->getComponent<engine::ui::Button>()->click();
    run(int(game::AdScreens::kReelSeconds * 60) + 10);
    // The video adds 50 to the 1123. The line then shows the run and the reward as one gain, 123 +
    // 50 = 173.
    EXPECT_EQ(store.getInt("Exp"), 1173);
    EXPECT_EQ(p.expText->text, "Exp +173 | Current Exp 1173");
}

TEST_F(Retained, EscapePausesAndResumesTheRetainedPauseMenu) {
    game::PauseMenuUIController* c = nullptr;
    world.build([&] { c = &game::retained::addPauseMenu(world); });
    run(1);
    input->scripted().pressKey(engine::Key::Escape);
    run(2);
    EXPECT_TRUE(c->paused);
    // Pausing slows the game to a hundredth instead of stopping it. The fixed step falls only to a
    // twenty-fifth, from 0.033 to 0.00132, so the two are set separately and both have to be
    // restored on resuming.
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.01f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.00132f);
    EXPECT_TRUE(c->pauseObject->activeSelf());
    input->scripted().pressKey(engine::Key::Escape);
    run(2);
    EXPECT_FALSE(c->paused);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.033f);
    EXPECT_FALSE(c->pauseObject->activeSelf());
}

TEST_F(Retained, ScreenFittingFollowsTheScreenSize) {
    // The odd width brings out the rounding. Half of 1001 is taken as the whole number 500, so the
    // logo, 500.5 wide, starts at 500 - 250.25 = 249.75 and the background at -500.
    world.device().screenWidth = 1001;
    world.device().screenHeight = 600;
    game::ScaleGUI* scale = nullptr;
    engine::ScreenTexture* full = nullptr;
    game::TimedDisable* timed = nullptr;
    world.build([&] {
        engine::GameObject& o = world.create("logo");
        o.add<engine::ScreenTexture>().pixelInset = {0, 0, 200, 100};
        scale = &o.add<game::ScaleGUI>();
        scale->size = 0.5f;
        engine::GameObject& bg = world.create("background");
        full = &bg.add<engine::ScreenTexture>();
        bg.add<game::resizescreenres>().gui = full;
        engine::GameObject& hint = world.create("hint");
        world.create("hint child", &hint);
        timed = &hint.add<game::TimedDisable>();
        timed->timer = 0.5f;
    });
    EXPECT_FLOAT_EQ(scale->scaledWidth, 500.5f);
    EXPECT_FLOAT_EQ(scale->xPosition, 249.75f);
    // The image's own shape is kept: 200 by 100 means the height is half the width, 250.25.
    EXPECT_FLOAT_EQ(scale->scaledHeight, 250.25f);
    run(1);
    EXPECT_EQ(full->pixelInset.x, -500.0f);
    EXPECT_EQ(full->pixelInset.width, 1001.0f);
    // With the earlier frame this makes 36, or 0.6 s, past the hint's 0.5 s.
    run(35);
    EXPECT_FALSE(timed->gameObject().activeSelf());
    // The limit takes effect when the scale is worked out again: half the screen would be 500.5,
    // so 300 wins.
    scale->maxWidth = 300;
    scale->UpdateScale();
    EXPECT_FLOAT_EQ(scale->scaledWidth, 300.0f);
}
