/*
 * Holds the battle camera and several independent helpers that place or turn objects. In
 * SmoothFollow a timer measures the distance between the two tops and turns it into a wanted
 * height, and lateUpdate eases the camera toward it; trgchanger swaps the opponent being measured.
 * The field-of-view components act once, in awake. SpringFollowCamera picks a position by snapping
 * or damping, shortens it when a ray meets something, and then turns to the target from where it
 * ended up.
 */
#include "game/battle/cameras.h"

#include <cmath>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/state/state_manager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
// Clamps to min first, as a lowest height that rises above the ceiling must still win.
float clampLowFirst(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}
}  // namespace

// ---- SmoothFollow ----

const engine::Invocables& SmoothFollow::invocables() const {
    return engine::invocablesOf<SmoothFollow>(
        {{"checkstart", &SmoothFollow::checkstart}, {"checkstate", &SmoothFollow::checkstate}});
}

void SmoothFollow::awake() {
    invokeRepeating("checkstate", 5.5f, 0.14f);
    invoke("checkstart", 0);
}

void SmoothFollow::start() {
    StateManager::heightLimit = StateManager::kRestHeightLimit;
    tr = &transform();
    if (engine::GameObject* o = find(opponentObject)) targetpos = &o->transform();
    if (engine::GameObject* o = find(playerObject)) playerpos = &o->transform();
    tilt = 1;
    // Pitched down: each component is set on its own and the result normalised, so from an
    // unrotated camera this is about 74.5 degrees.
    Quaternion q = tr->rotation();
    // The rotation is read back before each step because setting it rescales all four components:
    // from an unrotated camera, x 0.76 and w 1 come back as about 0.605 and 0.796.
    tr->setRotation(Quaternion(0.76f, q.y, q.z, q.w));
    q = tr->rotation();
    tr->setRotation(Quaternion(q.x, q.y, 0, q.w));
    q = tr->rotation();
    tr->setRotation(Quaternion(q.x, 0, q.z, q.w));
}

void SmoothFollow::checkstart() { wantedHeight = 3.2f; }

void SmoothFollow::checkstate() {
    if (!targetpos || !playerpos) return;
    height = rdistance + 2;  // from the previous check's distance
    rdistance = Vector3::distance(playerpos->position(), targetpos->position());
    // With the target at y 1 and 6 units measured a check ago, height is 8 and the wanted height
    // 9, as long as heightLimit is not above that. From 17 units on, the ceiling of 20 holds.
    if (target) wantedHeight = clampLowFirst(target->position().y + height, float(StateManager::heightLimit), kCeiling);
}

void SmoothFollow::lateUpdate() {
    if (!target || !tr) return;
    const float dt = world().time().deltaTime;
    Vector3 now = tr->position();
    // Height is smoothed twice, here and in the lerp of the whole position below. In a 0.01 s
    // frame y covers half the gap to wantedHeight and the camera then moves 4% of the way, so the
    // height closes about 2% of its gap.
    float y = engine::mathf::lerp(now.y, wantedHeight, dt * 50);
    Vector3 t = target->position();
    Vector3 wanted(t.x, y, t.z - float(tilt));
    tr->setPosition(Vector3::lerp(now, wanted, dt * 4));
}

void SmoothFollow::inspect(engine::Inspector& in) const {
    in.field("wantedHeight", wantedHeight);
    in.field("rdistance", rdistance);
}

// ---- trgchanger ----

void trgchanger::onTriggerEnter(engine::Collider& other) {
    // Replaces the opponent found by name on start; the next checkstate measures to the new one,
    // and the height follows one check later.
    if (cam) cam->targetpos = &other.transform();
}

// ---- field of view ----

