/*
 * Settles once, in awake(), whether the chip has an attack and records that in specialEnabled,
 * which Activate() tests on each call. The second gate, StateManager::specialAttack, is shared
 * beyond this class: Activate() sets it and takes it back only when no object was made, so a
 * successful start leaves it set. The two structs at the end show and hide an information panel
 * and share no state with the attack.
 */
#include "game/parts/special_attack.h"

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/battle/score.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

const engine::Invocables& SpecialAttack::invocables() const {
    return engine::invocablesOf<SpecialAttack>({{"Activate", &SpecialAttack::Activate}, {"Disable", &SpecialAttack::Disable}});
}

void SpecialAttack::awake() {
    mainCamera = engine::Camera::main();
    if (chip == 0) chip = engine::store().getInt(keys::kChipState);
    current = "Attack" + std::to_string(chip);
    effect = world().hasTemplate(current) ? engine::Template{current} : engine::Template{};
    engine::GameObject* bar = find(kEnergyBar);
    if (!effect) {
        // Returning here leaves specialEnabled at false, so Activate() stops at its first test.
        if (bar) destroy(bar);
        return;
    }
    specialEnabled = true;
    if (engine::GameObject* counter = find(kScoreObject))
        if (auto* s = counter->getComponent<game::score>()) s->specialEnabled = true;
    // chip >= 1 is tested before the cast, which would turn a negative chip into a huge number.
    // With three colours, chip 3 takes entry 2 and chip 4 leaves the bar as it was.
    if (bar && chip >= 1 && size_t(chip) <= colors.size())
        if (engine::Transform* picture = bar->transform().find(kBarPicture))
            if (auto* tex = picture->gameObject().getComponent<engine::ScreenTexture>()) {
                const engine::Color c = colors[size_t(chip - 1)];
                // Alpha stays the picture's own.
                tex->color = engine::Color(c.r, c.g, c.b, tex->color.a);
            }
}

void SpecialAttack::Activate() {
    if (!specialEnabled || StateManager::specialAttack) return;
    // Running from this moment: a second full step before the attack's own start must not
    // create another.
    StateManager::specialAttack = true;
    if (!world().instantiate(effect, transform().position(), engine::Quaternion::identity())) {
        // Nothing was made (the template refused): no attack runs, so none may be marked running.
        StateManager::specialAttack = false;
        return;
    }
    if (auto* s = getComponent<engine::AudioSource>()) s->play();
    ++activations;
}

void SpecialAttack::Disable() { gameObject().setActive(false); }

void SpecialAttack::inspect(engine::Inspector& in) const {
    in.field("current", current);
    in.field("specialEnabled", specialEnabled);
    in.field("activations", activations);
}

// ---- SpecialAttackInfo ----

void SpecialAttackInfo::ShowInfo() {
    if (!canvas) return;
    if (auto* r = canvas->getComponent<engine::MeshRenderer>())
        if (r->sharedMaterial) r->sharedMaterial->mainTexture = infoTex;
    // Switched on after the texture is set, and also when there is no renderer or material to set
    // it on.
    canvas->setActive(true);
}

// ---- SpecialInfo ----

void SpecialInfo::update() {
    bool pressed = engine::Input::getMouseButtonDown(0);
    // A finger that is merely held does not count, only one that has just touched down.
    for (const engine::Touch& t : engine::Input::touches()) pressed = pressed || t.phase == engine::TouchPhase::Began;
    if (pressed) gameObject().setActive(false);
}

}  // namespace game
