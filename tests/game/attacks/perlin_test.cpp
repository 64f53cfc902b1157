/*
 * Samples the gradient noise at chosen and swept points and checks its properties rather than
 * stored values: zero at whole-number coordinates, a bounded range, no jumps between cells, a
 * period of 256, and a two-dimensional form that lies in 0..1. The tests share no state, so they
 * can run in any order.
 */
#include "game/effects/perlin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using game::effects::PerlinNoise;

TEST(PerlinNoise, IsZeroOnEveryLatticePoint) {
    const PerlinNoise n;
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y)
            for (int z = -3; z <= 3; ++z) EXPECT_FLOAT_EQ(n.noise(float(x), float(y), float(z)), 0.0f);
}

TEST(PerlinNoise, StaysWithinUnitRangeAndUsesMostOfIt) {
    const PerlinNoise n;
    float lo = 0, hi = 0;
    for (int i = 0; i < 40000; ++i) {
        // The index walks a 200 by 200 grid: x runs from -11.3 to about 15.96 and y from 0.4 to
        // about 18.5, so negative cells are sampled too, while z cycles through 37 values.
        const float x = float(i % 200) * 0.137f - 11.3f, y = float(i / 200) * 0.091f + 0.4f, z = float(i % 37) * 0.29f;
        const float v = n.noise(x, y, z);
        ASSERT_LE(std::fabs(v), 1.0f) << x << " " << y << " " << z;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Gradient noise of this kind reaches well past half its range both ways.
    EXPECT_LT(lo, -0.55f);
    EXPECT_GT(hi, 0.55f);
}

TEST(PerlinNoise, IsContinuousAcrossCellBorders) {
    const PerlinNoise n;
    // Steps of 1e-3 across the borders x = 2 and y = -1 change the value only a little: no creases.
    for (float t = -0.01f; t < 0.01f; t += 0.001f) {
        EXPECT_NEAR(n.noise(2 + t, 0.37f, 0.61f), n.noise(2 + t + 0.001f, 0.37f, 0.61f), 0.01f);
        EXPECT_NEAR(n.noise(0.21f, -1 + t, 4.4f), n.noise(0.21f, -1 + t + 0.001f, 4.4f), 0.01f);
    }
}

TEST(PerlinNoise, RepeatsEvery256UnitsAndEveryGeneratorAgrees) {
    const PerlinNoise a, b;
    for (float x : {0.3f, 17.25f, -40.6f})
        for (float y : {1.7f, -3.2f}) {
            EXPECT_FLOAT_EQ(a.noise(x, y, 0.5f), b.noise(x, y, 0.5f));
            // Adding 256 rounds off low bits of the fraction (floats near 256 are about 3e-5
            // apart), so this needs a tolerance, not float equality.
            EXPECT_NEAR(a.noise(x, y, 0.5f), a.noise(x + 256, y, 0.5f), 1e-4f);
            EXPECT_NEAR(a.noise(x, y, 0.5f), a.noise(x, y - 256, 0.5f), 1e-4f);
        }
    // Not a constant: neighbouring samples differ.
    EXPECT_NE(a.noise(0.5f, 0.5f, 0.5f), a.noise(1.5f, 0.5f, 0.5f));
}

TEST(PerlinNoise, TheTwoDimensionalFormLiesInZeroToOneWithHalfOnTheLattice) {
    EXPECT_FLOAT_EQ(game::effects::perlin01(3, 7), 0.5f);
    for (int i = 0; i < 5000; ++i) {
        const float t = float(i) * 0.0137f;
        const float v = game::effects::perlin01(t * 20, t * 20);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

}  // namespace
