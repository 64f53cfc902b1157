/*
 * Tests the geometry builders against known areas and volumes. Flat shapes go through
 * triangulate(), and the triangles must run counter-clockwise, add up to the shape's area and have
 * the expected count. Solids are built by case, checked with the shared mesh helpers and compared
 * with the textbook volume where one is given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/content/geometry.h"
#include "game/content/meshes.h"
#include "game/content/part_shapes.h"
#include "tests/game/content/mesh_checks.h"

using namespace game::content;
using content_test::closed;
using content_test::volume;
using content_test::wellFormed;
using engine::kPi;
using engine::Vector2;
using engine::Vector3;

TEST(Triangulate, CoversTheShapeMinusItsHolesWhateverTheOrientation) {
    struct Case {
        std::string name;
        Shape shape;
    };
    // The 4 by 3 rectangle loses a triangle of area 4 to the notch, which leaves 8. Its 5 corners
    // and no holes make 5 - 2 = 3 triangles.
    Outline concave{{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};  // a notch: one reflex corner
    Outline reversed(concave.rbegin(), concave.rend());
    std::vector<Case> cases{
        {"concave", {concave, {}}},
        {"clockwise input", {reversed, {}}},
        {"disk with holes", {circle({0, 0}, 1, 64), {circle({0, 0}, 0.2f, 16), circle({0.6f, 0}, 0.15f, 12),
                                                      circle({-0.6f, 0}, 0.15f, 12), circle({0, 0.6f}, 0.15f, 12)}}},
        {"holes in a row", {rectangle({0, 0}, 4, 1), {circle({-1, 0}, 0.3f, 10), circle({0, 0}, 0.3f, 10), circle({1, 0}, 0.3f, 10)}}},
        {"star with window", {star({0, 0}, 1, 0.4f, 5), {circle({0, 0}, 0.2f, 12)}}},
        {"ring of holes round a centre hole", [] {
             Shape s{circle({0, 0}, 0.42f, 96), {circle({0, 0}, 0.075f, 32)}};
             for (int i = 0; i < 10; ++i) {
                 float a = 2 * kPi * float(i) / 10;
                 // Ten small holes on a circle of radius 0.3 reach out to 0.325, inside the rim at
                 // 0.42, and stay clear of the centre hole, which ends at 0.075.
                 s.holes.push_back(circle({0.3f * std::cos(a), 0.3f * std::sin(a)}, 0.025f, 20));
             }
             return s;
         }()},
        {"crescent cut-outs", {circle({0, 0}, 1, 64), {arcSlot(0.5f, 0.7f, 10, 100, 12), arcSlot(0.5f, 0.7f, 130, 220, 12)}}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> pts;
        std::vector<uint32_t> tris = triangulate(c.shape, pts);
        ASSERT_EQ(tris.size() % 3, 0u) << c.name;
        double sum = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector2 a = pts[tris[i]], b = pts[tris[i + 1]], d = pts[tris[i + 2]];
            double cr = double(b.x - a.x) * (d.y - a.y) - double(b.y - a.y) * (d.x - a.x);
            // Zero is accepted, since bridging holes and corners in a line can give triangles
            // without area.
            EXPECT_GE(cr, -1e-9) << c.name << ": triangle " << i / 3 << " runs clockwise";
            sum += cr * 0.5;
        }
        // As no triangle counts negative beyond rounding, an overlap or a covered hole would push
        // the sum above the area, and a gap would pull it below.
        EXPECT_NEAR(sum, area(c.shape), 1e-4 * area(c.shape)) << c.name;
        // Ear clipping a polygon with h holes bridged in always yields n + 2h - 2 triangles;
        // fewer means corners were dropped and the caps would not meet the walls.
        EXPECT_EQ(tris.size() / 3, pts.size() + 2 * c.shape.holes.size() - 2) << c.name;
    }
}

TEST(Builders, SolidsAreClosedWellFormedAndFaceOutwards) {
    struct Case {
        std::string name;
        // Building is put off until the loop runs, so a case's mesh exists only while that case is
        // checked.
        std::function<MeshPtr()> make;
        double expectedVolume;  // 0: only positive
    };
    const float r = 0.5f, h = 2;
    // Curved solids are made of flat pieces and only approximate the exact formulas, which is why
    // the comparison below allows 1 percent.
    std::vector<Case> cases{
        {"cylinder", [&] { return cylinder(r, h, 128); }, kPi * r * r * h},
        {"sphere", [] { return sphere(1, 64); }, 4.0 / 3.0 * kPi},
        {"torus", [] { return torus(2, 0.5f, 96, 32); }, 2 * kPi * kPi * 2 * 0.25},
        {"box", [] { return box({1, 2, 3}); }, 6},
        {"cube", [] { return cube(2); }, 8},
        {"hexagon tile", [] { return hexagonTile(1, 0.5f); }, 1.5 * std::sqrt(3.0) * 0.5},
        {"faceted square lathe", [] {
             // Four segments at radius 1 make a square with a diagonal of 2, so its area is 2 and,
             // at height 1, its volume is 2 as well.
             return lathe({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {.segments = 4, .faceted = true, .startDegrees = 45});
         }, 2},
        {"oval lathe", [] { return lathe({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {.segments = 256, .scaleX = 2}); }, 2 * kPi},
        {"extruded disk with holes", [] {
             // The hole takes 0.2 * 0.2 = 0.04 of the unit disk's squared radius, which leaves pi
             // * 0.96 at height 1.
             return extrude({circle({0, 0}, 1, 256), {circle({0.5f, 0}, 0.2f, 64)}}, {.bottom = 0, .top = 1});
         }, kPi * (1 - 0.04)},
        {"attack ring", [] { return attackRing({}); }, 0},
        {"weight disk", [] { return weightDisk({.lobes = 3, .lobeDepth = 0.04f, .holes = 4, .holeShape = HoleShape::Slot}); }, 0},
        {"base", [] { return base({.tip = TipKind::Ball}); }, 0},
        {"faceted base", [] { return base({.tip = TipKind::RubberWide, .sides = 6}); }, 0},
    };
    for (const Case& c : cases) {
        MeshPtr m = c.make();
        SCOPED_TRACE(c.name);
        // Stops here on a null mesh, because the checks below dereference it.
        ASSERT_TRUE(m);
        EXPECT_TRUE(wellFormed(*m));
        double v = volume(*m);
        // The sign matters: a solid wound inside out has a negative volume. For the cases with no
        // expected value this is the only volume check.
        EXPECT_GT(v, 0);
        // Compound parts overlap their pieces, so only single solids must weld shut as a whole.
        if (c.expectedVolume > 0) {
            EXPECT_NEAR(v, c.expectedVolume, 0.01 * c.expectedVolume);
            EXPECT_TRUE(closed(*m));
        }
    }
}
