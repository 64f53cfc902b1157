/*
 * Runs a best-of-three series on an object that outlives the arena it reloads. The scores must be
 * raised before finished is called, because finished decides from them alone whether to reload the
 * arena or end the series and remove the controller. Both tournament controllers pass through one
 * template function; the plain series has its own routine.
 */
#include "game/modes/three_round.h"

#include <string>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/ui/toast.h"
#include "game/battle/outcome.h"
#include "game/modes/tournaments.h"

namespace game {

// ---------------------------------------------------------------- shared

void seriescontroller::start() { world().dontDestroyOnLoad(t ? *t : gameObject()); }

void seriescontroller::onSceneLoaded(const std::string& sceneName) {
    if (sceneName == "mainmenu2" || sceneName == "stadiumselect") removeController();
}

// One update makes the controller and a later one finds it by name and removes the creator; an
// empty name leaves the creator idle.
void threeinst::update() {
    if (roundsys.name.empty()) return;
    if (find(roundsys.name + "(Clone)")) destroy(&gameObject());
    else world().instantiate(roundsys);
}

void seriescontroller::inspect(engine::Inspector& in) const {
    in.field("playerpoints", playerpoints);
    in.field("aipoints", aipoints);
}

engine::Routine seriescontroller::replayRound() {
    co_await engine::waitSeconds(kRestartDelay);
    world().loadScene(world().activeSceneIndex());
}

void seriescontroller::removeController() { destroy(t ? t.get() : &gameObject()); }

// ---------------------------------------------------------------- plain series

engine::Routine threeroundsystem::finished() {
    co_await engine::waitSeconds(kRoundEndDelay);
    if (decided()) {
        world().loadScene("stadiumselectload");
        removeController();
        co_return;
    }
    // The two waits add up: at 1 - 0 the arena reloads 1.5 + 3 = 4.5 seconds after the round.
    co_await replayRound();
}

// ---------------------------------------------------------------- tournament series

namespace {

// The end of a round of a tournament match: at two points the duel's result goes to the
// tournament and the round is left; otherwise the next round is played.
template <class Outcome>
void tournamentRoundEnd(seriescontroller& series, engine::Ref<Outcome>& round) {
    // A reload replaces the arena's objects, so the reference is looked up again for this round;
    // if the object is not found, the old reference stays.
    if (engine::GameObject* o = series.find("winlosedraw")) round = o->getComponent<Outcome>();
    const std::string score = std::to_string(series.playerpoints) + " - " + std::to_string(series.aipoints);
    // At 1 - 2 this is true; at 2 - 1 it is false and the second test below ends the duel as won.
    const bool lost = series.aipoints >= seriescontroller::kRoundsToWin;
    if (lost || series.playerpoints >= seriescontroller::kRoundsToWin) {
        engine::ui::toast((lost ? "Duel lost: " : "Duel won: ") + score, 2.0f);
        if (round) {
            // The result is written first, so that it already stands when quit runs.
            if (round->tc) round->tc->won = !lost;
            round->quit();
        }
        series.removeController();
    } else if (series.playerpoints == 1 || series.aipoints == 1) {
        // Reached at 1 - 0, 0 - 1 and 1 - 1; at 0 - 0 no round has been counted and nothing is
        // scheduled.
        series.startRoutine(series.replayRound());
    }
}

}  // namespace

void threeroundsystemc::finished() {
    tournamentRoundEnd(*this, winlosedraw);
}

void threeroundsystemcr::finished() {
    tournamentRoundEnd(*this, winlosedraw);
}

}  // namespace game
