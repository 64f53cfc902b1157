/*
 * Drives an arcade run from countdown to results. One routine holds the player's top asleep and
 * frees the launcher, while another sends in computer tops at changing intervals. ArcadeTop polls
 * the player's top and, once it has fallen or has stopped after being armed, closes the score,
 * halts the stream, shows the results and slows time.
 */
#include "game/modes/arcade.h"

#include "engine/core/inspector.h"
#include "game/battle/ai_arcade.h"
#include "game/battle/score.h"
#include "game/battle/spin.h"
#include "game/state/state_manager.h"

namespace game {

// ---------------------------------------------------------------- aftercdarcade

void aftercdarcade::start() { startRoutine(countdown(isMultiplayerScene())); }

// Looking the top up first adds 0.2 seconds, so that path lasts 5.2 seconds instead of 5.
engine::Routine aftercdarcade::countdown(bool findPlayer) {
    if (findPlayer) {
        co_await engine::waitSeconds(kFindDelay);
        if (engine::GameObject* top = find(kMultiplayerPlayerTop)) bey1 = top->getComponent<engine::Rigidbody>();
    }
    if (bey1) bey1->sleep();
    co_await engine::waitSeconds(kLauncherFree);
    if (launcher) launcher->setKinematic(false);
    co_await engine::waitSeconds(kDone - kLauncherFree);
    // Removes the whole object that carries this behaviour, not just the behaviour.
    destroy(&gameObject());
}

// ---------------------------------------------------------------- ArcadeTop

const engine::Invocables& ArcadeTop::invocables() const {
    // The text must match the one start() passes to invokeRepeating.
    return engine::invocablesOf<ArcadeTop>({{"check", &ArcadeTop::check}});
}

void ArcadeTop::start() {
    rigi = getComponent<engine::Rigidbody>();
    tr = &transform();
    if (!score)
        if (engine::GameObject* counter = find("Score")) score = counter->getComponent<game::score>();
    startRoutine(arm());
    // Polling begins before arm() has finished; until state is 1, only a fall can end the run.
    invokeRepeating("check", 0, kCheckInterval);
}

engine::Routine ArcadeTop::arm() {
    co_await engine::waitSeconds(kArmAfter);
    // A pull held past the launcher's time-out launches the top on its release: until the
    // launcher has gone, a top that is not spinning yet has not been launched.
    while (find(kLauncherObject)) co_await engine::nextFrame();
    state = 1;
}

void ArcadeTop::check() {
    const bool fallen = tr && tr->position().y < kFallenOut;
    // Compares squared lengths, so 50 means an angular speed of about 7.07. Without the state
    // test, a top still waiting for its launch would count as stopped.
    const bool stopped = state == 1 && rigi && rigi->angularVelocity().sqrMagnitude() < kStoppedSpin;
    if (!fallen && !stopped) return;
    StateManager::playing = false;
    // The run's points stop here, so the result books what the player saw at the end.
    if (score) score->finished();
    endRun();
    if (finished) finished->setActive(true);
    engine::Time& t = world().time();
    t.timeScale = kSlowMotion;
    // The physics step shrinks along with the time scale: 0.0066 is 0.2 times 0.033.
    t.fixedDeltaTime = kSlowMotionStep;
    // Disarms the stop test, so a top lying still behind the results does not pass it again.
    state = 0;
}

void ArcadeTop::endRun() {
    for (ArcadeTopLauncher* stream : world().findObjectsOfType<ArcadeTopLauncher>()) stream->stop();
    for (AIforcearcade* opponent : world().findObjectsOfType<AIforcearcade>()) opponent->countsStop = false;
}

void ArcadeTop::inspect(engine::Inspector& in) const { in.field("state", state); }

// ---------------------------------------------------------------- ArcadeTopLauncher

void ArcadeTopLauncher::awake() { startRoutine(stream()); }

engine::Routine ArcadeTopLauncher::stream() {
    while (running) {
        co_await engine::waitSeconds(interval);
        // The run may have ended during the wait, and no top may follow it.
        if (!running) break;
        engine::Random& rnd = world().random();
        if (!tops.empty()) {
            const engine::Transform& from = tr ? *tr : transform();
            // The index must stay below tops.size(), so this relies on the integer range excluding
            // its upper bound.
            const engine::Template& pick = tops[size_t(rnd.range(0, int(tops.size())))];
            if (engine::GameObject* top = world().instantiate(pick, from.position(), from.rotation())) {
                if (auto* body = top->getComponent<engine::Rigidbody>()) body->setVelocity(from.forward() * kLaunchSpeed);
                ++launched;
            }
        }
        // About half the passes draw a new wait between 6.5 and 13 seconds; the others keep the
        // last one, at first the preset interval.
        if (rnd.value() >= 0.5f) interval = rnd.range(kMinInterval, kMaxInterval);
    }
}

void ArcadeTopLauncher::stop() {
    running = false;
    stopAllRoutines();
}

void ArcadeTopLauncher::inspect(engine::Inspector& in) const {
    in.field("running", running);
    in.field("interval", interval);
    in.field("launched", launched);
}

}  // namespace game
