/*
 * Checks how a battle is decided, from the bare verdict on the tops' speeds up to displays,
 * booking, achievements and series rounds. The fixture builds tops, two hidden displays and an
 * outcome behaviour; a test writes speeds by hand, moves the clock past a check and reads
 * displays, store and event log. The order matters: build the arena, call begin() to silence the
 * tops' own checks, set speeds, then advance. Series tests put the same arena into a named scene,
 * so a reload rebuilds it while the round controller keeps its score.
 */
#include "game/battle/outcome.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/battle/match_booking.h"
#include "game/battle/spin.h"
#include "game/modes/gpgs_ids.h"
#include "game/modes/series/three_round.h"
#include "game/modes/tournaments.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

namespace {

using game::outcome::Verdict;

// The value 10 belongs to neither side: {9, {10}} is no loss because the opponent is not above 10,
// and {11, {10}} is no win because it is not yet at 9. With three opponents a single one above 10
// is enough for a loss, while a win needs the whole group down.
TEST(OutcomeRules, StoppedIsNineOrLessSpinningIsAboveTenAndTheFirstRuleDecides) {
    struct Case {
        int32_t player;
        std::vector<int32_t> opponents;
        Verdict verdict;
    };
    const Case cases[] = {
        // one opponent
        {10, {5000}, Verdict::Open},  // 10 has not stopped
        {9, {5000}, Verdict::Loss},
        {5, {7}, Verdict::Open},      // both stopped, not both 0
        {0, {0}, Verdict::Win},
        {11, {9}, Verdict::Win},
        {11, {10}, Verdict::Open},
        {9, {10}, Verdict::Open},
        {0, {11}, Verdict::Loss},
        {6000, {6000}, Verdict::Open},
        // three opponents
        {0, {0, 0, 11}, Verdict::Loss},
        {0, {11, 0, 0}, Verdict::Loss},
        {11, {0, 9, 10}, Verdict::Open},
        {11, {0, 9, 3}, Verdict::Win},
        {0, {0, 0, 0}, Verdict::Win},
        {5, {0, 0, 0}, Verdict::Open},
        {0, {0, 0, 4}, Verdict::Open},
        {9, {12, 0, 0}, Verdict::Loss},
        {10, {12, 0, 0}, Verdict::Open},
    };
    for (const Case& c : cases) {
        // Just the first opponent is printed, so rows such as {11, {0, 9, 10}} and {11, {0, 9, 3}}
        // share a trace; the expected verdict tells them apart.
        SCOPED_TRACE(::testing::Message() << "player " << c.player << ", opponents " << c.opponents.size()
                                          << " first " << c.opponents[0]);
        EXPECT_EQ(game::outcome::judge(c.player, c.opponents), c.verdict);
    }
}

// An arena as the scenes wire it: the tops' spin behaviours (whose measures the tests set: their
// own checks are stopped), the two displays with their booking behaviours, and the outcome.
class Outcome : public game::testing::GamesWorld {
protected:
    Outcome() {
        // The fixture keeps its own share of the input module, so a test can script the device
        // attitude while the world uses the same object.
        input = std::make_shared<engine::Input>();
        world.addModule(input);
    }

    game::spin& top(const std::string& name, bool ai) {
        game::spin* s = nullptr;
        // Tag and AI flag are set inside the build callback, so they are in place before begin()
        // runs the first frame.
        build(name, [&](engine::GameObject& o) {
            o.tag = ai ? "AI" : "Player";
            s = &o.add<game::spin>();
            s->AI = ai;
        });
        // Creation order is the index order used by speeds(): the player is built first and gets
        // index 0, the opponents follow.
        tops.push_back(s);
        return *s;
    }

    template <class Booking>
    engine::GameObject& display(const char* name) {
        // The display starts inactive, so shown() turning true means that something activated it
        // during the match.
        return build(name, [](engine::GameObject& o) {
            o.add<Booking>();
            o.setActive(false);
        });
    }

