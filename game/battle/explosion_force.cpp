/*
 * Gives the rigidbody behind an entering collider one impulse away from this object's position;
 * colliders without a body are left alone.
 */
#include "game/battle/explosion_force.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void ExplosionForce::onTriggerEnter(engine::Collider& other) {
    if (engine::Rigidbody* body = other.attachedRigidbody())
        body->addExplosionForce(explodeForce, transform().position(), explodeRange, kUpwardsModifier,
                                engine::ForceMode::Impulse);
}

}  // namespace game
