/*
 * Gives the chip attacks their common start, tap input, target picking and light tints. A derived
 * attack calls beginAttack() first, since that finds the light the tint methods work on, then
 * polls readTap() and calls fired() once it accepts a tap. The touch fields carry a gesture from
 * one frame to the next. tints_ holds the ids of started tints so that tintLight() can cancel
 * them.
 */
#include "game/parts/attacks/attack_base.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/battle/spin.h"
#include "game/parts/attacks/scene_light.h"
#include "game/state/state_manager.h"

namespace game {

void AttackBehaviour::beginAttack() {
    StateManager::specialAttack = true;
    if (engine::GameObject* player = findWithTag("Player")) {
        transform().setParent(&player->transform(), false);
        transform().setLocalPosition({0, 1, 0});
    }
    if (engine::GameObject* light = find(kMainLightObject)) mainlight = light->getComponent<engine::Light>();
}

bool AttackBehaviour::isTap(engine::Vector2 start, engine::Vector2 end) {
    // The allowance scales with the start coordinate: from 500 an end between 445 and 555 passes,
    // from 50 only one between 44.5 and 55.5.
    const float rx = end.x / start.x;
    // Negated as a whole so that the NaN from 0 / 0 fails as well.
    if (!(rx > kTapLow && rx < kTapHigh)) return false;
    const float ry = end.y / start.y;
    return ry > kTapLow && ry < kTapHigh;
}

engine::Vector2 AttackBehaviour::aimPoint() const {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vector2 middle{float(world().device().screenWidth) / 2, float(world().device().screenHeight) / 2};
    if (!cam) return middle;
    const engine::GameObject* player = world().findWithTag("Player");
    // Without a player, distances are measured from the camera.
    const engine::Vector3 from = player ? player->transform().position() : cam->transform().position();
    const engine::GameObject* nearest = nullptr;
    float best = 0;
    for (engine::GameObject* o : world().allObjects()) {
        if (o == player || !o->activeInHierarchy() || !o->getComponent<spin>()) continue;
        // Squared distances sort in the same order as real ones and save the square root.
        const float d = (o->transform().position() - from).sqrMagnitude();
        if (!nearest || d < best) {
            nearest = o;
            best = d;
        }
    }
    if (!nearest) return middle;
    const engine::Vector3 p = cam->worldToScreenPoint(nearest->transform().position());
    // A point with z at or below 0 is not in front of the camera, so its x and y are no use as a
    // place to aim.
    return p.z > 0 ? engine::Vector2{p.x, p.y} : middle;
}

std::optional<engine::Vector2> AttackBehaviour::readTap() {
    // The mouse also presses "Fire1"; its clicks arrive as taps below, where they were made.
    if (engine::Input::getButtonDown(kFireButton) && !engine::Input::getMouseButton(0) &&
        !engine::Input::getMouseButtonDown(0) && !engine::Input::getMouseButtonUp(0))
        return aimPoint();
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    for (size_t i = 0; i < touches.size(); ++i) {
        const engine::Touch& t = touches[i];
        if (t.phase == engine::TouchPhase::Began) {
            // A new touch takes over the tracking, even from one still held. Setting touchEnd as
            // well lets a touch that never moves pass, with a ratio of 1.
            touchStart = touchEnd = t.position;
            touchIndex = int32_t(i);
        }
        if (int64_t(i) != int64_t(touchIndex)) continue;
        switch (t.phase) {
            // A cancelled touch only updates the position here, so it never fires.
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
            case engine::TouchPhase::Canceled: touchEnd = t.position; break;
            case engine::TouchPhase::Ended:
                // Judged by the last position stored before the release, not by the one in this
                // event.
                if (isTap(touchStart, touchEnd)) return touchEnd;
                return std::nullopt;
            case engine::TouchPhase::Began: break;
        }
    }
    return std::nullopt;
}

bool AttackBehaviour::pick(const engine::Camera* cam, engine::Vector2 screen, engine::RaycastHit& hit) {
    if (!cam) return false;
    return engine::Physics::raycast(cam->screenPointToRay(screen), hit, kRayLength, engine::layers::kDefaultRaycast,
                                    engine::QueryTriggerInteraction::Ignore);
}

void AttackBehaviour::tintLight(engine::Color to, float seconds, engine::Ease ease) {
    if (!mainlight) return;
    // This includes delayed tints that have not started yet, which would otherwise change the
    // colour later on.
    for (engine::TweenId id : tints_) engine::tween::cancel(id);
    tints_.clear();
    tintLightLater(mainlight->color, to, seconds, 0, ease);
}

void AttackBehaviour::tintLightLater(engine::Color from, engine::Color to, float seconds, float delay,
                                     engine::Ease ease) {
    if (!mainlight) return;
    engine::Ref<engine::Light> light = mainlight;
    // Owned by the light, so a tint started as the attack ends still finishes after it is gone.
    engine::Tween t = engine::tween::color(mainlight->gameObject(), from, to, seconds,
                                           [light](engine::Color c) {
                                               if (light) light->color = c;
                                           })
                          .ease(ease)
                          .delay(delay);
    tints_.push_back(t.id());
}

void AttackBehaviour::fired() {
    if (hint) hint->setActive(false);
}

}  // namespace game