    // The player's top, opponents and displays; the outcome behaviour's references are set by f.
    template <class O, class F>
    O& arena(int opponents, F&& f) {
        // Pointers from an earlier arena must go first: speeds() writes from index 0 and would
        // otherwise reach the old tops instead of the new ones.
        tops.clear();
        game::spin& player = top("PlayerTop", false);
        std::vector<game::spin*> ai;
        for (int i = 0; i < opponents; ++i) ai.push_back(&top("AITop" + std::to_string(i + 1), true));
        engine::GameObject& win = display<game::wingame>("Win");
        engine::GameObject& lose = display<game::losegame>("Lose");
        O* outcome = nullptr;
        build("winlosedraw", [&](engine::GameObject& o) {
            outcome = &o.add<O>();
            outcome->Player = &player;
            // At least one opponent is required, since ai[0] is read without a check.
            outcome->AI1 = ai[0];
            outcome->win = &win;
            outcome->lose = &lose;
            // Runs last, while the object is still being built, so a caller can fill in or
            // override references before the first frame.
            f(*outcome, ai);
        });
        return *outcome;
    }
    // Meant for one or three opponents. With two, the second top would exist but the outcome would
    // hold no reference to it.
    game::winlosedraw& single(int opponents, bool twoplayer = false) {
        return arena<game::winlosedraw>(opponents, [&](game::winlosedraw& o, std::vector<game::spin*>& ai) {
            if (opponents == 3) {
                o.AI2 = ai[1];
                o.AI3 = ai[2];
            }
            o.twoplayer = twoplayer;
        });
    }

    // An empty scene loaded now: the objects made after it are the arena, its clock starts at 0.
    void fresh() {
        // The counter gives each scene a name not used before, so a test can call this repeatedly,
        // also in a loop.
        const std::string name = "scene " + std::to_string(++scenes);
        world.addScene(name, [](engine::World&) {});
        world.loadSceneNow(name);
    }
    // The first frame starts everything; from then on the tests own the measures.
    void begin() {
        world.frame(1.0 / 60);
        // The cancelling follows the frame because the tops schedule their check on starting; left
        // running, it would compete with the speeds a test writes.
        for (game::spin* s : tops) s->cancelInvoke("check");
    }
    void speeds(std::vector<int32_t> v) {
        // The list may be shorter than the number of tops, which leaves the rest unchanged, but
        // must not be longer.
        for (size_t i = 0; i < v.size(); ++i) tops[i]->speed = v[i];
    }
    // Advances until the scene's time since load reaches t.
    void until(double t) { world.advance(t - world.time().timeSinceLevelLoad); }

    bool shown(const char* display) {
        // The search has to include inactive objects, as a display is hidden until the match is
        // decided. A missing display counts as not shown.
        engine::GameObject* o = world.findIncludingInactive(display);
        return o && o->activeSelf();
    }
    // Counts repeats too, so an expected 1 also rules out a second unlock of the same achievement.
    int unlocked(const char* id) {
        int n = 0;
        for (const std::string& u : unlocks()) n += u == id;
        return n;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& e : world.events().events())
            if (e.kind == "toast") out.push_back(e.fields.find("text")->asString());
        return out;
    }
    std::vector<std::string> scenesLoaded() {
        std::vector<std::string> out;
        for (const auto& e : world.events().events())
            if (e.kind == "scene") out.push_back(e.fields.find("name")->asString());
        return out;
    }

    std::shared_ptr<engine::Input> input;
    // Non-owning pointers into the current arena, player first; arena() refills the list each time
    // it runs.
    std::vector<game::spin*> tops;
    int scenes = 0;
};

TEST_F(Outcome, ChecksStartSevenSecondsAfterTheArenaAppearsAndFollowEverySevenTenths) {
    // Decided from the start: nothing happens before 7 s.
    auto& first = single(1);
    begin();
    speeds({0, 5000});
    until(6.95);
    EXPECT_FALSE(first.decided());
    EXPECT_FALSE(shown("Lose"));
    until(7.05);
    EXPECT_TRUE(first.decided());
    EXPECT_TRUE(shown("Lose"));

    // Open at the 7 s check and decided just after it: the next look is at 7.7 s.
    fresh();
    auto& second = single(1);
    begin();
    speeds({5000, 5000});
    // The check at 7.0 s saw 5000 against 5000, which is open. The 3 written at 7.1 s makes it a
    // win, but nobody looks before 7.7 s.
    until(7.1);
    EXPECT_FALSE(second.decided());
    speeds({5000, 3});
    until(7.65);
    EXPECT_FALSE(second.decided());
    until(7.75);
    EXPECT_TRUE(second.decided());
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Lose"));
}

