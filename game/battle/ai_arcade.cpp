/*
 * Runs an arcade opponent: AIforcearcade drives it towards the player's top, and spinarcadeAI
 * launches it and pays out when it stops. Both look up the player's top in start() and poll the
 * spin on repeating timers, comparing squared angular speed with the same threshold. When the
 * opponent stops, each cancels its own timers, so the stop is counted and rewarded once. The
 * reward goes to the player as torque, points and energy before the opponent is removed.
 */
#include "game/battle/ai_arcade.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/battle/score.h"
#include "game/modes/achievements.h"
#include "game/state/counters.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

bool isMultiplayerScene() { return engine::world().activeScene().find("MP") != std::string::npos; }

engine::GameObject* findArcadePlayerTop() {
    return engine::world().find(isMultiplayerScene() ? kMultiplayerPlayerTop : kArcadePlayerTop);
}

// ---------------------------------------------------------------- AIforcearcade

const engine::Invocables& AIforcearcade::invocables() const {
    return engine::invocablesOf<AIforcearcade>({{"check", &AIforcearcade::check},
                                                {"random", &AIforce::random},
                                                {"attack", &AIforce::attack},
                                                {"evade", &AIforce::evade}});
}

void AIforcearcade::awake() {
    engine::Random& rnd = world().random();
    invokeRepeating("check", kFirstDelay, kCheckInterval);
    // The interval is drawn once here, so an opponent keeps the same rhythm until its timers are
    // cancelled.
    invokeRepeating("random", kFirstDelay, rnd.range(1.5f, 3.0f));
    invokeRepeating("attack", kFirstDelay, rnd.range(1.5f, 3.0f));
    invokeRepeating("evade", kFirstDelay, float(rnd.range(2, 4)));
}

void AIforcearcade::start() {
    startRoutine(delay());
    if (engine::GameObject* player = findArcadePlayerTop()) {
        target = &player->transform();
        tgrigi = player->getComponent<engine::Rigidbody>();
    }
}

void AIforcearcade::fixedUpdate() {
    // Once either top has stopped the steering child is off, and the pull with it.
    if (!tr || !target || !rigi || !tr->gameObject().activeInHierarchy()) return;
    // Turning the steering child first makes its forward axis point at the player, so the force
    // follows the player's present position.
    tr->lookAt(target->position());
    rigi->addForce(tr->forward() * kPursuit, engine::ForceMode::Force);
}

void AIforcearcade::check() {
    // A stopped player only ends the pursuit; this top's timers run on until its own spin is gone.
    if (tgrigi && tgrigi->angularVelocity().sqrMagnitude() < kStoppedSqr && tr) tr->gameObject().setActive(false);
    if (rigi && rigi->angularVelocity().sqrMagnitude() < kStoppedSqr) {
        if (countsStop) addToCounter(keys::kStopped);
        cancelInvoke("random");
        cancelInvoke("attack");
        cancelInvoke("evade");
        // Cancelling this check as well keeps the stop from being counted again on the next tick.
        cancelInvoke("check");
        if (tr) tr->gameObject().setActive(false);
    }
}

void AIforcearcade::inspect(engine::Inspector& in) const {
    in.field("state", state);
    in.field("hunting", bool(tr) && tr->gameObject().activeInHierarchy());
}

// ---------------------------------------------------------------- spinarcadeAI

const engine::Invocables& spinarcadeAI::invocables() const {
    return engine::invocablesOf<spinarcadeAI>({{"mfunc", &spinarcadeAI::mfunc}});
}

// Works out the payout for a beaten opponent. With a run score of 10000 and 20 hits, the
// multiplier becomes about 0.0049, so about 49 is taken off 140 and the torque is about 91. Points
// are 237, and energy is 12.6, or 10.6 during a special attack. Up to a score of 5000 the
// multiplier passed in is kept.
spinarcadeAI::Reward spinarcadeAI::reward(float runScore, int32_t hits, bool attackRunning, float multiplier) {
    Reward r;
    const float s = runScore;
    const float h = float(hits);
    if (s > 5000.0f)
        multiplier = std::clamp(0.00438f / (std::pow(s / 4723.2f, 1.65f) + 1.0f) + 0.0039f, 0.004f, 0.01f);
    r.scoreMultiplier = multiplier;
    const float d = s * multiplier;
    // The deduction stops at 150 and the torque never falls below 1, so a high score still earns
    // some spin.
    r.torque = std::clamp(float(hits + 120) - std::min(d, 150.0f), 1.0f, 160.0f);
    r.points = int32_t(std::trunc(std::clamp(h * 1.85f + 200.0f, 0.0f, 370.0f)));
    r.energy = attackRunning ? std::clamp(h * 0.33f + 4.0f, 0.0f, 22.0f) : std::clamp(h * 0.33f + 6.0f, 0.0f, 25.0f);
    // Reached from 125 hits.
    r.aimbots = h * 0.2f >= 25.0f;
    return r;
}

// A top that is not yet spinning looks the same as a stopped one, so the first check must come
// after the launch.
void spinarcadeAI::awake() { invokeRepeating("mfunc", kFirstCheck, kCheckInterval); }

void spinarcadeAI::start() {
    spinspeed = kLaunchTable;
    engine::Random& rnd = world().random();
    const float pick = spinspeed[size_t(rnd.range(0, 12))];
    spinvelocity = int32_t(std::trunc(pick + float(rnd.range(10, 100))));
    body = getComponent<engine::Rigidbody>();
    if (body) {
        // The limit is set before the torque so that it already holds for the launch.
        body->setMaxAngularVelocity(kMaxAngularVelocity);
        body->addRelativeTorque({0, float(spinvelocity), 0}, engine::ForceMode::Force);
    }
    if (engine::GameObject* top = findArcadePlayerTop()) player = top->getComponent<engine::Rigidbody>();
    if (engine::GameObject* counter = find("Score")) score = counter->getComponent<game::score>();
}

void spinarcadeAI::mfunc() {
    if (!body || body->angularVelocity().sqrMagnitude() >= AIforce::kStoppedSqr) return;
    startRoutine(destroy());
    cancelInvoke();
    state = 0;
}

// The payout uses the run score as it stood before these points are added. It is given at once;
// only the removal waits.
engine::Routine spinarcadeAI::destroy() {
    const float runScore = score ? score->score_ : 0.0f;
    const Reward r = reward(runScore, spinAdd, StateManager::specialAttack, scoreMultiplier);
    scoreMultiplier = r.scoreMultiplier;
    if (player) player->addRelativeTorque({0, r.torque, 0}, engine::ForceMode::Force);
    if (score) {
        score->UpdateScore(r.points);
        score->UpdateEnergy(r.energy);
    }
    if (r.aimbots) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_who_needs_aimbots);
    co_await engine::waitSeconds(kRemoveAfter);
    destroy(&gameObject());
}

void spinarcadeAI::inspect(engine::Inspector& in) const {
    in.field("spinvelocity", spinvelocity);
    in.field("spinAdd", spinAdd);
    in.field("state", state);
    if (body) in.field("angularVelocity", body->angularVelocity());
}

}  // namespace game
