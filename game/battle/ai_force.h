#pragma once
// Steering of a computer top in normal matches: a steady pull toward the player's top plus three
// independent kinds of push on random timers (lunge, jump back, random shove). When the player's
// top stops, the pull ends; when this top stops, everything ends and the stop is counted.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace game {

struct AIforce : engine::Behaviour {
    engine::Ref<engine::Rigidbody> rigi;       // the computer top's body
    engine::Ref<engine::Transform> target;     // the player's top
    engine::Ref<engine::Transform> tr;         // steering object, a child of the computer top
    engine::Ref<engine::Rigidbody> tgrigi;     // the player's top's body
    int32_t state = 0;                         // 1 once the start delay is over

    // The pull along the steering object's forward axis, every physics step.
    static constexpr float kPursuit = 11;
    static constexpr float kEvade = 50;
    // Below this squared angular velocity (rad/s) a top counts as stopped.
    static constexpr float kStoppedSqr = 10;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void check();
    void random();
    void attack();
    void evade();
    engine::Routine delay();

    const engine::Invocables& invocables() const override;
};

}  // namespace game
