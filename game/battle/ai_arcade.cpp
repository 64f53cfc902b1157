#include "game/battle/ai_arcade.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/battle/score.h"
#include "game/modes/achievements.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

bool isMultiplayerScene() { return engine::world().activeScene().find("MP") != std::string::npos; }

engine::GameObject* findArcadePlayerTop() {
    return engine::world().find(isMultiplayerScene() ? kMultiplayerPlayerTop : kArcadePlayerTop);
}

// ---------------------------------------------------------------- AISteering

float AISteering::pushInterval(engine::Random& r) { return r.range(1.5f, 3.0f); }
float AISteering::evadeInterval(engine::Random& r) { return float(r.range(2, 4)); }

void AISteering::schedulePushes(float firstCheck, float firstPush) {
    engine::Random& r = world().random();
    invokeRepeating("check", firstCheck, kCheckInterval);
    invokeRepeating("random", firstPush, pushInterval(r));
    invokeRepeating("attack", firstPush, pushInterval(r));
    invokeRepeating("evade", firstPush, evadeInterval(r));
}

void AISteering::pursue() {
    if (!rigi || !tr || !target) return;
    tr->lookAt(target->position());
    rigi->addForce(tr->forward() * kPursuit, engine::ForceMode::Force);
}

void AISteering::attack() {
    if (!rigi || !tr) return;
    int r = world().random().range(kLungeMin, kLungeMax);
    rigi->addForce(tr->forward() * float(r), engine::ForceMode::Force);
}

void AISteering::evade() {
    if (!rigi || !tr) return;
    rigi->addForce(tr->forward() * -1.0f * kJumpBack, engine::ForceMode::Force);
}

void AISteering::random() {
    if (!rigi) return;
    engine::Random& rnd = world().random();
    int x = rnd.range(kRandomAxisMin, kRandomAxisMax);
    int z = rnd.range(kRandomAxisMin, kRandomAxisMax);
    int r = rnd.range(kLungeMin, kLungeMax);
    rigi->addForce(engine::Vector3(float(x), 0, float(z)) * float(r), engine::ForceMode::Force);
}

bool AISteering::targetStopped() const {
    return tgrigi && tgrigi->angularVelocity().sqrMagnitude() < kStoppedSpin;
}

bool AISteering::selfStopped() const { return rigi && rigi->angularVelocity().sqrMagnitude() < kStoppedSpin; }

void AISteering::stopAll() {
    engine::Store& s = engine::store();
    int32_t stopped = s.getInt(keys::kStopped);
    s.setInt(keys::kStopped, stopped == std::numeric_limits<int32_t>::max() ? stopped : stopped + 1);
    cancelInvoke("random");
    cancelInvoke("attack");
    cancelInvoke("evade");
    cancelInvoke("check");
}

engine::Routine AISteering::delay() {
    co_await engine::waitSeconds(kStartDelay);
    state = 1;
}

// ---------------------------------------------------------------- AIforcearcade

const engine::Invocables& AIforcearcade::invocables() const {
    return engine::invocablesOf<AIforcearcade>({{"check", &AIforcearcade::check},
                                                {"random", &AIforcearcade::random},
                                                {"attack", &AIforcearcade::attack},
                                                {"evade", &AIforcearcade::evade}});
}

void AIforcearcade::awake() { schedulePushes(kFirstDelay, kFirstDelay); }

void AIforcearcade::start() {
    startRoutine(delay());
    if (engine::GameObject* player = findArcadePlayerTop()) {
        target = &player->transform();
        tgrigi = player->getComponent<engine::Rigidbody>();
    }
}

void AIforcearcade::fixedUpdate() {
    // The steering child is switched off once either top has stopped; with it the pursuit ends.
    if (tr && !tr->gameObject().activeInHierarchy()) return;
    pursue();
}

void AIforcearcade::check() {
    if (targetStopped() && tr) tr->gameObject().setActive(false);
    if (selfStopped()) {
        stopAll();
        if (tr) tr->gameObject().setActive(false);
    }
}

void AIforcearcade::inspect(engine::Inspector& in) const { in.field("state", state); }

// ---------------------------------------------------------------- spinarcadeAI

const engine::Invocables& spinarcadeAI::invocables() const {
    return engine::invocablesOf<spinarcadeAI>({{"mfunc", &spinarcadeAI::mfunc}});
}

spinarcadeAI::Reward spinarcadeAI::reward(float runScore, int32_t hits, bool attackRunning, float multiplier) {
    Reward r;
    const float s = runScore;
    const float h = float(hits);
    if (s > 5000.0f)
        multiplier = std::clamp(0.00438f / (std::pow(s / 4723.2f, 1.65f) + 1.0f) + 0.0039f, 0.004f, 0.01f);
    r.scoreMultiplier = multiplier;
    const float d = s * multiplier;
    r.torque = std::clamp(float(hits + 120) - std::min(d, 150.0f), 1.0f, 160.0f);
    r.points = int32_t(std::trunc(std::clamp(h * 1.85f + 200.0f, 0.0f, 370.0f)));
    r.energy = attackRunning ? std::clamp(h * 0.33f + 4.0f, 0.0f, 22.0f) : std::clamp(h * 0.33f + 6.0f, 0.0f, 25.0f);
    r.aimbots = h * 0.2f >= 25.0f;
    return r;
}

void spinarcadeAI::awake() { invokeRepeating("mfunc", kFirstCheck, kCheckInterval); }

void spinarcadeAI::start() {
    spinspeed = kLaunchTable;
    engine::Random& rnd = world().random();
    const float pick = spinspeed[size_t(rnd.range(0, 12))];
    spinvelocity = int32_t(std::trunc(pick + float(rnd.range(10, 100))));
    body = getComponent<engine::Rigidbody>();
    if (body) {
        body->setMaxAngularVelocity(kMaxAngularVelocity);
        body->addRelativeTorque({0, float(spinvelocity), 0}, engine::ForceMode::Force);
    }
    if (engine::GameObject* top = findArcadePlayerTop()) player = top->getComponent<engine::Rigidbody>();
    if (engine::GameObject* counter = find("Score")) score = counter->getComponent<game::score>();
}

void spinarcadeAI::mfunc() {
    if (!body || body->angularVelocity().sqrMagnitude() >= AISteering::kStoppedSpin) return;
    startRoutine(destroy());
    cancelInvoke();
    state = 0;
}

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
