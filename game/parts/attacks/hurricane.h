#pragma once
// The hurricane funnel of chip 4's attack. While it blows it spins the player's top up a little,
// drains the special energy, and swirls every opponent within range round the player's top,
// pulling it in and lifting it. It stands upright whatever the top beneath it does.
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"

namespace game {

struct Hurricane : engine::Behaviour {
    float range = 10;
    engine::Vector3 force{5, 5, 1};  // x: pull, y: lift, z: swirl
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::Rigidbody> rigi;  // the body at the root of the hierarchy: the player's top

    static constexpr float kDrain = 0.2f;              // energy per physics step
    static constexpr engine::Vector3 kSpinUp{0, 0.005f, 0};
    static constexpr float kVolume = 0.9f, kFade = 1.5f;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Stops the funnel's particles and fades its sound; what is already out lives on.
    void Stop();

    // The force on an opponent at `delta` = hurricane position - opponent position, for the
    // hurricane's up vector; nothing when the opponent is out of range.
    static std::optional<engine::Vector3> forceOn(engine::Vector3 delta, engine::Vector3 up, engine::Vector3 force,
                                                  float range);
    // The horizontal distance measure the range is taken against: |dx| + 0.1 + |dz|.
    static float reach(engine::Vector3 delta);
};

}  // namespace game
