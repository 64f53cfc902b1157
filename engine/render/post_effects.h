#pragma once
// Full-screen effects applied after a camera has drawn, switched on and off like any component.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Darkens the corners of the picture of the camera it sits on.
class Vignette : public Component {
public:
    float intensity = 0.45f;     // darkening at the very corners, 0..1
    float radius = 0.75f;        // where the darkening starts, as a fraction of the half-diagonal
    float softness = 0.45f;
    Color color = Color::black();
};

}  // namespace engine
