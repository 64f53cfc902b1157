#pragma once
// The arena's main light as the attacks use it: the object "Directional light" carries an
// Animation with the clip "SceneLight", a dawn from a dim violet glow up to the light's own
// colour and intensity. The darkness attack runs the clip backwards to dim the stadium before it
// strikes and forwards again to bring the light back.
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace game {

inline constexpr const char* kMainLightObject = "Directional light";
inline constexpr const char* kSceneLightClip = "SceneLight";

struct SceneLightLook {
    float seconds = 2.5f;                           // length of the dawn
    engine::Color dawnColor{0.32f, 0.22f, 0.55f, 1};  // where it starts
    float dawnIntensity = 0.18f;
};

// Adds the "SceneLight" clip to the light on `lightObject`, ending at the light's present colour
// and intensity. Does nothing when the object has no light.
void addSceneLightAnimation(engine::GameObject& lightObject, const SceneLightLook& look = {});

}  // namespace game