namespace {
// Both field-of-view components call this before testing the aspect, so it applies on every screen
// shape. A step of 0.033 s gives about 30 physics steps per second of game time.
void normalTime(engine::World& w) {
    w.time().timeScale = 1;
    w.time().fixedDeltaTime = 0.033f;
}
engine::Camera* cameraOf(engine::Component& c) {
    if (auto* own = c.getComponent<engine::Camera>()) return own;
    return engine::Camera::main();
}
float screenAspect(engine::World& w) {
    const engine::Device& d = w.device();
    // A height of 0 yields 0 instead of dividing by it. That counts as narrow for CareerCameraFOV
    // and leaves the menu camera as it is.
    return d.screenHeight > 0 ? float(d.screenWidth) / float(d.screenHeight) : 0;
}
}  // namespace

void CareerCameraFOV::awake() {
    normalTime(world());
    // 1024 x 768 is 1.33 and gets the 65 degree view; 1920 x 1080 is 1.78 and keeps the camera's
    // own.
    if (screenAspect(world()) < kNarrowBelow)
        if (auto* cam = cameraOf(*this)) cam->fieldOfView = kFieldOfView;
}

void MenuCameraFOV::awake() {
    normalTime(world());
    if (screenAspect(world()) > kWideAbove)
        if (auto* cam = cameraOf(*this)) cam->fieldOfView = kFieldOfView;
}

// ---- lookat ----

void lookat::update() {
    if (tr && target) tr->lookAt(target->position());
}

// ---- TiltAround ----

void TiltAround::start() { rot_ = transform().rotation(); }

void TiltAround::update() {
    const float dt = world().time().deltaTime;
    Vector3 a = engine::Input::acceleration();
    // These are raw quaternion components, not angles, and rot_ is not read back from the
    // transform, so the sums keep growing while the device is held off level.
    rot_.y += dt * speed * a.x;
    rot_.x += dt * speed * a.y;
    transform().setRotation(Quaternion(rot_.x, rot_.y, rot_.z, rot_.w));
}

// ---- MouseLookiPhone ----

void MouseLookiPhone::SetInput(float x, float y) {
    // A full stick of 1 becomes 0.1, which at the default sensitivity of 15 adds 1.5 degrees in
    // each update.
    inputX_ = x * 0.1f;
    inputY_ = y * 0.1f;
}

float MouseLookiPhone::clampAngle(float angle, float min, float max) {
    // 370 becomes 10, while exactly 360 stays. With the default x limits the wrap lets the object
    // turn round without end; with the y limits 61 stops at 60.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return clampLowFirst(angle, min, max);
}

void MouseLookiPhone::start() {
    if (auto* rb = getComponent<engine::Rigidbody>()) rb->setFreezeRotation(true);
    originalRotation = transform().localRotation();
}

void MouseLookiPhone::update() {
    Quaternion turn;
    if (axes != RotationAxes::MouseY) {
        rotationX = clampAngle(rotationX + inputX_ * sensitivityX, minimumX, maximumX);
        turn = turn * Quaternion::angleAxis(rotationX, Vector3::up());
    }
    if (axes != RotationAxes::MouseX) {
        rotationY = clampAngle(rotationY + inputY_ * sensitivityY, minimumY, maximumY);
        turn = turn * Quaternion::angleAxis(rotationY, Vector3::left());
    }
    // rotationX and rotationY are running totals, so they are applied to the starting rotation.
    // Applied to the current one, they would be added again in each update.
    transform().setLocalRotation(originalRotation * turn);
}

// ---- SpringFollowCamera ----

namespace {
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Moves the target to the nearest equivalent angle, so the turn takes the short way: from 350
    // to 10 the difference is 20 and the target becomes 370.
    target = current + engine::mathf::deltaAngle(current, target);
    return engine::mathf::smoothDamp(current, target, velocity, smoothTime, dt);
}
}  // namespace

void SpringFollowCamera::start() {
    if (!target) return;
    // A character-shaped target is aimed at the middle of its body, not at its feet.
    if (auto* capsule = target->gameObject().getComponent<engine::CapsuleCollider>())
        centerOffset_ = capsule->bounds().center - target->position();
}

