#include "game/modes/series/three_round.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/ui/toast.h"
#include "game/battle/outcome.h"
#include "game/modes/series/restart.h"
#include "game/modes/tournaments.h"

namespace game {

namespace {
constexpr float kRoundToastSeconds = 1.0f;
constexpr float kDuelToastSeconds = 2.0f;

template <class T>
T* onObject(const engine::Behaviour& b, const char* name) {
    engine::GameObject* o = b.find(name);
    return o ? o->getComponent<T>() : nullptr;
}
}  // namespace

std::string roundToast(int32_t round) { return "Round " + std::to_string(round) + "/3"; }

std::string seriesToast(bool won, int32_t playerpoints, int32_t aipoints) {
    return std::string(won ? "Series won: " : "Series lost: ") + std::to_string(playerpoints) + " - " +
           std::to_string(aipoints);
}

std::string duelToast(bool won, int32_t playerpoints, int32_t aipoints) {
    return std::string(won ? "Duel won: " : "Duel lost: ") + std::to_string(playerpoints) + " - " +
           std::to_string(aipoints);
}

// ---------------------------------------------------------------- shared

void seriescontroller::start() {
    world().dontDestroyOnLoad(t ? *t : gameObject());
    startRoutine(find());
    announceRound();
}

void seriescontroller::onSceneLoaded(const std::string& sceneName) {
    if (std::find(std::begin(kAbandonScenes), std::end(kAbandonScenes), sceneName) != std::end(kAbandonScenes)) {
        removeController();
        return;
    }
    // The arena was reloaded for the next round: its new references come a moment later.
    startRoutine(find());
    if (!decided()) announceRound();  // a decided series is on its way out of the arena
}

void seriescontroller::announceRound() const {
    if (announcesRounds()) engine::ui::toast(roundToast(round()), kRoundToastSeconds);
}

engine::Routine seriescontroller::find() {
    co_await engine::waitSeconds(kFindDelay);
    found();
}

void seriescontroller::inspect(engine::Inspector& in) const {
    in.field("playerpoints", playerpoints);
    in.field("aipoints", aipoints);
    in.field("lastRoundAt", lastRoundAt);
}

void seriescontroller::playNextRound() {
    if (roundrestarter* r = currentRestarter()) {
        startRoutine(r->restart_());
        return;
    }
    // An arena without its restarter still plays the series on.
    engine::World& w = world();
    const int arena = w.activeSceneIndex();
    startRoutine([](engine::World& w, int arena) -> engine::Routine {
        co_await engine::waitSeconds(roundrestarter::kRestartDelay);
        if (w.activeSceneIndex() == arena) w.loadScene(arena);
    }(w, arena));
}

void seriescontroller::removeController() { destroy(t ? t.get() : &gameObject()); }

// ---------------------------------------------------------------- plain series

roundrestarter* threeroundsystem::currentRestarter() const { return onObject<game::restart>(*this, "Main Camera"); }

void threeroundsystem::found() { restartt = onObject<game::restart>(*this, "Main Camera"); }

engine::Routine threeroundsystem::finished() {
    lastRoundAt = world().time().time;
    const int arena = world().activeSceneIndex();
    co_await engine::waitSeconds(kRoundEndDelay);
    // A player who left the arena in the meantime (another scene loaded) has left the series too:
    // nothing is loaded over where they went.
    if (world().activeSceneIndex() != arena) {
        removeController();
        co_return;
    }
    if (decided()) {
        // The selection shows nothing of the series: the player reads its score on the way back.
        engine::ui::toast(seriesToast(playerpoints >= kRoundsToWin, playerpoints, aipoints), kDuelToastSeconds);
        world().loadScene("stadiumselectload");
        removeController();
        co_return;
    }
    playNextRound();
}

// ---------------------------------------------------------------- tournament series

template <class Restarter, class Outcome>
roundrestarter* tournamentseries<Restarter, Outcome>::currentRestarter() const {
    return onObject<Restarter>(*this, "Main Camera");
}

template <class Restarter, class Outcome>
void tournamentseries<Restarter, Outcome>::found() {
    restartt = onObject<Restarter>(*this, "Main Camera");
    winlosedraw = onObject<Outcome>(*this, "winlosedraw");
}

// At two points the duel's result goes to the tournament and the round is left; otherwise the
// next round is played.
template <class Restarter, class Outcome>
void tournamentseries<Restarter, Outcome>::finished() {
    lastRoundAt = this->world().time().time;
    restartt = onObject<Restarter>(*this, "Main Camera");
    winlosedraw = onObject<Outcome>(*this, "winlosedraw");
    const bool lost = aipoints >= kRoundsToWin;
    if (lost || playerpoints >= kRoundsToWin) {
        engine::ui::toast(duelToast(!lost, playerpoints, aipoints), kDuelToastSeconds);
        if (winlosedraw) {
            if (winlosedraw->tc) winlosedraw->tc->won = !lost;
            winlosedraw->quit();
        }
        removeController();
    } else if (playerpoints == 1 || aipoints == 1) {
        playNextRound();
    }
}

template struct tournamentseries<restartc, winlosedrawoneround>;
template struct tournamentseries<restartcr, winlosedrawoneroundr>;

}  // namespace game
