// Mesh editing helpers the content builders lean on: bounds, normals and compound building.
#include <gtest/gtest.h>

#include "game/content/meshes.h"
#include "tests/game/content/mesh_checks.h"

using namespace game::content;
using content_test::closed;
using content_test::volume;
using content_test::wellFormed;

TEST(Mesh, BoundsOfEmptyAndFilledMeshes) {
    engine::Mesh empty;
    Vector3 lo{1, 1, 1}, hi{2, 2, 2};
    empty.bounds(lo, hi);
    EXPECT_EQ(lo, Vector3::zero());
    EXPECT_EQ(hi, Vector3::zero());

    auto b = box({2, 4, 6});
    b->bounds(lo, hi);
    EXPECT_EQ(lo, Vector3(-1, -2, -3));
    EXPECT_EQ(hi, Vector3(1, 2, 3));
}

TEST(Mesh, RecalculatedNormalsPointOutOfASolid) {
    auto s = sphere(1, 24);
    s->normals.clear();
    s->recalculateNormals();
    ASSERT_TRUE(wellFormed(*s));
    // The seam copy at each pole serves only the uv wrap and belongs to no triangle.
    std::vector<bool> used(s->positions.size());
    for (uint32_t i : s->indices) used[i] = true;
    for (size_t i = 0; i < s->positions.size(); ++i)
        if (used[i]) {
            EXPECT_GT(Vector3::dot(s->normals[i], s->positions[i]), 0.9f) << i;
        }
}

TEST(Mesh, AppendPlacesTurnsScalesAndKeepsFrontsOutside) {
    struct Case {
        const char* name;
        Vector3 offset;
        Quaternion rotation;
        Vector3 scale;
        double volumeFactor;
    };
    const Case cases[] = {
        {"moved", {5, 0, 0}, {}, Vector3::one(), 1},
        {"turned", {0, 1, 0}, axisAngle(Vector3::forward(), 90), Vector3::one(), 1},
        {"stretched", {}, {}, {2, 1, 3}, 6},
        {"mirrored", {}, {}, {-1, 1, 1}, 1},
    };
    auto part = cylinder(0.5f, 2, 32);
    const double unit = volume(*part);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Mesh m;
        m.append(*part, c.offset, c.rotation, c.scale);
        ASSERT_TRUE(wellFormed(m));
        EXPECT_TRUE(closed(m));
        EXPECT_NEAR(volume(m), unit * c.volumeFactor, 1e-3 * unit * c.volumeFactor);
    }
    // A quarter turn about z lays the upright cylinder along -x: its top (y = 2) ends at x = -2.
    engine::Mesh turned;
    turned.append(*part, {}, axisAngle(Vector3::forward(), 90));
    Vector3 lo, hi;
    turned.bounds(lo, hi);
    EXPECT_NEAR(lo.x, -2, 1e-4f);
    EXPECT_NEAR(hi.x, 0, 1e-4f);
}

TEST(Mesh, AppendFillsAttributesOnlyOneSideHas) {
    engine::Mesh bare;
    bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    bare.indices = {0, 1, 2};
    engine::Mesh m = bare;
    m.append(*cube(1, Color{1, 0, 0, 1}), {3, 0, 0});
    ASSERT_TRUE(wellFormed(m));
    ASSERT_EQ(m.colors.size(), m.positions.size());
    EXPECT_EQ(m.colors[0], Color::white());
    EXPECT_EQ(m.colors.back(), Color(1, 0, 0, 1));
    EXPECT_EQ(m.uvs.size(), m.positions.size());

    // The other way round: a coloured mesh gains an uncoloured one, whose normals are computed.
    engine::Mesh coloured = *cube(1, Color{0, 1, 0, 1});
    coloured.append(bare);
    ASSERT_TRUE(wellFormed(coloured));
    EXPECT_EQ(coloured.colors.back(), Color::white());
}