void SpringFollowCamera::lateUpdate() {
    const float dt = world().time().deltaTime;
    if (!target || dt <= 0) return;
    Vector3 centre = target->position() + centerOffset_;
    // One press is enough: the flag stays set until snapPosition has brought the yaw close to the
    // target's.
    if (engine::Input::getButton("Fire2")) isSnapping_ = true;
    Vector3 next = isSnapping_ ? snapPosition(centre, dt) : dampedPosition(centre, dt);

    // Something between the target and the camera pulls the camera in front of it.
    Vector3 toCamera = next - centre;
    float length = toCamera.magnitude();
    engine::RaycastHit hit;
    // A mask of 0 turns the sight test off, and the length test also keeps the division below from
    // dividing by zero.
    if (lineOfSightMask != 0 && length > 0 &&
        engine::Physics::raycast(centre, toCamera / length, hit, length, lineOfSightMask)) {
        next = hit.point;
        // Drops the damper's speed, which belonged to the path that was cut short.
        velocity_ = Vector3::zero();
    }
    // The position must be set before face, which reads it back to work out the direction.
    transform().setPosition(next);
    face(centre);
}

Vector3 SpringFollowCamera::snapPosition(Vector3 centre, float dt) {
    Vector3 now = transform().position();
    float targetYaw = target->eulerAngles().y;
    float yaw = smoothDampAngle(transform().eulerAngles().y, targetYaw, angleVelocity_, snapLag, dt);
    Vector3 flat = now - centre;
    flat.y = 0;
    float dist = engine::mathf::smoothDamp(flat.magnitude(), distance, distanceVelocity_, snapLag, dt);
    // With yaw 0 and dist 4 the camera lands 4 units from the centre along -z; the height is
    // damped separately on the next line.
    Vector3 next = centre + Quaternion::euler(0, yaw, 0) * Vector3::back() * dist;
    next.y = engine::mathf::smoothDamp(now.y, centre.y + height, heightVelocity_, snapLag, dt);
    if (std::fabs(engine::mathf::deltaAngle(yaw, targetYaw)) < kSnapDoneDegrees) {
        isSnapping_ = false;
        // Clears every damper, so that neither the normal follow nor a later snap starts with
        // leftover speed.
        velocity_ = Vector3::zero();
        angleVelocity_ = distanceVelocity_ = heightVelocity_ = 0;
    }
    return next;
}

Vector3 SpringFollowCamera::dampedPosition(Vector3 centre, float dt) {
    Vector3 now = transform().position();
    Vector3 away = now - centre;
    away.y = 0;
    // Right above or below the centre there is no horizontal direction to keep, so the camera goes
    // behind the target. The y is cleared again afterwards because the target's forward may be
    // pitched.
    if (away.sqrMagnitude() < 1e-8f) away = -target->forward();
    away.y = 0;
    Vector3 goal = centre + away.normalized() * distance;
    goal.y = centre.y + height;
    Vector3 next;
    // Each axis has its own damper speed in velocity_, and maxSpeed limits each axis by itself.
    for (int i = 0; i < 3; ++i)
        next[i] = engine::mathf::smoothDamp(now[i], goal[i], velocity_[i], smoothLag, dt, maxSpeed);
    return next;
}

void SpringFollowCamera::face(Vector3 centre) {
    Vector3 toTarget = centre - transform().position();
    toTarget.y = 0;
    // With no horizontal distance there is no direction to look along, so the current yaw is kept.
    Quaternion yaw = toTarget.sqrMagnitude() > 1e-8f ? Quaternion::lookRotation(toTarget)
                                                     : Quaternion::euler(0, transform().eulerAngles().y, 0);
    // Pitched down by atan(height / distance).
    Quaternion pitch = Quaternion::lookRotation(Vector3::forward() * distance + Vector3::down() * height);
    // The pitch is applied within the yawed frame, which keeps the horizon level. The default
    // distance 4 and height 1 tilt the view down by about 14 degrees.
    transform().setRotation(yaw * pitch);
}

}  // namespace game
