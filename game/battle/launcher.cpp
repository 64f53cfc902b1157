/*
 * Turns the player's drag on the launcher into spin for the top. Each frame, update measures the
 * launcher's speed, hands the current launch value to the top and starts a grab on a press;
 * lateUpdate then handles a release, raises the launch value and watches for a push-back. Release,
 * push-back and time-out all end in launch. The grab and the time-out run as routines and meet in
 * springJoint, whose connected body tells whether a pull is under way.
 */
#include "game/battle/launcher.h"

#include <cmath>
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/store/store.h"
#include "game/battle/drag_destroy.h"
#include "game/battle/drag_pointer.h"
#include "game/state/keys.h"

namespace game {

// ---- DragLauncher ----

void DragLauncher::takeOwnParts() {
    body = getComponent<engine::Rigidbody>();
    tr = &transform();
}

void DragLauncher::start() {
    takeOwnParts();
    startRoutine(destroy());
}

// Drops the fraction: a launcher moving at 2 units/s measures 38.1, lateUpdate raises speed to
// 41.91, and the top gets 41.
int32_t DragLauncher::launchValue() const { return int32_t(std::trunc(speed)); }

void DragLauncher::launch() {
    if (blade) blade->spin_();
}

void DragLauncher::removeAfterRelease() { startRoutine(ld()); }

void DragLauncher::update() {
    if (body) speedo = body->velocity().magnitude() * 19.0f + 0.1f;
    // Uses speed as lateUpdate left it in the previous frame, so a release launches with the pull
    // reached up to then, not with this frame's measure.
    if (blade) blade->spinvelocity = launchValue();
    watchPosition();
    if (pointer::wentDown()) grab();
}

void DragLauncher::grab() {
    if (!mainCamera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(mainCamera->screenPointToRay(pointer::position()), hit, kReach)) return;
    engine::Rigidbody* grabbed = hit.rigidbody.get();
    // Only a free-floating body can be pulled: the launcher is set up without gravity.
    if (!grabbed || grabbed->isKinematic() || grabbed->useGravity()) return;

    if (!springJoint) {
        startRoutine(destroy());
        springJoint = &makeDragger();
    }
    engine::Transform& dragger = springJoint->transform();
    dragger.setPosition(hit.point);
    // The anchor is in the dragger's local space, so the dragger has to be at the hit point before
    // this conversion.
    springJoint->anchor =
        attachToCenterOfMass ? dragger.inverseTransformPoint(grabbed->worldCenterOfMass()) : engine::Vector3::zero();
    springJoint->spring = spring;
    springJoint->damper = damper;
    springJoint->maxDistance = distance;
    // Connected before DragObject starts, since that routine takes the body from the joint and
    // gives up without one.
    springJoint->setConnectedBody(grabbed);
    startRoutine(DragObject(hit.distance));
}

engine::SpringJoint& DragLauncher::makeDragger() {
    engine::GameObject& o = world().create("Dragger");
    o.add<engine::Rigidbody>().setKinematic(true);
    engine::SpringJoint& joint = o.add<engine::SpringJoint>();
    o.add<game::destroy>().timer = 2;
    return joint;
}

engine::Routine DragLauncher::DragObject(float grabDistance) {
    engine::Ref<engine::SpringJoint> joint = springJoint;
    engine::Ref<engine::Rigidbody> grabbed = joint ? joint->connectedBody() : nullptr;
    if (!grabbed) co_return;
    const float oldDrag = grabbed->drag(), oldAngularDrag = grabbed->angularDrag();
    grabbed->setDrag(drag);
    grabbed->setAngularDrag(angularDrag);
    while (pointer::held() && joint) {
        if (mainCamera)
            joint->transform().setPosition(mainCamera->screenPointToRay(pointer::position()).getPoint(grabDistance));
        co_await engine::nextFrame();
    }
    // A dragger that removed itself while held leaves the damping raised.
    if (joint) {
        if (grabbed) {
            grabbed->setDrag(oldDrag);
            grabbed->setAngularDrag(oldAngularDrag);
        }
        // Also ends the wait in destroy(), which takes a connected body as a pull under way.
        joint->setConnectedBody(nullptr);
    }
}

void DragLauncher::lateUpdate() {
    if (springJoint && pointer::wentUp()) {
        launch();
        removeAfterRelease();
    }
    // The bar is the boosted value, not the last measure: once 38.1 has made speed 41.91, a
    // measure of 40 changes nothing.
    if (speedo > speed) speed = speedo * 1.1f;
    watchPushBack();
}

engine::Routine DragLauncher::destroy() {
    co_await engine::waitSeconds(kTimeout);
    // A pull under way when the time runs out is the player's: its release launches the top with
    // what the pull reached (the dragger lets go by itself after its own time).
    while (springJoint && springJoint->connectedBody()) {
        // lateUpdate launches on a release, so the time-out stops here instead of launching as
        // well.
        if (!pointer::held()) co_return;
        co_await engine::nextFrame();
    }
    launch();
    Behaviour::destroy(launcher.get());
    Behaviour::destroy(this);
}

engine::Routine DragLauncher::ld() {
    co_await engine::waitSeconds(0.3);
    Behaviour::destroy(launcher.get());
}

void DragLauncher::inspect(engine::Inspector& in) const {
    in.field("speed", speed);
    in.field("speedo", speedo);
    in.field("grabbed", bool(springJoint) && springJoint->connectedBody() != nullptr);
}

// ---- PushBackLauncher ----

void PushBackLauncher::start() {
    LeftHanded = engine::store().getInt(keys::kLeftHanded) == 1;
    // Starts from the launcher's own x; from 0, a right-handed launcher resting at -1 would count
    // as pushed back on the first check.
    xxx = transform().position().x;
    DragLauncher::start();
}

int32_t PushBackLauncher::launchValue() const {
    return fstart == 1 ? kPushBackTorque : DragLauncher::launchValue();
}

void PushBackLauncher::watchPosition() {
    if (tr) xx = tr->position().x;
}

// Right-handed, with the furthest x at 1.5: at 1.2 the sum 1.4 is below 1.5 and the top is
// launched. Left-handed pulls mirror the signs.
void PushBackLauncher::watchPushBack() {
    bool pushedBack = false;
    if (!LeftHanded) {
        if (xx > xxx) xxx = xx;
        pushedBack = xx + kPushBackSlack < xxx;
    } else {
        if (xx < xxx) xxx = xx;
        pushedBack = xx - kPushBackSlack > xxx;
    }
    if (!pushedBack) return;
    fstart = 1;
    // update has already written the pull's value this frame, so the weak torque must replace it
    // before the launch; fstart keeps later updates at it too.
    if (blade) blade->spinvelocity = kPushBackTorque;
    launch();
    Behaviour::destroy(launcher.get());
}

void PushBackLauncher::inspect(engine::Inspector& in) const {
    DragLauncher::inspect(in);
    in.field("xx", xx);
    in.field("xxx", xxx);
    in.field("fstart", fstart);
}

// ---- variants ----

void DragRigidbodyoneround::removeAfterRelease() { Behaviour::destroy(launcher.get()); }

const engine::Invocables& DragRigidbodyarcade::invocables() const {
    return engine::invocablesOf<DragRigidbodyarcade>({{"find", &DragRigidbodyarcade::find}});
}

void DragRigidbodyarcade::start() {
    // Not DragLauncher::start, which would start the time-out before a multiplayer top has been
    // looked up.
    takeOwnParts();
    if (world().activeScene().find("MP") != std::string::npos)
        invoke("find", 0.2f);
    else
        startRoutine(destroy());
}

void DragRigidbodyarcade::find() {
    if (engine::GameObject* player = DragLauncher::find("PlayerPrefab(Clone)")) blade = player->getComponent<spin>();
    startRoutine(destroy());
}

}  // namespace game