TEST_F(Outcome, OneOpponentTenIsNotStoppedNineIsALossAndBothAtZeroIsAWin) {
    auto& a = single(1);
    begin();
    speeds({10, 5000});
    // Looks at 7.0, 7.7, 8.4, 9.1 and 9.8 s all find the match open. The next one, at 10.5 s, sees
    // the 9 and is covered by the advance to 10.75.
    until(10);
    EXPECT_FALSE(a.decided());
    speeds({9, 5000});
    until(10.75);
    EXPECT_TRUE(shown("Lose"));
    EXPECT_FALSE(shown("Win"));

    fresh();
    auto& b = single(1);
    begin();
    speeds({5, 7});
    // The last look before 12 s is at 11.9, the next at 12.6, so the zeros are judged by 12.75.
    until(12);
    EXPECT_FALSE(b.decided());
    speeds({0, 0});
    until(12.75);
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Lose"));
}

TEST_F(Outcome, ThreeOpponentsLoseAsSoonAsAnyStillSpinsAndWinOnlyWhenAllAreDown) {
    auto& a = single(3);
    begin();
    speeds({0, 0, 0, 11});
    until(7.05);
    EXPECT_TRUE(a.decided());
    EXPECT_TRUE(shown("Lose"));

    fresh();
    auto& b = single(3);
    begin();
    // The third opponent's 10 alone holds the match open through the look at 19.6 s; lowering it
    // to 9 lets the look at 20.3 s call the win.
    speeds({11, 0, 9, 10});
    until(20);
    EXPECT_FALSE(b.decided());
    speeds({11, 0, 9, 9});
    until(20.75);
    EXPECT_TRUE(b.decided());
    EXPECT_TRUE(shown("Win"));
}

TEST_F(Outcome, TheDecisionEndsThePlayersSteeringAndEveryFurtherCheck) {
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch steering" : "tilt steering");
        // Written before the arena is built, so that the player's top starts with the chosen
        // steering.
        store.setInt(game::keys::kTouchControl, touch ? 1 : 0);
        fresh();
        auto& o = single(1);
        begin();
        game::spin& player = *tops[0];
        const char* steering = touch ? "touch" : "accel";
        speeds({3, 5000});
        // Just before the first check both the steering and the repeating "wld" check must still
        // be running; otherwise their absence afterwards would prove nothing.
        until(6.9);
        EXPECT_TRUE(player.isInvoking(steering));
        EXPECT_TRUE(o.isInvoking("wld"));
        until(7.05);
        EXPECT_TRUE(shown("Lose"));
        EXPECT_FALSE(player.isInvoking("accel"));
        EXPECT_FALSE(player.isInvoking("touch"));
        EXPECT_FALSE(o.isInvoking("wld"));
        // A later turn of the match changes nothing.
        speeds({5000, 0});
        // The reversed speeds would be a win, and the times 7.7, 8.4, 9.1 and 9.8 s pass without
        // one being declared.
        until(10);
        EXPECT_FALSE(shown("Win"));
    }
}

