#include "game/battle/launcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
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

int32_t DragLauncher::launchValue() const { return int32_t(std::trunc(speed)); }

void DragLauncher::launch() {
    // One launch per match: a launcher that springs back or times out after the release must not
    // kick the top (and play the launch) a second time.
    if (launched_) return;
    launched_ = true;
    drawing_ = false;
    if (blade) blade->spin_();
}

float DragLauncher::pullOf(float hand) {
    if (hand <= 0) return 0;
    return kFullPull * (1.0f - std::exp(-hand * kHandGain / kFullPull));
}

float DragLauncher::pullFraction() const {
    const float full = 1.1f * (19.0f * kFullPull + 0.1f);
    return std::clamp(speed / full, 0.0f, 1.0f);
}

bool DragLauncher::handHeld() const { return drawing_ || (springJoint && pointer::held()); }

void DragLauncher::trackHand() {
    const double now = world().time().time;
    if (!handHeld()) {
        hand_.clear();
        return;
    }
    if (!drawing_) handX_ = pointerAlongPull();
    hand_.push_back({now, handX_});

    // Keep one sample at least a window old, so the speed spans the whole window at any frame rate.
    while (hand_.size() > 2 && hand_[1].t <= now - kHandWindow) hand_.erase(hand_.begin());
}

float DragLauncher::pointerAlongPull() const {
    // Measured on the screen, in screen heights: a straight flick moves the pointer evenly there
    // (a point on the grab ray does not), and the same gesture counts the same in any window.
    if (!mainCamera || !tr) return 0;
    const engine::Vector3 a = mainCamera->worldToScreenPoint(tr->position());
    const engine::Vector3 b = mainCamera->worldToScreenPoint(tr->position() + engine::Vector3(1, 0, 0));
    engine::Vector2 axis{b.x - a.x, b.y - a.y};
    const float len = axis.magnitude();
    if (len <= 0) return 0;
    axis = axis / len;
    const engine::Vector3 p = pointer::position();
    const float h = float(std::max(1, mainCamera->pixelHeight()));
    return (p.x * axis.x + p.y * axis.y) / h * kHandUnitsPerScreen;
}

float DragLauncher::drawPull() const {
    // The draw's strength grows evenly with the time it is held, so the meter is easy to time. It
    // ends a tenth above the full pull: the launch value climbs in steps of a tenth, and a full
    // draw must reach the top of the meter.
    return kFullPull * 1.1f * std::min(1.0f, drawTime_ / kDrawSeconds);
}

float DragLauncher::handSpeed() const {
    if (hand_.size() < 2) return 0;
    // Travel over exactly the window, the older end interpolated between the samples around it;
    // at frame times longer than the window, over the last frame.
    const Sample& b = hand_.back();
    const double from = b.t - kHandWindow;
    Sample a = hand_.front();
    for (size_t i = 0; i + 1 < hand_.size(); ++i) {
        const Sample& p = hand_[i];
        const Sample& q = hand_[i + 1];
        if (p.t <= from && q.t >= from) {
            const double k = q.t > p.t ? (from - p.t) / (q.t - p.t) : 1.0;
            a = {from, float(p.x + (q.x - p.x) * k)};
            break;
        }
    }
    const double span = b.t - a.t;
    if (span <= 0) return 0;
    return float((b.x - a.x) * pullSign_ / span);
}

