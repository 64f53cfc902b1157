#pragma once
// What stands around each stadium's bowl and the sky above it, so that no two stadiums look alike:
// braziers round the ember basin, stone pillars round the deep well, climbing stands round the
// terraces, pennants at the ends of the oval, gear teeth round the rotor pit, the sea with its buoys
// round the reef, signal pylons round the droid works, a night sky over the cubes.
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "game/content/look.h"
#include "game/content/stadiums.h"

namespace game::content {

struct StadiumProp {
    std::string name;                  // "Braziers", "Water", ...
    engine::MeshPtr mesh;              // in stadium space, around the bowl
    SurfaceLook look;
    engine::Color glow{0, 0, 0, 1};    // light the prop gives off itself ("_EmissionColor")
    float opacity = 1;                 // below 1: drawn see-through (the water)
    bool bobs = false;                 // rides the swell: the scene rocks it gently
};

struct StadiumSky {
    engine::Color sky, horizon, ground, ambient;
};

struct StadiumLooks {
    std::vector<StadiumProp> props;
    StadiumSky sky;
    // The sea stadium's water surface height; NaN-free: only meaningful when hasWater.
    bool hasWater = false;
    float waterY = 0;
    // The turning centre's speed in degrees per second (the rotor pit), 0 when nothing turns.
    float centreDegreesPerSecond = 0;
};

// Built once per style and then served from a cache.
const StadiumLooks& stadiumLooks(StadiumStyle style);

}  // namespace game::content
