// The booking of a finished arcade run, the guard it books through, and the best-score display of
// the stadium selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/json.h"
#include "engine/render/screen.h"
#include "game/battle/score.h"
#include "game/battle/score_guard.h"
#include "game/modes/gpgs_ids.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using game::ScoreGuard;
using game::StateManager;

// Plays a booking from end to end: run() counts the points, results() switches on the screen that
// books them, and the tests then read the store, the event log and the two texts.
class Booking : public game::testing::ArcadeWorld {
protected:
    // A run counted up to `points` by the counter's own rules (it starts at 0.2).
    game::score& run(int32_t points) {
        game::score& s = counter(false);
        world.frame(1.0 / 60);
        // The points are added to the starting 0.2, so 1200 becomes 1200.2; the fraction must not
        // appear in what is booked or shown.
        s.UpdateScore(points);
        return s;
    }

    // The result screen, switched on as the run's end does it.
    game::finalscore& results() {
        game::finalscore* f = nullptr;
        auto& o = build("Results", [&](engine::GameObject& r) {
            // The object stays inactive while its fields are filled, so the booking cannot run
            // before the texts, the store key and the board are set. Switching it on below is what
            // starts it.
            r.setActive(false);
            resultText = &r.add<engine::ScreenText>();
            f = &r.add<game::finalscore>();
            f->text = resultText;
            f->scoresave = "SCircle1";
            f->leaderBoard = game::GPGSIds::leaderboard_hexacomb;
            build("Exp label", [&](engine::GameObject& e) {
                e.transform().setParent(&r.transform());
                expText = &e.add<engine::ScreenText>();
            });
            f->text2 = expText;
        });
        o.setActive(true);
        world.frame(1.0 / 60);  // books
        world.frame(1.0 / 60);  // the service answers
        return *f;
    }

    std::vector<double> submitted() {
        std::vector<double> values;
        for (const auto& e : eventsOf("score")) values.push_back(e.fields.find("value")->asNumber());
        return values;
    }

    engine::ScreenText* resultText = nullptr;
    engine::ScreenText* expText = nullptr;
};

TEST_F(Booking, PaysATenthAndUnlocksByThePointsOfTheRun) {
    // The submitted score is capped at 100 000 and the experience is a tenth of it, rounded down:
    // 100523 gives 100000 and 10000, 3999 gives 399. The rows on each side of the limits show that
    // one achievement needs more than 9000 points and the other 4000 or more.
    struct Case {
        int32_t points;
        int32_t submitted, exp;
        bool over9000, gettingBetter;
    } cases[] = {
        {100523, 100000, 10000, true, true},
        {9001, 9001, 900, true, true},
        {9000, 9000, 900, false, true},
        {4000, 4000, 400, false, true},
        {3999, 3999, 399, false, false},
        {0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points");
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        // The store outlives the destroyed objects, so its keys are put back for each case.
        // Without the delete, the 100000 of the first row would stay the best score for the rows
        // after it.
        store.setInt(game::keys::kExp, 100);
        store.setInt(game::keys::kMatchesPlayed, 7);
        store.setInt(game::keys::kWins, 3);
        store.deleteKey("SCircle1");
        signIn();
        // Cleared after signing in, so that the event and log checks below see this run alone.
        clearEvents();
        run(c.points);
        game::finalscore& f = results();

        EXPECT_EQ(f.score, c.submitted);
        // Comparing the whole list also proves that the score was sent once and not repeated in
        // the second frame.
        EXPECT_EQ(submitted(), std::vector<double>{double(c.submitted)});
        EXPECT_EQ(eventsOf("score").at(0).fields.find("board")->asString(), "leaderboard_hexacomb");
        EXPECT_EQ(store.getInt(game::keys::kExp), 100 + c.exp);
        // A finished arcade run counts both as a match played and as a win, so each goes up by
        // one.
        EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), 8);
        EXPECT_EQ(store.getInt(game::keys::kWins), 4);
        EXPECT_EQ(store.getInt("SCircle1"), c.submitted);
        // The screen shows the points without the cap: 100523 here, though 100000 is submitted and
        // stored as the best.
        EXPECT_EQ(resultText->text, "High Score: " + std::to_string(c.points));
        EXPECT_EQ(expText->text, "Exp: " + std::to_string(c.exp) + " Total: " + std::to_string(100 + c.exp));
        auto ids = unlocks();
        auto has = [&](const char* id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        EXPECT_EQ(has(game::GPGSIds::achievement_its_over_9000), c.over9000);
        EXPECT_EQ(has(game::GPGSIds::achievement_getting_better), c.gettingBetter);
        EXPECT_EQ(logLines(), std::vector<std::string>{"score submission successful"});
        EXPECT_EQ(store.pendingChanges(), 0u) << "the store is saved";
    }
}

