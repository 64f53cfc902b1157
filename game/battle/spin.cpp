#include "game/battle/spin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/store/store.h"
#include "game/audio/resources.h"
#include "game/modes/achievements.h"
#include "game/parts/catalogue.h"
#include "game/state/keys.h"

namespace game {

const engine::Invocables& spin::invocables() const {
    return engine::invocablesOf<spin>({{"spin", &spin::spin_},
                                       {"check", &spin::check},
                                       {"accel", &spin::accel},
                                       {"touch", &spin::touch},
                                       {"kbrd", &spin::kbrd},
                                       {"ifai", &spin::ifai}});
}

int32_t spin::measure(engine::Vector3 w) {
    // 300 rad/s gives 90000 / 15 = 6000; the direction is lost, so either sense of spin measures
    // the same.
    return int32_t(std::trunc(w.sqrMagnitude() / 15.0f));
}

// One second falls after start() has scheduled the steering and before its first call at five
// seconds, so a computer top gets no push from it.
void spin::awake() { invoke("ifai", 1.0f); }

void spin::start() {
    body = getComponent<engine::Rigidbody>();
    if (AI) {
        auto& rnd = world().random();
        int pick = kLaunchTable[rnd.range(0, 12)];
        spinvelocity = int32_t(pick + rnd.range(10, 100));
    }
    if (body) body->setMaxAngularVelocity(parts::cordMaxAngularVelocity(engine::store().getInt(keys::kRCord)));
    startRoutine(getaccel());
    sensitivity = engine::store().getFloat(keys::kSensitivity);
    invokeRepeating("check", 0, 0.15f);
    // A versus player's own device steers by its axes alone; the one player by tilt or touch.
    if (device.empty()) {
        if (engine::store().getInt(keys::kTouchControl) > 0) {
            touchcontrol = true;
            invokeRepeating("touch", 5, 0.1f);
        } else {
            invokeRepeating("accel", 5, 0.1f);
        }
    }
    // Keys and a pad's stick steer through the named axes, beside tilt or touch.
    invokeRepeating("kbrd", 5, 0.1f);
    if (mp && !RPMtext)
        if (engine::GameObject* label = find("GUI Text1")) RPMtext = label->getComponent<engine::ScreenText>();
}

void spin::ifai() {
    if (!AI) return;
    cancelInvoke("kbrd");
    cancelInvoke("accel");
    cancelInvoke("touch");
}

void spin::check() {
    if (!body) return;
    speed = measure(body->angularVelocity());
    if (RPMtext) RPMtext->text = std::to_string(speed);
}

namespace {
// Steering pushes scale with the top's mass against this reference, so a heavy top steers like a
// light one.
constexpr float kReferenceMass = 1.75f;
// The tilt in g is worth this much more than the touch and key deflections.
constexpr float kTiltScale = 1.4f;
constexpr float kTiltGain = 138.0f;
constexpr float kTouchGain = 100.0f;
constexpr float kKeyGain = 90.0f;
}  // namespace

void spin::accel() {
    if (!body) return;
    engine::Vector3 a = engine::Input::acceleration();
    float horizontal = sensitivity * (a.x * kTiltScale) - calibratex;
    float forward = calibratey + sensitivity * (a.y * kTiltScale);
    body->addForce(engine::Vector3(horizontal, 0, forward) * kTiltGain * (body->mass() / kReferenceMass),
                   engine::ForceMode::Force);
}

void spin::touch() {
    if (!body) return;
    body->addForce(engine::Vector3(touchx, 0, touchz) * kTouchGain * sensitivity * (body->mass() / kReferenceMass),
                   engine::ForceMode::Force);
}

float spin::ramp(float current, float target, float seconds) {
    const float step = seconds / kKeyRampSeconds;
    if (target > current) return std::min(target, current + step);
    return std::max(target, current - step);
}

void spin::kbrd() {
    if (!body) return;
    // A key is all or nothing; the push leans in and out over a few tenths of a second, as a hand
    // tilting a phone would, so a tap nudges and a held key steers.
    const float h = engine::Input::getAxis(device.empty() ? "Horizontal" : engine::deviceControl(device, "Horizontal"));
    const float v = engine::Input::getAxis(device.empty() ? "Vertical" : engine::deviceControl(device, "Vertical"));
    keyx = ramp(keyx, std::clamp(h, -1.0f, 1.0f), kKeyInterval);
    keyz = ramp(keyz, std::clamp(v, -1.0f, 1.0f), kKeyInterval);
    if (keyx == 0 && keyz == 0) return;
    body->addForce(engine::Vector3(keyx * sensitivity, 0, keyz * sensitivity) * kKeyGain * (body->mass() / kReferenceMass),
                   engine::ForceMode::Force);
}

void spin::spin_() {
    ++launches;
    if (auto clip = loadSound("TopLaunch")) {
        engine::Vector3 at = transform().position();
        if (engine::Camera* cam = engine::Camera::main()) at = cam->transform().position();
        engine::playClipAtPoint(clip, at, 1.0f);
    }
    if (!body) return;
    body->setKinematic(false);
    body->addRelativeTorque({0, float(spinvelocity), 0}, engine::ForceMode::Force);
    startRoutine(f());
    body->setKinematic(false);
}

engine::Routine spin::f() {
    // `check` runs every 0.15 seconds, so after this wait `speed` has been measured at least once
    // since the torque.
    co_await engine::waitSeconds(0.2);
    if (speed > kExtraSpeed && extraspeed) {
        extraspeed->setActive(true);
        JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_speeding_ticket);
    }
    co_await engine::waitSeconds(0.8);
}

engine::Routine spin::getaccel() {
    // The offsets stay 0 until this wait is over, which is well before tilt steering starts at
    // five seconds.
    co_await engine::waitSeconds(0.8);
    calibratey = engine::store().getFloat(keys::kCalibrateY);
    calibratex = engine::store().getFloat(keys::kCalibrateX);
}

void spin::inspect(engine::Inspector& in) const {
    in.field("speed", speed);
    in.field("spinvelocity", spinvelocity);
    in.field("launches", launches);
    in.field("sensitivity", sensitivity);
    if (body) in.field("angularVelocity", body->angularVelocity());
}

}  // namespace game