TEST_F(Outcome, AWonMatchBooksOneMatchOneWinAndFiftyExpALostOneOneMatchAndFour) {
    struct Case {
        const char* what;
        std::vector<int32_t> speeds;
        // An empty optional means the key is deleted rather than set to 0, which lets the
        // first-loss row show that a loss does not create the wins key.
        std::optional<int32_t> matches, wins, exp;  // before; absent keys read 0
        int32_t matchesAfter, winsAfter, expAfter;
        bool winsKeyWritten;
    };
    // A win adds 50 (100 becomes 150) and a loss adds 4 (100 becomes 104). In the last row
    // INT32_MAX - 10 plus 50 would overflow, so the counters are expected to stop at INT32_MAX.
    const Case cases[] = {
        {"first win", {5000, 0}, std::nullopt, std::nullopt, std::nullopt, 1, 1, 50, true},
        {"win", {5000, 0}, 3, 2, 100, 4, 3, 150, true},
        {"loss", {0, 5000}, 3, 2, 100, 4, 2, 104, true},
        {"first loss", {0, 5000}, std::nullopt, std::nullopt, std::nullopt, 1, 0, 4, false},
        {"win at the top of the counters", {5000, 0}, INT32_MAX, INT32_MAX, INT32_MAX - 10, INT32_MAX, INT32_MAX,
         INT32_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives the scene change, so the previous row's totals have to be removed
        // first.
        store.deleteKey(game::keys::kMatchesPlayed);
        store.deleteKey(game::keys::kWins);
        store.deleteKey(game::keys::kExp);
        if (c.matches) store.setInt(game::keys::kMatchesPlayed, *c.matches);
        if (c.wins) store.setInt(game::keys::kWins, *c.wins);
        if (c.exp) store.setInt(game::keys::kExp, *c.exp);
        fresh();
        single(1);
        begin();
        // Set by hand, so that finding it false later shows the end of the match cleared it.
        game::StateManager::playing = true;
        clearEvents();
        speeds(c.speeds);
        until(7.05);
        EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), c.matchesAfter);
        EXPECT_EQ(store.getInt(game::keys::kWins), c.winsAfter);
        EXPECT_EQ(store.hasKey(game::keys::kWins), c.winsKeyWritten);
        EXPECT_EQ(store.getInt(game::keys::kExp), c.expAfter);
        EXPECT_FALSE(game::StateManager::playing);
        // The quick checks after the booking.
        EXPECT_EQ(unlocked(game::GPGSIds::achievement_1st_match), 1);
        // The unlock depends on the total of wins, not on this match: the "loss" row still expects
        // it because two wins were stored before.
        EXPECT_EQ(unlocked(game::GPGSIds::achievement_1st_win), c.winsAfter > 0 ? 1 : 0);
        // Shown once, booked once.
        until(20);
        EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), c.matchesAfter);
    }
}

