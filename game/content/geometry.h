#pragma once
// Flat outlines for the model builders: shapes are drawn in the ground plane, x to the right and z
// forward (as seen from above), and later extruded or stamped into the models.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace game::content {

using Outline = std::vector<engine::Vector2>;  // (x, z) points, closed implicitly

// An outline with holes; the builders accept any orientation and fix it themselves.
struct Shape {
    Outline outer;
    std::vector<Outline> holes;
};

// Twice the signed area; positive when the points run counter-clockwise in the (x, z) picture.
float signedArea2(const Outline& o);
float area(const Shape& s);  // outer area minus holes
void makeCounterClockwise(Outline& o);
void makeClockwise(Outline& o);

// Triangulates a shape with holes by ear clipping (holes are bridged into the outline first).
// `points` receives the outline followed by every hole; the triangles index it and run
// counter-clockwise in the (x, z) picture.
std::vector<uint32_t> triangulate(const Shape& shape, std::vector<engine::Vector2>& points);

// Outline makers.
Outline circle(engine::Vector2 centre, float radius, int segments, float startDeg = 0);
Outline ellipse(engine::Vector2 centre, float rx, float rz, int segments, float rotationDeg = 0);
// A star with `points` tips; `roundness` 0 gives sharp tips, 1 rounds them into a flower.
Outline star(engine::Vector2 centre, float outer, float inner, int points, float startDeg = 90,
             float roundness = 0);
// A rounded slot: a stadium-shaped outline from a to b.
Outline slot(engine::Vector2 a, engine::Vector2 b, float radius, int segmentsPerEnd = 8);
// A crescent cut from the ring sector between two radii.
Outline arcSlot(float innerRadius, float outerRadius, float fromDeg, float toDeg, int segments);
// A disk outline whose radius swells into `lobes` bumps of height `depth`; `sharpness` > 1 makes
// the bumps narrower.
Outline lobedCircle(float radius, int lobes, float depth, int segments, float sharpness = 1,
                    float startDeg = 0);
Outline regularPolygon(engine::Vector2 centre, float radius, int sides, float startDeg = 0);
Outline rectangle(engine::Vector2 centre, float width, float depth);

Outline transformed(const Outline& o, engine::Vector2 offset, float rotationDeg, float scale = 1);

}  // namespace game::content
