#pragma once
// Small drag behaviours for scene objects that are not the launcher: they move objects with the
// finger or the mouse and launch nothing.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace game {

// Slides `object` along x under a finger that came down on it, at the depth of the world origin.
struct DragObject : engine::Behaviour {
    engine::Ref<engine::GameObject> object;

    void update() override;
    bool dragging() const { return finger_ >= 0; }

private:
    int finger_ = -1;  // the finger holding the object, -1 when none
};

// After a press on its object, the object follows the pointer at its own screen depth, keeping
// the offset to where it was grabbed.
struct DragTransform : engine::Behaviour {
    void update() override;
    bool dragging() const { return dragging_; }

private:
    bool dragging_ = false;
    float depth_ = 0;
    engine::Vector3 offset_;
};

// Lifts its body while pressed and carries it over the ground toward the point under the pointer,
// slowly while it is pressed against other things.
struct ObjectDrag : engine::Behaviour {
    float addHeightWhenClicked = 0;
    bool freezeRotationOnDrag = true;
    engine::Ref<engine::Camera> cam;  // the main camera when not set
    float moveLimit = 0.5f;            // per physics step
    float collisionMoveFactor = 0.01f;  // per physics step while crowded
    int32_t normalCollisionCount = 1;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision&) override;
    void onCollisionExit(const engine::Collision&) override;
    bool dragging() const { return canMove_; }
    int touching() const { return collisionCount_; }

private:
    engine::Ref<engine::Rigidbody> body_;
    bool canMove_ = false;
    float yPos_ = 0;
    bool gravitySetting_ = false;
    bool freezeRotationSetting_ = false;
    int collisionCount_ = 0;
};

}  // namespace game
