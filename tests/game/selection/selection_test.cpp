// The stadium selection screen and the pages and loading screens around it, headless in the
// game's own world: what a tap or a key does to the choice, the lit buttons and the scene loaded.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/platform/services/local_games_service.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/modes/selection/loading.h"
#include "game/modes/selection/stadium_select.h"
#include "game/modes/selection/touch_pages.h"
#include "game/services/google_play.h"
#include "game/scenes/arenas/stadium_table.h"
#include "game/scenes/menus/loading_scenes.h"
#include "tests/game/attacks/arena_fixture.h"

namespace game::testing {
namespace {

using engine::Color;

// Runs the selection screen in the fixture's world, with taps placed by the screen position of
// named objects.
class Selection : public ArenaWorld {
protected:
    Selection() {
        // The main menu comes from elsewhere; a stand-in shows where Back and Escape lead.
        world.addScene("mainmenu2", [](engine::World& w) { w.create("Main menu stand-in"); });
    }
    // The arcade flag is stored before the load, so the screen comes up in that mode. Every call
    // builds the scene anew and fetches the component again.
    void open(int arcade) {
        store.setInt(keys::kArcade, arcade);
        world.loadSceneNow("stadiumselect");
        world.advance(0.1);
        select = world.find("StadiumSelect3D")->getComponent<StadiumSelect3D>();
    }
    // The short advance after the tap lets the screen react before the test reads its state.
    void tapOn(const std::string& name) {
        tap(onScreen(name));
        world.advance(0.05);
    }
    Color colourOf(const std::string& name) {
        return world.find(name)->getComponent<engine::MeshRenderer>()->material().color;
    }
    Color specOf(const std::string& name) {
        return world.find(name)->getComponent<engine::MeshRenderer>()->material().getColor("_SpecColor");
    }
    // Belongs to the scene that open loaded last; once another scene is loaded it must not be used
    // until open has run again.
    StadiumSelect3D* select = nullptr;
};

TEST_F(Selection, TappingAStadiumThenAnotherLightsAndShowsOnlyTheSecond) {
    open(0);
    // The first choice gives the second something to undo: the light and model of stadium 2 have
    // to go out again.
    tapOn("Arena2");
    tapOn("Arena5");
    EXPECT_EQ(select->chosen(), 5);
    EXPECT_EQ(select->arenatoload, "arena5load");
    for (int n = 1; n <= 8; ++n) {
        const std::string card = "Arena" + std::to_string(n);
        // Seven of the eight models are switched off at this point, so the search has to include
        // inactive objects.
        EXPECT_EQ(world.findIncludingInactive("st" + std::to_string(n))->activeSelf(), n == 5) << n;
        if (n == 5) {
            EXPECT_EQ(colourOf(card), kSelectPressed);
            EXPECT_EQ(specOf(card), kSelectPressed);
        } else {
            EXPECT_EQ(colourOf(card), kSelectUnpressed) << card;
            EXPECT_EQ(specOf(card), Color::white()) << card;
        }
    }
}

// Follows the whole way from the card over the loading screen to the arena, for every stadium in
// the table and in both modes. The names come from the table, so a new entry is covered without a
// change here.
TEST_F(Selection, EachCardPicksItsLoadingSceneAndTheToggleTheArcadeOne) {
    for (const scenes::StadiumEntry& e : scenes::stadiumTable()) {
        for (int arcade : {0, 1}) {
            open(arcade);
            tapOn(e.button);
            EXPECT_EQ(select->arenatoload, arcade ? e.arcadeLoad : e.regularLoad) << e.button << " arcade " << arcade;
            tapOn("Play");
            world.advance(0.05);
            EXPECT_EQ(world.activeScene(), arcade ? e.arcadeLoad : e.regularLoad);
            // The loading time plus a tenth of a second, enough for the wait to run out and the
            // arena to become active.
            world.advance(scenes::kStadiumLoadSeconds + 0.1);
            EXPECT_EQ(world.activeScene(), arcade ? e.arcadeScene : e.regularScene);
        }
    }
}

TEST_F(Selection, WithArcadeOffTheHighScoreIsNotShownAndTheRegularSceneIsPlayed) {
    // A score exists from the start, so an empty text with arcade off shows that it is held back,
    // not that there is none.
    store.setInt(keys::scircleKey(3), 77);
    open(0);
    tapOn("Arena3");
    auto* text = world.findIncludingInactive("Hi-Score")->getComponent<engine::ScreenText>();
    EXPECT_FALSE(world.findIncludingInactive("highscore")->activeSelf());
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(select->arenatoload, "arena3load");
    // The stadium is not tapped again: the toggle alone has to bring up the score and change the
    // scene to load from arena3load to arcadecircle3load.
    tapOn("Arcade");
    world.advance(0.3);
    EXPECT_EQ(text->text, "Hi-Score: 77");
    EXPECT_EQ(select->arenatoload, "arcadecircle3load");
}

TEST_F(Selection, TheChosenStadiumsLineSaysWhatPlayStartsAsTheArcadeToggleChanges) {
    open(0);
    tapOn("Arena3");
    auto* line = world.find("st3 text")->getComponent<engine::ScreenText>();
    EXPECT_EQ(line->text, "Stadium 3: Terrace Ring  -  Three opponents: one round");
    tapOn("Arcade");
    world.advance(0.3);
    EXPECT_EQ(line->text, "Stadium 3: Terrace Ring  -  Arcade run: survive the waves");
    // Back to the first mode, to show that the line follows the toggle in both directions.
    tapOn("Arcade");
    world.advance(0.3);
    EXPECT_EQ(line->text, "Stadium 3: Terrace Ring  -  Three opponents: one round");
}

TEST_F(Selection, BackAndEscapeLeadToTheMainMenu) {
    open(1);
    tapOn("Back");
    EXPECT_EQ(world.activeScene(), "mainmenu2");
    // Back has left the selection, so it is opened again before the key is tried.
    open(1);
    input->scripted().pressKey(engine::Key::Escape);
    world.advance(0.1);
    EXPECT_EQ(world.activeScene(), "mainmenu2");
}

TEST_F(Selection, EveryVisitStartsWithoutAChoiceAndWithTimeRunningNormally) {
    open(1);
    tapOn("Arena4");
    // Stands for a visit that begins while time is still slowed down. The new visit has to restore
    // both the time scale and the physics step, which are separate values.
    world.time().timeScale = 0.01f;
    world.time().fixedDeltaTime = 0.00132f;
    open(1);
    EXPECT_EQ(select->chosen(), 0);
    EXPECT_EQ(select->arenatoload, "");
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.time().fixedDeltaTime, 0.033f);
    // With nothing chosen Play has no scene to go to and must leave the player on this screen.
    tapOn("Play");
    EXPECT_EQ(world.activeScene(), "stadiumselect");
}

TEST_F(Selection, LeaderBoardsSignsInFirstThenOpensTheListOfBoards) {
    auto games = std::make_shared<engine::LocalGamesService>(":memory:", "Tester");
    // Added before the scene is opened, so the screen finds the service when the button is tapped.
    world.addModule(games);
    open(1);
    // Opening the screen must not sign the player in; the tap on the button does that.
    ASSERT_FALSE(games->isAuthenticated());
    tapOn("LeaderBoards");
    world.advance(0.1);
    EXPECT_TRUE(games->isAuthenticated());
    EXPECT_EQ(games->screen().kind, engine::GamesScreen::Leaderboards);
    EXPECT_EQ(games->screen().board, "");
    EXPECT_EQ(world.activeScene(), "stadiumselect");
    // Signed in already: straight to the list.
    games->closeScreen();
    world.advance(0.1);  // the screen's overlay lets go of the input in the next frame
    tapOn("LeaderBoards");
    world.advance(0.1);
    EXPECT_EQ(games->screen().kind, engine::GamesScreen::Leaderboards);
}

// The three-button page after a career stage: each button to its scene, Escape to the menu.
TEST_F(Selection, TheThreeButtonPageLoadsWhatEachButtonNames) {
    struct Case {
        std::string button, scene;
    };
    for (const Case& c : {Case{"Play", "arena2load"}, Case{"Next", "arena7load"}, Case{"Back", "mainmenu2"},
                          Case{"", "mainmenu2"}}) {
        world.loadSceneNow("title");
        world.build([&] {
            engine::GameObject& page = world.create("Page");
            auto& p = page.add<stadiumselect>();
            p.mainCamera = engine::Camera::main();
            p.playload = "arena2load";
            p.nextcareer = "arena7load";
            // Runs parallel to the names below: the same index gives the object its name and the
            // page its reference.
            engine::Ref<engine::GameObject>* slots[3] = {&p.back, &p.play, &p.next};
            const char* names[3] = {"Back", "Play", "Next"};
            for (int i = 0; i < 3; ++i) {
                engine::GameObject& b = world.create(names[i]);
                // The buttons stand at x = -3, 0 and 3 and are 2 wide, so there is a gap of 1
                // between them and a tap can hit just one.
                b.transform().setPosition({-3.0f + 3.0f * float(i), 1, 0});
                // A tap is matched to a button through its collider, so these objects need a box
                // but no visible mesh.
                b.add<engine::BoxCollider>().setSize({2, 1, 0.2f});
                *slots[i] = &b;
            }
        });
        world.advance(0.1);
        // The case without a button name stands for the Escape key.
        if (c.button.empty()) input->scripted().pressKey(engine::Key::Escape);
        else tap(onScreen(c.button));
        world.advance(0.1);
        EXPECT_EQ(world.activeScene(), c.scene) << c.button;
    }
}

// ---- loading screens ----

struct WaitCase {
    std::string scene;
    // Seconds until the next scene is due, taken from the game's own constants so that a changed
    // wait needs no change here.
    float wait;
    std::string next;
};

TEST_F(Selection, LoadingScreensWaitTheirTimeWithTheBarFillingThenLoad) {
    for (const WaitCase& c : {WaitCase{"stadiumselectload", loading::kWait, "stadiumselect"},
                              WaitCase{"arena7load", scenes::kStadiumLoadSeconds, "arena7"},
                              WaitCase{"arcadecircle8load", scenes::kStadiumLoadSeconds, "ArcadeCircle8"}}) {
        world.loadSceneNow(c.scene);
        // Half the wait, so the bar should stand at 0.5. The tolerance of 0.1 allows for the frame
        // steps.
        world.advance(c.wait * 0.5);
        auto* bar = world.find("Loading bar")->getComponent<LoadingBar>();
        EXPECT_NEAR(bar->progress(), 0.5f, 0.1f) << c.scene;
        EXPECT_GT(bar->fill->pixelInset.width, 0) << c.scene;
        // Now at 0.9 of the wait: the screen must still be there.
        world.advance(c.wait * 0.4);
        EXPECT_EQ(world.activeScene(), c.scene);
        // This goes to 1.1 times the wait plus 0.05 seconds, safely past the end, so the next
        // scene has to be active.
        world.advance(c.wait * 0.2 + 0.05);
        EXPECT_EQ(world.activeScene(), c.next);
    }
}

// ---- touch pages ----

class TouchPages : public ArenaWorld {
protected:
    // The real title leaves for the main menu at the first touch; these pages need a quiet screen.
    TouchPages() {
        world.addScene("title", [](engine::World& w) { w.create("Title stand-in"); });
    }
    // Places the picture from the middle of the screen: the inset gives the offset of its corner
    // from there and its size, all in pixels.
    engine::ScreenTexture& picture(engine::GameObject& o, engine::Rect inset) {
        o.transform().setPosition({0.5f, 0.5f, 1});
        auto& t = o.add<engine::ScreenTexture>();
        t.pixelInset = inset;
        return t;
    }
    // The finger goes down and comes up in separate frames, and a third frame lets the result take
    // hold.
    void touchAt(engine::Vector2 at) {
        input->scripted().touch({{0, engine::TouchPhase::Began, at}});
        world.frame(1.0 / 60);
        input->scripted().touch({{0, engine::TouchPhase::Ended, at}});
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
    }
};

TEST_F(TouchPages, ASelectButtonSlidesOnceShowsItsStadiumAndPutsTheOthersBack) {
    world.loadSceneNow("title");
    auto pressedTex = std::make_shared<engine::Texture>();
    auto plainTex = std::make_shared<engine::Texture>();
    engine::GameObject* shown = nullptr;
    engine::GameObject* hidden = nullptr;
    loadarenastadium* loader = nullptr;
    selectplay* other = nullptr;
    selectplay* mine = nullptr;
    world.build([&] {
        shown = &world.create("Stadium 2 model");
        shown->setActive(false);
        hidden = &world.create("Stadium 1 model");
        loader = &world.create("Go").add<loadarenastadium>();
        auto& o = world.create("Select 1");
        other = &o.add<selectplay>();
        other->gui = &picture(o, {-265, 100, 200, 60});
        other->unpressed = plainTex;
        auto& m = world.create("Select 2");
        mine = &m.add<selectplay>();
        mine->gui = &picture(m, {-265, -100, 200, 60});
        mine->pressed = pressedTex;
        mine->loadscene = "arena2";
        mine->currentarena = shown;
        // The two references do different things: other1 is an object to hide, other11 a button to
        // put back.
        mine->other1 = hidden;
        mine->other11 = other;
        mine->loader = loader;
    });
    world.frame(1.0 / 60);
    // State 0 means chosen and 1 free. The other button is put by hand where a choice leaves it,
    // 20 pixels to the right, after the first frame so that starting up cannot undo it.
    other->state = 0;  // chosen before
    other->gui->pixelInset.x = -245;

    // The screen centre (640, 360) plus the inset (-265, -100) gives the corner (375, 260); 50
    // right and 30 up from it is (425, 290), inside the 200 x 60 picture.
    const engine::Vector2 onMine{640 - 265 + 50, 360 - 100 + 30};
    touchAt(onMine);
    // The choice slides the button by 20 pixels, from -265 to -245.
    EXPECT_EQ(mine->gui->pixelInset.x, -245);
    EXPECT_EQ(mine->state, 0);
    EXPECT_EQ(mine->gui->texture, pressedTex);
    EXPECT_EQ(loader->arenatoload, "arena2");
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(other->state, 1);
    EXPECT_EQ(other->gui->pixelInset.x, -265);
    EXPECT_EQ(other->gui->texture, plainTex);
    // A second touch on the chosen button leaves it where it is.
    touchAt(onMine + engine::Vector2{20, 0});
    EXPECT_EQ(mine->gui->pixelInset.x, -245);
}

TEST_F(TouchPages, TheLoadButtonHidesTheStadiumsAndLoadsOnlyWhenArmed) {
    for (bool armed : {false, true}) {
        world.loadSceneNow("title");
        engine::GameObject* stadiums = nullptr;
        loadarenastadiumr* go = nullptr;
        world.build([&] {
            stadiums = &world.create("stadiums");
            auto& o = world.create("Play picture");
            go = &o.add<loadarenastadiumr>();
            // Covers x from 540 to 740 and y from 320 to 400, so the touch at the screen centre
            // hits it.
            go->gui = &picture(o, {-100, -40, 200, 80});
            go->stadiums = stadiums;
            go->arenatoload = "arena5load";
            go->canload = armed;
        });
        world.frame(1.0 / 60);
        touchAt({640, 360});
        world.advance(0.1);
        EXPECT_EQ(world.activeScene(), armed ? "arena5load" : "title") << armed;
        // Looked at in the unarmed case alone: when armed, the load has replaced the scene and the
        // pointer no longer refers to a living object.
        if (!armed) {
            EXPECT_TRUE(stadiums->activeSelf());
        }
    }
}

// A screen size and which of the two objects has to move on it.
struct ScreenCase {
    int width, height;
    bool moveSmallHeight, moveNarrow;
};

// The sizes sit on the limits: the row moves at a height of 320 but not at 321, and the
// leaderboard moves at a width of 329 but not at 330. The two rules are independent, so 329 x 320
// moves both.
TEST_F(TouchPages, SmallScreensMoveTheirObjects) {
    for (const ScreenCase& c : {ScreenCase{1280, 720, false, false}, ScreenCase{480, 320, true, false},
                                ScreenCase{320, 480, false, true}, ScreenCase{329, 320, true, true},
                                ScreenCase{330, 321, false, false}}) {
        // Set before the scene and its objects exist, so they see this size from their first
        // frame.
        world.device().screenWidth = c.width;
        world.device().screenHeight = c.height;
        world.loadSceneNow("title");
        engine::GameObject* a = nullptr;
        engine::GameObject* b = nullptr;
        world.build([&] {
            a = &world.create("Row");
            // The row is placed and checked in local coordinates, the leaderboard below in world
            // coordinates, matching the position that each component sets.
            a->transform().setLocalPosition({1, 2, 3});
            a->add<wselect320>().pos = {4, 5, 6};
            b = &world.create("LeaderBoard");
            b->transform().setPosition({1, 2, 3});
            b->add<MoveLeaderBoard320W>().pos = {7, 8, 9};
        });
        world.frame(1.0 / 60);
        EXPECT_EQ(a->transform().localPosition(), c.moveSmallHeight ? engine::Vector3(4, 5, 6) : engine::Vector3(1, 2, 3))
            << c.width << "x" << c.height;
        EXPECT_EQ(b->transform().position(), c.moveNarrow ? engine::Vector3(7, 8, 9) : engine::Vector3(1, 2, 3))
            << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace game::testing
