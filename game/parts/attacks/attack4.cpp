/*
 * Waits for a tap that hits something, then switches the hurricane on and watches the energy. The
 * end is detected in fixedUpdate(), so it comes whether or not a tap was made. endEffects() starts
 * the wind-down and Remove() deletes the object kRemoveAfter seconds later; the end flag keeps the
 * two paths into endEffects() from running it twice.
 */
#include "game/parts/attacks/attack4.h"

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& Attack4::invocables() const {
    return engine::invocablesOf<Attack4>({{"EndAttack", &Attack4::EndAttack}, {"Remove", &Attack4::Remove}});
}

void Attack4::start() {
    beginAttack();
    if (mainlight) defaultLightColor = mainlight->color;
    StateManager::heightLimit = kHeightLimit;
    cam = engine::Camera::main();
}

void Attack4::update() {
    if (end) return;
    if (std::optional<engine::Vector2> tap = readTap()) call(*tap);
}

void Attack4::call(engine::Vector2 screen) {
    if (end) return;
    engine::RaycastHit hit;
    // A null camera counts as a miss in pick(), so it needs no check here.
    if (!pick(cam.get(), screen, hit)) return;
    fired();
    tintLight(kStormLight, 0.8f, engine::Ease::CubicInOut);
    if (hurricane) hurricane->gameObject().setActive(true);
    StateManager::heightLimit = kHeightLimit;
}

void Attack4::fixedUpdate() {
    if (!end && StateManager::specialEnergy <= kEndAt) {
        end = true;
        endEffects();
    }
}

void Attack4::EndAttack() {
    if (end) return;
    end = true;
    endEffects();
}

void Attack4::endEffects() {
    // Cleared at once, although the object itself stays for another 3.5 s.
    StateManager::specialAttack = false;
    tintLight(defaultLightColor, 0.8f, engine::Ease::CubicInOut);
    if (hurricane) hurricane->Stop();
    invoke("Remove", kRemoveAfter);
    StateManager::heightLimit = StateManager::kRestHeightLimit;
}

void Attack4::Remove() { destroy(&gameObject()); }

void Attack4::inspect(engine::Inspector& in) const {
    in.field("end", end);
    in.field("blowing", bool(hurricane && hurricane->gameObject().activeInHierarchy()));
}

}  // namespace game
