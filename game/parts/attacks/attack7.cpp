/*
 * Takes the arena light away while an effect drains the energy, then brings it back. start() dims
 * the light, strike() disables it and shows the effect, and fixedUpdate() drains energy for as
 * long as effectShown() is true. EndAttack() hides the effect, which stops the drain, and
 * schedules EndEffect() to restore the light and remove the object.
 */
#include "game/parts/attacks/attack7.h"

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "game/modes/activation.h"
#include "game/parts/attacks/animation.h"
#include "game/parts/attacks/scene_light.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& Attack7::invocables() const {
    return engine::invocablesOf<Attack7>({{"EndAttack", &Attack7::EndAttack}, {"EndEffect", &Attack7::EndEffect}});
}

Animation* Attack7::lightAnimation() const {
    return mainlight ? mainlight->gameObject().getComponent<Animation>() : nullptr;
}

void Attack7::playSound() {
    if (auto* s = getComponent<engine::AudioSource>()) s->play();
}

void Attack7::start() {
    beginAttack();
    if (effect) effect->setActive(false);
    if (Animation* anim = lightAnimation())
        if (AnimationState* clip = anim->state(kSceneLightClip)) {
            // Playing backwards has to begin at the clip's last moment, or there would be nothing
            // left to play.
            clip->speed = -1;
            clip->time = clip->length;
            anim->play(kSceneLightClip);
        }
}

void Attack7::update() {
    if (effectShown()) return;
    if (readTap()) strike();
}

void Attack7::strike() {
    fired();
    playSound();
    StateManager::heightLimit = kHeightLimit;
    if (mainlight) mainlight->setEnabled(false);
    if (effect) activateWithChildren(*effect);
}

void Attack7::fixedUpdate() {
    if (!effectShown()) return;
    // A bar of 100 lasts about 950 steps: (100 - 5) / 0.1.
    StateManager::specialEnergy -= kDrain;
    if (StateManager::specialEnergy <= kEndAt) EndAttack();
}

void Attack7::EndAttack() {
    // A pending EndEffect means the end has already begun; a second call would play the sound and
    // schedule the removal again.
    if (isInvoking("EndEffect")) return;
    playSound();
    if (effect) {
        // Gone from this moment, though the object itself goes at the end of the frame.
        effect->setActive(false);
        destroy(effect.get());
    }
    StateManager::specialAttack = false;
    invoke("EndEffect", kLightBackAfter);
}

void Attack7::EndEffect() {
    if (mainlight) mainlight->setEnabled(true);
    if (Animation* anim = lightAnimation())
        if (AnimationState* clip = anim->state(kSceneLightClip)) {
            // Forwards this time, to undo the dimming from start().
            clip->speed = 1;
            anim->play(kSceneLightClip);
        }
    StateManager::heightLimit = StateManager::kRestHeightLimit;
    destroy(&gameObject());
}

void Attack7::inspect(engine::Inspector& in) const {
    in.field("dark", effectShown());
    in.field("ending", isInvoking("EndEffect"));
}

}  // namespace game
