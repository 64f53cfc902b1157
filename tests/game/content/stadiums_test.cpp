/*
 * Probes the stadium models as a top would meet them, by asking for the floor height at chosen
 * points and comparing it with the model's own radii and rim height. The probe is floorAt, which
 * returns minus infinity over a hole, and the tests use that value to prove an opening. One test
 * applies common rules to every stadium, with exceptions for the cube pit and the rotating
 * platform. The others check what is special to single styles, and the launcher, ripcord and
 * honeycomb meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/content/stadiums.h"
#include "tests/game/content/mesh_checks.h"

using namespace game::content;
using content_test::closed;
using content_test::volume;
using content_test::wellFormed;
using engine::Vector3;

namespace {

// Height of the highest upward-facing surface above (x, z): the floor a top would stand on.
float floorAt(const engine::Mesh& m, float x, float z) {
    // Stays at minus infinity when no upward face covers the point.
    float best = -INFINITY;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        Vector3 n = Vector3::cross(b - a, c - a);
        // Skips undersides, vertical walls and triangles without area. It also protects the
        // division below, because d is the same ground area as n.y with the opposite sign.
        if (n.y <= 1e-9f) continue;
        // Barycentric test in the ground plane.
        float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // u and v are the weights of a and b, and c gets the rest. With a (0, 0), b (0, 2) and c
        // (2, 0) in x and z, the point (0.5, 0.5) gives d = -4, u = 0.5 and v = 0.25. Points on an
        // edge count as inside.
        float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
        float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
        if (u < 0 || v < 0 || u + v > 1) continue;
        // The weights interpolate the height inside the triangle. Where layers overlap, the upper
        // one wins.
        best = std::max(best, u * a.y + v * b.y + (1 - u - v) * c.y);
    }
    return best;
}

}  // namespace

TEST(Stadiums, EveryBowlIsASolidPlayableBowl) {
    for (int number = 1; number <= kStadiumCount; ++number) {
        const StadiumModel& st = stadium(stadiumStyle(number));
        SCOPED_TRACE(stadiumDisplayName(st.style));
        const StadiumPiece* bowlPiece = st.piece("bowl");
        ASSERT_NE(bowlPiece, nullptr);
        const engine::Mesh& bowlMesh = *bowlPiece->mesh;
        EXPECT_TRUE(bowlPiece->collides);
        EXPECT_TRUE(wellFormed(bowlMesh));
        EXPECT_TRUE(closed(bowlMesh));
        EXPECT_GT(volume(bowlMesh), 0);
        EXPECT_GE(bowlMesh.triangleCount(), 4000u);

        // The floor rises from the middle to the rim on every side; cubes stand in for the
        // floor of the cube pit, so its own floor lies lower.
        const bool cubes = st.style == StadiumStyle::Cubes;
        // Slightly off the axis, so the probe does not sit on a vertex at the exact centre.
        const float middle = floorAt(bowlMesh, 0.05f, 0.03f);
        if (st.style == StadiumStyle::Rotator) {
            EXPECT_EQ(middle, -INFINITY) << "the middle is open for the platform";
            EXPECT_NEAR(floorAt(*st.piece("centre")->mesh, 0.3f, 0.2f), 0, 1e-3f);
        } else {
            EXPECT_NEAR(middle, cubes ? -0.6f : 0.0f, 1e-3f);
            // The small slack lets a flat floor pass, where both heights are equal.
            EXPECT_LT(middle, floorAt(bowlMesh, 1.5f, 0.5f) + 1e-4f) << "the middle is the lowest point";
        }
        for (float angle : {0.0f, 1.1f, 2.3f, 3.9f, 5.0f}) {
            float dx = std::cos(angle), dz = std::sin(angle);
            // The square pit's rim runs along a square, not a circle.
            float toRim = cubes ? 1 / std::max(std::fabs(dx), std::fabs(dz)) : 1;
            float rx = st.rimRadiusX * 0.97f * dx * toRim, rz = st.rimRadiusZ * 0.97f * dz * toRim;
            // The probe sits at 97% of the way to the rim and must be more than half the rim
            // height above the middle. A gap in the wall fails too, since minus infinity is never
            // greater.
            EXPECT_GT(floorAt(bowlMesh, rx, rz), (cubes ? -0.6f : 0.0f) + st.rimHeight * 0.5f) << angle;
        }
        Vector3 lo, hi;
        bowlMesh.bounds(lo, hi);
        EXPECT_GE(hi.x - lo.x, 13.0f);
        EXPECT_LE(hi.x - lo.x, 22.0f);

        const StadiumPiece* catcher = st.piece("catcher");
        ASSERT_NE(catcher, nullptr);
        EXPECT_FALSE(catcher->collides);
        Vector3 clo, chi;
        catcher->mesh->bounds(clo, chi);
        EXPECT_LT(chi.y, lo.y) << "the catcher lies below the bowl";
        EXPECT_GT(chi.x, hi.x) << "and reaches beyond it";
        for (const StadiumPiece& p : st.pieces) EXPECT_TRUE(wellFormed(*p.mesh)) << p.name;
    }
}

TEST(Stadiums, EachStyleHasItsCharacter) {
    const StadiumModel& oval = stadium(StadiumStyle::Oval);
    EXPECT_GT(oval.rimRadiusX, oval.rimRadiusZ * 1.2f);

    const StadiumModel& rotor = stadium(StadiumStyle::Rotator);
    const StadiumPiece* centre = rotor.piece("centre");
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->moving);
    Vector3 lo, hi;
    centre->mesh->bounds(lo, hi);
    float platform = std::max(hi.x, hi.z);
    EXPECT_LT(platform, rotor.floorRadius);
    // The bowl must have no upward face this close to the platform's edge, or the two surfaces
    // would overlap while the platform turns.
    EXPECT_EQ(floorAt(*rotor.piece("bowl")->mesh, platform * 0.98f, 0), -INFINITY) << "the platform turns in an opening";

    const StadiumModel& hexa = stadium(StadiumStyle::HexaComb);
    const StadiumPiece* tiles = hexa.piece("tiles");
    ASSERT_NE(tiles, nullptr);
    EXPECT_GT(tiles->mesh->triangleCount(), 50u * 20u) << "dozens of hexagon tiles";
    tiles->mesh->bounds(lo, hi);
    EXPECT_LE(std::max(hi.x, hi.z), hexa.floorRadius);

    const StadiumModel& cubes = stadium(StadiumStyle::Cubes);
    ASSERT_EQ(cubes.cubePositions.size(), 144u);
    EXPECT_GT(cubes.cubeSize, 0.5f);
    // Cells are keyed by x and z in hundredths, so rounding noise cannot make one place look like
    // two: 1.2499 and 1.2501 both become 125. Cubes stacked at the same x and z would count once
    // and fail the total.
    std::set<std::pair<long, long>> cells;
    for (const Vector3& p : cubes.cubePositions) {
        // The positions are cube centres, so half an edge is added to reach the outer face.
        EXPECT_LE(std::fabs(p.x) + cubes.cubeSize / 2, cubes.floorRadius + 1e-4f);
        EXPECT_LE(std::fabs(p.z) + cubes.cubeSize / 2, cubes.floorRadius + 1e-4f);
        cells.insert({std::lround(p.x * 100), std::lround(p.z * 100)});
    }
    EXPECT_EQ(cells.size(), 144u);

    EXPECT_NE(stadium(StadiumStyle::Droid).piece("trim"), nullptr);
    // Style numbers start at 1, so 0 is refused, and so is 9.
    EXPECT_THROW(stadiumStyle(0), std::out_of_range);
    EXPECT_THROW(stadiumStyle(9), std::out_of_range);
}

TEST(Props, LauncherRipcordAndTilesAreSound) {
    auto l = launcher();
    EXPECT_TRUE(wellFormed(*l));
    Vector3 lo, hi;
    l->bounds(lo, hi);
    EXPECT_LT(lo.x, -1.4f) << "the grip reaches back along -x";
    EXPECT_GT(hi.x, 0.6f) << "the claw ring surrounds a top at the origin";

    auto cord = ripcord(2);
    EXPECT_TRUE(wellFormed(*cord));
    EXPECT_TRUE(closed(*cord));
    cord->bounds(lo, hi);
    // The cord starts at the origin and must reach past the 2 passed in, so the argument is not
    // its full length.
    EXPECT_NEAR(lo.x, 0, 1e-5f);
    EXPECT_GT(hi.x, 2);

    auto floor = honeycombFloor(3, 0.4f, 0.05f, 0.05f);
    EXPECT_TRUE(wellFormed(*floor));
    EXPECT_TRUE(closed(*floor));
}
