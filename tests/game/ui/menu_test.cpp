// Menu and information behaviours on their own: the release test of the main menu, what the
// escape/back key closes first, the help window's two ways out, the rating schedule, plain news
// text and the removal of cached videos.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "game/ui/help/help_window.h"
#include "game/ui/help/info.h"
#include "game/ui/menu/menu.h"
#include "tests/game/state/store_fixture.h"

namespace {

using game::StateManager;
using State = StateManager::State;
namespace fs = std::filesystem;

// A small world of six scenes that each hold nothing but a camera, so a menu's request to load one
// can go through without building the real screens. The scene names match the ones menu() hands to
// the buttons, and the main menu scene is already loaded when a test body starts.
class MenuWorld : public game::testing::StoreWorld {
protected:
    MenuWorld() {
        for (const char* s : {"mainmenu2", "options", "career", "stadiumselectload", "workshop", "market"})
            world.addScene(s, [](engine::World& w) { w.create("Main Camera").add<engine::Camera>(); });
        world.loadSceneNow("mainmenu2");
    }
    // Builds the buttons on the first call and returns the same object afterwards. The pointer is
    // only borrowed from the world, so a test that destroys the object must also clear menu_, or
    // the next call returns a dead reference.
    game::MenuButtons3D& menu() {
        if (!menu_) {
            menu_ = build("Menu", [](engine::GameObject& o) {
                        auto& m = o.add<game::MenuButtons3D>();
                        m.loadcareer = "career";
                        m.loadmatch = "stadiumselectload";
                        m.loadoptions = "options";
                        m.loadworkshop = "workshop";
                        m.loadmarket = "market";
                    }).getComponent<game::MenuButtons3D>();
        }
        return *menu_;
    }
    game::MenuButtons3D* menu_ = nullptr;
};

TEST_F(MenuWorld, ReleaseTestIsRelativeToThePressAndSafeAtZero) {
    struct Case {
        const char* name;
        engine::Vector2 press, release;
        const char* loads;  // "" when the release does not count
    };
    // The distance moved on each axis is judged as a share of the press position. From (20, 100)
    // to (20.9, 104) is 4.5 % and 4 %, which counts; to (21, 100) is exactly 5 %, which does not.
    // A press at 0 leaves no share to take, so there a release at 0 counts and one at 1 or 2 does
    // not. An unknown name such as "Floor" loads nothing even when released in place.
    const Case cases[] = {
        {"Market", {20, 100}, {20, 100}, "market"},
        {"Market", {20, 100}, {20.9f, 104}, "market"},
        {"Market", {20, 100}, {21, 100}, ""},        // exactly 5 %: not strictly within
        {"Market", {20, 100}, {22, 100}, ""},        // 10 % to the right
        {"Market", {20, 100}, {20, 94}, ""},
        {"Tops", {600, 300}, {610, 305}, "workshop"},
        {"Match", {0, 300}, {0, 300}, "stadiumselectload"},  // a press at x = 0 divides by nothing
        {"Match", {0, 300}, {1, 300}, ""},
        {"Career", {300, 0}, {300, 2}, ""},
        {"Floor", {300, 300}, {300, 300}, ""},
    };
    for (const Case& c : cases) {
        game::MenuButtons3D& m = menu();
        m.nam = c.name;
        // Name and position are set by hand in place of a real press, so check() has only the
        // release left to judge.
        m.pos = c.press;
        m.check(c.release);
        EXPECT_EQ(m.lastRequest(), c.loads) << c.name << " released at " << c.release.x << ", " << c.release.y;
        // Start each case from a clean request.
        world.destroyImmediate(m.gameObject());
        // The object is gone, so the pointer is cleared to make menu() build a new one for the
        // next case.
        menu_ = nullptr;
    }
}

TEST_F(MenuWorld, QuitBooksTheTimePlayedThenLeaves) {
    store.setInt(game::keys::kTime, 500);
    store.setInt(game::keys::kLastTime, 3);
    world.advance(10.0);
    game::MenuButtons3D& m = menu();
    m.nam = "Quit";
    m.pos = {300, 300};
    // Read before check(), because the booked total depends on the running time at that moment.
    // Were it 10 seconds, the stored time would become 500 + 10 - 3 = 507.
    const double run = world.time().realtimeSinceStartup;
    m.check({300, 300});
    EXPECT_EQ(store.getInt(game::keys::kTime), int(500 + run - 3));
    // Leaving is delayed: the time is already stored while no quit is requested yet, and the
    // request follows within a quarter of a second.
    EXPECT_FALSE(world.quitRequested());
    world.advance(0.25);
    EXPECT_TRUE(world.quitRequested());
}

// The help window as the options screen holds it, opened on the change log.
class HelpWorld : public MenuWorld {
protected:
    // The page number and the global state have to agree, 2 with ChangeLog and any other page with
    // HelpScreen, before the frame runs. The reference stays valid only as long as the world keeps
    // the object.
    game::GUITouchScrollJS& openHelp(int show) {
        game::GUITouchScrollJS* h = nullptr;
        build("Help", [&](engine::GameObject& o) { h = &o.add<game::GUITouchScrollJS>(); });
        h->show = show;
        StateManager::state = show == 2 ? State::ChangeLog : State::HelpScreen;
        world.frame(1.0 / 60);
        return *h;
    }
};

TEST_F(HelpWorld, EscapeOnTheChangeLogGoesBackToTheHelpPageUntilTheHelpWasRead) {
    // With the help still unread, closing the change log counts as handled but only moves the
    // window from page 2 to page 1.
    store.setInt(game::keys::kTutorial, 0);
    game::GUITouchScrollJS& h = openHelp(2);
    EXPECT_TRUE(game::closeOpenWindow());
    EXPECT_TRUE(h.gameObject().activeSelf());
    EXPECT_EQ(h.show, 1);

    store.setInt(game::keys::kTutorial, 1);
    // The first close left the window on page 1, so page and state are both put back to the change
    // log to repeat the key press with only the stored flag changed.
    h.show = 2;
    StateManager::state = State::ChangeLog;
    EXPECT_TRUE(game::closeOpenWindow());
    EXPECT_FALSE(h.gameObject().activeSelf());
    EXPECT_EQ(StateManager::state, State::Neutral);
    // Nothing is open any more: the next press is the screen's own.
    EXPECT_FALSE(game::closeOpenWindow());
}

TEST_F(HelpWorld, ClosingReenablesTheOptionsControlsAndScrollsAgainWhenReopened) {
    engine::GameObject& side = build("Side", [](engine::GameObject& o) { o.add<game::bback>(); });
    auto* sideButtons = side.getComponent<game::bback>();
    // Switched off beforehand, so that finding it enabled later proves that the closing did it.
    sideButtons->setEnabled(false);
    game::GUITouchScrollJS& h = openHelp(1);
    h.cal1 = sideButtons;
    h.DisableHelp(false);
    EXPECT_TRUE(sideButtons->enabled());
    EXPECT_FALSE(h.scrollable);  // a short pause, so the closing touch does not scroll
    // No time passes between closing and reopening, so scrolling has to come back through the
    // activation and not because the pause ran out.
    h.gameObject().setActive(true);
    EXPECT_TRUE(h.scrollable);
}

TEST_F(MenuWorld, CreditsCrossClosesOnlyOnAReleaseNearItsPress) {
    game::Credits* credits = nullptr;
    engine::GameObject& panel = build("Credits", [&](engine::GameObject& o) { credits = &o.add<game::Credits>(); });
    // Building the panel is enough to enter the Credits state; the test never sets it.
    EXPECT_EQ(StateManager::state, State::Credits);
    credits->nam = "Cross";
    credits->pos = {1000, 600};
    credits->Check({1060, 600});  // 6 % away: stays open
    EXPECT_TRUE(panel.activeSelf());
    // Only the name is set again; the press position from the first try still serves. The release
    // is now 40 / 1000 = 4 % and 20 / 600 = 3.3 % away, both within the limit.
    credits->nam = "Cross";
    credits->Check({1040, 620});
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(StateManager::state, State::Neutral);
}

TEST_F(MenuWorld, CloseDialogHidesTheDialogAndFreesTheMenu) {
    engine::GameObject& dialog = build("Dialog", [](engine::GameObject&) {});
    StateManager::state = State::Credits;
    game::MainMenuUIController c;
    c.CloseDialog(&dialog);
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_EQ(StateManager::state, State::Neutral);
    c.CloseDialog(nullptr);  // a close button without its dialog does no harm
}

TEST_F(MenuWorld, RatingAnswersAreStored) {
    struct Case {
        int ratedBefore;
        bool yes;
        int ratedAfter;
    };
    // A first no stores 2, which allows one more prompt, and a no after that stores 1. A yes
    // stores 1 from either state. In rate::due below, 1 is not asked again even after 40 matches.
    const Case cases[] = {{0, false, 2}, {2, false, 1}, {0, true, 1}, {2, true, 1}};
    for (const Case& c : cases) {
        store.setInt(game::keys::kRated, c.ratedBefore);
        game::rate1* prompt = nullptr;
        engine::GameObject& o = build("Rating", [&](engine::GameObject& g) { prompt = &g.add<game::rate1>(); });
        if (c.yes) prompt->yes();
        else prompt->no();
        world.advance(0.6);
        EXPECT_EQ(store.getInt(game::keys::kRated), c.ratedAfter) << c.ratedBefore << (c.yes ? " yes" : " no");
        EXPECT_FALSE(prompt->enabled());
        // Removed so that the next case starts with a single prompt and its own stored value.
        world.destroyImmediate(o);
    }
}

TEST_F(MenuWorld, HintsEndAfterTheSecondOkForGood) {
    game::Tutorial* hints = nullptr;
    engine::GameObject& o = build("Hints", [&](engine::GameObject& g) { hints = &g.add<game::Tutorial>(); });
    world.frame(1.0 / 60);
    hints->ok();
    EXPECT_EQ(hints->step, 1);
    EXPECT_EQ(store.getInt(game::keys::kTutorialDone), 0);
    hints->ok();
    EXPECT_EQ(store.getInt(game::keys::kTutorialDone), 1);
    // The removal is looked for a frame after the second ok. The search includes inactive objects,
    // so merely hiding the hints would not pass.
    world.frame(1.0 / 60);
    EXPECT_EQ(world.findIncludingInactive("Hints"), nullptr);
    (void)o;
}

TEST_F(MenuWorld, TickerRunsLeftAndStartsAgainPastItsLength) {
    game::Ticker* ticker = nullptr;
    engine::GameObject& o = build("Ticker", [&](engine::GameObject& g) { ticker = &g.add<game::Ticker>(); });
    engine::net::FetchResult news;
    news.body = "ten chars!";
    ticker->take(news);  // no 3D text: nothing to show, nothing moves
    EXPECT_EQ(ticker->textLength, 0);
    // Set by hand, since take() left the length at 0 and the ticker does not move without one.
    ticker->textLength = 10;
    o.transform().setLocalPosition({0, 0, 0});
    world.advance(1.0);
    // The text runs at about 8 units a second; the tolerance leaves room for frame steps.
    EXPECT_NEAR(o.transform().localPosition().x, -8, 0.3);
    o.transform().setLocalPosition({-89.9f, 0, 0});  // the limit is -1.5 * 10 - 75 = -90
    // At 8 units a second this is 0.4 units, from -89.9 to -90.3 and so just past the limit. The
    // text may already have moved on a little after the restart, hence the loose check on x alone.
    world.advance(0.05);
    const engine::Vector3 p = o.transform().localPosition();
    EXPECT_NEAR(p.x, ticker->restart.x, 1.0);
    EXPECT_EQ(p.y, ticker->restart.y);
    EXPECT_EQ(p.z, ticker->restart.z);
}

TEST(RatingPrompt, AsksAfterNineMatchesAgainAfterNineteenAfterOneNo) {
    struct Case {
        int matches, rated;
        bool due;
    };
    // An unanswered prompt (0) is due from 9 matches on and still at 19, while one no (2) holds it
    // back until 19.
    const Case cases[] = {{8, 0, false}, {9, 0, true},  {9, 2, false}, {18, 2, false},
                          {19, 2, true}, {40, 1, false}, {19, 0, true}};
    for (const Case& c : cases) EXPECT_EQ(game::rate::due(c.matches, c.rated), c.due) << c.matches << " " << c.rated;
}

TEST(PlainText, OnlyValidPrintableUtf8WithinTheLimit) {
    struct Case {
        std::string in;
        size_t limit;
        std::string out;
    };
    // A run of line breaks and tabs becomes one space, and a control character is dropped while
    // the printable rest of its escape sequence stays. Invalid bytes vanish without a substitute,
    // so the spaces on both sides remain, but a space left at the end is trimmed. C2 85 is
    // well-formed UTF-8 yet still goes, being a control character. The limit counts characters:
    // two accented letters fit a limit of 2 although they take four bytes.
    const Case cases[] = {
        {"News: v1.0", 250, "News: v1.0"},
        {"line\none\r\n\ttwo", 250, "line one two"},
        {std::string("bell\a esc\x1b[31m red"), 250, "bell esc[31m red"},
        {"caf\xc3\xa9 \xe2\x82\xac", 250, "caf\xc3\xa9 \xe2\x82\xac"},
        {"bad \xff\xfe bytes \xc3", 250, "bad  bytes"},
        {"overlong \xc0\xaf slash", 250, "overlong  slash"},
        {"surrogate \xed\xa0\x80 half", 250, "surrogate  half"},
        {"\xc2\x85next line (C1)", 250, "next line (C1)"},
        {"abcdef", 3, "abc"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::plainText(c.in, c.limit), c.out) << c.in;
        EXPECT_LE(game::characterCount(game::plainText(c.in, c.limit)), c.limit);
    }
}

// A data folder with cached videos, other files, a folder and links that lead out of it.
class CachedVideos : public ::testing::Test {
protected:
    // The test's name keeps the folders of different tests apart, and clearing the root first
    // removes what an interrupted run may have left. The outside folder sits beside the data
    // folder, so only a link can lead from one to the other.
    CachedVideos() {
        root = fs::temp_directory_path() / ("korvalin-videos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        data = root / "data";
        outside = root / "outside";
        fs::create_directories(data);
        fs::create_directories(outside);
        touch(outside / "precious.m4v");
    }
    // remove_all deletes symbolic links themselves and does not follow them.
    ~CachedVideos() override { fs::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // when this returns.
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path root, data, outside;
};

TEST_F(CachedVideos, RemovesOnlyRegularVideoFilesInsideTheMediaFolder) {
    const fs::path media = data / "adc" / "media";
    // A folder with a video's name: neither it nor the video inside it may be removed.
    fs::create_directories(media / "sub.m4v");
    touch(media / "ad1.m4v");
    touch(media / "ad2.m4v.part");
    touch(media / "keep.txt");
    touch(media / "sub.m4v" / "inner.m4v");
    fs::create_symlink(outside / "precious.m4v", media / "link.m4v");
    // The two are ad1.m4v and the partial download ad2.m4v.part.
    EXPECT_EQ(game::removeCachedVideos(data), 2);
    EXPECT_FALSE(fs::exists(media / "ad1.m4v"));
    EXPECT_FALSE(fs::exists(media / "ad2.m4v.part"));
    EXPECT_TRUE(fs::exists(media / "keep.txt"));
    EXPECT_TRUE(fs::exists(media / "sub.m4v" / "inner.m4v"));
    // Asks about the link itself, since exists() would follow it and report on its target.
    EXPECT_TRUE(fs::is_symlink(media / "link.m4v"));
    EXPECT_TRUE(fs::exists(outside / "precious.m4v"));
}

TEST_F(CachedVideos, AMediaFolderThatIsALinkIsNotFollowed) {
    fs::create_directories(data / "adc");
    fs::create_directory_symlink(outside, data / "adc" / "media");
    EXPECT_EQ(game::removeCachedVideos(data), 0);
    EXPECT_TRUE(fs::exists(outside / "precious.m4v"));
    // This removes the link and not the folder it points to, which leaves adc empty so that it can
    // be removed and become a link in turn.
    fs::remove(data / "adc" / "media");
    fs::remove(data / "adc");
    fs::create_directory_symlink(outside, data / "adc");
    EXPECT_EQ(game::removeCachedVideos(data), 0);
    EXPECT_TRUE(fs::exists(outside / "precious.m4v"));
    EXPECT_EQ(game::removeCachedVideos({}), 0);  // a memory-only store has no folder
}

}  // namespace
