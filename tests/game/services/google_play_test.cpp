/*
 * Checks signing in to Google Play Games and what depends on it: the remembered choice,
 * achievements earned while signed out, and the achievement and leaderboard screens. The fixture
 * registers the services, the two opener templates and two small scenes in one world. Tests load a
 * scene or call an opener, run a few frames, and then read the games module, the store, the log or
 * the screens object. The choice and the pending unlocks live in the store, while being signed in
 * belongs to the games module, so a test can change one without the other.
 */
#include "game/services/google_play.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/tween/tween.h"
#include "engine/ui/kit.h"
#include "game/modes/achievements.h"
#include "game/services/catalogue.h"
#include "game/services/games_screens.h"
#include "game/services/modal.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

using game::GooglePlayDialog;

namespace {

class SignIn : public game::testing::GamesWorld {
protected:
    SignIn() {
        game::services::configure(*games);
        // The member is declared further down, but its initialiser runs before this constructor
        // body, so the module already exists here.
        world.addModule(input);
        world.addModule(std::make_shared<engine::Tweens>());
        world.addTemplate(game::services::kAchievementsOpenerTemplate, game::buildAchievementsOpenerTemplate);
        world.addTemplate(game::services::kLeaderboardsOpenerTemplate, game::buildLeaderboardsOpenerTemplate);
        // Loading "menu" brings in the sign-in dialog; "empty" has only a camera, for tests that
        // must not meet the question.
        world.addScene("menu", [](engine::World& w) { game::services::addGooglePlayDialog(w); });
        world.addScene("empty", [](engine::World& w) { w.create("Camera"); });
    }
    void run(int frames = 3) {
        for (int i = 0; i < frames; ++i) world.frame(1.0 / 60);
    }
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
    void key(engine::Key k) {
        input->scripted().pressKey(k);
        run(2);
    }
    // An unknown id also gives false, so a false result alone does not prove that the achievement
    // exists.
    bool unlocked(const std::string& id) {
        for (const auto& a : games->achievements())
            if (a.id == id) return a.unlocked;
        return false;
    }
    // Null once the dialog object is gone, which is how the first test sees that the question did
    // not come back.
    GooglePlayDialog* dialog() {
        engine::GameObject* o = world.findIncludingInactive("GooglePlayDialog");
        return o ? o->getComponent<GooglePlayDialog>() : nullptr;
    }
    // Looks at the visible panel, a different object from the one that carries the component. A
    // missing panel or a hidden parent counts as not shown.
    bool dialogShown() {
        engine::GameObject* o = world.findIncludingInactive("GPG dialog");
        return o && o->activeInHierarchy();
    }
};

}  // namespace

TEST_F(SignIn, FirstStartAsksDecliningIsRememberedAndTheQuestionNeverComesBack) {
    world.loadSceneNow("menu");
    run();
    ASSERT_TRUE(dialogShown());
    EXPECT_TRUE(dialog()->open);
    dialog()->DisableGooglePlay();
    run(30);
    EXPECT_EQ(store.getInt(game::keys::kGPG), 0);
    // A stored 0 means refused, while an absent key means the question is still to be asked, so
    // the value alone is not enough.
    EXPECT_TRUE(store.hasKey(game::keys::kGPG));
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(games->isAuthenticated());

    world.loadSceneNow("menu");
    run();
    EXPECT_EQ(dialog(), nullptr) << "the dialog removed itself";
}

TEST_F(SignIn, EveryPathThatSignsInGreetsButOnlyTheQuestionsRememberIt) {
    struct Path {
        const char* name;
        std::function<void()> go;
        // greets stands for the hello-world unlock, remembers for "GPG" being 1 afterwards.
        bool greets, remembers;
    };
    // The leaderboards button is the odd one out: it signs in and logs the same line, but neither
    // unlocks the greeting nor writes the choice. The automatic start needs a stored 1 to begin
    // with, so there the check is that the 1 stays.
    const std::vector<Path> paths = {
        {"dialog", [this] { world.loadSceneNow("menu"); run(); dialog()->EnableGooglePlay(); }, true, true},
        {"automatic start", [this] { store.setInt(game::keys::kGPG, 1); world.loadSceneNow("menu"); }, true, true},
        {"achievements button", [this] { game::services::openAchievements(world); }, true, true},
        {"leaderboards button", [this] { game::services::openLeaderboards(world); }, false, false},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // Sign-in, choice and events are all cleared, or a path would pass on what the one before
        // it left behind.
        games->signOut();
        store.deleteKey(game::keys::kGPG);
        clearEvents();
        p.go();
        run(5);
        EXPECT_TRUE(games->isAuthenticated());
        EXPECT_EQ(logLines(), std::vector<std::string>{"Logged in to Google Play Games"});
        const auto ids = unlocks();
        // Counted rather than searched for, so a greeting sent twice would fail as well.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "achievement_hello_world"), p.greets ? 1 : 0);
        EXPECT_EQ(store.hasKey(game::keys::kGPG) && store.getInt(game::keys::kGPG) == 1, p.remembers);
    }
}

