#pragma once
// Chip 2's attack: fireballs. Each tap on something in the stadium hurls a fireball from above
// the camera at the point tapped and costs 18 energy; the light takes a warm tint that flashes
// back to daylight with every shot. Once the energy is 5 or less the attack ends.
#include <cstdint>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/parts/attacks/attack_base.h"

namespace game {

struct Attack2 : AttackBehaviour {
    engine::Template projectile;  // a body with FireBall
    int32_t force = 100;          // impulse along the shot
    bool end = false;
    engine::Ref<engine::Camera> cam;
    engine::Color defaultLightColor;

    static constexpr engine::Color kTint{0.88f, 0.76f, 0.76f, 1};
    static constexpr float kShotCost = 18;
    static constexpr float kEndAt = 5;
    static constexpr int kHeightLimit = 6;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    // A tap at a screen point: fires when the ray from the camera hits something.
    void shoot(engine::Vector2 screen);
    void EndAttack();

    // Shots fired so far, for inspection.
    int32_t shots = 0;

    const engine::Invocables& invocables() const override;

private:
    void endEffects();
};

}  // namespace game
