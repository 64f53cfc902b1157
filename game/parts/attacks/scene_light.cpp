/*
 * Adds a clip that blends a light from a dim look to the colour and intensity it has at the time
 * of the call, so call it before anything dims the light.
 */
#include "game/parts/attacks/scene_light.h"

#include "engine/render/light.h"
#include "game/parts/attacks/animation.h"

namespace game {

void addSceneLightAnimation(engine::GameObject& lightObject, const SceneLightLook& look) {
    const engine::Light* light = lightObject.getComponent<engine::Light>();
    if (!light) return;
    const engine::Color day = light->color;
    const float dayIntensity = light->intensity;
    Animation* anim = lightObject.getComponent<Animation>();
    if (!anim) anim = &lightObject.add<Animation>();
    const float length = look.seconds;
    anim->addClip(kSceneLightClip, length, [look, day, dayIntensity, length](engine::GameObject& o, float t) {
        engine::Light* l = o.getComponent<engine::Light>();
        if (!l) return;
        // A clip without length goes straight to the end look.
        float u = length > 0 ? engine::mathf::clamp01(t / length) : 1.0f;
        // Eases both ends: 0.25 becomes about 0.156, while 0.5 stays 0.5.
        u = u * u * (3.0f - 2.0f * u);
        l->color = engine::Color::lerp(look.dawnColor, day, u);
        l->intensity = engine::mathf::lerp(look.dawnIntensity, dayIntensity, u);
    });
}

}  // namespace game
