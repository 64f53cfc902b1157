#pragma once
// A spring between a point on this object's body and a point on the connected body (or a fixed
// world point when there is none). It acts only while the two points are further apart than
// maxDistance (or closer than minDistance), like an elastic cord:
//     F = spring * stretch - damper * (relative velocity along the cord), never pushing,
// applied at both anchor points each fixed step. A kinematic anchor body moved by a finger thus
// drags the connected body after it; clearing connectedBody lets go.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/types.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class SpringJoint : public Component {
public:
    ~SpringJoint() override;

    float spring = 2.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    Vector3 anchor;           // in this object's local space
    // In the connected body's local space (world space without a connected body). With
    // autoConfigureConnectedAnchor it is taken, when a body is connected, as the point where the
    // anchor is at that moment, so the spring starts relaxed.
    Vector3 connectedAnchor;
    bool autoConfigureConnectedAnchor = true;

    Rigidbody* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody* body);

    // The anchor and the connected anchor in world space, now.
    Vector3 worldAnchor() const;
    Vector3 worldConnectedAnchor() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void unregister();

    Ref<Rigidbody> connected_;
    std::weak_ptr<PhysicsWorld> module_;
    bool registered_ = false;
};

}  // namespace engine
