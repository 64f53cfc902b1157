#pragma once
// The start of a single match: the tops wait asleep in the stadium, the player's launcher is
// released after the countdown's first beat, and the computer tops are launched at "go".
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"

namespace game {

struct spin;

struct aftercd : engine::Behaviour {
    bool twoplayer = false;  // one opponent instead of three
    engine::Ref<engine::Rigidbody> launcher;
    engine::Ref<engine::Rigidbody> bey1, bey2, bey3, bey4;
    engine::Ref<spin> bey11, bey21, bey31, bey41;

    static constexpr float kLauncherFree = 2.5f;
    static constexpr float kGo = 5.0f;

    void start() override;
    engine::Routine countdown();
};

}  // namespace game
