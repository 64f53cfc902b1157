// The series controllers in a real arena, headless: one controller per series, the timings of a
// round's end, the tournament duels' toasts, and the pause windows' ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/interface.h"
#include "game/modes/series/arena_setup.h"
#include "game/modes/series/restart.h"
#include "game/modes/series/three_round.h"
#include "game/state/state_manager.h"
#include "game/ui/windows/pause.h"
#include "tests/game/attacks/arena_fixture.h"

namespace game {
namespace {

// Plays the series controllers, pause windows and result window in a headless world. The fixture
// adds an interface module, fills in missing scenes with bare ones, and gives the tests ways to
// find objects by name, press keys or buttons and read toasts. The tests set points or time scales
// directly instead of playing rounds, advance the world to just before and just after a deadline,
// and then look at the active scene, the event log and the surviving controllers. The event log
// keeps growing within a test, so checks on new events compare with a count taken earlier.
class SeriesArena : public testing::ArenaWorld {
protected:
    std::shared_ptr<engine::Interface> ui = std::make_shared<engine::Interface>();

    SeriesArena() {
        world.addModule(ui);
        // The screens a series leads to, as plain stand-ins where this build has none yet.
        for (const char* s : {"stadiumselectload", "mainmenu2", "stadiumselect", "workshop"})
            if (!world.hasScene(s)) world.addScene(s, [](engine::World& w) { w.create("Main Camera"); });
        // The real main menu answers Escape and the menu key itself; the pauses here need a quiet one.
        world.addScene("mainmenu2", [](engine::World& w) { w.create("Main Camera"); });
    }

