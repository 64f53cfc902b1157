/*
 * Checks the immediate-mode controls by running a draw lambda as the interface pass and reading
 * back what it returned, stored or drew. Apart from the layout scale test, each test builds a
 * UiWorld, assigns probe->draw and then advances frames; one frame runs the lambda once. A press
 * by label waits until a later frame draws a matching control, while u.click runs the frames it
 * needs itself. Rectangles and u.click count y from the top, but the scripted pointer counts from
 * the bottom, so raw pointer calls go through u.flip. Values that must outlive a pass, such as
 * scroll positions and toggle states, live in locals captured by reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/gui.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::Rect;
using engine::Vector2;
namespace gui = engine::gui;

namespace {

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(LayoutScale, FollowsTheReferenceScreenAndCapsAboveTheLimit) {
    // Expected factors for the default rule. Each axis is divided by 640 or 360 and never drops
    // below 1, so 320 x 240 gives 1 rather than 0.5. The width alone decides the cap: at 1021 x
    // 400 the y factor jumps to 600/360, although 400/360 would follow the screen.
    struct Case {
        int w, h;
        float sx, sy;
    } cases[] = {
        {320, 240, 1, 1},              // small screens keep the reference size
        {640, 360, 1, 1},              // the reference itself
        {641, 360, 641.0f / 640, 1},   // just above
        {800, 480, 1.25f, 480.0f / 360},
        {1020, 600, 1020.0f / 640, 600.0f / 360},  // the last width that still follows the screen
        {1021, 400, 1.6f, 600.0f / 360},           // capped whatever the height
        {1280, 720, 1.6f, 600.0f / 360},
        {2560, 1440, 1.6f, 600.0f / 360},
    };
    for (const Case& c : cases) {
        Vector2 s = gui::layoutScale(c.w, c.h);
        EXPECT_FLOAT_EQ(s.x, c.sx) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.y, c.sy) << c.w << "x" << c.h;
    }
    // The side buttons of the options screen use 380 and 800 for the height.
    gui::LayoutScaleRule side{640, 380, 1024, 800, 1020};
    // 1280 is above this rule's width limit of 1020, so y takes the capped 800/380 instead of
    // 720/380. The 760 x 380 screen below stays under the limit and is scaled by its own size,
    // 760/640 across and 380/380 down.
    Vector2 s = gui::layoutScale(1280, 720, side);
    EXPECT_FLOAT_EQ(s.y, 800.0f / 380);
    s = gui::layoutScale(760, 380, side);
    EXPECT_FLOAT_EQ(s.x, 760.0f / 640);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
}

TEST(ImmediateButton, PressedByLabelReportsTrueExactlyOnce) {
    uitest::UiWorld u;
    int restart = 0, other = 0;
    u.probe->draw = [&] {
        if (gui::button({590, 40, 100, 25}, "Restart")) ++restart;
        if (gui::button({590, 80, 100, 25}, "Exit")) ++other;
    };
    u.frame();
    // Labels are listed in the order the lambda draws them, so this comparison also fixes the draw
    // order.
    EXPECT_EQ(u.ui->buttonLabels(), (std::vector<std::string>{"Restart", "Exit"}));
    u.ui->pressButton("Restart");
    u.frame();
    EXPECT_EQ(restart, 1);
    // Further passes draw the same button again. The press was used up by the first match, so none
    // of these five frames may count it a second time.
    u.frame(5);
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(u.ui->unmatchedPresses().empty());

    u.ui->pressButton("Nothing like it");
    u.frame();
    EXPECT_EQ(u.ui->unmatchedPresses(), std::vector<std::string>{"Nothing like it"});
    u.frame();
    EXPECT_TRUE(u.ui->unmatchedPresses().empty());  // a miss is dropped, not retried
}

TEST(ImmediateButton, PointerClickReportsTrueOnceAndOnlyWhenReleasedOverIt) {
    uitest::UiWorld u;
    int pressed = 0;
    u.probe->draw = [&] {
        if (gui::button({100, 200, 120, 40}, "Go")) ++pressed;
    };
    u.frame();
    // No frame call follows, because click delivers both press and release before it returns. The
    // point lies inside the button, which spans x 100..220 and y 200..240.
    u.click(160, 220);
    EXPECT_EQ(pressed, 1);

    // Held for a while before the release: still one click.
    u.input->scripted().pointerDown(u.flip(160, 220));
    u.frame(10);
    EXPECT_EQ(pressed, 1);
    // The release point differs slightly from the press point but is still inside the button. A
    // click needs both ends on the same control, not a motionless pointer.
    u.input->scripted().pointerUp(u.flip(165, 222));
    u.frame(2);
    EXPECT_EQ(pressed, 2);

    // Pressed on the button, released elsewhere: no click.
    u.input->scripted().pointerDown(u.flip(160, 220));
    u.input->scripted().pointerMove(u.flip(400, 500));
    u.input->scripted().pointerUp(u.flip(400, 500));
    // All three pointer steps are scripted before any frame runs, so the control has to judge the
    // release by its own position, (400, 500), and not by where the press began.
    u.frame(4);
    EXPECT_EQ(pressed, 2);

    // A click beside the button (the pointer is bottom-left based; flipping wrongly would hit it).
    u.click(160, 720 - 220);
    EXPECT_EQ(pressed, 2);
}

TEST(ImmediateButton, MatrixScalesRectanglesAndWindowsOffsetTheirContents) {
    uitest::UiWorld u;
    u.probe->draw = [&] {
        // The scale applies to controls drawn after it, until the matrix is replaced. It is reset
        // before the window, otherwise the window and its contents would be doubled as well.
        gui::setMatrixScale({2, 2});
        gui::button({10, 10, 50, 20}, "Scaled");
        gui::setMatrix({});
        gui::window(0, {100, 100, 300, 200}, "Options", [](int) { gui::button({10, 30, 80, 20}, "Inside"); });
    };
    u.frame(2);
    const auto& drawn = u.ui->drawnControls();
    ASSERT_EQ(drawn.size(), 2u);
    // The recorded rectangles are final screen positions: 10 and 50 doubled give 20 and 100, while
    // the window adds its corner to its contents, 100 + 10 and 100 + 30. Two frames ran and two
    // controls are listed, so the list covers one pass, not a running total.
    EXPECT_EQ(drawn[0].rect, (Rect{20, 20, 100, 40}));
    EXPECT_EQ(drawn[1].rect, (Rect{110, 130, 80, 20}));
}

TEST(ImmediateButton, AWindowInFrontCoversLooseButtonsBehindIt) {
    uitest::UiWorld u;
    int behind = 0, front = 0;
    u.probe->draw = [&] {
        if (gui::button({150, 150, 100, 30}, "Behind")) ++behind;
        // The window spans x 100..500 and y 100..400, which holds the whole loose button at (150,
        // 150). It is called after that button, so covering must not depend on the window coming
        // first in the lambda. Its own button uses window coordinates and lands at (300, 300) on
        // the screen.
        gui::window(3, {100, 100, 400, 300}, "Front", [&](int) {
            if (gui::button({200, 200, 100, 30}, "Front")) ++front;
        });
    };
    u.frame(2);
    u.ui->pressButton("Behind");
    u.frame();
    EXPECT_EQ(u.ui->unmatchedPresses(), std::vector<std::string>{"Behind"});
    u.click(200, 165);  // the pointer also goes to the window, not to the button below
    EXPECT_EQ(behind, 0);
    u.ui->pressButton("Front");
    u.frame();
    EXPECT_EQ(front, 1);
    EXPECT_FALSE(contains(u.ui->buttonLabels(), "Behind"));
    EXPECT_TRUE(u.ui->pointerOverInterface());
}

TEST(ScrollView, ContentTallerThanTheViewScrollsAndClips) {
    uitest::UiWorld u;
    // The caller owns the scroll position. beginScrollView reads it and writes the limited value
    // back, so it must be declared outside the lambda to survive from pass to pass.
    Vector2 scroll{0, 0};
    std::vector<int> presses(20, 0);
    // 20 rows of 50 px in a 200 px high view: rows 0..3 show at the top.
    u.probe->draw = [&] {
        gui::beginScrollView({100, 100, 300, 200}, scroll, {0, 0, 260, 1000});
        for (int i = 0; i < 20; ++i)
            if (gui::button({0, float(i) * 50, 250, 45}, "Row " + std::to_string(i))) ++presses[size_t(i)];
        gui::endScrollView();
    };
    u.frame(2);
    // Row i starts at content y 50 * i. Row 3 covers 150..195 and fits in the 200 px view, while
    // row 4 starts exactly at 200 and is already clipped away.
    auto labels = u.ui->buttonLabels();
    EXPECT_TRUE(contains(labels, "Row 0"));
    EXPECT_TRUE(contains(labels, "Row 3"));
    EXPECT_FALSE(contains(labels, "Row 4"));
    EXPECT_FALSE(contains(labels, "Row 10"));

    // Row 10 is out of sight: neither a press by label nor the pointer where it would be reaches it.
    u.ui->pressButton("Row 10");
    u.frame();
    EXPECT_EQ(presses[10], 0);
    EXPECT_EQ(u.ui->unmatchedPresses(), std::vector<std::string>{"Row 10"});
    // The point is y 620, where row 10 would be without clipping. The view ends at y 300, so the
    // rectangle of a clipped row must not receive the pointer.
    u.click(200, 100 + 10 * 50 + 20);
    EXPECT_EQ(presses[10], 0);

    // Scrolled by 500 px, row 10 sits at the top of the view and row 0 is gone.
    scroll = {0, 500};
    u.frame(2);
    labels = u.ui->buttonLabels();
    EXPECT_TRUE(contains(labels, "Row 10"));
    EXPECT_FALSE(contains(labels, "Row 0"));
    // Row 10 is now drawn at 100 + 500 - 500 = 100 and is 45 px high, so y 120 hits it.
    u.click(200, 120);
    EXPECT_EQ(presses[10], 1);
    EXPECT_EQ(presses[0], 0);
    for (auto& c : u.ui->drawnControls())
        if (c.label == "Row 10") {
            EXPECT_FLOAT_EQ(c.rect.y, 100);
        }

    // The scroll position is kept inside the content: 1000 - 200 at most.
    scroll = {0, 5000};
    u.frame(2);
    EXPECT_FLOAT_EQ(scroll.y, 800);
    // At 800 the last row sits at 950 - 800 = 150 inside the view and ends at 195, so the limit
    // still lets the end of the content be reached.
    EXPECT_TRUE(contains(u.ui->buttonLabels(), "Row 19"));
}

TEST(ScrollView, TheMouseWheelMovesTheScrollPositionTheBehaviourKeeps) {
    uitest::UiWorld u;
    Vector2 scroll{0, 0};
    u.probe->draw = [&] {
        gui::beginScrollView({100, 100, 300, 200}, scroll, {0, 0, 260, 1000});
        gui::label({0, 0, 200, 20}, "Top");
        gui::endScrollView();
    };
    // The pointer is placed inside the view, x 100..400 and y 100..300, before the wheel turns, so
    // that the view is the one under it.
    u.input->scripted().pointerMove(u.flip(200, 200));
    u.frame(2);
    u.ui->addScroll(-2);  // towards the user: content moves up
    u.frame(2);
    EXPECT_GT(scroll.y, 0);
    float after = scroll.y;
    u.frame(3);
    EXPECT_FLOAT_EQ(scroll.y, after);  // no drift once the wheel stops
}

TEST(ImmediateToggle, FlipsOnceWhenClickedAndByLabel) {
    uitest::UiWorld u;
    bool music = false;
    int changes = 0;
    u.probe->draw = [&] {
        // toggle keeps no state of its own: it takes the current value and returns the new one.
        // The comparison has to come before the assignment, or no change would ever be counted.
        bool now = gui::toggle({50, 50, 200, 30}, music, "Music");
        if (now != music) ++changes;
        music = now;
    };
    u.frame();
    u.click(60, 65);
    EXPECT_TRUE(music);
    EXPECT_EQ(changes, 1);
    u.ui->pressButton("Music");
    // Three frames follow a single press. If the press were applied in each of them, the change
    // count would be 4 instead of 2.
    u.frame(3);
    EXPECT_FALSE(music);
    EXPECT_EQ(changes, 2);
}

TEST(ImmediateSlider, FollowsTheDraggedPointerWithinItsRange) {
    uitest::UiWorld u;
    float volume = 0.5f;
    u.probe->draw = [&] { volume = gui::horizontalSlider({100, 100, 210, 20}, volume, 0, 1); };
    u.frame();
    // Thumb 18 px wide: the track spans 100 + 9 .. 310 - 9.
    u.input->scripted().pointerDown(u.flip(205, 110));
    u.input->scripted().pointerMove(u.flip(109, 110));
    // The thumb centre travels from 109 to 301, a span of 192 px. The press at 205 is the middle,
    // (205 - 109) / 192 = 0.5, and the move to 109 gives 0.
    u.frame(3);
    EXPECT_NEAR(volume, 0.0f, 1e-4);
    u.input->scripted().pointerMove(u.flip(600, 110));  // beyond the end: held at max
    u.frame(2);
    EXPECT_NEAR(volume, 1.0f, 1e-4);
    u.input->scripted().pointerUp(u.flip(600, 110));
    u.frame(2);
    // With the drag still active this position would give (150 - 109) / 192, about 0.21, so a
    // value that stays at 1 shows that the release ended it.
    u.input->scripted().pointerMove(u.flip(150, 110));
    u.frame(2);
    EXPECT_NEAR(volume, 1.0f, 1e-4);  // released: moving no longer drags
}

TEST(ImmediateControls, DisabledControlsIgnorePressesAndNothingHappensOutsideAPass) {
    uitest::UiWorld u;
    int pressed = 0;
    u.probe->draw = [&] {
        gui::setEnabled(false);
        if (gui::button({10, 10, 100, 30}, "Locked")) ++pressed;
        gui::setEnabled(true);
    };
    u.frame();
    u.ui->pressButton("Locked");
    // The label press is still waiting here, so the frames run by click test both ways of pressing
    // the disabled button.
    u.click(50, 25);
    EXPECT_EQ(pressed, 0);

    // Between frames no pass is open. The calls below must then be harmless: a button reports no
    // press, a toggle hands back the value it was given, and a scroll view leaves the position
    // alone.
    EXPECT_FALSE(gui::inPass());
    EXPECT_FALSE(gui::button({10, 10, 100, 30}, "Locked"));
    EXPECT_TRUE(gui::toggle({10, 10, 100, 30}, true, "x"));
    Vector2 scroll{0, 30};
    gui::beginScrollView({0, 0, 10, 10}, scroll, {0, 0, 10, 100});
    gui::endScrollView();
    EXPECT_FLOAT_EQ(scroll.y, 30);
}

TEST(ImmediateControls, StateSetInAScopeEndsWithItAndEveryPassStartsFromTheDefaults) {
    uitest::UiWorld u;
    // The skin is a separate object built from the default one, so the larger font affects just
    // the code that selects it. The 14 recorded at the start of both passes confirms this.
    auto skin = std::make_shared<gui::GuiSkin>(gui::GuiSkin::defaultSkin());
    skin->fontSize = 30;
    std::vector<float> fontSizes;
    std::vector<engine::Color> colours;
    u.probe->draw = [&] {
        colours.push_back(gui::color());
        fontSizes.push_back(gui::skin().fontSize);
        {
            // Leaving the block restores the skin, colour, enabled flag and matrix together, which
            // the checks after it rely on.
            gui::StateScope scope;
            gui::setSkin(skin);
            gui::setColor({1, 0, 0, 1});
            gui::setEnabled(false);
            gui::setMatrixScale({2, 2});
            fontSizes.push_back(gui::skin().fontSize);
        }
        EXPECT_EQ(gui::color(), engine::Color::white());
        EXPECT_TRUE(gui::enabled());
        EXPECT_EQ(gui::matrix(), gui::Matrix{});
        gui::setColor({0, 1, 0, 1});  // left set on purpose: the next pass starts white again
    };
    u.frame(2);
    // Two passes with two entries each: 14 before the scope and 30 inside it.
    EXPECT_EQ(fontSizes, (std::vector<float>{14, 30, 14, 30}));
    EXPECT_EQ(colours, (std::vector<engine::Color>{engine::Color::white(), engine::Color::white()}));
}

TEST(ImmediateLayout, StacksControlsDownTheAreaAndWrapsLongLabels) {
    uitest::UiWorld u;
    float firstY = 0, afterShort = 0, afterLong = 0;
    u.probe->draw = [&] {
        gui::window(1, {100, 50, 300, 400}, "Help", [&](int) {
            // The cursor is measured in window coordinates, so differences between readings give
            // label heights, and the window's y of 50 is added later to compare with a screen
            // rectangle.
            firstY = gui::layout::cursor().y;
            gui::layout::label("One line");
            afterShort = gui::layout::cursor().y;
            gui::layout::label("A much longer paragraph that cannot fit on a single line of this narrow window "
                               "and so wraps onto several lines");
            afterLong = gui::layout::cursor().y;
            gui::layout::button("Close/Continue");
        });
    };
    u.frame(2);
    float shortH = afterShort - firstY;
    float longH = afterLong - afterShort;
    EXPECT_GT(shortH, 0);
    EXPECT_GT(longH, 2 * shortH);  // three lines or more
    const auto& drawn = u.ui->drawnControls();
    // The two labels are not recorded as drawn controls; the button is the single entry, so index
    // 0 below is safe to read as the button.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].rect.y, 50 + afterLong);
    EXPECT_FLOAT_EQ(drawn[0].rect.width, 300 - 16);  // the window's inner width
}

TEST(ImmediateControls, ButtonsWithTheSameLabelArePressedFirstVisibleFirst) {
    uitest::UiWorld u;
    int top = 0, bottom = 0;
    Vector2 scroll{0, 0};
    u.probe->draw = [&] {
        // The content is 600 px high in a 100 px view, so the largest scroll is 500. At 0 just the
        // first button shows; at 500 the second one lands at y 60 and the first is out of sight.
        // The press must go to whichever is visible.
        gui::beginScrollView({0, 0, 300, 100}, scroll, {0, 0, 280, 600});
        if (gui::button({0, 0, 200, 30}, "Close/Continue")) ++top;
        if (gui::button({0, 560, 200, 30}, "Close/Continue")) ++bottom;
        gui::endScrollView();
    };
    u.frame();
    u.ui->pressButton("Close/Continue");
    u.frame();
    EXPECT_EQ(top, 1);
    scroll = {0, 500};
    u.frame();
    u.ui->pressButton("Close/Continue");
    u.frame();
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 1);
}

}  // namespace
