// Keyboard and pad navigation over the immediate-mode controls: choosing, moving, pressing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/gui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace gui = engine::gui;
using engine::Key;

namespace {

// A pause-like window: two buttons on a row, one under them, and a pointer-only corner button.
struct NavWorld : uitest::UiWorld {
    std::map<std::string, int> pressed;
    bool showRow = true;

    NavWorld() {
        probe->draw = [this] {
            if (showRow) {
                if (gui::button({400, 40, 160, 40}, "Exit")) ++pressed["Exit"];
                if (gui::button({720, 40, 160, 40}, "Resume")) ++pressed["Resume"];
                if (gui::button({560, 90, 160, 40}, "Restart")) ++pressed["Restart"];
            }
            gui::StateScope scope;
            gui::setKeyboardFocusable(false);
            if (gui::button({1200, 10, 70, 30}, "Pause")) ++pressed["Pause"];
        };
        frame();
    }
    void key(Key k) {
        input->scripted().pressKey(k);
        frame(3);
    }
    const std::string& focused() const { return ui->focusedControl(); }
};

TEST(KeyboardNavigation, TheFirstKeyChoosesTheFirstControlAndEnterPressesTheChoice) {
    NavWorld u;
    EXPECT_EQ(u.focused(), "");
    u.key(Key::Enter);  // shows the choice; presses nothing yet
    EXPECT_EQ(u.focused(), "Exit");
    EXPECT_TRUE(u.pressed.empty());
    u.key(Key::Enter);
    EXPECT_EQ(u.pressed["Exit"], 1);
    EXPECT_EQ(u.pressed.size(), 1u);
}

TEST(KeyboardNavigation, ArrowsWalkRowsAndColumnsAndTabWalksTheDrawingOrder) {
    struct Case {
        std::vector<Key> keys;
        std::string chosen;
    } cases[] = {
        {{Key::Tab}, "Exit"},
        {{Key::Tab, Key::Right}, "Resume"},          // along the row, not down to the nearer Restart
        {{Key::Tab, Key::Right, Key::Left}, "Exit"},
        {{Key::Tab, Key::Down}, "Restart"},
        {{Key::Tab, Key::Down, Key::Up}, "Exit"},   // straight up from Restart: the nearer of the two
        {{Key::Tab, Key::Left}, "Exit"},             // nothing further left: the choice stays
        {{Key::Tab, Key::Tab, Key::Tab}, "Restart"},
        {{Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "Exit"},  // round to the first; "Pause" is left out
    };
    for (const Case& c : cases) {
        NavWorld u;
        for (Key k : c.keys) u.key(k);
        EXPECT_EQ(u.focused(), c.chosen) << "after " << c.keys.size() << " keys";
    }
}

TEST(KeyboardNavigation, ThePointerHidesTheChoiceAndAVanishedControlLosesIt) {
    NavWorld u;
    u.key(Key::Tab);
    u.key(Key::Right);
    ASSERT_EQ(u.focused(), "Resume");
    u.input->scripted().pointerMove(u.flip(100, 300));
    u.frame(2);
    EXPECT_EQ(u.focused(), "");
    u.key(Key::Enter);  // shows the choice again, where it was
    EXPECT_EQ(u.focused(), "Resume");
    EXPECT_TRUE(u.pressed.empty());

    u.showRow = false;  // the window closes
    u.frame(2);
    EXPECT_EQ(u.focused(), "");
    u.showRow = true;
    u.frame(2);
    u.key(Key::Enter);  // nothing chosen while it was away: Enter chooses afresh, presses nothing
    EXPECT_TRUE(u.pressed.empty());
    EXPECT_EQ(u.focused(), "Exit");
}

TEST(KeyboardNavigation, ChoosingAControlHiddenInAScrollViewScrollsItIntoView) {
    uitest::UiWorld u;
    engine::Vector2 scroll{0, 0};
    std::string pressed;
    u.probe->draw = [&] {
        gui::beginScrollView({100, 100, 300, 120}, scroll, {0, 0, 280, 400});
        for (int i = 0; i < 10; ++i) {
            std::string label = "Row " + std::to_string(i);
            if (gui::button({0, float(i) * 40, 280, 36}, label)) pressed = label;
        }
        gui::endScrollView();
    };
    u.frame();
    auto key = [&](Key k) {
        u.input->scripted().pressKey(k);
        u.frame(3);
    };
    key(Key::Tab);
    EXPECT_EQ(u.ui->focusedControl(), "Row 0");
    for (int i = 0; i < 5; ++i) key(Key::Down);
    EXPECT_EQ(u.ui->focusedControl(), "Row 5");
    // Row 5 spans 200..236 of the content; the view is 120 tall.
    EXPECT_NEAR(scroll.y, 236 - 120, 1.0f);
    key(Key::Enter);
    EXPECT_EQ(pressed, "Row 5");
    for (int i = 0; i < 4; ++i) key(Key::Up);
    EXPECT_EQ(u.ui->focusedControl(), "Row 1");
    EXPECT_NEAR(scroll.y, 40, 1.0f);
}

TEST(KeyboardNavigation, LeftAndRightMoveAChosenSliderUpAndDownLeaveIt) {
    uitest::UiWorld u;
    float volume = 0.5f;
    u.probe->draw = [&] {
        volume = gui::horizontalSlider({100, 100, 300, 24}, volume, 0, 1);
        gui::button({100, 150, 300, 30}, "Back");
    };
    u.frame();
    auto key = [&](Key k) {
        u.input->scripted().pressKey(k);
        u.frame(3);
    };
    key(Key::Tab);
    key(Key::Right);
    EXPECT_NEAR(volume, 0.55f, 1e-5f);
    for (int i = 0; i < 20; ++i) key(Key::Left);
    EXPECT_FLOAT_EQ(volume, 0.0f);  // held at the end of the range
    key(Key::Down);
    EXPECT_EQ(u.ui->focusedControl(), "Back");
    key(Key::Left);
    EXPECT_FLOAT_EQ(volume, 0.0f);
}

}  // namespace
