#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/line_renderer.h"

using namespace engine;

TEST(LineRenderer, PointsInLocalOrWorldSpaceWithInterpolatedWidthAndColour) {
    World w;
    auto& o = w.create("line");
    auto& l = o.add<LineRenderer>();
    l.setPositionCount(3);
    l.setPosition(0, {0, 0, 0});
    l.setPosition(1, {1, 0, 0});
    l.setPosition(2, {2, 0, 0});
    l.setPosition(7, {9, 9, 9});  // ignored
    EXPECT_EQ(l.getPosition(7), Vector3{});
    l.startWidth = 1;
    l.endWidth = 0;
    l.startColor = Color::red();
    l.endColor = Color::blue();
    o.transform().setPosition({0, 5, 0});

    auto s = stripOf(l);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].position, (Vector3{1, 0, 0}));  // world space: the object's place does not matter
    EXPECT_FLOAT_EQ(s[1].width, 0.5f);
    EXPECT_NEAR(s[1].color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(s[2].color.b, 1.0f, 1e-5f);

    l.useWorldSpace = false;
    s = stripOf(l);
    EXPECT_EQ(s[1].position, (Vector3{1, 5, 0}));
}

TEST(TrailRenderer, KeepsRecentPointsAndFadesThemByAge) {
    World w;
    auto& o = w.create("top");
    auto& t = o.add<TrailRenderer>();
    t.time = 0.5f;
    t.minVertexDistance = 0.1f;
    t.startWidth = 1;
    t.endWidth = 0;
    // Moving 0.05 per frame: every second frame is far enough for a new point.
    for (int i = 0; i < 60; ++i) {
        o.transform().setPosition({0.05f * float(i + 1), 0, 0});
        w.frame(1.0 / 60);
    }
    ASSERT_GT(t.positionCount(), 10);
    EXPECT_LT(t.positionCount(), 18);  // only the last half second stays
    for (auto& p : t.points()) EXPECT_LT(w.time().time - p.born, 0.5 + 1e-9);

    auto s = stripOf(t, w.time().time);
    ASSERT_GE(s.size(), 2u);
    EXPECT_GT(s.back().width, s.front().width);  // newest is widest
    EXPECT_NEAR(s.back().position.x, o.transform().position().x, 1e-5f);

    // A resting object's trail runs out; switching emission off keeps it from growing again.
    t.emitting = false;
    w.advance(0.6);
    EXPECT_EQ(t.positionCount(), 0);
    EXPECT_TRUE(stripOf(t, w.time().time).empty());
}
