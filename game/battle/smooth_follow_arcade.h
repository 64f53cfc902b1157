#pragma once
// The arcade battle camera: it looks down on the stadium from behind the player's top and follows
// it, climbing when the top and the opponent it watches drift apart and sinking when they close
// in. Which opponent it watches is told by trigger volumes with `trgchangerarcade`.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace game {

struct SmoothFollowArcade : engine::Behaviour {
    engine::Ref<engine::Transform> target;     // what the camera follows: the player's top
    engine::Ref<engine::Transform> playerpos;  // the player's top
    engine::Ref<engine::Transform> targetpos;  // the opponent to keep in view
    float rdistance = 0;
    float height = 5;
    float wantedHeight = 3.2f;
    float tilt = 0;  // distance behind the target along -z; set on start
    engine::Ref<engine::Transform> tr;
    int32_t state = 1;
    float heightDamping = 2;
    bool mp = false;  // multiplayer stadium: the player's top is the instanced "PlayerPrefab"

    static constexpr float kFirstCheck = 5.5f, kCheckInterval = 0.14f;
    static constexpr float kStartHeight = 3.2f;
    static constexpr float kTilt = 1.8f;
    static constexpr float kPitch = 70.0f;
    static constexpr float kMaxHeight = 20.0f;
    static constexpr float kHeightRate = 50.0f, kFollowRate = 4.0f;
    static constexpr float kFindDelay = 0.2f;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void checkstart();
    void checkstate();
    void mpfind();

    const engine::Invocables& invocables() const override;
};

struct trgchangerarcade : engine::Behaviour {
    engine::Ref<SmoothFollowArcade> cam;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
