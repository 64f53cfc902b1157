#pragma once
// The battle cameras. SmoothFollow looks down on the player's top from behind and climbs as the
// player's top and the opponent it watches drift apart, so both stay in view; trigger volumes with
// trgchanger tell it which opponent to watch. CareerCameraFOV and MenuCameraFOV widen the view on
// narrow screens and put time back to normal. The rest are small camera helpers.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace game {

struct SmoothFollow : engine::Behaviour {
    engine::Ref<engine::Transform> target;     // followed: the player's top
    engine::Ref<engine::Transform> playerpos;  // the player's top, found on start
    engine::Ref<engine::Transform> targetpos;  // the opponent kept in view; trgchanger replaces it
    float rdistance = 0;       // their distance at the last check
    float height = 5;          // height above the target wanted at the last check
    float wantedHeight = 3.2f;
    int32_t tilt = 0;          // how far the camera stays behind the target along -z; 1 on start
    engine::Ref<engine::Transform> tr;  // the camera's own transform
    int32_t state = 1;
    float heightDamping = 2;
    // The scene names under which the tops are found on start.
    std::string playerObject = "PlayerTop";
    std::string opponentObject = "AITop";

    static constexpr float kCeiling = 20;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void inspect(engine::Inspector& in) const override;

    void checkstart();
    void checkstate();

    const engine::Invocables& invocables() const override;
};

// On a trigger volume: an opponent entering it becomes the one the camera keeps in view.
struct trgchanger : engine::Behaviour {
    engine::Ref<SmoothFollow> cam;

    void onTriggerEnter(engine::Collider& other) override;
};

// Career scenes: a screen narrower than 1.48 : 1 gets a 65 degree view.
struct CareerCameraFOV : engine::Behaviour {
    static constexpr float kNarrowBelow = 1.48f;
    static constexpr float kFieldOfView = 65;
    void awake() override;
};

// Menus: a screen wider than 1.5 : 1 gets a 60 degree view.
struct MenuCameraFOV : engine::Behaviour {
    static constexpr float kWideAbove = 1.5f;
    static constexpr float kFieldOfView = 60;
    void awake() override;
};

// Keeps tr looking at target.
struct lookat : engine::Behaviour {
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Transform> target;

    void update() override;
};

// Sways the object with the device: its orientation drifts with the tilt.
struct TiltAround : engine::Behaviour {
    float speed = 1;

    void start() override;
    void update() override;

private:
    engine::Quaternion rot_;  // kept as summed, the transform gets it normalised
};

// Turns its object from a stick given through SetInput.
struct MouseLookiPhone : engine::Behaviour {
    enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float minimumX = -360, maximumX = 360;
    float minimumY = -60, maximumY = 60;
    float rotationX = 0, rotationY = 0;
    engine::Quaternion originalRotation;

    // Right stick x and y, each -1..1; held until set again.
    void SetInput(float x, float y);

    void start() override;
    void update() override;

    // Wrapped once into -360..360, then clamped.
    static float clampAngle(float angle, float min, float max);

private:
    float inputX_ = 0, inputY_ = 0;
};

// A third-person follow camera that swings behind its target while "Fire2" is held.
struct SpringFollowCamera : engine::Behaviour {
    engine::Ref<engine::Transform> target;
    float distance = 4;
    float height = 1;
    float smoothLag = 0.2f;
    float maxSpeed = 10;
    float snapLag = 0.3f;
    uint32_t lineOfSightMask = 0;

    // A snap ends when the camera's yaw is this close to the target's.
    static constexpr float kSnapDoneDegrees = 3;

    void start() override;
    void lateUpdate() override;
    bool snapping() const { return isSnapping_; }

private:
    engine::Vector3 snapPosition(engine::Vector3 centre, float dt);
    engine::Vector3 dampedPosition(engine::Vector3 centre, float dt);
    void face(engine::Vector3 centre);

    bool isSnapping_ = false;
    engine::Vector3 centerOffset_;  // from a character-shaped collider, if the target has one
    engine::Vector3 velocity_;
    float angleVelocity_ = 0, distanceVelocity_ = 0, heightVelocity_ = 0;
};

}  // namespace game
