/*
 * Runs a one-shot attack as a set of tweens and timers that a single tap starts together. update()
 * polls for the tap until the effect is active; charge() then sets everything going, and delays of
 * kCharge line up the release steps behind the shake. The shake and release tweens share view_,
 * which applyView() copies to the camera. shaking_ and slowing_ tell onDestroy() which changes to
 * the view and the time scale still have to be undone.
 */
#include "game/parts/attacks/attack10.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "game/effects/perlin.h"
#include "game/modes/activation.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& Attack10::invocables() const {
    return engine::invocablesOf<Attack10>({{"EndAttack", &Attack10::EndAttack}});
}

void Attack10::start() {
    if (engine::Transform* ex = transform().find("Exploder")) exploderCollider = ex->gameObject().getComponent<engine::SphereCollider>();
    beginAttack();
    if (effect) {
        effect->setActive(false);
        if (engine::Transform* p = effect->transform().find("ChargeParticles"))
            chargeParticles = p->gameObject().getComponent<engine::ParticleSystem>();
    }
    // Read only after beginAttack() has looked up the light; the flash in charge() settles back to
    // this value.
    if (mainlight) defaultLightIntensity = mainlight->intensity;
}

void Attack10::update() {
    // The active effect doubles as the mark that the attack has fired, so no second tap is read.
    if (effect && effect->activeSelf()) return;
    if (readTap()) charge();
}

void Attack10::applyView() {
    if (cam_) cam_->rect = view_;
}

void Attack10::charge() {
    fired();
    // Energy within 0 to 100 ends at 0: 80 - 100 gives -20, which the clamp raises to 0.
    StateManager::specialEnergy = std::clamp(StateManager::specialEnergy - 100.0f, 0.0f, 100.0f);
    if (auto* s = getComponent<engine::AudioSource>()) s->play();
    StateManager::heightLimit = kHeightLimit;
    if (!effect) return;
    activateWithChildren(*effect);
    cam_ = engine::Camera::main();
    if (!cam_) return;
    restView_ = view_ = cam_->rect;
    shaking_ = true;

    engine::GameObject& self = gameObject();
    // A copy for the callbacks, since those owned by the light can run after this object is gone.
    engine::Ref<engine::ParticleSystem> particles = chargeParticles;

    // Charge: the particles are drawn in ever faster while the view trembles.
    engine::tween::value(self, -0.6f, 0.1f, kCharge, [this, particles](float v) {
        if (particles) particles->startSpeed = v;
        const float t = float(world().time().time) * 20.0f;
        // Noise of 0.4 gives n = 0.006, so the view is 0.994 wide and starts at 0.009.
        const float n = effects::perlin01(t, t) * kShake;
        view_.width = view_.height = 1 - n;
        view_.x = view_.y = kShake - n;
        applyView();
    }).ease(engine::Ease::ExpoIn);

    // Release: the view opens back up to the whole screen as the sphere grows.
    engine::tween::value(self, 0, 1, kRelease, [this](float v) {
        // v is added to the last size on each update, and the clamps stop the view at the full
        // screen: 0.99 + 0.05 becomes 1, and 0.009 - 0.05 becomes 0.
        view_.width = std::clamp(view_.width + v, 0.0f, 1.0f);
        view_.height = std::clamp(view_.height + v, 0.0f, 1.0f);
        view_.x = std::clamp(view_.x - v, 0.0f, 1.0f);
        view_.y = std::clamp(view_.y - v, 0.0f, 1.0f);
        applyView();
        // CubicOut grows fast at first: halfway through the time v is 0.875 and the radius about
        // 13.1.
        if (exploderCollider) exploderCollider->setRadius(v * kBlastRadius);
    })
        .delay(kCharge)
        .ease(engine::Ease::CubicOut)
        .onComplete([this] {
            // From here on onDestroy() no longer writes restView_ back.
            shaking_ = false;
            if (exploderCollider) destroy(exploderCollider.get());
        });

    // The camera kicks up at the release.
    engine::tween::value(self, kLift, 0, kRelease, [this](float v) {
        // v is added to the current position, so the total lift is the sum of the falling values,
        // not kLift itself.
        if (cam_) cam_->transform().setPosition(cam_->transform().position() + engine::Vector3(0, v, 0));
    })
        .delay(kCharge)
        .ease(engine::Ease::CubicOut);

    startRoutine(slowMotion());

    // The flash, then the particles burst outwards and the light settles. The light owns these
    // tweens, so they finish even if the attack is removed meanwhile.
    if (mainlight) {
        engine::Ref<engine::Light> light = mainlight;
        const float rest = defaultLightIntensity;
        engine::tween::value(mainlight->gameObject(), mainlight->intensity, kFlash, 0.12f,
                             [light](float v) {
                                 if (light) light->intensity = v;
                             })
            .delay(kCharge)
            .ease(engine::Ease::CubicOut)
            .onComplete([light, particles, rest] {
                if (!light) return;
                if (particles)
                    engine::tween::value(particles->gameObject(), particles->startSpeed, 0.3f, 0.5f, [particles](float v) {
                        if (particles) particles->startSpeed = v;
                    }).ease(engine::Ease::CubicOut);
                engine::tween::value(light->gameObject(), light->intensity, rest, 0.1f, [light](float v) {
                    if (light) light->intensity = v;
                }).ease(engine::Ease::CubicInOut);
            });
    }

    invoke("EndAttack", kEndAfter);
}

engine::Routine Attack10::slowMotion() {
    // The slowdown begins 0.1 s before the release, as kSlowMotionAt is 1.9 and kCharge is 2.
    co_await engine::waitSeconds(kSlowMotionAt);
    // From the time scale of this moment, and back to it.
    restTimeScale_ = world().time().timeScale;
    slowing_ = true;
    // Two ping-pong runs of 0.35 s each: down to 0.4, then back up.
    slowTween_ = engine::tween::value(gameObject(), restTimeScale_, kSlowMotion, kSlowMotionSeconds,
                                      [this](float v) { world().time().timeScale = v; })
                     .ease(engine::Ease::CubicInOut)
                     .repeat(2, engine::Loop::PingPong)
                     .onComplete([this] { slowing_ = false; });
}

void Attack10::EndAttack() {
    if (effect) destroy(effect.get());
    StateManager::heightLimit = StateManager::kRestHeightLimit;
    StateManager::specialAttack = false;
    destroy(&gameObject());
}

void Attack10::onDestroy() {
    if (shaking_ && cam_) cam_->rect = restView_;
    if (slowing_) {
        // Cancelled first, so that the tween cannot write the time scale again after the reset.
        engine::tween::cancel(slowTween_);
        world().time().timeScale = restTimeScale_;
    }
}

void Attack10::inspect(engine::Inspector& in) const {
    in.field("charged", bool(effect && effect->activeSelf()));
    in.field("radius", exploderCollider ? exploderCollider->radius() : 0.0f);
}

}  // namespace game
