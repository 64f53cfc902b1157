#pragma once
// A fireball in flight: it trails fire, bursts on a hard contact (blowing nearby opponents away),
// and burns out at the end of its own animation clip.
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/types.h"
#include "engine/render/particle_system.h"

namespace game {

struct FireBall : engine::Behaviour {
    engine::Ref<engine::ParticleSystem> fireBurst, fragments, fireTrail;
    engine::Ref<engine::AudioSource> burstAudio;
    uint32_t hitLayer = 0;  // layers whose bodies the burst blows away

    static constexpr float kHardContact = 10;  // squared relative speed
    static constexpr float kBlastRadius = 2, kBlastForce = 25, kBlastLift = 2;
    static constexpr float kVolumePerSpeed = 0.03f;
    static constexpr float kPitchLow = 0.75f, kPitchHigh = 1.2f;

    void start() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void inspect(engine::Inspector& in) const override;

    engine::Routine burnOut();

    int32_t bursts = 0;  // hard contacts so far, for inspection
};

}  // namespace game
