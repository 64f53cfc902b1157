#pragma once
// The pieces every menu screen is made of: its camera and lights, 3D buttons with labels, and
// screen texts.
#include <string>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {
class Camera;
}

namespace game::scenes::menus {

// The camera sits at kCameraAt looking along +z.
inline constexpr engine::Vector3 kCameraAt{0, 1, -10};

engine::Camera& menuCamera(engine::World& world, engine::Color sky);
void menuLights(engine::World& world);

// A glossy slab with a collider named `name` and a label in front of it.
engine::GameObject& button3D(engine::World& world, const std::string& name, const std::string& label,
                             engine::Vector3 at, engine::Vector3 size, engine::Color color,
                             engine::GameObject* parent = nullptr);
// A spinning model of prebuilt top `index` under parent, turning at `speed` degrees a second.
engine::GameObject& showcaseTop(engine::World& world, engine::GameObject& parent, int index, engine::Vector3 at,
                                float speed);
// A line of 3D text.
engine::GameObject& text3D(engine::World& world, const std::string& name, const std::string& text,
                           engine::Vector3 at, float height, engine::Color color, engine::GameObject* parent = nullptr);
// A screen text anchored at (x, y) as screen fractions.
engine::GameObject& screenText(engine::World& world, const std::string& name, const std::string& text, float x,
                               float y, int size, engine::Color color, bool bold = false);

}  // namespace game::scenes::menus