TEST_F(Booking, ShowsTheExperienceAndTheNewTotal) {
    store.setInt(game::keys::kExp, 3887);
    // A tenth of 5230 is 523, and 3887 + 523 = 4410.
    run(5230);
    results();
    EXPECT_EQ(resultText->text, "High Score: 5230");
    EXPECT_EQ(expText->text, "Exp: 523 Total: 4410");
}

TEST_F(Booking, KeepsTheBetterBestScore) {
    struct Case {
        int32_t stored, points, kept;
    } cases[] = {{5000, 4999, 5000}, {5000, 5001, 5001}, {5000, 5000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " then " << c.points);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        // The rows lie one point below the stored best, one point above it and level with it; just
        // the higher score replaces it.
        store.setInt("SCircle1", c.stored);
        run(c.points);
        results();
        EXPECT_EQ(store.getInt("SCircle1"), c.kept);
    }
}

TEST_F(Booking, AFailedSubmissionStillBooksAndLogsTheFailure) {
    // Nobody signed in: the service refuses the score.
    store.setInt(game::keys::kExp, 10);
    // 2500 points pay 250, so the experience goes from 10 to 260; the local booking does not
    // depend on the answer of the service.
    run(2500);
    results();
    auto lines = logLines();
    // Lines are counted instead of comparing the whole log, so other messages do not disturb the
    // test.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "score submission failed"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "score submission successful"), 0);
    EXPECT_EQ(store.getInt(game::keys::kExp), 260);
    EXPECT_EQ(store.getInt("SCircle1"), 2500);
}

