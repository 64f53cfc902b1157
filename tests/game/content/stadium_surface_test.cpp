// The stadiums' closed-form solids against the triangles they stand in for: a shape anywhere a top
// can be finds the surface as near (or as deep) in both, along the same normal.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/physics/internal.h"
#include "game/content/stadiums.h"

namespace {

using engine::physics_detail::RevolvedShape;
using game::content::StadiumStyle;

struct MeshDistance {
    btScalar distance = BT_LARGE_FLOAT;
    btVector3 normal{0, 1, 0};
    bool apart = false;  // the normal is the line between the nearest points, not a face's
};

// The signed distance from the shape to the nearest triangle under it that faces it.
MeshDistance meshDistance(const engine::Mesh& mesh, const btConvexShape& shape, const btTransform& at) {
    btVector3 mn, mx;
    shape.getAabb(at, mn, mx);
    const btVector3 pad(0.3f, 0.3f, 0.3f);
    mn -= pad;
    mx += pad;
    MeshDistance best;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const auto& p = mesh.positions[mesh.indices[i + size_t(k)]];
            v[k] = btVector3(p.x, p.y, p.z);
        }
        btVector3 tmn = v[0], tmx = v[0];
        for (const btVector3& p : v) {
            tmn.setMin(p);
            tmx.setMax(p);
        }
        if (tmn.x() > mx.x() || tmx.x() < mn.x() || tmn.z() > mx.z() || tmx.z() < mn.z()) continue;  // not under it
        const btVector3 face = (v[1] - v[0]).cross(v[2] - v[0]);
        if (face.length2() < 1e-14f) continue;
        if (face.y() <= 0) continue;  // the bowl's upper surface faces up everywhere
        btTriangleShape tri(v[0], v[1], v[2]);
        tri.setMargin(0);
        btGjkEpaSolver2::sResults r;
        btGjkEpaSolver2::SignedDistance(&shape, at, &tri, btTransform::getIdentity(), btVector3(0, 1, 0), r);
        if (r.distance < best.distance) {
            best.distance = r.distance;
            best.apart = r.status == btGjkEpaSolver2::sResults::Separated && r.distance > 1e-3f;
            best.normal = best.apart ? (r.witnesses[0] - r.witnesses[1]).normalized() : face.normalized();
        }
    }
    return best;
}

struct Case {
    StadiumStyle style;
    const char* name;
    float minRadius = 0;  // the turning platform's hole has no floor of its own
};

class StadiumSurface : public ::testing::TestWithParam<Case> {};

TEST(StadiumSurfaces, TheTerracesAndTheCubePitHaveNone) {
    EXPECT_EQ(game::content::stadium(StadiumStyle::Terraced).piece("bowl")->surface, nullptr);
    EXPECT_EQ(game::content::stadium(StadiumStyle::Cubes).piece("bowl")->surface, nullptr);
}

// A top's rim (a flat cylinder) and a chunky box, at random places over the floor and walls, lying
// at random tilts a few millimetres off the mesh or a few millimetres into it.
TEST_P(StadiumSurface, ShapesFindTheSurfaceWhereTheTrianglesAre) {
    const auto& model = game::content::stadium(GetParam().style);
    const auto* bowl = model.piece("bowl");
    ASSERT_NE(bowl, nullptr);
    ASSERT_NE(bowl->surface, nullptr);
    const auto shape = RevolvedShape::make(*bowl->surface);
    ASSERT_NE(shape, nullptr);

    btCylinderShape rim(btVector3(0.48f, 0.08f, 0.48f));
    btBoxShape box(btVector3(0.3f, 0.2f, 0.25f));
    // Without margins both sides measure the same exact shapes.
    rim.setMargin(0);
    box.setMargin(0);
    std::mt19937 rnd(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        const btConvexShape& s = i % 2 ? static_cast<const btConvexShape&>(box) : rim;
        // Anywhere from the middle to just short of the rim.
        const float a = unit(rnd) * 6.2831853f, u = std::sqrt(unit(rnd)) * 0.9f;
        const float x = std::cos(a) * model.rimRadiusX * u, z = std::sin(a) * model.rimRadiusZ * u;
        if (std::sqrt(x * x + z * z) < GetParam().minRadius) continue;
        btQuaternion q(btVector3(unit(rnd) - 0.5f, 0, unit(rnd) - 0.5f).normalized(), unit(rnd) * 1.2f);
        // Lower the shape from above until the mesh is a few millimetres off (or into it).
        const float target = (unit(rnd) - 0.6f) * 0.02f;
        btTransform at(q, btVector3(x, 4, z));
        float lo = -1.5f, hi = 4;
        MeshDistance m;
        for (int k = 0; k < 24; ++k) {
            at.getOrigin().setY((lo + hi) / 2);
            m = meshDistance(*bowl->mesh, s, at);
            (m.distance > target ? hi : lo) = at.getOrigin().y();
        }
        if (std::fabs(m.distance - target) > 0.002f) continue;  // not over the bowl
        RevolvedShape::Hit hits[RevolvedShape::kMaxHits];
        const int n = shape->contacts(s, at, 0.05f, hits);
        ASSERT_GT(n, 0) << GetParam().name << " case " << i << ": the mesh is " << m.distance << " away, the solid not found";
        btScalar nearest = BT_LARGE_FLOAT;
        btVector3 normal(0, 1, 0);
        for (int h = 0; h < n; ++h)
            if (hits[h].distance < nearest) {
                nearest = hits[h].distance;
                normal = hits[h].normal;
            }
        EXPECT_NEAR(nearest, m.distance, 0.006f) << GetParam().name << " case " << i << " at " << x << ", " << z << " (" << (i % 2 ? "box" : "rim") << ")";
        EXPECT_GT(normal.dot(m.normal), 0.97f) << GetParam().name << " case " << i << " at " << x << ", " << z;
        ++compared;
    }
    EXPECT_GT(compared, 110) << "too few places settled to compare";
}

INSTANTIATE_TEST_SUITE_P(EveryStadium, StadiumSurface,
                         ::testing::Values(Case{StadiumStyle::Classic, "Classic"}, Case{StadiumStyle::Deep, "Deep"},
                                           Case{StadiumStyle::Oval, "Oval"},
                                           Case{StadiumStyle::Rotator, "Rotator", 2.9f}, Case{StadiumStyle::HexaComb, "HexaComb"},
                                           Case{StadiumStyle::Droid, "Droid"}),  // the cube pit's walls stand on its cubes: no closed form
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
