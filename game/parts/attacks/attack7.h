#pragma once
// Chip 7's attack: darkness. As it is armed the stadium's light dims (its "SceneLight" clip runs
// backwards); a tap puts the light out and lets the darkness loose on the player's top, which
// drains 0.1 energy per physics step down to 5. Then the darkness goes, and 3 s later the light
// comes back.
#include "game/parts/attacks/attack_base.h"

namespace game {

class Animation;

struct Attack7 : AttackBehaviour {
    engine::Ref<engine::GameObject> effect;

    static constexpr float kDrain = 0.1f;
    static constexpr float kEndAt = 5;
    static constexpr float kLightBackAfter = 3;
    static constexpr int kHeightLimit = 4;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void strike();  // a tap
    void EndAttack();
    void EndEffect();

    const engine::Invocables& invocables() const override;

private:
    bool effectShown() const { return effect && effect->activeInHierarchy(); }
    Animation* lightAnimation() const;
    void playSound();
};

}  // namespace game
