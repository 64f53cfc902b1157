#pragma once
// A lightning bolt drawn with particles: it rides on the player's top and, once a spinning body
// has come within its trigger volume, reaches out to it in a crackling zigzag that bends with 3D
// noise. A body inside the volume spins down faster (its angular drag is raised). Without a
// target the bolt knots itself round the top.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/effects/perlin.h"

namespace game {

struct LightningBolt : engine::Behaviour {
    int32_t zigs = 100;
    float speed = 1;
    float scale = 1;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> end;  // moved to the bolt's far end every frame
    engine::Ref<engine::Transform> tg;   // followed: the player's top
    float oneOverZigs = 0;
    std::vector<engine::Particle> particles;
    effects::PerlinNoise noise;
    std::string playerObject = "PlayerTop";
    // A bolt with a leader strikes whatever its leader strikes (a fork of the same lightning).
    engine::Ref<LightningBolt> leader;

    static constexpr float kMinSpin = 10;  // squared angular velocity of a body worth striking
    static constexpr float kDragRise = 0.35f;
    static constexpr float kMaxDrag = 10;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    // A bolt switched off or removed while bodies are still inside gives them their drag back:
    // no exit is reported for them then.
    void onDisable() override;
    void inspect(engine::Inspector& in) const override;

private:
    struct Raised {
        engine::Ref<engine::Rigidbody> body;
        int count = 0;  // one per collider of the body that entered
    };
    void giveBack();
    engine::Ref<engine::ParticleSystem> system_;
    std::vector<Raised> raised_;
};

}  // namespace game
