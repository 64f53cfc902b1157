/*
 * Checks that tweens follow their easing curves, end on exact values and run their completion
 * callbacks at the right time. The tween functions start work that a Tweens module, registered
 * with the World, carries forward on each frame, so a test starts tweens, runs a number of frames
 * and then looks at the objects or the captured values. evaluate() is first compared with known
 * formula values and then supplies the expected positions for the movement test. Callbacks capture
 * locals by reference, so those locals have to outlive the frames that are run.
 */
#include "engine/tween/tween.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// At this step 30 frames are half a second and 60 are one, which is how the frame counts in the
// tests are chosen.
constexpr double kFrame = 1.0 / 60.0;

struct TweenFixture : ::testing::Test {
    World w;
    std::shared_ptr<Tweens> tweens = std::make_shared<Tweens>();
    // The module has to be registered before a tween is started; without it the tween functions
    // return an empty handle. The fixture keeps its own shared pointer so that tests can read
    // count().
    TweenFixture() { w.addModule(tweens); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(kFrame);
    }
};

void expectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(TweenEase, CurvesMatchTheirFormulasAndHitTheEndsExactly) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Examples: CubicInOut at 0.25 is 4 * 0.25^3 = 0.0625, and ExpoIn at 0.5 is 2^(10 * (0.5 - 1))
    // = 2^-5 = 0.03125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::SineIn, 0.5f, 1 - std::cos(kPi / 4)},
        {Ease::SineOut, 0.5f, std::sin(kPi / 4)},
        {Ease::SineInOut, 0.25f, (1 - std::cos(kPi * 0.25f)) / 2},
        {Ease::CubicIn, 0.5f, 0.125f},
        {Ease::CubicOut, 0.5f, 0.875f},
        {Ease::CubicInOut, 0.25f, 0.0625f},
        {Ease::CubicInOut, 0.75f, 0.9375f},
        {Ease::ExpoIn, 0.5f, 0.03125f},
        {Ease::ExpoOut, 0.5f, 0.96875f},
        {Ease::ExpoInOut, 0.25f, 0.015625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
    // The bare exponential formula gives 2^-10 at 0, not 0, so the ends need exact values of their
    // own. Otherwise a tween would start with a small jump.
    for (Ease e : {Ease::ExpoIn, Ease::ExpoOut, Ease::ExpoInOut, Ease::BackOut, Ease::ElasticOut, Ease::BounceOut}) {
        EXPECT_EQ(evaluate(e, 0), 0.0f);
        EXPECT_EQ(evaluate(e, 1), 1.0f);
    }
}

TEST_F(TweenFixture, MovesFollowTheirEaseAndLandExactlyAtTheEnd) {
    const Ease eases[] = {Ease::Linear, Ease::SineOut, Ease::CubicOut, Ease::CubicInOut, Ease::ExpoIn};
    const Vector3 from{1, 0, 0}, to{2.1f, -4.3f, 6.7f};
    for (Ease e : eases) {
        GameObject& o = w.create("mover");
        o.transform().setPosition(from);
        int completed = 0;
        tween::move(o, to, 1.2f).ease(e).onComplete([&] { ++completed; });
        for (int quarter = 1; quarter <= 3; ++quarter) {
            // Eighteen frames are a quarter of the 1.2 s duration, so the eased fraction is taken
            // at 0.25, 0.5 and 0.75.
            frames(18);  // 0.3 s
            float f = evaluate(e, quarter * 0.25f);
            expectNear(o.transform().position(), from + (to - from) * f, 1e-4f);
            EXPECT_EQ(completed, 0);
        }
        frames(18);
        // Interpolating with a factor of 1 can still round away from values such as 2.1, so the
        // end has to be the given target itself.
        EXPECT_EQ(o.transform().position(), to);  // exactly
        EXPECT_EQ(completed, 1);
        frames(5);
        EXPECT_EQ(completed, 1);
        // Finished tweens leave the module, so they do not pile up over a long game.
        EXPECT_EQ(tweens->count(), 0u);
    }
}

