#pragma once
// The opponents of the arcade mode. `AIforcearcade` steers an arcade computer top: it pulls
// toward the player's top on every physics step and adds, on independent timers, a lunge, a jump
// back and a push in a random direction. `spinarcadeAI` is the arcade opponent's body in place
// of `spin`: it launches itself on creation, watches its own spin, and once spun down rewards the
// player with spin, points and special energy and removes itself.
#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/battle/ai_force.h"

namespace game {

struct score;

// Name of the player's top in the arcade stadiums; in the multiplayer ("MP") stadiums the top is
// instanced from "PlayerPrefab" instead.
inline constexpr const char* kArcadePlayerTop = "PlayerTop";
inline constexpr const char* kMultiplayerPlayerTop = "PlayerPrefab(Clone)";

// The player's top as the arcade opponents and camera find it in the loaded scene.
engine::GameObject* findArcadePlayerTop();
bool isMultiplayerScene();

// The normal matches' steering with the arcade's timings: every timer starts after 1 s, the pull
// runs from the first physics step, the target is found by name, and a stopped top (either one)
// switches the steering child off instead of disabling the behaviour. The pushes and the start
// delay are AIforce's own.
struct AIforcearcade : AIforce {
    int32_t direction = 1;
    // Cleared when the arcade run ends: a top that spins down behind the results was not
    // stopped by the player and goes uncounted.
    bool countsStop = true;

    static constexpr float kFirstDelay = 1.0f;
    static constexpr float kCheckInterval = 0.7f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void check();

    const engine::Invocables& invocables() const override;
};

struct spinarcadeAI : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    std::array<float, 12> spinspeed{};
    int32_t spinvelocity = 1000;
    engine::Ref<engine::Rigidbody> player;
    engine::Ref<game::score> score;
    float scoreMultiplier = 0;
    int32_t spinAdd = 0;  // the player's hits on this opponent, 5 each
    int32_t state = 0;
    int32_t movespeed = 16;
    int32_t rotationSpeed = 10;
    int32_t speed = 0;
    engine::Ref<engine::Camera> cam;

    static constexpr std::array<float, 12> kLaunchTable{580, 560, 555, 535, 460, 450, 435, 420, 395, 285, 260, 100};
    static constexpr float kMaxAngularVelocity = 330.0f;
    static constexpr float kFirstCheck = 1.0f, kCheckInterval = 0.7f;
    static constexpr float kRemoveAfter = 6.0f;

    // What spinning an opponent down earns, from the run's score and the hit weight.
    struct Reward {
        float scoreMultiplier = 0;  // as updated (unchanged at 5000 points or less)
        float torque = 0;           // relative spin torque on the player's top
        int32_t points = 0;
        float energy = 0;
        bool aimbots = false;       // enough hits for the achievement
    };
    static Reward reward(float runScore, int32_t hits, bool attackRunning, float scoreMultiplier);

    void awake() override;
    void start() override;
    void inspect(engine::Inspector& in) const override;

    using engine::Behaviour::destroy;
    void mfunc();
    engine::Routine destroy();

    const engine::Invocables& invocables() const override;
};

}  // namespace game
