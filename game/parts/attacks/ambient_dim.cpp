/*
 * Swaps the scene's ambient and sky colours for dim ones on enable and puts the saved ones back on
 * disable, with dimmed_ pairing the two.
 */
#include "game/parts/attacks/ambient_dim.h"

#include "engine/core/world.h"
#include "engine/render/light.h"

namespace game {

void AmbientDim::onEnable() {
    // A second save while dimmed would record the dim colours as the ones to restore.
    if (dimmed_) return;
    engine::RenderSettings& rs = engine::renderSettings(world());
    savedAmbient_ = rs.ambientLight;
    savedSky_ = rs.skyColor;
    savedHorizon_ = rs.horizonColor;
    savedGround_ = rs.groundColor;
    rs.ambientLight = ambient;
    rs.skyColor = sky;
    rs.horizonColor = sky * 0.8f;
    rs.groundColor = ambient;
    dimmed_ = true;
}

void AmbientDim::onDisable() {
    if (!dimmed_) return;
    engine::RenderSettings& rs = engine::renderSettings(world());
    rs.ambientLight = savedAmbient_;
    rs.skyColor = savedSky_;
    rs.horizonColor = savedHorizon_;
    rs.groundColor = savedGround_;
    dimmed_ = false;
}

}  // namespace game
