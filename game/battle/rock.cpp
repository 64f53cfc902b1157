/*
 * Turns the object's rigidbody kinematic on contact; without a body nothing happens.
 */
#include "game/battle/rock.h"

#include "engine/physics/rigidbody.h"

namespace game {

void Rock::onCollisionEnter(const engine::Collision&) {
    if (auto* body = getComponent<engine::Rigidbody>()) body->setKinematic(true);
}

}  // namespace game
