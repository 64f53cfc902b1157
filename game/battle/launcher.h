#pragma once
// The launcher the player's top waits in. The player grabs it and pulls it along x; the fastest
// pull becomes the top's launch torque. Releasing launches the top, pushing the launcher back
// launches it weakly, and waiting too long launches it by itself. The launcher is then removed.
//
// The grab is a kinematic dragger object with a spring joint that pulls the launcher's body
// toward the finger; the dragger removes itself after 2 s, so a grab held too long lets go.
//
// The variants differ only in what follows a release, whether a push-back counts, and (arcade)
// how the player's top is found; what they share is DragLauncher.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"
#include "engine/render/camera.h"
#include "game/battle/spin.h"

namespace game {

class DragLauncher : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> body;     // the launcher's own body: its speed is the pull
    engine::Ref<engine::Transform> tr;       // the launcher's own transform
    engine::Ref<engine::GameObject> launcher;  // removed after the launch
    engine::Ref<spin> blade;                 // the player's top
    engine::Ref<engine::Camera> mainCamera;  // the pointer is cast through it
    float spring = 50;
    float damper = 5;
    float distance = 0.2f;
    float drag = 10;          // the grabbed body's damping while held
    float angularDrag = 5;
    bool attachToCenterOfMass = false;
    float speedo = 0;         // pull measure: launcher speed * 19 + 0.1
    float speed = 0;          // launch value: 1.1 * the highest pull measure so far
    engine::Ref<engine::SpringJoint> springJoint;  // the grab joint on the current dragger

    // Seconds until the launcher fires by itself.
    static constexpr float kTimeout = 4.9f;
    // The pull speed (units/s) a flick tends to and never passes: it launches at the cord's cap.
    static constexpr float kFullPull = 30.0f;
    // How much of the hand's speed counts at first, before the curve bends toward the full pull.
    static constexpr float kHandGain = 3.0f;
    // The hand's speed is its travel over this long (s), so one frame's jitter does not count.
    static constexpr float kHandWindow = 0.05f;
    // A flick across the whole height of the screen is worth this much hand travel (units).
    static constexpr float kHandUnitsPerScreen = 3.5f;
    // Held Launch (Space, a pad's right trigger) draws the cord: the pull grows to the full pull
    // over this many seconds.
    static constexpr float kDrawSeconds = 0.8f;
    // How fast the drawn hand travels at the full draw (units/s): for the push-back watch.
    static constexpr float kDrawHand = 80.0f;
    // How far the launcher slides back during a full draw.
    static constexpr float kDrawTravel = 1.2f;
    // The named button that draws the cord: Space on a keyboard, the right trigger on a pad.
    static constexpr const char* kLaunchButton = "Launch";

    // The pull speed a hand moving at `hand` units/s gives: smooth, close to the hand's own speed
    // (times kHandGain) for a slow pull, bending toward kFullPull for a fast one.
    static float pullOf(float hand);
    // How full the launch is, 0..1 of the full pull: the meter on screen.
    float pullFraction() const;
    // True once the top has been launched; nothing launches it again.
    bool launched() const { return launched_; }
    // True while Launch is held and the cord is drawn.
    bool drawing() const { return drawing_; }
    // Longest ray from the camera through the pointer.
    static constexpr float kReach = 100;

    void start() override;
    void update() override;      // pull measure, launch value, grab
    void lateUpdate() override;  // release, ratchet, push-back
    void inspect(engine::Inspector& in) const override;

    using engine::Behaviour::destroy;
    using engine::Behaviour::find;
    // The time-out: launches the top with whatever the launch value is then and removes the
    // launcher and this behaviour.
    engine::Routine destroy();
    // Removes the launcher shortly after a release.
    engine::Routine ld();
    // Moves the dragger along the pointer's ray at the grab distance while the pointer is held.
    engine::Routine DragObject(float grabDistance);

protected:
    // The torque the top gets if it is launched now.
    virtual int32_t launchValue() const;
    // The watch of the launcher's position: read in the first hook, judged in the late one.
    virtual void watchPosition() {}
    virtual void watchPushBack() {}
    virtual void removeAfterRelease();
    void takeOwnParts();
    void launch();
    // The pull's position along its direction while a hand holds the launcher (the pointer's
    // grab point, or the key draw); the launcher's own x otherwise.
    bool handHeld() const;
    float handX() const { return handX_; }
    float pullDirection() const { return pullSign_; }
    float pullSign_ = 1;

private:
    void grab();
    void trackHand();
    void keyDraw();
    float handSpeed() const;
    float drawPull() const;
    float pointerAlongPull() const;
    float grabDistance_ = 0;
    bool pushedByKey_ = false;
    bool launched_ = false;
    bool drawing_ = false;
    float drawTime_ = 0;
    float drawStartX_ = 0;
    float handX_ = 0;
    struct Sample {
        double t;
        float x;
    };
    std::vector<Sample> hand_;
    engine::SpringJoint& makeDragger();
};

// The launchers of matches with an outcome: pushing the launcher back by more than 0.2 from the
// furthest point reached launches the top with torque 50 at once.
class PushBackLauncher : public DragLauncher {
public:
    float xx = 0;          // the launcher's current x
    float xxx = 0;         // the furthest x reached in the pull direction
    bool LeftHanded = false;  // pull toward -x
    int32_t fstart = 0;    // 1 after a push-back

    static constexpr int32_t kPushBackTorque = 50;
    static constexpr float kPushBackSlack = 0.2f;

    void start() override;
    void inspect(engine::Inspector& in) const override;

protected:
    int32_t launchValue() const override;
    void watchPosition() override;
    void watchPushBack() override;

private:
    bool watchedHand_ = false;
};

// Series matches judged by winlosedraw.
class DragRigidbody final : public PushBackLauncher {};

// Local tournament rounds: the launcher goes the moment the top is released.
class DragRigidbodyoneround final : public PushBackLauncher {
protected:
    void removeAfterRelease() override;
};

// Regional tournament rounds.
class DragRigidbodyoneroundr final : public PushBackLauncher {};

// The arcade mode: no push-back. In multiplayer scenes (name containing "MP") the player's top
// is the spawned "PlayerPrefab(Clone)", found 0.2 s after start, and the time-out starts then.
class DragRigidbodyarcade final : public DragLauncher {
public:
    void start() override;
    using DragLauncher::find;
    void find();

    const engine::Invocables& invocables() const override;
};

}  // namespace game
