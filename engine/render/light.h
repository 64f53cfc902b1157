#pragma once
// Lights and the scene-wide light settings. A directional light shines along its object's
// forward axis; disabling the component switches it off.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class World;

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color(1, 0.96f, 0.9f, 1);
    float intensity = 1.0f;
    float range = 10.0f;                    // point lights only
    LightShadows shadows = LightShadows::Soft;  // drawn at high quality only
    float shadowStrength = 0.75f;

    Vector3 direction() const;              // where a directional light shines to
};

// Scene-wide settings every camera draws with. Scenes set them in their builder.
struct RenderSettings {
    Color ambientLight = Color(0.32f, 0.34f, 0.4f, 1);
    // Colours of the surroundings that glossy surfaces mirror: above, at and below the horizon.
    Color skyColor = Color(0.55f, 0.7f, 0.95f, 1);
    Color horizonColor = Color(0.85f, 0.85f, 0.9f, 1);
    Color groundColor = Color(0.25f, 0.22f, 0.2f, 1);
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    float fogDensity = 0.01f;
};

// The settings of a world (kept by its Renderer module, which is added when missing).
RenderSettings& renderSettings(World& w);
RenderSettings& renderSettings();  // of the current world

}  // namespace engine
