/*
 * Checks the generated pictures, the noise functions and the font lookup by their results, without
 * a screen. Pictures are judged by size, by repeatability and by a few telling pixels rather than
 * against stored images, so small changes of style pass. Two helpers turn a texture into a number,
 * its distinct colours or its coloured pixels, which the tests then compare. Gauge frames need
 * more care than the other pictures: their pixels stay empty until a frame is realized, so that
 * has to happen before they are read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "game/content/fonts.h"
#include "game/content/textures.h"

using namespace game::content;
using engine::Color;
using engine::Texture;

namespace {

// Packs the four bytes of a pixel into one 32-bit key, so two pixels that differ in alpha alone
// count as two colours. An empty picture gives 0.
size_t distinctColours(const Texture& t) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
        seen.insert(uint32_t(t.rgba[i]) | uint32_t(t.rgba[i + 1]) << 8 | uint32_t(t.rgba[i + 2]) << 16 | uint32_t(t.rgba[i + 3]) << 24);
    return seen.size();
}

// Pixels visibly coloured (more red or green than a grey track).
int colouredPixels(const Texture& t) {
    int n = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Subtracting blue cancels out grey: white gives 1 - 1 = 0 and is skipped, while (0.9,
            // 0.2, 0.1) gives 0.8 and counts. The alpha test leaves out faint edge pixels.
            Color c = t.get(x, y);
            if (c.a > 0.5f && std::max(c.r, c.g) - c.b > 0.3f) ++n;
        }
    return n;
}

}  // namespace

TEST(Textures, EveryPictureHasItsSizeAndAPicture) {
    struct Case {
        std::string name;
        std::function<TexturePtr()> make;
        int width, height;
    };
    std::vector<Case> cases{
        {"gradient", [] { return gradientTexture(16, 64, Color::black(), Color::white()); }, 16, 64},
        {"noise", [] { return noiseTexture(128, 8, Color::black(), Color::white(), 7); }, 128, 128},
        {"star filled", [] { return starTexture(true); }, 64, 64},
        {"star empty", [] { return starTexture(false, 32); }, 32, 32},
        {"arrow", [] { return arrowTexture(true); }, 64, 64},
        {"vignette", [] { return vignetteTexture(); }, 256, 256},
        {"spark", [] { return sparkTexture(); }, 64, 64},
        {"energy bar", [] { return energyBarTexture({0.2f, 0.6f, 1, 1}); }, 256, 32},
    };
    // The floors are made at 128 instead of a default size. Each lambda copies s because it runs
    // after this loop has ended, when a reference would dangle.
    for (int s = 0; s < kStadiumCount; ++s)
        cases.push_back({"floor " + std::to_string(s), [s] { return stadiumFloorTexture(StadiumStyle(s), 128); }, 128, 128});
    for (const Case& c : cases) {
        TexturePtr t = c.make();
        // A null picture ends the test here, before the lines below dereference it.
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->width, c.width) << c.name;
        EXPECT_EQ(t->height, c.height) << c.name;
        // Four bytes per pixel: the 16 by 64 gradient must hold 4096. This also proves the pixels
        // are already there without a call to realize.
        ASSERT_EQ(t->rgba.size(), size_t(c.width) * size_t(c.height) * 4) << c.name;
        EXPECT_GT(distinctColours(*t), 8u) << c.name << " is (nearly) one colour";
        // Built the same way every time: no hidden clock or global random state.
        EXPECT_EQ(c.make()->rgba, t->rgba) << c.name;
    }
}

TEST(Textures, GaugeEmptiesStepByStepFromGreenToRed) {
    std::vector<TexturePtr> frames = gaugeFrames(128);
    // Must stop the test on failure, since frames are indexed by number further down.
    ASSERT_EQ(frames.size(), size_t(kGaugeFrames));
    for (const TexturePtr& f : frames) f->realize();  // as the renderer does before an upload
    // Painted when first drawn (at a size nothing else asks for, so not drawn yet), all at once.
    const std::vector<TexturePtr>& small = gaugeFrames(48);
    EXPECT_TRUE(small[40]->rgba.empty());
    // Realizing frame 3 has to fill its whole set, which the loop below proves by looking at each
    // frame's bytes.
    small[3]->realize();
    for (const TexturePtr& f : small) EXPECT_EQ(f->rgba.size(), size_t(48 * 48 * 4));
    // Realizing a frame that is already painted must leave the pictures usable: frame 100 still
    // shows no colour and frame 0 still shows some.
    small[40]->realize();
    EXPECT_EQ(colouredPixels(*small[100]), 0);
    EXPECT_GT(colouredPixels(*small[0]), 0);
    std::set<std::vector<uint8_t>> pictures;
    // Larger than any possible count, as a 128 by 128 frame has 16384 pixels, so frame 0 passes
    // the strict comparison.
    int previous = 1 << 30;
    for (int i = 0; i < kGaugeFrames; ++i) {
        ASSERT_EQ(frames[size_t(i)]->width, 128);
        pictures.insert(frames[size_t(i)]->rgba);
        int lit = colouredPixels(*frames[size_t(i)]);
        EXPECT_LT(lit, previous) << "frame " << i << " must show less than frame " << i - 1;
        previous = lit;
    }
    // Identical frames would collapse into one set entry and make this fall short.
    EXPECT_EQ(pictures.size(), size_t(kGaugeFrames));
    EXPECT_EQ(colouredPixels(*frames[100]), 0) << "the last frame is empty";

    // The argument is the share left, from 1 for full down towards 0. Half way both red and green
    // are high, which makes yellow; near the end red must be more than twice green.
    Color full = gaugeColor(1), half = gaugeColor(0.5f), low = gaugeColor(0.01f);
    EXPECT_GT(full.g, full.r);
    EXPECT_GT(half.r, 0.8f);
    EXPECT_GT(half.g, 0.8f);
    EXPECT_GT(low.r, low.g * 2);
}

TEST(Textures, ShapesAndMasksLieWhereTheyShould) {
    // For a 64 pixel picture this reads pixel (32, 32), just past the exact middle, which lies
    // between two pixels.
    auto centreAlpha = [](const Texture& t) { return t.get(t.width / 2, t.height / 2).a; };
    auto cornerAlpha = [](const Texture& t) { return t.get(0, 0).a; };

    auto vignette = vignetteTexture(64);
    EXPECT_LT(centreAlpha(*vignette), 0.01f);
    EXPECT_GT(cornerAlpha(*vignette), 0.8f);

    auto spark = sparkTexture(64);
    EXPECT_GT(centreAlpha(*spark), 0.95f);
    EXPECT_LT(cornerAlpha(*spark), 0.01f);

    auto filled = starTexture(true), hollow = starTexture(false);
    EXPECT_GT(centreAlpha(*filled), 0.99f);
    EXPECT_LT(centreAlpha(*hollow), 0.5f);
    EXPECT_EQ(cornerAlpha(*filled), 0.0f);

    auto right = arrowTexture(true), left = arrowTexture(false);
    // Column x of one arrow must equal column 63 - x of the other, so 5 pairs with 58. The steps
    // of 7 and 5 sample 130 pixels instead of comparing all 4096.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5) EXPECT_EQ(right->get(x, y), left->get(63 - x, y)) << x << "," << y;
    // The dart points right: its tip column is opaque on the right, open on the left.
    EXPECT_GT(right->get(52, 32).a, 0.9f);
    EXPECT_LT(right->get(10, 32).a, 0.1f);
}

TEST(Noise, RepeatsOverItsPeriodAndStaysInRange) {
    for (float y : {0.3f, 2.7f, 5.1f}) {
        for (float x : {0.1f, 1.9f, 3.3f}) {
            // The third argument is the seed and the fourth the period, so moving by 4 must land
            // on the same value. The next line moves backwards, 0.3 to -3.7, to cover negative
            // coordinates as well.
            EXPECT_NEAR(gradientNoise(x, y, 5, 4), gradientNoise(x + 4, y, 5, 4), 1e-5f);
            EXPECT_NEAR(gradientNoise(x, y, 5, 4), gradientNoise(x, y - 4, 5, 4), 1e-5f);
            // Here y moves by two whole periods while x moves by one.
            EXPECT_NEAR(fractalNoise(x, y, 5, 4, 4), fractalNoise(x + 4, y + 8, 5, 4, 4), 1e-5f);
        }
    }
    // Each pair starts at the wrong end of its range, so the first samples replace the starting
    // values.
    float lo = 1, hi = -1, vlo = 1, vhi = 0;
    for (int i = 0; i < 4000; ++i) {
        // Walks a grid of 63 columns, row after row; sample 64 is column 1 of row 1, at (0.37,
        // 0.41). The uneven steps keep most samples off whole coordinates, where gradient noise is
        // zero.
        float x = float(i % 63) * 0.37f, y = float(i / 63) * 0.41f;
        float n = gradientNoise(x, y, 9);
        float v = valueNoise(x, y, 9);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        vlo = std::min(vlo, v);
        vhi = std::max(vhi, v);
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, -0.4f) << "the noise uses its range";
    EXPECT_GT(hi, 0.4f);
    EXPECT_GE(vlo, 0.0f);
    EXPECT_LE(vhi, 1.0f);
    EXPECT_NE(gradientNoise(0.5f, 0.5f, 1), gradientNoise(0.5f, 0.5f, 2)) << "seeds give different noise";
}

TEST(Fonts, DejaVuFacesAreFound) {
    // Looks at real files, so the fonts must be installed where the test runs. Requiring two
    // different paths, with "Bold" in the second, catches a bold lookup that falls back to the
    // regular face.
    std::string regular = fontPath(FontStyle::Regular), bold = fontPath(FontStyle::Bold);
    EXPECT_TRUE(std::filesystem::is_regular_file(regular));
    EXPECT_TRUE(std::filesystem::is_regular_file(bold));
    EXPECT_NE(regular, bold);
    EXPECT_NE(bold.find("Bold"), std::string::npos);
}
