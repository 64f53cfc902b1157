/*
 * Turns a top's collisions into sparks, sounds, vibration and defence spin. onCollisionEnter sorts
 * a contact by squared speed and by the other object's tag, while onCollisionStay sets the
 * spinning loop's volume and pitch from motion and RPM. A repeating UpdateSound pulls that volume
 * toward rest and also watches the untouched clock that onCollisionEnter restarts. The grounded
 * and lastCollision fields link the callbacks to it.
 */
#include "game/battle/sparks.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/platform/services/system.h"
#include "engine/store/store.h"
#include "game/battle/ai_arcade.h"
#include "game/battle/spin.h"
#include "game/modes/achievements.h"
#include "game/parts/stat_applicators.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& sparks::invocables() const {
    return engine::invocablesOf<sparks>(
        {{"UpdateSound", &sparks::UpdateSound}, {"part", &sparks::part}, {"vibrate", &sparks::vibrate}});
}

float sparks::contactVolume(bool ai, float s, int32_t rpm) {
    if (ai) return std::clamp(s * 0.13f + 0.05f, 0.0f, 0.6f);
    // The RPM share is added outside the clamp, so it can lift the volume past 0.7: s of 10 at
    // 2000 RPM gives 0.7 + 0.3 = 1.0.
    return std::clamp(s * 0.12f, 0.0f, 0.7f) + float(rpm) * 0.00015f;
}

float sparks::contactPitch(bool ai, float s, int32_t rpm) {
    if (ai) return std::clamp(s * 0.006f + 0.7f, 0.7f, 1.15f);
    return std::clamp(s * 0.006f + 0.7f + float(rpm) * 0.0001f, 0.7f, 1.15f);
}

float sparks::restVolume(bool ai, int32_t rpm) { return ai ? 0.0f : float(rpm) * 0.0001f; }

int32_t sparks::rpm() const { return spin ? spin->RPM : 0; }

void sparks::start() {
    if (!particles) particles = gameObject().getComponentInChildren<engine::ParticleSystem>();
    // Seen from the follow camera's height a hit must flash: bigger, longer-lived, faster sparks.
    if (particles) {
        particles->startSize *= 1.7f;
        particles->startLifetime *= 1.3f;
        particles->startSpeed *= 1.25f;
    }
    rigi = getComponent<engine::Rigidbody>();
    if (gameObject().compareTag("AI")) {
        AI = true;
        hammerTime = false;
    } else {
        AI = false;
        spin = getComponent<game::spin>();
    }
    invokeRepeating("UpdateSound", 0, kSoundInterval);
}

void sparks::onSceneLoaded(const std::string&) { vibrations = engine::store().getInt(keys::kVibration) == 1; }

void sparks::onCollisionEnter(const engine::Collision& c) {
    const float v2 = c.relativeVelocity.sqrMagnitude();
    // Both limits are squared speeds: 1.5 is about 1.22 units per second and 20 about 4.47, and a
    // wall hit between them makes no sound.
    if (v2 < kHitThreshold) return;
    engine::GameObject* other = c.gameObject.get();
    const bool otherPlayer = other && other->compareTag("Player");
    // Versus tops (local play) clash like any other top.
    if (otherPlayer || (other && (other->compareTag("AI") || other->compareTag("Versus")))) {
        if (aud) aud->play();
        part();
        // The ring and weight parts are told of the hit only when a base part is present.
        if (basedefence) {
            basedefence->coll();
            if (ringdefence) ringdefence->coll();
            if (weightdefence) weightdefence->coll();
        }
        if (player) {
            if (vibrations) vibrate();
            lastCollision = float(world().time().timeSinceLevelLoad);
        }
        if (otherPlayer && spinA) spinA->spinAdd += kArcadeHit;
        return;
    }
    if (v2 > kHardHit && aud2) aud2->play();
}

void sparks::onCollisionStay(const engine::Collision&) {
    grounded = true;
    if (!spinSound) return;
    if (!spinSound->isPlaying()) spinSound->play();
    const float s = rigi ? rigi->velocity().sqrMagnitude() : 0.0f;
    spinSound->volume = contactVolume(AI, s, rpm());
    spinSound->pitch = contactPitch(AI, s, rpm());
}

// Leaving one contact clears the flag even if another remains; the next onCollisionStay sets it
// again.
void sparks::onCollisionExit(const engine::Collision&) { grounded = false; }

void sparks::UpdateSound() {
    // lastCollision starts at 0, so the clock first runs from the scene load; a hit at 12 s moves
    // the earliest award to 72 s.
    if (hammerTime && StateManager::playing &&
        world().time().timeSinceLevelLoad - double(lastCollision) >= double(kUntouchedSeconds)) {
        JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_cant_touch_this);
        hammerTime = false;
    }
    if (grounded && spinSound) {
        const float t = kSettle * kSettle * (3.0f - 2.0f * kSettle);
        // Here t is 0.01 * 2.8 = 0.028, so a volume of 0.6 with a rest volume of 0.1 drops by
        // 0.014 to 0.586.
        spinSound->volume += (restVolume(AI, rpm()) - spinSound->volume) * t;
    }
}

void sparks::part() {
    if (particles) particles->emit(kSparkCount);
}

void sparks::vibrate() { engine::services::vibrate(); }

void sparks::inspect(engine::Inspector& in) const {
    in.field("grounded", grounded);
    in.field("lastCollision", lastCollision);
    in.field("hammerTime", hammerTime);
}

}  // namespace game
