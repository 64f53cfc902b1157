/*
 * Derives a light's direction from its transform and hands out render settings by reference, so
 * writes reach the world's own copy.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

Vector3 Light::direction() const { return transform().forward(); }

RenderSettings& renderSettings(World& w) { return Renderer::of(w).settings; }
RenderSettings& renderSettings() { return renderSettings(World::current()); }

}  // namespace engine
