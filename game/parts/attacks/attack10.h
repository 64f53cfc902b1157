#pragma once
// Chip 10's attack: charge and shock wave. A tap spends the whole bar at once. For two seconds the
// top draws energy in while the view trembles; then the light flashes, time slows for a moment,
// the camera kicks up and a sphere grows from the top to 15 units in one second, shoving every
// opponent it meets away. The attack is over 10 s after the tap.
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "game/parts/attacks/attack_base.h"

namespace game {

struct Attack10 : AttackBehaviour {
    engine::Ref<engine::GameObject> effect;
    float defaultLightIntensity = 1;
    engine::Ref<engine::ParticleSystem> chargeParticles;
    engine::Ref<engine::SphereCollider> exploderCollider;

    static constexpr float kCharge = 2.0f;          // seconds from the tap to the release
    static constexpr float kRelease = 1.0f;         // seconds the sphere grows
    static constexpr float kBlastRadius = 15;
    static constexpr float kShake = 0.015f;         // share of the screen the view trembles by
    static constexpr float kLift = 0.13f;           // camera kick per update at the release
    static constexpr float kSlowMotionAt = 1.9f, kSlowMotion = 0.4f, kSlowMotionSeconds = 0.35f;
    static constexpr float kFlash = 1.1f;
    static constexpr float kEndAfter = 10;
    static constexpr int kHeightLimit = 4;

    void start() override;
    void update() override;
    // Removed early (from outside): the view and the time scale are put back.
    void onDestroy() override;
    void inspect(engine::Inspector& in) const override;

    void charge();  // a tap
    void EndAttack();

    const engine::Invocables& invocables() const override;

private:
    engine::Routine slowMotion();
    void applyView();

    engine::Ref<engine::Camera> cam_;
    engine::Rect view_;           // the viewport as the shake and the release leave it
    engine::Rect restView_{0, 0, 1, 1};
    bool shaking_ = false;
    bool slowing_ = false;
    float restTimeScale_ = 1;
    engine::TweenId slowTween_;
};

}  // namespace game
