#pragma once
// Chip 4's attack: a hurricane. A tap on the stadium calls up the funnel on the player's top and
// greys the light; the funnel blows until the energy it drains is down to 5, which also ends an
// attack that was armed and never called up.
#include "engine/render/camera.h"
#include "game/parts/attacks/attack_base.h"
#include "game/parts/attacks/hurricane.h"

namespace game {

struct Attack4 : AttackBehaviour {
    engine::Ref<Hurricane> hurricane;
    bool end = false;
    engine::Ref<engine::Camera> cam;
    engine::Color defaultLightColor;

    static constexpr engine::Color kStormLight{0.65f, 0.65f, 0.7f, 1};
    static constexpr float kEndAt = 5;
    static constexpr float kRemoveAfter = 3.5f;
    static constexpr int kHeightLimit = 6;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void call(engine::Vector2 screen);  // a tap
    void EndAttack();
    void Remove();

    const engine::Invocables& invocables() const override;

private:
    void endEffects();
};

}  // namespace game
