/*
 * Moves a computer top with physics forces alone. awake sets four calls on repeating timers, and a
 * separate routine raises state to 1 after 5.5 s. From then on each physics step aims the steering
 * object at the target and pushes along its forward axis. The lunge and the jump back use that
 * same axis, so they go along or against the latest aim. check ends the pull once the target stops
 * spinning, and the timers as well once this top stops.
 */
#include "game/battle/ai_force.h"

#include <cstdint>
#include <limits>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/battle/spin.h"
#include "game/state/counters.h"
#include "game/state/keys.h"

namespace game {

const engine::Invocables& AIforce::invocables() const {
    return engine::invocablesOf<AIforce>({{"check", &AIforce::check},
                                          {"random", &AIforce::random},
                                          {"attack", &AIforce::attack},
                                          {"evade", &AIforce::evade}});
}

void AIforce::awake() {
    auto& rnd = world().random();
    invokeRepeating("check", 6, 0.7f);
    // The period is drawn once, here, so a top keeps the same rhythm for each kind of push.
    invokeRepeating("random", 5.5f, rnd.range(1.5f, 3.0f));
    invokeRepeating("attack", 5.5f, rnd.range(1.5f, 3.0f));
    invokeRepeating("evade", 5.5f, float(rnd.range(2, 4)));
}

void AIforce::start() {
    startRoutine(delay());
    // The top under the steering object must never steer by the player's tilt or touch.
    if (tr && tr->parent())
        if (spin* body = tr->parent()->gameObject().getComponent<spin>()) {
            body->cancelInvoke("accel");
            body->cancelInvoke("touch");
        }
}

engine::Routine AIforce::delay() {
    co_await engine::waitSeconds(5.5);
    state = 1;
}

void AIforce::fixedUpdate() {
    if (state != 1 || !tr || !target || !rigi) return;
    tr->lookAt(target->position());
    rigi->addForce(tr->forward() * kPursuit, engine::ForceMode::Force);
}

void AIforce::attack() {
    if (!rigi || !tr) return;
    int r = world().random().range(40, 60);
    rigi->addForce(tr->forward() * float(r), engine::ForceMode::Force);
}

void AIforce::evade() {
    if (!rigi || !tr) return;
    rigi->addForce(tr->forward() * -1.0f * kEvade, engine::ForceMode::Force);
}

void AIforce::random() {
    if (!rigi) return;
    auto& rnd = world().random();
    int x = rnd.range(-3, 3);
    int z = rnd.range(-3, 3);
    int r = rnd.range(40, 60);
    // The direction is not normalised: x 2, z 1 and r 50 give a force of (100, 0, 50), and two
    // zeros give no shove.
    rigi->addForce(engine::Vector3(float(x), 0, float(z)) * float(r), engine::ForceMode::Force);
}

void AIforce::check() {
    // The player's top is down: stop hunting it, keep pushing about.
    if (tgrigi && tgrigi->angularVelocity().sqrMagnitude() < kStoppedSqr) setEnabled(false);
    // The bound is squared, so 10 means about 3.16 rad/s, or half a turn per second.
    if (rigi && rigi->angularVelocity().sqrMagnitude() < kStoppedSqr) {
        addToCounter(keys::kStopped);
        cancelInvoke("random");
        cancelInvoke("attack");
        cancelInvoke("evade");
        setEnabled(false);
        // Without this the next check, 0.7 s later, would count the same stop again.
        cancelInvoke("check");
    }
}

void AIforce::inspect(engine::Inspector& in) const {
    in.field("state", state);
    in.field("hunting", enabled() && state == 1);
}

}  // namespace game
