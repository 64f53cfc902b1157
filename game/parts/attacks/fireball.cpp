/*
 * Gives a projectile a timed life and a blast on hard contacts. The burnOut routine begun in start
 * decides when it goes; collisions run independently of it, so one ball can burst several times
 * before then.
 */
#include "game/parts/attacks/fireball.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/parts/attacks/animation.h"

namespace game {

void FireBall::start() { startRoutine(burnOut()); }

engine::Routine FireBall::burnOut() {
    float length = 0;
    if (Animation* anim = getComponent<Animation>())
        if (AnimationState* clip = anim->clip()) length = clip->length;
    // A 3 s clip stops the trail at 2 s and destroys the ball at 3 s. A clip under 1 s, or none,
    // stops the trail without waiting, and the ball still lasts 1 s.
    co_await engine::waitSeconds(std::max(0.0f, length - 1.0f));
    if (fireTrail) fireTrail->stop();
    co_await engine::waitSeconds(1.0);
    destroy(&gameObject());
}

void FireBall::onCollisionEnter(const engine::Collision& c) {
    const float s = c.relativeVelocity.sqrMagnitude();
    // s is a squared speed, so the limit of 10 means about 3.2 units per second, and the volume
    // there is 0.3.
    if (s < kHardContact) return;
    ++bursts;
    if (burstAudio && !burstAudio->isPlaying()) {
        burstAudio->volume = s * kVolumePerSpeed;
        burstAudio->pitch = world().random().range(kPitchLow, kPitchHigh);
        burstAudio->play();
    }
    if (fireBurst) fireBurst->play();
    if (fragments) fragments->play();
    const engine::Vector3 here = transform().position();
    for (engine::Collider* col : engine::Physics::overlapSphere(here, kBlastRadius, hitLayer))
        if (engine::Rigidbody* rb = col->attachedRigidbody())
            rb->addExplosionForce(kBlastForce, here, kBlastRadius, kBlastLift, engine::ForceMode::Impulse);
}

void FireBall::inspect(engine::Inspector& in) const { in.field("bursts", bursts); }

}  // namespace game