// The attitude at the start has to be face down. At a later check Unknown is tolerated, but
// another known attitude spoils the achievement, even if the device is turned back before the win.
TEST_F(Outcome, AWinWithTheDeviceFaceDownAtEveryLookIsInverseCoordination) {
    using O = engine::DeviceOrientation;
    struct Case {
        const char* what;
        O atStart;
        std::vector<O> atChecks;  // the attitude seen by the checks at 7 s, 7.7 s, ...; the last decides
        std::vector<int32_t> decision;
        bool reported;
    };
    const Case cases[] = {
        {"face down throughout", O::FaceDown, {O::FaceDown, O::FaceDown, O::FaceDown}, {5000, 0}, true},
        {"face down, then unknown", O::FaceDown, {O::Unknown, O::FaceDown, O::Unknown}, {5000, 0}, true},
        {"one look face up", O::FaceDown, {O::FaceDown, O::FaceUp, O::FaceDown}, {5000, 0}, false},
        {"one look in portrait", O::FaceDown, {O::Portrait, O::FaceDown, O::FaceDown}, {5000, 0}, false},
        {"face up at start", O::FaceUp, {O::FaceDown, O::FaceDown, O::FaceDown}, {5000, 0}, false},
        {"unknown at start", O::Unknown, {O::FaceDown, O::FaceDown, O::FaceDown}, {5000, 0}, false},
        {"face down throughout, lost", O::FaceDown, {O::FaceDown, O::FaceDown, O::FaceDown}, {0, 5000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the arena exists, because the attitude at the start of the match counts as
        // well.
        input->scripted().setOrientation(c.atStart);
        fresh();
        auto& o = single(1);
        begin();
        clearEvents();
        // Equal speeds keep the match open, so the earlier checks take place without ending it.
        speeds({5000, 5000});
        for (size_t i = 0; i < c.atChecks.size(); ++i) {
            input->scripted().setOrientation(c.atChecks[i]);
            // For i = 2 this stops at 8.2 s, after the look at 7.7; the deciding speeds go in, and
            // the advance to 8.45 takes in the look at 8.4.
            until(6.8 + 0.7 * double(i));
            if (i + 1 == c.atChecks.size()) speeds(c.decision);
            until(7.05 + 0.7 * double(i));
        }
        // Without a decision the rows that expect no achievement would pass for the wrong reason.
        ASSERT_TRUE(o.decided());
        EXPECT_EQ(unlocked(game::GPGSIds::achievement_inverse_coordination), c.reported ? 1 : 0);
    }
}

TEST_F(Outcome, TheMenuBackgroundLeavesWhenAMatchStarts) {
    build("aback 1(Clone)", [](engine::GameObject&) {});
    single(1);
    begin();
    world.frame(1.0 / 60);
    // The search covers inactive objects, so null means the background is gone and not merely
    // hidden.
    EXPECT_EQ(world.findIncludingInactive("aback 1(Clone)"), nullptr);
}

// ---------------------------------------------------------------- series rounds

class Series : public Outcome {
protected:
    // The arena of a series round; the controller is made once, on the first load, as the
    // arena's creator does it.
    template <class Controller, class Round>
    void arenaScene(const char* controller, int opponents) {
        world.addScene("stadiumselectload", [](engine::World&) {});
        world.addScene("career", [](engine::World&) {});
        world.addScene("arena", [this, controller, opponents](engine::World& w) {
            // The scene function runs again on each reload. Looking for the controller first keeps
            // the surviving one and its score instead of adding a second.
            if (!w.find(controller)) w.create(controller).add<Controller>();
            // A plain round against one opponent is built with twoplayer set; against three it is
            // not.
            if constexpr (std::is_same_v<Round, game::winlosedraw>) {
                single(opponents, opponents == 1);
            } else {
                (void)opponents;  // the tournament rounds always have one
                arena<Round>(1, [](Round&, std::vector<game::spin*>&) {});
            }
        });
        world.loadSceneNow("arena");
    }
    template <class Controller>
    Controller* controller(const char* name) {
        // Gives null when the object or its component is missing. Tests look it up again after a
        // reload to confirm that it survived.
        engine::GameObject* o = world.find(name);
        return o ? o->getComponent<Controller>() : nullptr;
    }
    // Plays the round now loaded: the player's top outspins the opponent or the other way round.
    void round(bool won) {
        // Sets two speeds only, so it suits arenas with one opponent. Times count from the latest
        // scene load, which is why 7.05 works for each replayed round.
        begin();
        speeds(won ? std::vector<int32_t>{5000, 0} : std::vector<int32_t>{0, 5000});
        until(7.05);
    }
};

TEST_F(Series, APlainSeriesRoundScoresItsPointAndTheArenaIsReloadedFourAndAHalfSecondsLater) {
    arenaScene<game::threeroundsystem, game::winlosedraw>("3round(Clone)", 1);
    clearEvents();
    round(true);
    auto* series = controller<game::threeroundsystem>("3round(Clone)");
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->playerpoints, 1);
    EXPECT_EQ(series->aipoints, 0);
    // The round was decided at about 7.0 s and the clock stands at 7.05, so this reaches 11.45,
    // just short of the reload at 11.5; the next 0.2 s crosses it.
    world.advance(4.4);
    EXPECT_TRUE(scenesLoaded().empty());
    world.advance(0.2);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"arena"});

    // The controller survived the reload with its score; the second round is lost (1 - 1), the
    // third won: 2 - 1 ends the series 1.5 s later at the stadium selection.
    series = controller<game::threeroundsystem>("3round(Clone)");
    ASSERT_NE(series, nullptr);
    round(false);
    EXPECT_EQ(series->aipoints, 1);
    world.advance(4.6);
    series = controller<game::threeroundsystem>("3round(Clone)");
    ASSERT_NE(series, nullptr);
    round(true);
    clearEvents();
    world.advance(1.4);
    EXPECT_TRUE(scenesLoaded().empty());
    world.advance(0.2);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"stadiumselectload"});
    EXPECT_EQ(world.findIncludingInactive("3round(Clone)"), nullptr);
}

