/*
 * Checks the retained controls, which are components that keep their own state on game objects and
 * report changes through events. The panel placement and canvas scaler tests call the calculations
 * directly, without a frame; the others build a small canvas, run a frame so the controls get
 * their screen rectangles, and then press by label or by pointer. Panels are placed in canvas
 * units with y upwards, whereas screenRect and click use pixels with y downwards, so expected
 * values pass through both a scale and a flip. Label presses take effect in the next k.frame(),
 * while clicks run their own frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/kit.h"
#include "tests/engine/ui/ui_fixture.h"

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

namespace {

// The small tolerance absorbs float rounding from anchors and scales. The text names the failing
// case, since one test calls this many times.
void expectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

TEST(Panel, PlacesItselfAgainstItsParentRectangle) {
    engine::World w;
    auto& panel = w.create("p").addComponent<ui::Panel>();
    // A panel's size is the anchor span times the parent size plus sizeDelta, and its pivot is
    // placed at the anchor point plus the position. Centred: 400 - 50 = 350 and 300 + 10 - 25 =
    // 285. Stretched: 800 - 20 = 780 wide, which leaves 10 on either side. In the top-right case,
    // y grows upwards: 600 - 10 - 100 = 490.
    struct Case {
        const char* what;
        Vector2 amin, amax, pivot, pos, size;
        Rect want;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {100, 50}, {350, 285, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 780, 580}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {5, 5, 10, 10}},
        {"strip along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}, {0, 0, 800, 40}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {590, 490, 200, 100}},
    };
    for (const Case& c : cases) {
        panel.anchorMin = c.amin;
        panel.anchorMax = c.amax;
        panel.pivot = c.pivot;
        panel.setAnchoredPosition(c.pos);
        panel.sizeDelta = c.size;
        expectRect(panel.layoutIn({0, 0, 800, 600}), c.want, c.what);
    }
}

TEST(CanvasScaler, BlendsWidthAndHeightLogarithmically) {
    engine::World w;
    auto& s = w.create("c").addComponent<ui::CanvasScaler>();
    s.referenceResolution = {800, 600};
    // Match 0 uses the width ratio and match 1 the height ratio. Between them the logarithms are
    // blended: 1600 x 300 has ratios 2 and 0.5, which cancel out to 1 at the midpoint, where a
    // plain average would give 1.25.
    struct Case {
        float match;
        int w, h;
        float want;
    } cases[] = {
        {0, 1600, 1200, 2}, {0, 400, 900, 0.5f}, {1, 800, 300, 0.5f}, {0.5f, 1600, 300, 1}, {0.5f, 1600, 1200, 2},
    };
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.scaleFor(c.w, c.h), c.want, 1e-5) << c.match << " " << c.w << "x" << c.h;
    }
    // In this mode the screen size and the reference resolution are ignored, so an arbitrary size
    // must return the factor itself.
    s.mode = ui::CanvasScaler::Mode::ConstantPixelSize;
    s.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(s.scaleFor(123, 456), 1.5f);
}

// A canvas that scales 800 x 600 reference units to the screen.
struct KitWorld : uitest::UiWorld {
    GameObject* canvas = nullptr;
    // The default size is exactly twice the reference on both axes, so the scale is 2 whichever
    // way the scaler weighs width against height.
    explicit KitWorld(int w = 1600, int h = 1200) : UiWorld(w, h) {
        canvas = &world.create("Canvas");
        canvas->addComponent<ui::Canvas>();
        auto& s = canvas->addComponent<ui::CanvasScaler>();
        s.referenceResolution = {800, 600};
    }
    // A null parent means the canvas itself. Position and size are in canvas units, and the
    // anchors keep their defaults, which place the panel relative to the centre of its parent.
    ui::Panel& panel(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject& o = world.create(name, parent ? parent : canvas);
        auto& p = o.addComponent<ui::Panel>();
        p.setAnchoredPosition(pos);
        p.sizeDelta = size;
        return p;
    }
    // Takes a rectangle in screen pixels as returned by screenRect, so a frame must have laid the
    // panel out first.
    void clickCentre(Rect r) { click(r.x + r.width / 2, r.y + r.height / 2); }
};

TEST(RetainedKit, PanelsFollowTheCanvasScaleAndTheirTransforms) {
    KitWorld k;
    auto& box = k.panel("box", nullptr, {0, 10}, {100, 50});
    auto& inner = k.panel("inner", &box.gameObject(), {0, 0}, {0, 0});
    // Stretching ties the inner panel to its parent's edges, so its zero size becomes the full
    // parent size and follows each later change of the box.
    inner.stretch();
    k.frame();
    // Canvas scale 2: centre (400, 310) in units is (800, 1200 - 620) in pixels.
    expectRect(box.screenRect(), {700, 530, 200, 100}, "box");
    expectRect(inner.screenRect(), {700, 530, 200, 100}, "inner fills its parent");

    // What a scale tween does: the panel and its children grow about the pivot.
    box.transform().setLocalScale({2, 2, 1});
    k.frame();
    // The pivot stays at pixel (800, 580) while the size doubles to 400 x 200, so the corner moves
    // to (600, 480).
    expectRect(box.screenRect(), {600, 480, 400, 200}, "scaled box");
    expectRect(inner.screenRect(), {600, 480, 400, 200}, "scaled inner");

    // What a move tween does: the local position is the anchored position.
    box.transform().setLocalScale({1, 1, 1});
    box.transform().setLocalPosition({0, -400, 0});
    k.frame();
    // The centre is now at 300 - 400 = -100 units, or -200 px from the bottom. Counted from the
    // top that is 1400, and half the height above it is 1350.
    expectRect(box.screenRect(), {700, 1350, 200, 100}, "moved below the screen");
    EXPECT_FLOAT_EQ(k.canvas->getComponent<ui::Canvas>()->currentScale(), 2);
}

TEST(RetainedKit, AToggleOverAModelFlipsItAndRaisesItsEvent) {
    KitWorld k;
    auto& row = k.panel("music", nullptr, {0, 0}, {300, 40});
    auto& toggle = row.gameObject().addComponent<ui::Toggle>();
    toggle.label = "Music";
    std::vector<bool> events;
    // The listener receives the new state. Storing the values rather than a count also catches an
    // event with the wrong value or one raised twice.
    toggle.onValueChanged.add([&](bool on) { events.push_back(on); });
    k.frame();

    k.ui->pressButton("Music");
    k.frame();
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(events, std::vector<bool>{true});

    k.clickCentre(row.screenRect());
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(events, (std::vector<bool>{true, false}));

    // Down on the toggle, up somewhere else: nothing.
    Rect r = row.screenRect();
    k.input->scripted().pointerDown(k.flip(r.x + 10, r.y + 10));
    // The row covers x 500..1100 and y 560..640, so the release at (10, 10) is far outside and
    // must cancel the press without raising an event.
    k.input->scripted().pointerUp(k.flip(10, 10));
    k.frame(3);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(events.size(), 2u);
}

TEST(RetainedKit, APanelWithABackgroundBlocksWhatLiesBelowIt) {
    KitWorld k;
    auto& row = k.panel("row", nullptr, {0, 0}, {300, 40});
    auto& toggle = row.gameObject().addComponent<ui::Toggle>();
    toggle.label = "Vibration";
    auto& cover = k.panel("dialog", nullptr, {0, 0}, {400, 300});
    // The dialog is a later sibling, so it lies in front of the row, and its 400 x 300 units cover
    // the row's 300 x 40 completely. The colour gives it a background, which is what stops presses
    // even though it is partly transparent.
    cover.color = {0, 0, 0, 0.8f};
    k.frame();
    k.ui->pressButton("Vibration");
    k.frame();
    EXPECT_EQ(k.ui->unmatchedPresses(), std::vector<std::string>{"Vibration"});
    k.clickCentre(row.screenRect());
    EXPECT_FALSE(toggle.isOn());
    EXPECT_TRUE(k.ui->pointerOverInterface());

    // Hidden dialog: the toggle is reachable again; a hidden control is not.
    cover.gameObject().setActive(false);
    // The cover is gone, but now the row itself is inactive, so this press finds nothing.
    row.gameObject().setActive(false);
    k.ui->pressButton("Vibration");
    k.frame();
    EXPECT_FALSE(toggle.isOn());
    row.gameObject().setActive(true);
    k.ui->pressButton("Vibration");
    k.frame();
    // One flip means the press made while the row was hidden was dropped. Had it been kept, two
    // flips would have left the toggle off.
    EXPECT_TRUE(toggle.isOn());
}

TEST(RetainedKit, ButtonsCallTheirListenersWhenClickedAndTakeTheirLabelFromText) {
    KitWorld k;
    auto& resume = k.panel("Resume", nullptr, {0, 60}, {200, 50});
    auto& b1 = resume.gameObject().addComponent<ui::Button>();
    auto& caption = k.world.create("Text", &resume.gameObject()).addComponent<ui::Label>();
    // The first button has no text of its own, so its label comes from this child. The markup is
    // stripped, and presses have to use the plain word.
    caption.text = "<b>Resume</b>";
    auto& quit = k.panel("Quit", nullptr, {0, -60}, {200, 50});
    auto& b2 = quit.gameObject().addComponent<ui::Button>();
    b2.text = "Quit";
    b2.interactable = false;
    int resumed = 0, quitted = 0;
    b1.onClick.add([&] { ++resumed; });
    b2.onClick.add([&] { ++quitted; });
    k.frame();
    EXPECT_EQ(b1.label(), "Resume");
    k.ui->pressButton("Resume");
    k.frame();
    EXPECT_EQ(resumed, 1);
    k.clickCentre(resume.screenRect());
    EXPECT_EQ(resumed, 2);
    // Both ways of pressing are tried on the button that is not interactable. The later count of 1
    // also shows that neither was saved up for when it is enabled.
    k.ui->pressButton("Quit");
    k.frame();
    k.clickCentre(quit.screenRect());
    EXPECT_EQ(quitted, 0);
    b2.interactable = true;
    k.clickCentre(quit.screenRect());
    EXPECT_EQ(quitted, 1);
}

TEST(RetainedKit, WhatAClickShowsIsPressableInTheNextPass) {
    KitWorld k;
    auto& open = k.panel("Pause", nullptr, {0, 0}, {200, 50});
    open.gameObject().addComponent<ui::Button>().text = "Pause";
    auto& menu = k.panel("menu", nullptr, {0, 200}, {300, 100});
    menu.gameObject().addComponent<ui::Button>().text = "Restart";
    menu.gameObject().setActive(false);
    // The listener runs while the frame is handling the press, so the set of active controls
    // changes in the middle of that frame.
    open.gameObject().getComponent<ui::Button>()->onClick.add([&] { menu.gameObject().setActive(true); });
    k.frame();
    k.ui->pressButton("Pause");
    k.frame();
    // One frame has passed since the press, and the menu's button is already listed. A caller can
    // therefore press it straight away without an idle frame in between.
    auto labels = k.ui->buttonLabels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Restart"), labels.end());
}

TEST(RetainedKit, DropdownsOpenOnTheirCaptionAndSelectAnItem) {
    KitWorld k;
    auto& field = k.panel("privacy", nullptr, {0, 100}, {260, 40});
    auto& dd = field.gameObject().addComponent<ui::Dropdown>();
    dd.options = {"Privacy Policy", "Ad Consent", "Delete Data"};
    std::vector<int> chosen;
    dd.onValueChanged.add([&](int i) { chosen.push_back(i); });
    k.frame();

    k.ui->pressButton("Privacy Policy");  // the caption shows the current option
    k.frame();
    std::vector<std::string> items;
    for (auto& c : k.ui->drawnControls())
        if (c.kind == engine::Interface::ControlKind::DropdownItem) items.push_back(c.label);
    // The open list holds an entry for each option in order, including the one currently selected.
    EXPECT_EQ(items, dd.options);
    k.ui->pressButton("Ad Consent");
    k.frame();
    EXPECT_EQ(dd.value(), 1);
    EXPECT_EQ(chosen, std::vector<int>{1});

    // Opened with the pointer, closed by a press outside: nothing chosen.
    k.clickCentre(field.screenRect());
    bool open = false;
    for (auto& c : k.ui->drawnControls()) open = open || c.kind == engine::Interface::ControlKind::DropdownItem;
    EXPECT_TRUE(open);
    k.click(5, 5);
    for (auto& c : k.ui->drawnControls()) EXPECT_NE(c.kind, engine::Interface::ControlKind::DropdownItem);
    EXPECT_EQ(dd.value(), 1);

    // The third item by pointer: the list opens below the caption, one caption height per item.
    k.clickCentre(field.screenRect());
    Rect r = field.screenRect();
    // Counted in caption heights from the top of the field, the caption takes 0..1 and the three
    // items take 1..2, 2..3 and 3..4, so 3.5 is the middle of the third.
    k.click(r.x + r.width / 2, r.y + r.height * 3.5f);
    EXPECT_EQ(dd.value(), 2);
    EXPECT_EQ(chosen, (std::vector<int>{1, 2}));
}

TEST(RetainedKit, KitDropdownsSubmitTheChosenItem) {
    KitWorld k;
    auto& field = k.panel("links", nullptr, {0, 0}, {260, 40});
    auto& dd = field.gameObject().addComponent<ui::KitDropdown>();
    dd.items = {"Home Page", "Store Page", "E-mail"};
    std::vector<int> submitted;
    dd.onItemSelected.add([&](int i) { submitted.push_back(i); });
    k.frame();
    // No item is chosen yet, so the caption shows the first one and this press opens the list.
    // Opening must not submit anything, which is why a single entry is expected at the end.
    k.ui->pressButton("Home Page");
    k.frame();
    k.ui->pressButton("E-mail");
    k.frame();
    EXPECT_EQ(dd.currentIndex(), 2);
    EXPECT_EQ(submitted, std::vector<int>{2});
}

TEST(RetainedKit, SlidersFollowTheDraggedPointerAndKeepWholeNumbers) {
    KitWorld k;
    auto& bar = k.panel("fps", nullptr, {0, 0}, {300, 20});
    auto& slider = bar.gameObject().addComponent<ui::Slider>();
    slider.minValue = 30;
    slider.maxValue = 70;
    slider.wholeNumbers = true;
    // Sets a starting value without raising onValueChanged. It also differs from the values
    // expected later, so each of those has to come from the drag.
    slider.setValueWithoutNotify(45);
    int events = 0;
    slider.onValueChanged.add([&](float) { ++events; });
    k.frame();
    Rect r = bar.screenRect();  // 600 x 40 px; the thumb is 40 px wide
    float y = r.y + r.height / 2;
    k.input->scripted().pointerDown(k.flip(r.x + r.width / 2, y));
    // The pointer goes 50 px past the left end while held. The value stops at the minimum instead
    // of running below it.
    k.input->scripted().pointerMove(k.flip(r.x - 50, y));
    k.frame(3);
    EXPECT_FLOAT_EQ(slider.value(), 30);
    // The thumb centre travels from 20 px inside the left edge to 20 px inside the right, 560 px
    // in all, so this is 26 percent of the way along.
    k.input->scripted().pointerMove(k.flip(r.x + 20 + (r.width - 40) * 0.26f, y));
    k.frame(2);
    EXPECT_FLOAT_EQ(slider.value(), 40);  // 30 + 40 * 0.26 = 40.4, whole
    k.input->scripted().pointerMove(k.flip(r.x + r.width + 50, y));
    k.input->scripted().pointerUp(k.flip(r.x + r.width + 50, y));
    k.frame(3);
    EXPECT_FLOAT_EQ(slider.value(), 70);
    // The values 30, 40 and 70 each raise an event. The count is a lower bound because the press
    // in the middle of the bar may add one for 50.
    EXPECT_GE(events, 3);
}

TEST(RetainedKit, HigherCanvasesAreOnTop) {
    uitest::UiWorld u(800, 600);
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // button, and listeners added to the copy would never reach the one in the world.
    auto make = [&](const char* name, int order, const char* label) -> ui::Button& {
        GameObject& c = u.world.create(name);
        c.addComponent<ui::Canvas>().sortingOrder = order;
        GameObject& b = u.world.create(label, &c);
        b.addComponent<ui::Panel>().sizeDelta = {200, 100};
        auto& btn = b.addComponent<ui::Button>();
        btn.text = label;
        return btn;
    };
    auto& front = make("front", 5, "Front");
    // This canvas is created last but has the lower sorting order. Both buttons sit in the centre
    // of the 800 x 600 screen, so the click at (400, 300) shows that sortingOrder outranks
    // creation order.
    auto& back = make("back", 0, "Back");
    int f = 0, b = 0;
    front.onClick.add([&] { ++f; });
    back.onClick.add([&] { ++b; });
    u.frame();
    u.click(400, 300);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(b, 0);
}

}  // namespace
