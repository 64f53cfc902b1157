#pragma once
// How a generated model's surface should look, in the terms of the engine's material properties.
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace game::content {

struct SurfaceLook {
    engine::Color color = engine::Color::white();  // "_Color"
    engine::Color specularColor{0.5f, 0.5f, 0.5f, 1};  // "_SpecColor"
    float shininess = 0.6f;                         // "_Shininess", 0..1
    float reflectivity = 0.35f;                     // "_Reflectivity", 0..1
};

// A fresh material with the look's colours and properties (and a main texture when given).
engine::MaterialPtr makeMaterial(const SurfaceLook& look, engine::TexturePtr texture = nullptr);

}  // namespace game::content