TEST_F(SignIn, AFailedSignInForgetsTheChoiceSoTheNextStartAsksAgain) {
    // A stored 1 makes the menu sign in by itself, without asking.
    store.setInt(game::keys::kGPG, 1);
    games->failNext("authenticate");
    world.loadSceneNow("menu");
    run(5);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Failed to log in to Google Play Games"});
    // The key is removed and not set to 0, since a 0 would count as a refusal and keep the dialog
    // away at the next load.
    EXPECT_FALSE(store.hasKey(game::keys::kGPG));
    world.loadSceneNow("menu");
    run(3);
    EXPECT_TRUE(dialogShown());

    // The achievements button, failing, leaves "GPG" absent even after a refusal.
    store.setInt(game::keys::kGPG, 0);
    games->failNext("authenticate");
    game::services::openAchievements(world);
    run(5);
    EXPECT_FALSE(store.hasKey(game::keys::kGPG));
    EXPECT_EQ(games->screen().kind, engine::GamesScreen::None);
    EXPECT_EQ(world.find(game::services::kAchievementsOpenerTemplate + std::string("(Clone)")), nullptr)
        << "the opener removed itself";
}

TEST_F(SignIn, AnAchievementEarnedSignedOutIsReportedAtTheNextSignIn) {
    world.loadSceneNow("empty");
    // Both classes feed the same pending list. The third call repeats the first and adds nothing,
    // so two ids remain in the order they were first earned.
    game::JCAchievementMunger::UnlockAchievement(game::GPGSIds::achievement_cant_touch_this);
    game::AchievementsManager::UnlockAchievement(game::GPGSIds::achievement_speeding_ticket);
    game::JCAchievementMunger::UnlockAchievement(game::GPGSIds::achievement_cant_touch_this);
    run();
    EXPECT_FALSE(unlocked(game::GPGSIds::achievement_cant_touch_this));
    EXPECT_EQ(game::services::pendingUnlocks(),
              (std::vector<std::string>{"achievement_cant_touch_this", "achievement_speeding_ticket"}));

    // A refused report stays pending for the sign-in after.
    games->failNext("unlockAchievement");
    game::services::openAchievements(world);
    run(5);
    EXPECT_TRUE(games->isAuthenticated());
    // The test does not fix which of the two reports is refused, only that one went through and
    // the other is still pending.
    const bool first = unlocked(game::GPGSIds::achievement_cant_touch_this);
    const bool second = unlocked(game::GPGSIds::achievement_speeding_ticket);
    EXPECT_NE(first, second) << "one report was refused";
    EXPECT_EQ(game::services::pendingUnlocks().size(), 1u);

    // Signing out first makes the next call a fresh sign-in, and that is what sends the report
    // left over.
    games->signOut();
    game::JCAchievementMunger::ActivateGooglePlay();
    run(5);
    EXPECT_TRUE(unlocked(game::GPGSIds::achievement_cant_touch_this));
    EXPECT_TRUE(unlocked(game::GPGSIds::achievement_speeding_ticket));
    EXPECT_TRUE(game::services::pendingUnlocks().empty());
    // With nothing pending the key itself is deleted, not kept with an empty list.
    EXPECT_FALSE(store.hasKey(game::keys::kPendingAchievements));
}

TEST_F(SignIn, APendingListFromAnEarlierVersionIsReadStrictly) {
    // Split at the commas this gives five parts: the first is kept, while the empty one, "bad
    // id;drop", the repeated id and "x'--" are dropped.
    store.setString(game::keys::kPendingAchievements, "achievement_top_ram,,bad id;drop,achievement_top_ram,x'--");
    EXPECT_EQ(game::services::pendingUnlocks(), std::vector<std::string>{"achievement_top_ram"});
}

