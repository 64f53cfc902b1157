/*
 * Turns taps into physics projectiles until the energy runs low. update() passes the point from
 * readTap() to shoot(), which picks a target, launches the projectile and pays for it. The end
 * flag is set before endEffects() on both ways out, so the clean-up runs once and later taps or
 * EndAttack() calls do nothing.
 */
#include "game/parts/attacks/attack2.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/physics/rigidbody.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& Attack2::invocables() const {
    return engine::invocablesOf<Attack2>({{"EndAttack", &Attack2::EndAttack}});
}

void Attack2::start() {
    beginAttack();
    if (mainlight) defaultLightColor = mainlight->color;
    StateManager::heightLimit = kHeightLimit;
    tintLight(kTint, 0.8f, engine::Ease::CubicInOut);
    cam = engine::Camera::main();
}

void Attack2::update() {
    if (end) return;
    if (std::optional<engine::Vector2> tap = readTap()) shoot(*tap);
}

void Attack2::shoot(engine::Vector2 screen) {
    if (end || !cam) return;
    engine::RaycastHit hit;
    if (!pick(cam.get(), screen, hit)) return;
    fired();
    // The flash: daylight for a moment, then the warm tint again.
    tintLight(defaultLightColor, 0.1f);
    // Must follow tintLight(), which cancels earlier tints. The light is back at its own colour
    // after 0.1 s, starts to warm at 0.2 s and is done at 0.5 s.
    tintLightLater(defaultLightColor, kTint, 0.3f, 0.2f);

    const engine::Vector3 from = cam->transform().position();
    // Aimed from the camera, not from the spawn point one unit higher, so the shot sets off
    // parallel to the ray.
    const engine::Vector3 d = (hit.point - from).normalized();
    if (engine::GameObject* shot = world().instantiate(projectile, from + engine::Vector3(0, 1, 0),
                                                       engine::Quaternion::lookRotation(d)))
        if (auto* rb = shot->getComponent<engine::Rigidbody>()) rb->addForce(d * float(force), engine::ForceMode::Impulse);
    ++shots;

    // From 100 the bar goes 82, 64, 46, 28, 10 and 0, so the sixth shot ends the attack.
    StateManager::specialEnergy = std::clamp(StateManager::specialEnergy - kShotCost, 0.0f, 100.0f);
    if (StateManager::specialEnergy <= kEndAt) {
        end = true;
        endEffects();
    }
}

void Attack2::EndAttack() {
    if (end) return;
    end = true;
    endEffects();
}

void Attack2::endEffects() {
    tintLight(defaultLightColor, 0.8f, engine::Ease::CubicInOut);
    destroy(&gameObject());
    StateManager::heightLimit = StateManager::kRestHeightLimit;
    StateManager::specialAttack = false;
}

void Attack2::inspect(engine::Inspector& in) const {
    in.field("end", end);
    in.field("shots", shots);
}

}  // namespace game
