/*
 * Moves scene objects with a finger or the mouse, in three independent ways. DragObject goes
 * through the raw touches and tracks one finger by its id, while DragTransform and ObjectDrag ask
 * the shared pointer. DragTransform sets its transform straight from update. ObjectDrag works on a
 * rigidbody, so update starts and ends the drag, fixedUpdate carries the body, and the collision
 * callbacks keep the contact count that decides how fast it goes.
 */
#include "game/battle/drag_behaviours.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/battle/drag_pointer.h"

namespace game {

using engine::Vector3;

namespace {
// Whether the first collider on the ray through a screen point belongs to `o`.
bool pressedOn(const engine::Camera& cam, Vector3 screen, const engine::GameObject& o, float reach) {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cam.screenPointToRay(screen), hit, reach)) return false;
    if (hit.collider && &hit.collider->gameObject() == &o) return true;
    // A child's collider still counts as a press on `o` when the rigidbody it belongs to sits on
    // `o`.
    return hit.rigidbody && &hit.rigidbody->gameObject() == &o;
}
}  // namespace

// ---- DragObject ----

void DragObject::update() {
    if (!object) {
        setEnabled(false);
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    for (const engine::Touch& t : engine::Input::touches()) {
        Vector3 at(t.position.x, t.position.y, 0);
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // A second finger can't take over the object, since finger_ must be free first.
                if (finger_ < 0 && pressedOn(*cam, at, *object, 100)) finger_ = t.fingerId;
                break;
            case engine::TouchPhase::Moved:
                if (t.fingerId == finger_) {
                    // screenToWorldPoint needs a depth in z; only x of the result is used, so the
                    // object's y and z stay as they were.
                    at.z = cam->worldToScreenPoint(Vector3::zero()).z;
                    Vector3 p = object->transform().position();
                    p.x = cam->screenToWorldPoint(at).x;
                    object->transform().setPosition(p);
                }
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (t.fingerId == finger_) finger_ = -1;
                break;
            case engine::TouchPhase::Stationary: break;
        }
    }
}

// ---- DragTransform ----

void DragTransform::update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (pointer::wentDown() && pressedOn(*cam, pointer::position(), gameObject(), cam->farClipPlane)) {
        dragging_ = true;
        // The depth must be stored first, because the offset is measured at that depth.
        depth_ = cam->worldToScreenPoint(transform().position()).z;
        Vector3 m = pointer::position();
        offset_ = transform().position() - cam->screenToWorldPoint({m.x, m.y, depth_});
    }
    if (!pointer::held()) {
        dragging_ = false;
        return;
    }
    if (dragging_) {
        Vector3 m = pointer::position();
        transform().setPosition(cam->screenToWorldPoint({m.x, m.y, depth_}) + offset_);
    }
}

// ---- ObjectDrag ----

void ObjectDrag::start() {
    body_ = getComponent<engine::Rigidbody>();
    if (!cam) cam = engine::Camera::main();
    if (!cam) {
        engine::logLine("Can't find camera tagged MainCamera");
        setEnabled(false);
    }
}

void ObjectDrag::update() {
    if (!cam || !body_) return;
    if (!canMove_ && pointer::wentDown() && pressedOn(*cam, pointer::position(), gameObject(), cam->farClipPlane)) {
        canMove_ = true;
        Vector3 p = body_->position();
        p.y += addHeightWhenClicked;
        body_->setPosition(p);
        // Saved before the overrides below, so that release can put the body's own settings back.
        gravitySetting_ = body_->useGravity();
        freezeRotationSetting_ = body_->freezeRotation();
        body_->setUseGravity(false);
        body_->setFreezeRotation(freezeRotationOnDrag);
        yPos_ = p.y;
    } else if (canMove_ && !pointer::held()) {
        canMove_ = false;
        body_->setUseGravity(gravitySetting_);
        body_->setFreezeRotation(freezeRotationSetting_);
        // Nothing would bring it down again otherwise.
        if (!body_->useGravity()) {
            Vector3 p = body_->position();
            p.y = yPos_ - addHeightWhenClicked;
            body_->setPosition(p);
        }
    }
}

void ObjectDrag::fixedUpdate() {
    if (!canMove_ || !cam || !body_) return;
    // Speed picked up from collisions or forces is dropped each step, so it doesn't add to the
    // carry.
    body_->setVelocity(Vector3::zero());
    body_->setAngularVelocity(Vector3::zero());
    Vector3 p = body_->position();
    p.y = yPos_;
    Vector3 m = pointer::position();
    // The camera's height above the body serves as the depth, which fits a camera looking straight
    // down.
    m.z = cam->transform().position().y - p.y;
    Vector3 move = cam->screenToWorldPoint(m) - p;
    move.y = 0;
    // With the defaults, a pointer 3 away moves the body 0.5 this step, but only 0.01 with two or
    // more contacts; a single contact, such as the ground, doesn't slow it.
    if (collisionCount_ > normalCollisionCount)
        move = move.normalized() * collisionMoveFactor;
    else if (move.sqrMagnitude() > moveLimit * moveLimit)
        move = move.normalized() * moveLimit;
    body_->setPosition(p);
    body_->movePosition(p + move);
}

void ObjectDrag::onCollisionEnter(const engine::Collision&) { ++collisionCount_; }
void ObjectDrag::onCollisionExit(const engine::Collision&) {
    if (collisionCount_ > 0) --collisionCount_;
}

}  // namespace game