TEST_F(SignIn, TheAchievementsScreenListsEveryAchievementWithItsUnlock) {
    world.loadSceneNow("empty");
    // Signed in before the unlock, so it is reported directly and does not wait in the pending
    // list.
    signIn();
    game::JCAchievementMunger::UnlockAchievement(game::GPGSIds::achievement_1st_win);
    run();
    game::services::openAchievements(world);
    run(3);
    auto* screens = world.find(game::kGamesScreensName)->getComponent<game::GamesScreens>();
    ASSERT_EQ(screens->shown.kind, engine::GamesScreen::Achievements);
    // Locked achievements are listed too, so the length matches the whole catalogue and not the
    // number earned.
    ASSERT_EQ(screens->achievements.size(), game::services::achievementTexts().size());
    int unlockedRows = 0;
    for (const auto& a : screens->achievements) {
        EXPECT_NE(game::services::achievementText(a.id), nullptr) << a.id << " has a title and description";
        if (a.unlocked) {
            ++unlockedRows;
            EXPECT_GT(a.unlockedAt, 0);
            EXPECT_FALSE(game::services::unlockDate(a.unlockedAt).empty());
        }
    }
    // Only the win may be unlocked; a greeting given by the fixture's signIn() would make this
    // two.
    EXPECT_EQ(unlockedRows, 1);

    // The screen object survives scene loads.
    world.loadSceneNow("empty");
    run();
    ASSERT_NE(world.find(game::kGamesScreensName), nullptr);
}

TEST_F(SignIn, ALeaderboardRanksItsScoresAndMarksThePlayer) {
    world.loadSceneNow("empty");
    signIn();
    games->reportScore(5230, game::GPGSIds::leaderboard_hexacomb);
    games->reportScore(4100, game::GPGSIds::leaderboard_hexacomb);  // a lower one keeps the best
    run();
    game::services::openLeaderboards(world, std::string(game::GPGSIds::leaderboard_hexacomb));
    run(3);
    auto* screens = world.find(game::kGamesScreensName)->getComponent<game::GamesScreens>();
    ASSERT_EQ(screens->shown.board, game::GPGSIds::leaderboard_hexacomb);
    ASSERT_EQ(screens->scores.size(), 1u);
    EXPECT_EQ(screens->scores[0].rank, 1);
    EXPECT_EQ(screens->scores[0].score, 5230);
    EXPECT_EQ(screens->scores[0].name, screens->player);

    // Without a board id the same screen shows the list of boards, and shown.board is empty.
    game::services::openLeaderboards(world);
    run(3);
    EXPECT_TRUE(screens->shown.board.empty());
    EXPECT_EQ(screens->boards.size(), game::services::boardTexts().size());
    // Boards without a score are absent from the map instead of holding 0.
    EXPECT_EQ(screens->bests, (std::map<std::string, int64_t>{{"leaderboard_hexacomb", 5230}}))
        << "the list shows the player's best where there is one";
}

TEST_F(SignIn, NarrowScreensMoveTheLeaderboardButton) {
    // 329 and 330 sit on either side of the limit: below 330 the object moves to pos, from 330 on
    // it stays.
    for (int width : {320, 329, 330, 1280}) {
        // Set before the object is built, so that its first frame already sees this width.
        world.device().screenWidth = width;
        engine::GameObject& o = build("LeaderBoards", [](engine::GameObject& b) {
            b.add<game::MoveLeaderBoard320W>().pos = {1, 2, 3};
        });
        run(1);
        EXPECT_EQ(o.transform().position() == engine::Vector3(1, 2, 3), width < 330) << width;
        // Each width needs a fresh object, as one already moved would still stand at pos in the
        // next round.
        world.destroyImmediate(o);
    }
}

TEST_F(SignIn, TheKeyboardAloneWalksTheBoardsAndClosesTheScreens) {
    world.loadSceneNow("empty");
    signIn();
    game::services::openLeaderboards(world);
    run(3);
    auto* screens = world.find(game::kGamesScreensName)->getComponent<game::GamesScreens>();
    ASSERT_EQ(screens->boards.size(), game::services::boardTexts().size());
    // The selection starts at the first board, so the keys lead through 1, 2, 1 and 2, and Enter
    // opens boards[2]. Going up once shows that both directions work.
    key(engine::Key::Down);
    key(engine::Key::Down);
    key(engine::Key::Up);
    key(engine::Key::Down);
    key(engine::Key::Enter);
    run(2);
    EXPECT_EQ(screens->shown.board, screens->boards[2].id);
    // Left goes back from a board to the list, while Escape below closes the screen altogether.
    key(engine::Key::Left);
    EXPECT_TRUE(screens->shown.board.empty());
    EXPECT_EQ(screens->shown.kind, engine::GamesScreen::Leaderboards);
    key(engine::Key::Escape);
    EXPECT_EQ(games->screen().kind, engine::GamesScreen::None);

    game::services::openAchievements(world);
    run(3);
    EXPECT_TRUE(game::services::modalOpen()) << "the menu's own buttons leave the keys alone";
    key(engine::Key::Down);
    EXPECT_GT(screens->scroll.y, 0.0f) << "the list scrolls";
    key(engine::Key::Escape);
    EXPECT_EQ(games->screen().kind, engine::GamesScreen::None);
    // Must turn false again on closing, or the menu's own buttons would go on ignoring the keys.
    EXPECT_FALSE(game::services::modalOpen());
}