TEST_F(TweenFixture, LocalMovesScalesAndColoursReachTheirValues) {
    GameObject& parent = w.create("parent");
    // The offset parent tells local movement from world movement: local (0, 1, 0) has to appear at
    // (10, 1, 0).
    parent.transform().setPosition({10, 0, 0});
    GameObject& child = w.create("child", &parent);
    Color seen;
    tween::moveLocal(child, {0, 1, 0}, 0.5f);
    tween::scale(child, {2, 2, 0.5f}, 0.5f).ease(Ease::SineInOut);
    tween::color(child, Color{0.88f, 0.76f, 0.76f}, Color{0.1f, 0.2f, 0.3f, 0.4f}, 0.5f, [&](Color c) { seen = c; })
        .ease(Ease::CubicInOut);
    frames(30);
    EXPECT_EQ(child.transform().localPosition(), (Vector3{0, 1, 0}));
    expectNear(child.transform().position(), {10, 1, 0}, 1e-5f);
    EXPECT_EQ(child.transform().localScale(), (Vector3{2, 2, 0.5f}));
    EXPECT_EQ(seen, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(TweenFixture, ADelayedMoveStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject& o = w.create("delayed");
    tween::move(o, {0, 0, 10}, 1.0f).delay(0.5f);
    frames(15);  // 0.25 s: waiting, nothing applied
    EXPECT_EQ(o.transform().position(), Vector3::zero());
    o.transform().setPosition({0, 0, 5});  // moved by someone else during the delay
    frames(15 + 30);  // 0.5 s into the move
    // Halfway from 5 to 10 is 7.5. Had the start been taken when the tween was created, the result
    // would be 5.
    expectNear(o.transform().position(), {0, 0, 7.5f}, 1e-4f);
    frames(30);
    EXPECT_EQ(o.transform().position(), (Vector3{0, 0, 10}));
}

TEST_F(TweenFixture, RepeatsPlayTheGivenNumberOfTimes) {
    struct Case {
        int plays;
        Loop loop;
        float end;      // value when done
        int reversals;  // direction changes seen in the values
    };
    // A PingPong run reverses once between two plays, so its count is plays - 1. A restart adds
    // two reversals, the drop and the new climb, which makes 4 for three plays.
    const Case cases[] = {
        {1, Loop::PingPong, 1, 0},
        {2, Loop::PingPong, 0, 1},  // there and back
        {3, Loop::PingPong, 1, 2},
        {4, Loop::PingPong, 0, 3},
        {3, Loop::Restart, 1, 4},  // each restart drops back to 0 and climbs again
    };
    for (const auto& c : cases) {
        std::vector<float> values;
        int completed = 0;
        tween::value(0, 1, 0.5f, [&](float v) { values.push_back(v); }).repeat(c.plays, c.loop).onComplete([&] {
            ++completed;
        });
        // Covers the plays before the last one, after which completion must not have been reported
        // yet.
        for (int play = 1; play < c.plays; ++play) {
            frames(30);
            EXPECT_EQ(completed, 0) << c.plays << " plays, after play " << play;
        }
        frames(30);
        EXPECT_EQ(completed, 1) << c.plays << " plays";
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), c.end);
        int reversals = 0, dir = 0;
        for (size_t i = 1; i < values.size(); ++i) {
            // Equal neighbours count as no direction, so a value repeated at a turning point does
            // not add a reversal.
            int d = values[i] > values[i - 1] ? 1 : (values[i] < values[i - 1] ? -1 : 0);
            if (d && dir && d != dir) ++reversals;
            if (d) dir = d;
        }
        EXPECT_EQ(reversals, c.reversals) << c.plays << " plays";
        frames(30);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenFixture, EndlessRepeatsRunUntilCancelled) {
    float v = -1;
    int completed = 0;
    TweenId id = tween::value(0, 1, 0.1f, [&](float x) { v = x; }).repeat(-1, Loop::PingPong).onComplete([&] {
        ++completed;
    });
    // Ten seconds hold about 100 plays of 0.1 s, far beyond an accidental limit of a few repeats.
    frames(600);
    EXPECT_TRUE(tween::isActive(id));
    // The variable began at -1, so this also shows that the callback has run.
    EXPECT_GE(v, 0.0f);
    tween::cancel(id);
    // Read after the cancel, so the later comparison shows that no further updates arrive.
    // Cancelling does not count as completing either.
    float last = v;
    frames(10);
    EXPECT_EQ(v, last);
    EXPECT_FALSE(tween::isActive(id));
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenFixture, IgnoringTheTimeScaleRunsOnRealTime) {
    w.time().timeScale = 0.01f;
    float scaled = 0, unscaled = 0;
    int unscaledDone = 0;
    tween::value(0, 1, 1.0f, [&](float v) { scaled = v; });
    tween::value(0, 1, 1.0f, [&](float v) { unscaled = v; }).ignoreTimeScale().onComplete([&] { ++unscaledDone; });
    // Half a second of real time is 0.5 * 0.01 = 0.005 s of scaled time, so the two tweens differ
    // by a factor of 100.
    frames(30);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    EXPECT_NEAR(scaled, 0.005f, 1e-4f);
    frames(30);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(unscaledDone, 1);
    EXPECT_NEAR(scaled, 0.01f, 1e-4f);
}

TEST_F(TweenFixture, TweensOnDestroyedObjectsEndQuietly) {
    GameObject& mover = w.create("mover");
    GameObject& owner = w.create("owner");
    int completions = 0, updates = 0;
    tween::move(mover, {5, 5, 5}, 1.0f).onComplete([&] { ++completions; });
    // This form ties a plain value to an owner object, so it has to end with the owner although
    // the callback does not touch it.
    tween::value(owner, 0, 1, 1.0f, [&](float) { ++updates; }).onComplete([&] { ++completions; });
    frames(10);
    int updatesBefore = updates;
    w.destroy(mover);
    w.destroy(owner);
    frames(120);
    // Completion callbacks may use the destroyed object, so ending early must not run them.
    EXPECT_EQ(completions, 0);
    EXPECT_LE(updates, updatesBefore + 1);  // at most the frame in which the destroy was pending
    EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenFixture, CancelStopsOneTweenOrEveryTweenOfAnObject) {
    GameObject& a = w.create("a");
    GameObject& b = w.create("b");
    int completions = 0;
    auto done = [&] { ++completions; };
    TweenId first = tween::move(a, {1, 0, 0}, 1.0f).onComplete(done);
    tween::scale(a, {3, 3, 3}, 1.0f).onComplete(done);
    tween::move(b, {0, 2, 0}, 1.0f).onComplete(done);
    tween::value(b, 0, 1, 1.0f, [](float) {}).onComplete(done);
    frames(30);
    tween::cancel(first);
    Vector3 stoppedAt = a.transform().position();
    // The scale tween on the same object is still running; cancelling by id removes one tween and
    // leaves its neighbours alone.
    EXPECT_TRUE(tween::isTweening(a));
    // Cancelling by object removes both the move and the value tween.
    tween::cancel(b);
    EXPECT_FALSE(tween::isTweening(b));
    frames(60);
    EXPECT_EQ(a.transform().position(), stoppedAt);
    EXPECT_EQ(a.transform().localScale(), (Vector3{3, 3, 3}));
    // The move was cancelled after half of its second and stays at 2 * 0.5 = 1 instead of jumping
    // to its end or back to its start.
    EXPECT_NEAR(b.transform().position().y, 1.0f, 1e-4f);
    EXPECT_EQ(completions, 1);  // only a's scale ran to its end
}

TEST_F(TweenFixture, ACompletionCanChainTheNextTween) {
    GameObject& o = w.create("chained");
    bool back = false;
    tween::move(o, {0, 0, 1}, 0.5f).onComplete([&] {
        // This adds a tween while the module is in the middle of its update, so its list has to
        // cope with growing during that pass.
        tween::move(o, {0, 0, 0}, 0.5f).onComplete([&] { back = true; });
    });
    frames(30);
    // The chained tween makes no progress in the frame that creates it; otherwise the object would
    // already have left 1.
    EXPECT_EQ(o.transform().position(), (Vector3{0, 0, 1}));
    frames(15);
    expectNear(o.transform().position(), {0, 0, 0.5f}, 1e-4f);
    frames(15);
    EXPECT_TRUE(back);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
}

TEST(TweenWithoutModule, DoesNothingAndSaysSo) {
    World w;
    GameObject& o = w.create("o");
    // The chained calls have to work on an empty handle too, so callers need not check whether a
    // module exists. The callback fails the test if completion is ever reported.
    Tween t = tween::move(o, {1, 1, 1}, 0.1f).ease(Ease::CubicOut).onComplete([] { FAIL(); });
    EXPECT_FALSE(bool(t.id()));
    w.advance(0.5);
    EXPECT_EQ(o.transform().position(), Vector3::zero());
}
