#pragma once
// Dresses a stadium's bowl with the props and the sky of its style, and sets its moving parts
// going: the rotor pit's centre turns (a kinematic body, so it carries and pushes the tops on it),
// the sea and its buoys ride a slow swell.
#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "game/content/stadiums.h"

namespace game {

// Turns a kinematic floor about the world's up axis, in the physics steps.
struct TurningFloor : engine::Behaviour {
    float degreesPerSecond = 40;
    void fixedUpdate() override;
};

// Rocks its object up and down about where it started.
struct Swell : engine::Behaviour {
    float height = 0.06f;   // half the rise and fall
    float period = 4.0f;    // seconds
    void start() override;
    void update() override;

private:
    float baseY_ = 0;
};

}  // namespace game

namespace game::scenes {

// The props of the style under `stadium` (the bowl's marker object), the sky, and the turning
// centre when the style has one.
void dressStadium(engine::World& world, engine::GameObject& stadium, content::StadiumStyle style);

}  // namespace game::scenes
