/*
 * Assembles the scenery for each stadium style: named props with their surfaces, sky colours, and
 * for some styles water or a turning centre. Dimensions come from the stadium model, so props are
 * placed relative to its rim and follow when the bowl changes size. Repeated props are merged into
 * one mesh per surface, mostly by dealing copies out on a ring. A finished set is kept in a map
 * under a mutex and handed out by reference.
 */
#include "game/content/stadium_looks.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "game/content/meshes.h"

namespace game::content {

using engine::Color;
using engine::Mesh;
using engine::MeshPtr;
using engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// Shorthand for a surface with a neutral grey highlight; a prop that needs a tinted highlight,
// such as the sea, spells out its look instead.
SurfaceLook surface(Color c, float shininess = 0.5f, float reflectivity = 0.2f) {
    return {c, {0.6f, 0.6f, 0.6f, 1}, shininess, reflectivity};
}

// `count` copies of `piece` on a ring of `radius` at height y, each turned to face the middle.
MeshPtr ring(const Mesh& piece, int count, float radius, float y, float startDegrees = 0, float scaleX = 1,
             float scaleZ = 1) {
    auto out = std::make_shared<Mesh>();
    for (int i = 0; i < count; ++i) {
        // Eight copies starting at 22.5 stand at 22.5, 67.5 and so on up to 337.5, half a step off
        // the x and z axes. A count of 0 skips the loop, so there is no division by zero.
        float deg = startDegrees + 360.0f * float(i) / float(count);
        float a = deg * kPi / 180.0f;
        // Positions run from +x towards +z, which is a negative turn about the up axis, hence the
        // minus sign. A piece's own x axis ends up pointing along the radius and its z axis along
        // the ring, so box sizes read as depth, height, width.
        Quaternion q = axisAngle(Vector3::up(), -deg);
        // The scales stretch the circle the copies stand on, not the copies themselves or their
        // turn.
        out->append(piece, {radius * scaleX * std::cos(a), y, radius * scaleZ * std::sin(a)}, q);
    }
    return out;
}

StadiumLooks build(StadiumStyle style) {
    const StadiumModel& m = stadium(style);
    // The larger of the two radii, so that rings placed beyond it clear an oval bowl on both axes.
    const float rim = std::max(m.rimRadiusX, m.rimRadiusZ);
    StadiumLooks l;
    switch (style) {
    case StadiumStyle::Classic: {
        // Ember Basin: eight braziers on posts with glowing coals, under an evening sky.
        auto post = std::make_shared<Mesh>();
        // The cylinder stands on its base, so it spans -1.3 to 0.3 and ends where the dish begins.
        post->append(*cylinder(0.16f, 1.6f, 16), {0, -1.3f, 0});
        post->append(*lathe({{0, 0}, {0.42f, 0.1f}, {0.5f, 0.42f}, {0.4f, 0.45f}, {0, 0.3f}}, {.segments = 20}),
                     {0, 0.3f, 0});
        l.props.push_back({"Braziers", ring(*post, 8, rim + 1.6f, m.rimHeight - 0.6f, 22.5f),
                           surface({0.25f, 0.22f, 0.22f, 1}, 0.6f, 0.3f)});
        // Count, radius and start angle must match the braziers. The middle of the dish lies at
        // 0.6 above the piece's origin, which is exactly rimHeight, so a ball of radius 0.3
        // centred 0.05 higher sits half buried in it.
        l.props.push_back({"Embers", ring(*sphere(0.3f, 12), 8, rim + 1.6f, m.rimHeight + 0.05f, 22.5f),
                           surface({1.0f, 0.45f, 0.1f, 1}, 0.2f, 0.0f), {1.0f, 0.42f, 0.08f, 1}});
        l.sky = {{0.52f, 0.30f, 0.42f, 1}, {1.0f, 0.62f, 0.38f, 1}, {0.2f, 0.12f, 0.1f, 1}, {0.4f, 0.33f, 0.33f, 1}};
        break;
    }
    case StadiumStyle::Deep: {
        // Deepwell: tall stone pillars round a dark well, a cold blue night.
        l.props.push_back({"Pillars", ring(*box({0.7f, 5.0f, 0.7f}), 12, rim + 1.8f, -0.4f, 15),
                           surface({0.42f, 0.44f, 0.52f, 1}, 0.2f, 0.05f)});
        l.props.push_back({"Lintels", ring(*box({0.9f, 0.35f, 2.6f}), 12, rim + 1.8f, 4.2f, 15),
                           surface({0.36f, 0.38f, 0.46f, 1}, 0.2f, 0.05f)});
        // Shares the count and start angle of the pillars, so each lantern is in line with one,
        // 0.45 nearer the middle.
        l.props.push_back({"Lanterns", ring(*sphere(0.18f, 10), 12, rim + 1.35f, 3.2f, 15),
                           surface({0.6f, 0.85f, 1.0f, 1}), {0.35f, 0.7f, 1.0f, 1}});
        l.sky = {{0.08f, 0.12f, 0.3f, 1}, {0.28f, 0.36f, 0.6f, 1}, {0.06f, 0.06f, 0.1f, 1}, {0.26f, 0.3f, 0.42f, 1}};
        break;
    }
    case StadiumStyle::Terraced: {
        // Terrace Ring: stands that climb in three tiers, with striped banners on top.
        float r0 = rim + 0.9f, h = m.rimHeight;
        // The profile runs along the bottom, up the outer wall and then down the steps towards the
        // bowl, counter-clockwise so that it faces outwards. Each tier is 1.4 deep and 0.6 high,
        // with treads at h + 1.8, h + 1.2 and h + 0.6.
        auto stands = lathe({{r0, -0.5f}, {r0 + 4.2f, -0.5f}, {r0 + 4.2f, h + 1.8f}, {r0 + 2.8f, h + 1.8f},
                             {r0 + 2.8f, h + 1.2f}, {r0 + 1.4f, h + 1.2f}, {r0 + 1.4f, h + 0.6f}, {r0, h + 0.6f}},
                            {.segments = 64, .creaseDegrees = 30});
        l.props.push_back({"Stands", stands, surface({0.78f, 0.6f, 0.42f, 1}, 0.25f, 0.05f)});
        // A radius of r0 + 3.6 falls on the top tier, which runs from r0 + 2.8 to r0 + 4.2.
        l.props.push_back({"Banners", ring(*box({0.08f, 1.3f, 0.9f}), 16, r0 + 3.6f, h + 2.5f, 0),
                           surface({0.85f, 0.2f, 0.25f, 1}, 0.3f, 0.05f)});
        l.sky = {{0.45f, 0.62f, 0.9f, 1}, {0.95f, 0.86f, 0.7f, 1}, {0.3f, 0.22f, 0.16f, 1}, {0.38f, 0.37f, 0.38f, 1}};
        break;
    }
    case StadiumStyle::Oval: {
        // Oval Drift: a lawn round the oval and pennants at both ends of its long axis.
        float sx = m.rimRadiusX / rim, sz = m.rimRadiusZ / rim;
        // The longer axis has ratio 1 and the other its share of it: rim radii of 8 and 6 would
        // give 1 and 0.75.
        auto lawn = std::make_shared<Mesh>();
        lawn->append(*catcherRing(rim + 0.9f, rim + 6.0f, -0.35f, 0.1f, sx, sz));
        l.props.push_back({"Lawn", lawn, surface({0.32f, 0.62f, 0.3f, 1}, 0.15f, 0.02f)});
        auto pole = std::make_shared<Mesh>();
        auto flags = std::make_shared<Mesh>();
        for (float side : {-1.0f, 1.0f})
            for (float z : {-2.0f, 0.0f, 2.0f}) {
                Vector3 at{side * (m.rimRadiusX + 1.4f), 0, z};
                // Stands on its base, so it reaches from -0.4 up to 3.2.
                pole->append(*cylinder(0.06f, 3.6f, 10), at + Vector3{0, -0.4f, 0});
                // The flag is 1.0 long and centred 0.5 along z, so one edge meets the pole's axis;
                // it spans 2.55 to 3.15, just under the pole's top.
                flags->append(*box({0.05f, 0.6f, 1.0f}), at + Vector3{0, 2.85f, 0.5f});
            }
        l.props.push_back({"Poles", pole, surface({0.9f, 0.9f, 0.92f, 1}, 0.8f, 0.4f)});
        l.props.push_back({"Pennants", flags, surface({1.0f, 0.82f, 0.2f, 1}, 0.3f, 0.05f), {0.25f, 0.18f, 0, 1}});
        l.sky = {{0.35f, 0.6f, 0.95f, 1}, {0.8f, 0.92f, 0.95f, 1}, {0.2f, 0.3f, 0.16f, 1}, {0.36f, 0.4f, 0.4f, 1}};
        break;
    }
    case StadiumStyle::Rotator: {
        // Rotor Pit: gear teeth round the rim and a hub light over the turning centre.
        l.props.push_back({"Gear teeth", ring(*box({0.9f, 0.5f, 0.5f}), 24, rim + 0.9f, m.rimHeight - 0.1f, 0),
                           surface({0.55f, 0.52f, 0.5f, 1}, 0.9f, 0.6f)});
        auto gearRing = std::make_shared<Mesh>();
        // Runs through the tops of the teeth at the same radius: they end at rimHeight + 0.15, and
        // the tube's underside is at rimHeight + 0.04.
        gearRing->append(*torus(rim + 0.9f, 0.16f, 96, 10), {0, m.rimHeight + 0.2f, 0});
        l.props.push_back({"Gear ring", gearRing, surface({0.9f, 0.5f, 0.16f, 1}, 0.8f, 0.5f), {0.3f, 0.12f, 0, 1}});
        l.sky = {{0.3f, 0.3f, 0.34f, 1}, {0.9f, 0.6f, 0.32f, 1}, {0.14f, 0.12f, 0.1f, 1}, {0.36f, 0.34f, 0.33f, 1}};
        // One full turn takes 9 seconds.
        l.centreDegreesPerSecond = 40;
        break;
    }
    case StadiumStyle::HexaComb: {
        // Hexacomb Reef: the bowl stands in the open sea, ringed by buoys.
        l.hasWater = true;
        // Set before the meshes below, because both the sea and the buoys take their height from
        // it.
        l.waterY = -0.9f;
        // A closed disc 0.05 thick whose upper face lies exactly at waterY; the profile starts and
        // ends on the axis, which closes it.
        auto water = lathe({{0, l.waterY - 0.05f}, {60, l.waterY - 0.05f}, {60, l.waterY}, {0, l.waterY}},
                           {.segments = 96});
        StadiumProp sea{"Water", water, {Color(0.1f, 0.45f, 0.62f, 1), Color(0.9f, 0.95f, 1, 1), 0.95f, 0.7f}};
        sea.opacity = 0.78f;
        sea.bobs = true;
        l.props.push_back(sea);
        auto buoy = std::make_shared<Mesh>();
        buoy->append(*sphere(0.32f, 14, Color(1, 1, 1, 1)));
        buoy->append(*cylinder(0.05f, 0.7f, 8, Color(0.8f, 0.8f, 0.8f, 1)), {0, 0.2f, 0});
        // The ball has radius 0.32 and its centre is 0.08 above the water, so 0.24 of it is under
        // the surface.
        StadiumProp buoys{"Buoys", ring(*buoy, 10, rim + 3.2f, l.waterY + 0.08f, 9), surface({0.95f, 0.25f, 0.2f, 1}, 0.7f, 0.3f)};
        buoys.bobs = true;
        l.props.push_back(buoys);
        l.sky = {{0.32f, 0.62f, 0.92f, 1}, {0.78f, 0.92f, 0.98f, 1}, {0.05f, 0.25f, 0.38f, 1}, {0.34f, 0.4f, 0.46f, 1}};
        break;
    }
    case StadiumStyle::Droid: {
        // Droidworks: signal pylons at the corners of the machine bowl, lit green.
        auto pylon = std::make_shared<Mesh>();
        pylon->append(*box({0.35f, 3.2f, 0.35f}), {0, -0.6f, 0});
        pylon->append(*box({0.7f, 0.2f, 0.7f}), {0, 2.6f, 0});
        l.props.push_back({"Pylons", ring(*pylon, 10, rim + 1.3f, 0, 18), surface({0.3f, 0.32f, 0.36f, 1}, 0.9f, 0.5f)});
        // The same count, radius and start angle as the pylons keep one signal over each of them.
        l.props.push_back({"Signals", ring(*sphere(0.2f, 10), 10, rim + 1.3f, 2.95f, 18), surface({0.3f, 1.0f, 0.5f, 1}),
                           {0.2f, 0.9f, 0.4f, 1}});
        l.sky = {{0.22f, 0.14f, 0.32f, 1}, {0.55f, 0.4f, 0.62f, 1}, {0.1f, 0.08f, 0.12f, 1}, {0.32f, 0.3f, 0.38f, 1}};
        break;
    }
    // This style gets just a sky; its list of props stays empty.
    case StadiumStyle::Cubes:
        l.sky = {{0.06f, 0.05f, 0.16f, 1}, {0.3f, 0.18f, 0.45f, 1}, {0.05f, 0.04f, 0.08f, 1}, {0.3f, 0.28f, 0.4f, 1}};
        break;
    }
    return l;
}

}  // namespace

// The reference stays valid after the lock is released, since a std::map does not move its entries
// when others are added and nothing is erased here. Building happens under the lock, so build()
// must not call back into this function.
const StadiumLooks& stadiumLooks(StadiumStyle style) {
    static std::mutex lock;
    static std::map<int, StadiumLooks> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(int(style));
    if (it == cache.end()) it = cache.emplace(int(style), build(style)).first;
    return it->second;
}

}  // namespace game::content