    // Destroyed objects can still be listed, so they are skipped; otherwise a controller that has
    // just ended would count as alive.
    std::vector<engine::GameObject*> named(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto* o : world.allObjects())
            if (o->name == name && !o->destroyed()) out.push_back(o);
        return out;
    }
    // Gives null both when no object has the name and when the object lacks the component, so
    // callers that expect a controller check the pointer first.
    template <class T>
    T* controller(const char* name) {
        engine::GameObject* o = world.find(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Arena1 with its series controller made by the arena's creator.
    threeroundsystem& arenaSeries() {
        world.loadSceneNow("arena1");
        world.advance(0.1);
        auto* s = controller<threeroundsystem>("3round(Clone)");
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Oldest first, so back() is the latest message the player was shown.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (auto& e : world.events().events())
            if (e.kind == "toast") out.push_back(e.fields.find("text")->asString());
        return out;
    }
    // Runs three frames after the press, so that the key has been handled before the caller reads
    // the time scale.
    void key(engine::Key k) {
        input->scripted().pressKey(k);
        for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
    }
    // Two frames follow the press, so that what the button asked for, such as a scene change, has
    // happened before the caller looks.
    void press(const std::string& label) {
        ui->pressButton(label);
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
    }
};

TEST_F(SeriesArena, OneControllerLivesThroughTheReloadsAndAMenuSceneEndsIt) {
    threeroundsystem& s = arenaSeries();
    // One point marks this controller: a fresh one starts at 0, so finding 1 after the reload
    // shows that it is the same series.
    s.aipoints = 1;
    world.loadSceneNow("arena1");
    world.advance(0.5);
    EXPECT_EQ(named("3round(Clone)").size(), 1u);
    EXPECT_TRUE(named("threeinst").empty());  // the reloaded arena's creator found it and went
    EXPECT_EQ(controller<threeroundsystem>("3round(Clone)")->aipoints, 1);

    for (const char* menu : {"mainmenu2", "stadiumselect"}) {
        world.loadSceneNow("arena1");
        world.advance(0.1);
        // Again a mark: the next arenaSeries() must read 0, which it would not if this controller
        // had outlived the menu.
        controller<threeroundsystem>("3round(Clone)")->playerpoints = 1;
        world.loadSceneNow(menu);
        world.advance(0.1);
        EXPECT_TRUE(named("3round(Clone)").empty()) << menu;
        // The next series starts from nothing.
        EXPECT_EQ(arenaSeries().playerpoints, 0) << menu;
    }
}

// Two points for either side decide the series and lead away after 1.5 s; any other score reloads
// the arena after 4.5 s. The number in the round toast is the points played so far plus one: 1 - 0
// gives round 2, 1 - 1 gives round 3.
TEST_F(SeriesArena, ARoundEndEitherDecidesTheSeriesOrReloadsTheArenaFourAndAHalfSecondsLater) {
    struct Case {
        int player, ai;
        const char* next;  // the scene loaded after the round
        double after;      // seconds after the round's end
        const char* toast;  // what the player reads as the next scene comes
    } cases[] = {
        {2, 0, "stadiumselectload", 1.5, "Series won: 2 - 0"}, {0, 2, "stadiumselectload", 1.5, "Series lost: 0 - 2"},
        {2, 1, "stadiumselectload", 1.5, "Series won: 2 - 1"}, {1, 0, "arena1", 4.5, "Round 2/3"},
        {0, 1, "arena1", 4.5, "Round 2/3"},                    {1, 1, "arena1", 4.5, "Round 3/3"},
    };
    for (const Case& c : cases) {
        threeroundsystem& s = arenaSeries();
        world.advance(1.2);  // the controller has found the arena's restarter
        s.playerpoints = c.player;
        s.aipoints = c.ai;
        s.startRoutine(s.finished());
        // The two advances bracket the deadline by 0.1 s each side: for 4.5 s the arena must still
        // be there at 4.4 s and the next scene must have come by 4.6 s.
        world.advance(c.after - 0.1);
        EXPECT_EQ(world.activeScene(), "arena1") << c.player << "-" << c.ai << " too early";
        int loadsBefore = 0;
        // Scene events are counted because a reload goes from arena1 to arena1, which the active
        // scene's name alone cannot show. Each match adds 1, since the comparison is a bool.
        for (auto& e : world.events().events()) loadsBefore += e.kind == "scene";
        world.advance(0.2);
        int loadsAfter = 0;
        for (auto& e : world.events().events()) loadsAfter += e.kind == "scene";
        EXPECT_EQ(loadsAfter, loadsBefore + 1) << c.player << "-" << c.ai;
        EXPECT_EQ(world.activeScene(), c.next) << c.player << "-" << c.ai;
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), c.toast) << c.player << "-" << c.ai;
        const bool decided = std::string(c.next) != "arena1";
        // A decided series takes its controller with it, while an undecided one must keep it to
        // carry the score into the next round.
        EXPECT_EQ(named("3round(Clone)").empty(), decided) << c.player << "-" << c.ai;
        // Going through the menu ends a controller that is still alive, so the next case does not
        // inherit its score.
        world.loadSceneNow("mainmenu2");
        world.advance(0.1);
    }
}

TEST_F(SeriesArena, TournamentDuelsAnnounceEachRoundAndTheirResult) {
    EXPECT_EQ(roundToast(1), "Round 1/3");
    EXPECT_EQ(duelToast(true, 2, 0), "Duel won: 2 - 0");
    EXPECT_EQ(duelToast(false, 1, 2), "Duel lost: 1 - 2");

    world.loadSceneNow("arena1");
    world.advance(0.1);
    // This arena's own series would announce its rounds too: the duel plays here alone.
    if (auto* own = controller<threeroundsystem>("3round(Clone)")) own->removeController();
    world.instantiate("3roundc");
    world.advance(0.1);
    auto* duel = controller<threeroundsystemc>("3roundc(Clone)");
    ASSERT_NE(duel, nullptr);
    duel->playerpoints = 1;
    duel->aipoints = 1;
    duel->finished();  // no duel restarter in this arena: it reloads the same way, 3 s later
    // Stops 0.1 s short of the 3 s reload, so the latest toast must still be the one from the
    // duel's start.
    world.advance(2.9);
    EXPECT_EQ(toasts().back(), "Round 1/3");
    // Remembers where the new toasts begin, so that the search below cannot match an older one.
    // The score of 1 - 1 makes the next round the third.
    const size_t before = toasts().size();
    world.advance(0.2);
    // The reload announces the decider (the reloaded arena's own new series announces its first).
    const std::vector<std::string> after = toasts();
    EXPECT_NE(std::find(after.begin() + long(before), after.end(), "Round 3/3"), after.end());
    if (auto* own = controller<threeroundsystem>("3round(Clone)")) own->removeController();
    // Looked up again after the reload instead of trusting the old pointer; it also proves that
    // the duel's controller came through.
    duel = controller<threeroundsystemc>("3roundc(Clone)");
    ASSERT_NE(duel, nullptr);
    duel->aipoints = 2;
    duel->finished();
    // A decided duel needs no wait: within 0.1 s the result is announced and the controller is
    // gone.
    world.advance(0.1);
    EXPECT_EQ(toasts().back(), "Duel lost: 1 - 2");
    EXPECT_TRUE(named("3roundc(Clone)").empty());
}

// The kind sets how slow the pause is, 0.01 for a selection and 0.02 for both tournaments, and
// basescene sets where Exit leads: the main menu when true, the stadium selection when false.
TEST_F(SeriesArena, PausesSlowTimeByTheirKindAndExitLeavesAtFullPace) {
    struct Case {
        SeriesKind kind;
        bool basescene;
        float scale, step;
        const char* exit;
    } cases[] = {
        {SeriesKind::Selection, false, 0.01f, 0.00132f, "stadiumselectload"},
        {SeriesKind::Selection, true, 0.01f, 0.00132f, "mainmenu2"},
        {SeriesKind::LocalTournament, false, 0.02f, 0.00165f, "stadiumselectload"},
        {SeriesKind::RegionalTournament, true, 0.02f, 0.00165f, "mainmenu2"},
    };
    for (const Case& c : cases) {
        world.loadSceneNow("mainmenu2");
        world.build([&] {
            engine::GameObject& cam = world.create("Pause camera");
            roundPause(world, cam, c.kind, c.basescene, false);
        });
        world.advance(0.3);
        // The key pauses, the same key again resumes (tournaments too: a keyboard has no
        // other way back), and the menu key pauses again.
        key(engine::Key::Escape);
        EXPECT_FLOAT_EQ(world.time().timeScale, c.scale);
        key(engine::Key::Escape);
        EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
        // The physics step is checked along with the scale, since a pause changes both and a
        // resume has to put both back.
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.033f);
        key(engine::Key::Menu);
        EXPECT_FLOAT_EQ(world.time().timeScale, c.scale);
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, c.step);
        std::vector<std::string> shown = ui->buttonLabels();
        const bool restartShown = std::find(shown.begin(), shown.end(), "Restart") != shown.end();
        EXPECT_EQ(restartShown, c.kind == SeriesKind::Selection);  // tournaments have no restart
        // Exit is pressed while time is still slowed, so the checks that follow show that leaving
        // restores the pace by itself, without a resume first.
        press("Exit");
        EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.033f);
        EXPECT_EQ(world.activeScene(), c.exit);
    }
}

