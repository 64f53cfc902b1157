#pragma once
// What a top's contacts do. A hit on another top throws sparks, plays the clash, lets the defence
// parts of the player's assembled top give their spin, vibrates the device for the player and
// restarts the player's untouched clock; a hard hit on anything else plays the hit sound. While
// the top touches anything its spinning sound follows its motion, and between touches the sound
// settles toward its rest volume. A player's top that stays untouched for a minute of a match
// earns its achievement.
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/types.h"
#include "engine/render/particle_system.h"

namespace game {

struct adefence;
struct spin;
struct spinarcadeAI;

struct sparks : engine::Behaviour {
    engine::Ref<engine::ParticleSystem> particles;  // empty: the first one among the top's children
    engine::Ref<engine::AudioSource> aud;        // top on top
    engine::Ref<engine::AudioSource> aud2;       // hard hit on anything else
    engine::Ref<engine::AudioSource> spinSound;  // the spinning loop
    engine::Ref<adefence> basedefence, ringdefence, weightdefence;
    bool player = false;
    // Set on arcade opponents: the opponent's own body behaviour, which counts the player's hits.
    engine::Ref<spinarcadeAI> spinA;
    engine::Ref<engine::Rigidbody> rigi;
    engine::Ref<game::spin> spin;  // the player's top only
    bool AI = false;
    bool grounded = false;
    bool vibrations = false;
    float lastCollision = 0;  // time since the scene load at the player's last hit on a top
    bool hammerTime = true;

    // Below this |relative velocity|² a contact is only a touch.
    static constexpr float kHitThreshold = 1.5f;
    // Above this a hit on a wall, the floor or a prop is heard.
    static constexpr float kHardHit = 20.0f;
    static constexpr int kSparkCount = 70;
    static constexpr int32_t kArcadeHit = 5;  // an arcade opponent's hit weight per player hit
    static constexpr float kUntouchedSeconds = 60.0f;
    static constexpr float kSoundInterval = 0.05f;
    // Smooth-step at 0.1 moves the idle volume 2.8 % of the way per update.
    static constexpr float kSettle = 0.1f;

    void start() override;
    void onSceneLoaded(const std::string& sceneName) override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onCollisionStay(const engine::Collision& c) override;
    void onCollisionExit(const engine::Collision& c) override;
    void inspect(engine::Inspector& in) const override;

    void UpdateSound();
    void part();  // a burst of sparks
    void vibrate();

    const engine::Invocables& invocables() const override;

    // The spinning sound while touching, from the top's squared speed s and its RPM value.
    static float contactVolume(bool ai, float s, int32_t rpm);
    static float contactPitch(bool ai, float s, int32_t rpm);
    // The volume the sound settles toward between touches.
    static float restVolume(bool ai, int32_t rpm);

private:
    int32_t rpm() const;
};

}  // namespace game
