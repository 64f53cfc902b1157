#pragma once
// While its object is active the scene's ambient light and sky reflections sink to a dim colour,
// and come back as they were when it is switched off or removed: the darkness of chip 7.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace game {

struct AmbientDim : engine::Behaviour {
    engine::Color ambient{0.05f, 0.03f, 0.10f, 1};
    engine::Color sky{0.08f, 0.05f, 0.16f, 1};

    void onEnable() override;
    void onDisable() override;

private:
    bool dimmed_ = false;
    engine::Color savedAmbient_, savedSky_, savedHorizon_, savedGround_;
};

}  // namespace game
