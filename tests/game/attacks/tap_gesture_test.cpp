#include "game/parts/attacks/attack_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;

TEST(TapGesture, OnlyATouchReleasedWithinElevenPercentOfItsStartCounts) {
    struct Case {
        Vector2 start, end;
        bool tap;
    } cases[] = {
        {{400, 300}, {400, 300}, true},
        {{400, 300}, {440, 320}, true},   // 1.10 and 1.07: a wobbly finger still taps
        {{400, 300}, {444, 300}, false},  // 1.11 is not strictly inside
        {{400, 300}, {357, 300}, true},   // 0.8925
        {{400, 300}, {356, 300}, false},  // 0.89
        {{400, 300}, {700, 300}, false},  // a drag to the right
        {{400, 300}, {400, 600}, false},  // a drag upwards
        {{0, 300}, {0, 300}, false},      // 0 / 0: the ratio is not a number
        {{0, 300}, {5, 300}, false},      // 5 / 0: infinite
        {{400, 0}, {400, 0}, false},      // the same on the bottom edge
        {{400, 300}, {-400, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.start.x << ", " << c.start.y << ") -> (" << c.end.x << ", "
                                        << c.end.y << ")");
        EXPECT_EQ(game::AttackBehaviour::isTap(c.start, c.end), c.tap);
    }
}

// Records what the gesture reader makes of each frame's touches.
struct TapReader : game::AttackBehaviour {
    std::vector<Vector2> taps;
    void update() override {
        if (std::optional<Vector2> t = readTap()) taps.push_back(*t);
    }
};

class TapReading : public ::testing::Test {
protected:
    TapReading() {
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        reader = &world.create("Attack").add<TapReader>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    }
    engine::ScriptedInput& scripted() { return input->scripted(); }

    engine::World world;
    std::shared_ptr<engine::Input> input;
    TapReader* reader = nullptr;
};

TEST_F(TapReading, ATapFiresAtItsPointOnceAndADragNever) {
    scripted().touch({{0, TouchPhase::Began, {500, 200}}});
    scripted().touch({{0, TouchPhase::Ended, {500, 200}}});
    frames(3);
    ASSERT_EQ(reader->taps.size(), 1u);
    EXPECT_EQ(reader->taps[0], (Vector2{500, 200}));

    // A swipe across the screen, released far from where it began.
    scripted().touch({{0, TouchPhase::Began, {300, 200}}});
    for (float x = 350; x <= 900; x += 50) scripted().touch({{0, TouchPhase::Moved, {x, 200}}});
    scripted().touch({{0, TouchPhase::Ended, {900, 200}}});
    frames(16);
    EXPECT_EQ(reader->taps.size(), 1u);
}

TEST_F(TapReading, TheReleaseIsJudgedAtTheLastPointTheTouchWasSeenAt) {
    // It moves away and comes back before it lifts: still a tap, at the point it came back to.
    scripted().touch({{0, TouchPhase::Began, {600, 400}}});
    scripted().touch({{0, TouchPhase::Moved, {900, 400}}});
    scripted().touch({{0, TouchPhase::Moved, {610, 405}}});
    scripted().touch({{0, TouchPhase::Ended, {610, 405}}});
    frames(5);
    ASSERT_EQ(reader->taps.size(), 1u);
    EXPECT_EQ(reader->taps[0], (Vector2{610, 405}));
}

TEST_F(TapReading, ATouchFromTheLeftEdgeNeverCounts) {
    scripted().touch({{0, TouchPhase::Began, {0, 300}}});
    scripted().touch({{0, TouchPhase::Ended, {0, 300}}});
    frames(3);
    EXPECT_TRUE(reader->taps.empty());
}

TEST_F(TapReading, TheMousePressAndReleaseIsATap) {
    scripted().pointerDown({700, 500});
    scripted().pointerUp({700, 500});
    frames(3);
    ASSERT_EQ(reader->taps.size(), 1u);
    EXPECT_EQ(reader->taps[0], (Vector2{700, 500}));
}

TEST_F(TapReading, TheLatestTouchToBeginIsTheOneFollowed) {
    // Finger 0 rests; finger 1 taps and lifts: the tap is finger 1's.
    scripted().touch({{0, TouchPhase::Began, {200, 200}}});
    scripted().touch({{1, TouchPhase::Began, {800, 300}}});
    scripted().touch({{1, TouchPhase::Ended, {800, 300}}});
    frames(4);
    ASSERT_EQ(reader->taps.size(), 1u);
    EXPECT_EQ(reader->taps[0], (Vector2{800, 300}));
    EXPECT_EQ(reader->touchIndex, 1);
}

}  // namespace