TEST_F(Booking, ATamperedScoreIsRefusedAndNothingIsBooked) {
    // The cases change the places that hold the score, singly or together: the shared value, its
    // copy and the counter's own value. The lambdas capture nothing, so they convert to the plain
    // function pointer.
    struct Case {
        const char* how;
        void (*tamper)(game::score&);
    } cases[] = {
        {"shared score overwritten", [](game::score&) { StateManager::score = 99999.2f; }},
        {"shared score and its copy overwritten alike",
         [](game::score&) { StateManager::score = StateManager::scr2 = 99999.2f; }},
        {"copy overwritten", [](game::score&) { StateManager::scr2 = 1.0f; }},
        {"counter's own value overwritten, then a point counted",
         [](game::score& s) {
             // Counting on from a changed value must not make it valid, so one more point is added
             // before the booking.
             s.score_ = 99999.2f;
             s.UpdateScore(1);
         }},
        {"counter's own value overwritten after the run ended",
         [](game::score& s) {
             // The run is closed first. Then the counter and the shared score are made to agree on
             // the new number, which still must not be booked.
             s.finished();
             s.score_ = 99999.2f;
             StateManager::score = s.score_;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        store.setInt(game::keys::kExp, 100);
        store.setInt(game::keys::kMatchesPlayed, 7);
        store.deleteKey("SCircle1");
        // Signing in rules out the service as the reason for the empty result; the refusal has to
        // come before anything is submitted.
        signIn();
        clearEvents();
        game::score& s = run(1200);
        c.tamper(s);
        results();
        EXPECT_TRUE(submitted().empty());
        EXPECT_EQ(store.getInt(game::keys::kExp), 100);
        EXPECT_EQ(store.getInt(game::keys::kMatchesPlayed), 7);
        // hasKey() is asked because even a stored 0 would mean that something had been booked.
        EXPECT_FALSE(store.hasKey("SCircle1"));
        EXPECT_TRUE(unlocks().empty());
        EXPECT_EQ(logLines(), std::vector<std::string>{ScoreGuard::kRefusedLine});
    }
}

TEST_F(Booking, WithoutARunThereIsNothingToBook) {
    StateManager::score = 5000;
    StateManager::scr2 = 5000;
    ScoreGuard::begin(0.2f);  // an earlier run in this process
    // begin() has put the shared score back to 0.2, so 5000 is written again. That leaves a large
    // score with no counter in the world and a guard that began at 0.2.
    StateManager::score = 5000;
    results();
    EXPECT_TRUE(submitted().empty());
    EXPECT_EQ(logLines(), std::vector<std::string>{ScoreGuard::kRefusedLine});
}

// The copy has to differ from the score, so writing one number into both, as a case of the test
// above does, cannot pass for a real score.
TEST(ScoreGuardForm, TheCopyNeverHoldsTheShownNumber) {
    for (float v : {0.2f, 1.2f, 4000.2f, 100523.2f}) {
        ScoreGuard::begin(v);
        EXPECT_EQ(StateManager::score, v);
        EXPECT_NE(StateManager::scr2, v);
        ASSERT_TRUE(ScoreGuard::verified().has_value());
        // The comparison is exact: the guard must hand back the very float it was given, with no
        // rounding from the form in which the copy is kept.
        EXPECT_EQ(*ScoreGuard::verified(), v);
        // advance() takes the old value and the new one, and the checks after it show that a
        // regular step keeps the guard content.
        ScoreGuard::advance(v, v + 370);
        ASSERT_TRUE(ScoreGuard::verified().has_value());
        EXPECT_EQ(*ScoreGuard::verified(), v + 370);
        EXPECT_FALSE(ScoreGuard::tampered());
    }
}

class BestScoreDisplay : public game::testing::ArcadeWorld {
protected:
    // The selection is built first because the display is given a pointer to it and writes the
    // chosen scene into its arenatoload.
    game::highscore& display() {
        game::highscore* h = nullptr;
        build("Stadium selection", [&](engine::GameObject& o) { selection = &o.add<game::StadiumChoice>(); });
        build("Hexacomb info", [&](engine::GameObject& o) {
            text = &o.add<engine::ScreenText>();
            h = &o.add<game::highscore>();
            h->text = text;
            h->scoresave = "SCircle3";
            h->load = selection;
            h->arcadescene = "ArcadeCircle3load";
            h->regularscene = "arena3load";
        });
        return *h;
    }
    game::StadiumChoice* selection = nullptr;
    engine::ScreenText* text = nullptr;
};

TEST_F(BestScoreDisplay, FollowsTheArcadeToggleEveryFrame) {
    store.setInt("SCircle3", 5230);
    store.setInt(game::keys::kArcade, 1);
    display();
    world.frame(1.0 / 60);
    EXPECT_EQ(text->text, "Hi-Score: 5230");
    EXPECT_EQ(selection->arenatoload, "ArcadeCircle3load");

    // Nothing tells the display about the change. It has to read the toggle from the store again,
    // and one frame must be enough for that.
    store.setInt(game::keys::kArcade, 0);
    world.frame(1.0 / 60);
    EXPECT_EQ(selection->arenatoload, "arena3load");

    store.setInt(game::keys::kArcade, 1);
    // The best score changes along with the toggle, so the text must also come from the store anew
    // and not from the value first shown.
    store.setInt("SCircle3", 6000);
    world.frame(1.0 / 60);
    EXPECT_EQ(text->text, "Hi-Score: 6000");
    EXPECT_EQ(selection->arenatoload, "ArcadeCircle3load");
}

}  // namespace