TEST_F(SeriesArena, RestartOrQuitOpensTheRestartButtonAndThePauseWindowTogether) {
    world.loadSceneNow("mainmenu2");
    restartbutton* button = nullptr;
    back* window = nullptr;
    world.build([&] {
        engine::GameObject& o = world.create("Pause set");
        button = &o.add<restartbutton>();
        window = &o.add<back>();
        // Both components start disabled, so that finding them enabled later can only be the
        // opener's doing.
        button->setEnabled(false);
        window->setEnabled(false);
        auto& both = world.create("Opener").add<restartorquit>();
        both.restart = button;
        both.back = window;
    });
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    EXPECT_TRUE(button->enabled());
    EXPECT_TRUE(window->enabled());
    std::vector<std::string> shown = ui->buttonLabels();
    for (const char* label : {"Restart", "Exit", "Resume"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), label), shown.end()) << label;
}

TEST_F(SeriesArena, TheResultWindowLeadsToTheSelectionTheSameStadiumAndTheWorkshopAtFullPace) {
    struct Case {
        const char* button;
        const char* scene;
    } cases[] = {{"Menu", "stadiumselectload"}, {"Play Again", "arena4"}, {"Workshop", "workshop"}};
    for (const Case& c : cases) {
        world.loadSceneNow("arena4");
        world.advance(0.1);
        // The window is switched on by hand, and looked up among inactive objects too, since it is
        // hidden while the round goes on.
        world.findIncludingInactive("Lose")->setActive(true);  // the round is over
        world.time().timeScale = 0.2f;  // as an arcade run's end leaves it
        world.time().fixedDeltaTime = 0.0066f;
        world.frame(1.0 / 60);
        // Only events after this point count, as loading arena4 for the setup has already logged a
        // scene of its own.
        const size_t before = world.events().events().size();
        press(c.button);
        EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f) << c.button;
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.033f) << c.button;
        bool loaded = false;
        // Searches the log instead of asking for the active scene, because Play Again loads arena4
        // from arena4 and the name would match even if nothing had happened.
        for (size_t i = before; i < world.events().events().size(); ++i) {
            const auto& e = world.events().events()[i];
            loaded = loaded || (e.kind == "scene" && e.fields.find("name")->asString() == c.scene);
        }
        EXPECT_TRUE(loaded) << c.button;
    }
}

TEST_F(SeriesArena, EveryArenaFillsTheSpecialEnergyAndArmsTheChipsAttack) {
    for (const char* arena : {"arena1", "arena4", "arena8"}) {
        for (int chip : {2, 4, 7, 10}) {
            SCOPED_TRACE(std::string(arena) + " chip " + std::to_string(chip));
            // The energy is static state that outlives a scene, so without the reset a bar filled
            // for the previous chip could satisfy the check below.
            StateManager::reset();
            load(chip, arena);
            world.frame(1.0 / 60);
            ASSERT_NE(world.find("SpecialEnergy"), nullptr);
            world.advance(1);
            EXPECT_GT(StateManager::specialEnergy, 0.9f);
            fillBar();
            // The attack's number follows the chip's: chip 7 must bring up "Attack7(Clone)".
            EXPECT_NE(world.find("Attack" + std::to_string(chip) + "(Clone)"), nullptr);
        }
        // Passing through the menu ends the arena's series, so the next arena starts with a new
        // one.
        world.loadSceneNow("mainmenu2");
        world.advance(0.1);
    }
}

}  // namespace
}  // namespace game
