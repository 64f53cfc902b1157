/*
 * Checks how on-screen pictures, text labels and the built-in font turn anchors, insets and sizes
 * into pixels. The fixture gives a world's device a fixed screen size. Objects placed in that
 * world use their transform position as a fraction of the screen, and screenRect and hitTest are
 * compared with hand-computed pixels. The font tests need no world: they lay out strings and
 * inspect the quads, measured sizes and atlas pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/screen.h"

using namespace engine;

namespace {

struct ScreenFixture : ::testing::Test {
    World w;
    void SetUp() override {
        w.device().screenWidth = 1280;
        w.device().screenHeight = 720;
    }
};

TEST_F(ScreenFixture, PictureRectanglesFromAnchorAndInset) {
    struct Case {
        Vector3 anchor;
        Rect inset;
        Vector2 scale;
        Rect want;
    };
    // Each edge is anchor times screen size plus inset; each extent is scale times screen size
    // plus inset size. Second row: x = 0.5 * 1280 - 64 = 576 and y = 0.5 * 720 - 64 = 296. Last
    // row: width = 0.25 * 1280 + 0 = 320, while the height stays at the inset's 40.
    const Case cases[] = {
        {{0, 0, 0}, {10, 20, 100, 50}, {0, 0}, {10, 20, 100, 50}},
        {{0.5f, 0.5f, 0}, {-64, -64, 128, 128}, {0, 0}, {576, 296, 128, 128}},
        {{1, 0, 0}, {-148, 20, 128, 128}, {0, 0}, {1132, 20, 128, 128}},
        {{0, 0, 0}, {0, 0, 0, 0}, {1, 1}, {0, 0, 1280, 720}},            // full screen
        {{0.5f, 0, 0}, {0, 0, 0, 40}, {0.25f, 0}, {640, 0, 320, 40}},    // a bar a quarter wide
    };
    for (const Case& c : cases) {
        auto& o = w.create("pic");
        auto& t = o.add<ScreenTexture>();
        t.pixelInset = c.inset;
        t.screenScale = c.scale;
        o.transform().setPosition(c.anchor);
        EXPECT_EQ(t.screenRect(), c.want);
    }
}

TEST_F(ScreenFixture, PictureHitTestUsesPointerPixelsAndActivity) {
    auto& o = w.create("button");
    auto& t = o.add<ScreenTexture>();
    t.pixelInset = {100, 100, 50, 20};
    EXPECT_TRUE(t.hitTest({100, 100}));
    EXPECT_TRUE(t.hitTest({149.5f, 119.5f}));
    EXPECT_FALSE(t.hitTest({150, 110}));  // the right edge is outside
    EXPECT_FALSE(t.hitTest({99, 110}));
    // A mirrored inset (negative width) still covers its area.
    t.pixelInset = {150, 100, -50, 20};
    // The inset runs from x = 150 back to x = 100, so 120 lies inside.
    EXPECT_TRUE(t.hitTest({120, 110}));
    o.setActive(false);
    EXPECT_FALSE(t.hitTest({120, 110}));
    // Screen size changes move anchored pictures with it.
    o.setActive(true);
    // Anchored at the top right corner, the picture spans x 1270 to 1290. At width 800 it spans
    // 790 to 810, without the object being touched.
    t.pixelInset = {-10, -10, 20, 20};
    o.transform().setPosition({1, 1, 0});
    EXPECT_TRUE(t.hitTest({1275, 715}));
    w.device().screenWidth = 800;
    EXPECT_FALSE(t.hitTest({1275, 715}));
    EXPECT_TRUE(t.hitTest({795, 715}));
}

TEST_F(ScreenFixture, TextRectangleFollowsAnchor) {
    auto& o = w.create("label");
    auto& t = o.add<ScreenText>();
    t.text = "Round 2/3";
    t.fontSize = 24;
    o.transform().setPosition({0.5f, 0.5f, 0});
    Vector2 size = t.usedFont().measure(t.text, 24);
    ASSERT_GT(size.x, 50);
    ASSERT_GT(size.y, 20);
    struct Case {
        TextAnchor anchor;
        float x, y;  // expected bottom-left corner
    };
    // The anchor names the point of the text block that sits on the object's position (640, 360).
    // Since y grows upwards, an upper anchor puts the bottom edge a full text height below 360.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 640, 360 - size.y},
        {TextAnchor::MiddleCenter, 640 - size.x / 2, 360 - size.y / 2},
        {TextAnchor::LowerRight, 640 - size.x, 360},
        {TextAnchor::UpperRight, 640 - size.x, 360 - size.y},
        {TextAnchor::LowerCenter, 640 - size.x / 2, 360},
    };
    for (const Case& c : cases) {
        t.anchor = c.anchor;
        Rect r = t.screenRect();
        EXPECT_NEAR(r.x, c.x, 1e-3f) << int(c.anchor);
        EXPECT_NEAR(r.y, c.y, 1e-3f) << int(c.anchor);
    }
    t.anchor = TextAnchor::MiddleCenter;
    t.pixelOffset = {100, 0};
    EXPECT_TRUE(t.hitTest({740, 360}));
    // The offset moves the left edge to 640 - size.x / 2 + 100, so this point is 10 pixels outside
    // it.
    EXPECT_FALSE(t.hitTest({640 - size.x / 2 + 90, 360}));
}

TEST(Font, LayoutMeasuresLinesAndAligns) {
    auto f = Font::builtin();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->valid()) << "DejaVu Sans is a dependency of the game";
    Font::Layout one = f->layout("Spin", 32);
    EXPECT_EQ(one.quads.size(), 4u);
    Font::Layout two = f->layout("Spin\nSpin more", 32);
    // Four letters on the first line and eight on the second; the line break makes no quad either.
    EXPECT_EQ(two.quads.size(), 12u);  // spaces draw nothing
    EXPECT_NEAR(two.height, f->lineHeight(32) * 2, 1e-3f);
    EXPECT_GT(two.width, one.width);
    // Centred and right-aligned short lines move right by half / all of the difference.
    Font::Layout c = f->layout("ab\nabcdef", 32, TextAlignment::Center);
    Font::Layout l = f->layout("ab\nabcdef", 32, TextAlignment::Left);
    Font::Layout r = f->layout("ab\nabcdef", 32, TextAlignment::Right);
    float shortWidth = f->measure("ab", 32).x;
    // Both strings share the same widest line, so the first quad's shift is exactly the slack of
    // the short line, within half a pixel.
    EXPECT_NEAR(c.quads[0].x0 - l.quads[0].x0, (l.width - shortWidth) / 2, 0.5f);
    EXPECT_NEAR(r.quads[0].x0 - l.quads[0].x0, l.width - shortWidth, 0.5f);
    // Bigger type, bigger block; sizes are clamped.
    EXPECT_GT(f->measure("Spin", 64).x, f->measure("Spin", 32).x * 1.8f);
    // Requests outside 6 to 160 are pulled to the nearest limit, so even size 0 gives a usable
    // layout.
    EXPECT_EQ(f->layout("x", 1000).pixelSize, 160);
    EXPECT_EQ(f->layout("x", 0).pixelSize, 6);
}

TEST(Font, Utf8AndUnknownCharacters) {
    auto f = Font::builtin();
    ASSERT_TRUE(f->valid());
    // Latin-1 letters are in the atlas; anything else draws as the replacement character U+FFFD,
    // broken sequences too.
    EXPECT_EQ(f->layout("Caf\xC3\xA9", 20).quads.size(), 4u);
    Font::Layout unknown = f->layout("\xE2\x98\x83", 20);  // a snowman
    Font::Layout replacement = f->layout("\xEF\xBF\xBD", 20);
    ASSERT_EQ(unknown.quads.size(), 1u);
    EXPECT_FLOAT_EQ(unknown.width, replacement.width);
    // A lone lead byte with its continuation missing becomes one replacement character, and the
    // letter before it is kept.
    EXPECT_FLOAT_EQ(f->layout("\xC3", 20).width, replacement.width);
    EXPECT_EQ(f->layout("a\xC3", 20).quads.size(), 2u);
    // The atlas holds coverage in alpha over white.
    TexturePtr atlas = f->atlas(20);
    ASSERT_TRUE(atlas);
    int covered = 0, tinted = 0;
    // Four bytes per pixel: the first three must stay 255, and only the fourth varies with the
    // glyph shape.
    for (size_t i = 0; i < atlas->rgba.size(); i += 4) {
        tinted += atlas->rgba[i] != 255 || atlas->rgba[i + 1] != 255 || atlas->rgba[i + 2] != 255;
        covered += atlas->rgba[i + 3] > 128;
    }
    EXPECT_EQ(tinted, 0);
    EXPECT_GT(covered, 500);
}

TEST(Font, MissingFileIsReportedNotFatal) { EXPECT_EQ(Font::load("/nonexistent/font.ttf"), nullptr); }

}  // namespace
