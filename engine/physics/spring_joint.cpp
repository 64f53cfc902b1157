/*
 * Ties a spring joint to the physics world while it is enabled and converts its two anchors to
 * world space.
 */
#include "engine/physics/spring_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

SpringJoint::~SpringJoint() { unregister(); }

void SpringJoint::onEnable() { PhysicsWorld::of(world()).add(*this); }
void SpringJoint::onDisable() { unregister(); }
void SpringJoint::onDestroy() { unregister(); }

void SpringJoint::unregister() {
    // Disabling, destroying and the destructor all come here; clearing registered_ makes repeated
    // calls harmless, and the lock skips a world already gone.
    if (registered_)
        if (auto m = module_.lock()) m->remove(*this);
    registered_ = false;
}

void SpringJoint::setConnectedBody(Rigidbody* body) {
    connected_.reset(body);
    // With the option off, connectedAnchor keeps its old numbers, now read in the new body's
    // space.
    if (!autoConfigureConnectedAnchor) return;
    // Start relaxed: the connected point is where the anchor is now.
    connectedAnchor = body ? body->transform().inverseTransformPoint(worldAnchor()) : worldAnchor();
}

Vector3 SpringJoint::worldAnchor() const { return transform().transformPoint(anchor); }

Vector3 SpringJoint::worldConnectedAnchor() const {
    if (Rigidbody* b = connected_.get()) return b->transform().transformPoint(connectedAnchor);
    return connectedAnchor;
}

}  // namespace engine