void DragLauncher::keyDraw() {
    if (launched_) return;
    const bool free = body && !body->isKinematic();
    if (!drawing_) {
        // The launcher can be drawn once the countdown frees it, and not while the pointer holds it.
        if (!free || springJoint || !engine::Input::getButtonDown(kLaunchButton)) return;
        drawing_ = true;
        drawTime_ = 0;
        drawStartX_ = handX_ = tr ? tr->position().x : 0;
        pushedByKey_ = false;
        return;
    }
    if (!engine::Input::getButton(kLaunchButton) && !engine::Input::getButtonUp(kLaunchButton)) {
        drawing_ = false;
        return;
    }
    // Steering against the pull while drawing is the key player's push-back: the hand goes back
    // by a whole unit, and the watch of the launcher's position fires the weak launch.
    if (pushedByKey_) return;
    if (engine::Input::getAxis("Horizontal") * pullSign_ < -0.5f) {
        pushedByKey_ = true;
        handX_ -= pullSign_ * 1.0f;
        return;
    }
    const float before = drawTime_;
    drawTime_ += world().time().delta();
    // The hand's travel is the integral of its speed, so a draw covers the same ground at any
    // frame rate.
    auto travel = [](float t) {
        const float T = kDrawSeconds;
        return t <= T ? kDrawHand * t * t / (2 * T) : kDrawHand * (T / 2 + (t - T));
    };
    handX_ += pullSign_ * (travel(drawTime_) - travel(before));
    if (tr) {
        const float k = std::min(1.0f, drawTime_ / kDrawSeconds);
        engine::Vector3 p = tr->position();
        p.x = drawStartX_ + pullSign_ * kDrawTravel * k * k;
        if (body) body->setVelocity(engine::Vector3::zero());
        tr->setPosition(p);
    }
}

void DragLauncher::removeAfterRelease() { startRoutine(ld()); }

void DragLauncher::update() {
    keyDraw();
    trackHand();
    // While a hand holds the launcher the pull is the hand's own speed through the curve: the
    // light launcher on its spring overshoots and rings, and sampling it once a frame made the
    // launch depend on the frame rate. A launcher nobody holds is measured by its own speed.
    if (drawing_)
        speedo = drawPull() * 19.0f + 0.1f;
    else if (handHeld())
        speedo = pullOf(handSpeed()) * 19.0f + 0.1f;
    else if (body)
        speedo = body->velocity().magnitude() * 19.0f + 0.1f;
    if (blade && !launched_) blade->spinvelocity = launchValue();
    watchPosition();
    if (pointer::wentDown()) grab();
}

void DragLauncher::grab() {
    if (!mainCamera || launched_ || drawing_) return;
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
    springJoint->anchor =
        attachToCenterOfMass ? dragger.inverseTransformPoint(grabbed->worldCenterOfMass()) : engine::Vector3::zero();
    springJoint->spring = spring;
    springJoint->damper = damper;
    springJoint->maxDistance = distance;
    springJoint->setConnectedBody(grabbed);
    grabDistance_ = hit.distance;
    // Where the hand took hold is the first sample: a flick may be one move and a release.
    handX_ = pointerAlongPull();
    hand_.assign(1, Sample{world().time().time, handX_});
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
        joint->setConnectedBody(nullptr);
    }
}

void DragLauncher::lateUpdate() {
    if (launched_) return;
    const bool released = (springJoint && pointer::wentUp()) || (drawing_ && engine::Input::getButtonUp(kLaunchButton));
    if (released) {
        launch();
        removeAfterRelease();
        return;
    }
    if (speedo > speed) speed = speedo * 1.1f;
    watchPushBack();
}

engine::Routine DragLauncher::destroy() {
    co_await engine::waitSeconds(kTimeout);
    // A pull under way when the time runs out is the player's: its release launches the top with
    // what the pull reached (the dragger lets go by itself after its own time).
    while (springJoint && springJoint->connectedBody()) {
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
    pullSign_ = LeftHanded ? -1.0f : 1.0f;
    xxx = transform().position().x;
    DragLauncher::start();
}

int32_t PushBackLauncher::launchValue() const {
    return fstart == 1 ? kPushBackTorque : DragLauncher::launchValue();
}

void PushBackLauncher::watchPosition() {
    // A held launcher is judged by the hand that holds it: the launcher itself springs back after
    // a fast flick, which is no push-back. Changing between the two starts the watch afresh.
    const bool hand = handHeld();
    if (hand)
        xx = handX();
    else if (tr)
        xx = tr->position().x;
    if (hand != watchedHand_) xxx = xx;
    watchedHand_ = hand;
}

void PushBackLauncher::watchPushBack() {
    bool pushedBack = false;
    if (!LeftHanded) {
        if (xx > xxx) xxx = xx;
        pushedBack = xx + kPushBackSlack < xxx;
    } else {
        if (xx < xxx) xxx = xx;
        pushedBack = xx - kPushBackSlack > xxx;
    }
    if (!pushedBack || launched()) return;
    fstart = 1;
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
