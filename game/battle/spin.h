#pragma once
// The body of every fighting top: its spin cap from the launch cord, the launch, the spin measure
// `speed`, and the player's steering by tilt, touch or keys.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"

namespace game {

struct spin : engine::Behaviour {
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<engine::GameObject> extraspeed;
    int32_t spinvelocity = 500;
    bool AI = false;
    int32_t speed = 0;
    engine::Ref<engine::ScreenText> RPMtext;
    float calibratex = 0, calibratey = 0;
    bool touchcontrol = false;
    float touchx = 0, touchz = 0;
    bool mp = false;
    float sensitivity = 1;
    int32_t RPM = 0;
    int32_t rotationSpeed = 10;
    int32_t launches = 0;  // how often `spin` was called: once a match
    float keyx = 0, keyz = 0;  // the key steering as it leans in: -1..1 on each axis

    // Key steering reaches a held key's full push over this long, and lets go as fast.
    static constexpr float kKeyRampSeconds = 0.3f;
    static constexpr float kKeyInterval = 0.1f;  // kbrd runs this often
    // `current` moved toward `target` by what kKeyRampSeconds allows in `seconds`.
    static float ramp(float current, float target, float seconds);
    // Local versus: the player's own device ("Keys1", "Pad2"); its axes alone steer this top.
    // Empty: the one-player controls.
    std::string device;

    // Launch torques of computer tops; a random few are added to the drawn one.
    static constexpr int kLaunchTable[12] = {580, 560, 555, 535, 460, 450, 435, 420, 395, 285, 260, 100};
    // Above this measure 0.2 s after the launch, the launch counts as very fast.
    static constexpr int32_t kExtraSpeed = 6350;

    void awake() override;
    void start() override;
    void inspect(engine::Inspector& in) const override;

    void spin_();  // the launch
    void check();
    void accel();
    void touch();
    void kbrd();
    void ifai();
    engine::Routine f();
    engine::Routine getaccel();

    const engine::Invocables& invocables() const override;

    // speed from an angular velocity: |w|^2 / 15, truncated toward zero.
    static int32_t measure(engine::Vector3 angularVelocity);
};

}  // namespace game