TEST_F(Series, AMatchAgainstThreeOpponentsIsASingleRoundEvenWithASeriesController) {
    arenaScene<game::threeroundsystem, game::winlosedraw>("3round(Clone)", 3);
    begin();
    speeds({5000, 0, 0, 0});
    until(7.05);
    auto* series = controller<game::threeroundsystem>("3round(Clone)");
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(shown("Win"));
    EXPECT_EQ(series->playerpoints, 0);
    clearEvents();
    // Six seconds is well past the 4.5 s after which a series round would have reloaded the arena.
    world.advance(6);
    EXPECT_TRUE(scenesLoaded().empty());
}

TEST_F(Series, ALocalTournamentDuelWonTwoNilReportsToTheBracketAndReturnsToTheCareerPage) {
    auto& bracket = *build("tournament controller(Clone)", [](engine::GameObject& o) {
                        o.add<game::localtournament>().roundplaying = true;
                    }).getComponent<game::localtournament>();
    // The bracket must be marked before arenaScene() loads the arena, or that load would remove it
    // with the old scene.
    world.dontDestroyOnLoad(bracket.gameObject());
    arenaScene<game::threeroundsystemc, game::winlosedrawoneround>("3roundc(Clone)", 1);
    clearEvents();
    round(true);
    auto* series = controller<game::threeroundsystemc>("3roundc(Clone)");
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->playerpoints, 1);
    // The bracket hears of each round's result at once, but played and roundplaying change only
    // when the duel is over.
    EXPECT_TRUE(bracket.won);
    // A tournament round is replayed 3 s after its end.
    world.advance(2.9);
    EXPECT_TRUE(scenesLoaded().empty());
    world.advance(0.2);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"arena"});

    clearEvents();
    round(true);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Duel won: 2 - 0"});
    EXPECT_TRUE(bracket.won);
    EXPECT_EQ(bracket.played, 1);
    EXPECT_FALSE(bracket.roundplaying);
    world.frame(1.0 / 60);
    EXPECT_EQ(world.findIncludingInactive("3roundc(Clone)"), nullptr);
    // About 3.37 s after the 7.05 mark, or 10.37 s on the scene clock; the load comes near 10.5 s
    // and is caught by the further 0.3 s.
    world.advance(3.3);
    EXPECT_TRUE(scenesLoaded().empty());
    world.advance(0.3);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"career"});
}

TEST_F(Series, ARegionalDuelLostOneTwoReportsTheLossAndLeavesTheRound) {
    auto& set = *build("tournament controller2(Clone)", [](engine::GameObject& o) {
                    o.add<game::regionaltournament>().roundplaying = true;
                }).getComponent<game::regionaltournament>();
    world.dontDestroyOnLoad(set.gameObject());
    arenaScene<game::threeroundsystemcr, game::winlosedrawoneroundr>("3roundcr(Clone)", 1);
    // One win and one loss make it 1 - 1. The set's won flag follows the latest round, and 3.1 s
    // is enough for the replay to load.
    for (bool won : {true, false}) {
        round(won);
        EXPECT_EQ(set.won, won);
        world.advance(3.1);
    }
    clearEvents();
    round(false);
    EXPECT_EQ(toasts(), std::vector<std::string>{"Duel lost: 1 - 2"});
    EXPECT_FALSE(set.won);
    EXPECT_FALSE(set.roundplaying);
    world.advance(3.6);
    EXPECT_EQ(scenesLoaded(), std::vector<std::string>{"career"});
    EXPECT_EQ(world.findIncludingInactive("3roundcr(Clone)"), nullptr);
}

TEST_F(Series, ATournamentRoundWithoutItsControllersStillEndsTheMatch) {
    world.addScene("career", [](engine::World&) {});
    // Built directly instead of through arenaScene(), so neither a duel controller nor a bracket
    // exists for the round to report to.
    auto& o = arena<game::winlosedrawoneround>(1, [](game::winlosedrawoneround&, std::vector<game::spin*>&) {});
    round(false);
    EXPECT_TRUE(o.decided());
    EXPECT_TRUE(shown("Lose"));
    // No controller is there to end the duel, so the exit is requested by hand; the career page
    // then follows within 3.6 s.
    o.quit();
    world.advance(3.6);
    EXPECT_EQ(world.activeScene(), "career");
}

}  // namespace
