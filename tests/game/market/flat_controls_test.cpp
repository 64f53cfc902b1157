// The controls of the flat market screens: screen pictures pressed by a touch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/render/screen.h"
#include "game/market/market.h"
#include "tests/game/state/store_fixture.h"

namespace game::testing {
namespace {

// Builds single controls in an otherwise empty world of 1280 by 720. Its "market" scene is a bare
// object under the real name, so a test can see that the scene was asked for without loading the
// real shelves.
class FlatMarket : public StoreWorld {
protected:
    FlatMarket() {
        world.device().headless = true;
        world.device().screenWidth = 1280;
        world.device().screenHeight = 720;
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.addScene("market", [](engine::World& w) { w.create("Market"); });
        world.addScene("selector", [](engine::World&) {});
        // Begins away from the market, so that arriving there is a change a test can see.
        world.loadSceneNow("selector");
    }
    engine::ScreenTexture& picture(engine::GameObject& o) {
        auto& gui = o.add<engine::ScreenTexture>();
        // Spans x from 100 to 300 and y from 100 to 180; the tests touch (150, 130) to hit it and
        // (600, 600) to miss.
        gui.pixelInset = {100, 100, 200, 80};
        return gui;
    }
    void touchAt(engine::Vector2 at) {
        // Press and release are both queued before a frame runs. The three frames then leave time
        // for the control to notice them and for a scene change to follow.
        input->scripted().touch({{0, engine::TouchPhase::Began, at}});
        input->scripted().touch({{0, engine::TouchPhase::Ended, at}});
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
    }
    std::shared_ptr<engine::Input> input;
};

TEST_F(FlatMarket, ToMarketLoadsTheMarketOnATouchInsideItsPicture) {
    // Two blank textures are enough, because the check compares pointers, not pixels.
    engine::TexturePtr up = std::make_shared<engine::Texture>(), down = std::make_shared<engine::Texture>();
    build("To market", [&](engine::GameObject& o) {
        auto& t = o.add<tomarket>();
        t.gui = &picture(o);
        t.pressed = down;
        t.unpressed = up;
    });
    world.frame(1.0 / 60);
    EXPECT_EQ(world.find("To market")->getComponent<engine::ScreenTexture>()->texture, up);
    touchAt({600, 600});
    EXPECT_EQ(world.activeScene(), "selector") << "a touch outside does nothing";
    touchAt({150, 130});
    EXPECT_EQ(world.activeScene(), "market");
}

TEST_F(FlatMarket, ATabShowsItsPartsAndHidesTheOthersAndSaveHidesThePanel) {
    engine::GameObject* objs[9];
    const char* names[9] = {"type", "o1", "o2", "o3", "o4", "arrow1", "arrow2", "bg", "shelf"};
    for (int i = 0; i < 9; ++i) objs[i] = &build(names[i], [](engine::GameObject&) {});
    // Each object starts in the state opposite to the one the tab must give it: 0 and 5 to 7
    // hidden, 1 to 4 shown. A tab that did nothing would fail on all of them.
    objs[0]->setActive(false);
    for (int i : {5, 6, 7}) objs[i]->setActive(false);
    market::movelimiter2* limiter = nullptr;
    // Has to exist before the tab, which looks it up by name while it is being built.
    build("limit", [&](engine::GameObject& o) {
        limiter = &o.add<market::movelimiter2>();
        auto& l = o.add<movelimit>();
        l.pos = -4.5f;
        l.movelimiter = limiter;
    });
    build("Tab", [&](engine::GameObject& o) {
        auto& t = o.add<loadmarket>();
        t.type = objs[0];
        t.other1 = objs[1];
        t.other2 = objs[2];
        t.other3 = objs[3];
        t.other4 = objs[4];
        t.arrow1 = objs[5];
        t.arrow2 = objs[6];
        t.bg = objs[7];
        t.gui = &picture(o);
        t.movelimit = world.find("limit")->getComponent<movelimit>();
    });
    touchAt({150, 130});
    EXPECT_TRUE(objs[0]->activeSelf());
    for (int i : {1, 2, 3, 4}) EXPECT_FALSE(objs[i]->activeSelf()) << names[i];
    for (int i : {5, 6, 7}) EXPECT_TRUE(objs[i]->activeSelf()) << names[i];
    // The touch also hands the tab's own scroll limit on: pos of the movelimit goes into mxpos of
    // the limiter, so the shelf stops where this tab needs it to.
    EXPECT_FLOAT_EQ(limiter->mxpos, -4.5f);

    // Reuses the objects the tab has just shown, so this part depends on the touch above having
    // worked.
    auto* save = build("Save", [&](engine::GameObject& o) {
        auto& s = o.add<savemarket>();
        s.parts = objs[0];
        s.arrow1 = objs[5];
        s.arrow2 = objs[6];
        s.bg = objs[7];
    }).getComponent<savemarket>();
    // Called directly, so no picture or touch is needed here.
    save->save();
    for (int i : {0, 5, 6, 7}) EXPECT_FALSE(objs[i]->activeSelf()) << names[i];
}

}  // namespace
}  // namespace game::testing
