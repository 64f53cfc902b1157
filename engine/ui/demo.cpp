/*
 * Shows the interface widgets in two ways. drawWidgetDemo() is immediate mode: it lays out and
 * draws everything on each call and keeps what must last, such as the scroll offset and slider
 * values, in the caller's WidgetDemoState. buildKitDemo() is retained: it creates a canvas with a
 * card of controls as game objects and returns the canvas. Both use toast() for messages, as does
 * the component's start().
 */
#include "engine/ui/demo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/kit.h"
#include "engine/ui/toast.h"

namespace engine::ui {

namespace {

// Rounds to the nearest whole percent, where a plain cast would cut the fraction off: 0.7 gives
// "Volume: 70%".
std::string percent(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "Volume: %d%%", int(std::lround(v * 100)));
    return b;
}

std::string oneDecimal(const char* prefix, float v) {
    char b[64];
    std::snprintf(b, sizeof b, "%s%.1f", prefix, double(v));
    return b;
}

}  // namespace

void drawWidgetDemo(WidgetDemoState& s) {
    Vector2 screen = gui::screenSize();
    // Without a screen size there is nothing to lay out.
    if (screen.x <= 0) return;
    Vector2 k = gui::layoutScale(int(screen.x), int(screen.y));
    int w = int(screen.x), h = int(screen.y);

    // Loose buttons where the pause window puts its two.
    float bw = 100 * k.x, bh = 25 * k.y, by = float(h / 20) + k.y * 2;
    // At scale 1 this button spans 142 to 42 left of the centre and the next one 42 to 142 right
    // of it, so the pair is symmetrical.
    if (gui::button({float(w / 2) - 142 * k.x, by, bw, bh}, "Toast")) toast("Select a Stadium first", 1);
    // Flipped before the test below, so the window appears or goes in the same call as the press.
    if (gui::button({float(w / 2) + 42 * k.x, by, bw, bh}, s.open ? "Close" : "Open")) s.open = !s.open;
    if (!s.open) return;

    Rect win{40 * k.x, by + bh + 10 * k.y, screen.x - 80 * k.x, screen.y - (by + bh + 10 * k.y) - 20 * k.y};
    gui::window(0, win, "Interface", [&](int) {
        float pad = 10 * k.x;
        // Starts 28 below the window's top and leaves 44 at the bottom for the press counter and
        // the Reset button.
        Rect list{pad, 28 * k.y, win.width - 2 * pad, win.height - 28 * k.y - 44 * k.y};
        float rowH = 30 * k.y;
        float contentW = list.width - 14 * k.x;
        // The 24 rows of content are the heading, toggles, volume and sensitivity (4), the box (2)
        // and the buttons (18). Adding a row below means raising this number, or the end of the
        // list falls outside the content area.
        gui::beginScrollView(list, s.scroll, {0, 0, contentW, rowH * 24});
        float y = 0;
        gui::GuiStyle heading = gui::skin().label;
        heading.normal.text = {0, 0.69f, 1, 1};
        heading.fontStyle = gui::FontStyle::Bold;
        heading.alignment = gui::TextAnchor::MiddleLeft;
        gui::label({0, y, contentW, rowH}, "<b>Hello, and welcome to Korvalin!</b>", heading);
        y += rowH;
        // Each widget returns the state after input, which has to be stored back or the click is
        // lost.
        s.music = gui::toggle({0, y, contentW * 0.5f, rowH}, s.music, "Music");
        s.vibration = gui::toggle({contentW * 0.5f, y, contentW * 0.5f, rowH}, s.vibration, "Vibration");
        y += rowH;
        gui::GuiStyle value = gui::skin().label;
        value.normal.text = {0, 0.69f, 1, 1};
        value.alignment = gui::TextAnchor::MiddleLeft;
        // Drawn before its slider is read, so during a drag the text shows the value from before
        // this call's change.
        gui::label({0, y, contentW * 0.4f, rowH}, percent(s.volume), value);
        s.volume = gui::horizontalSlider({contentW * 0.4f, y + rowH * 0.2f, contentW * 0.6f, rowH * 0.6f}, s.volume, 0, 1);
        y += rowH;
        gui::label({0, y, contentW * 0.4f, rowH}, oneDecimal("Sensitivity (default 1.0): ", s.sensitivity), value);
        s.sensitivity =
            gui::horizontalSlider({contentW * 0.4f, y + rowH * 0.2f, contentW * 0.6f, rowH * 0.6f}, s.sensitivity, 0.6f, 2.0f);
        y += rowH;
        gui::box({0, y, contentW, rowH * 1.8f}, "A box: content taller than this view scrolls and is clipped at its edge.");
        // The box is 1.8 rows high but takes 2, leaving a small gap before the buttons.
        y += rowH * 2;
        for (int i = 0; i < 18; ++i, y += rowH)
            if (gui::button({0, y, contentW * 0.6f, rowH * 0.85f}, "Row " + std::to_string(i + 1))) ++s.rowPresses;
        gui::endScrollView();
        char pressed[48];
        std::snprintf(pressed, sizeof pressed, "Rows pressed: %d", s.rowPresses);
        gui::label({pad, win.height - 36 * k.y, win.width * 0.5f, 30 * k.y}, pressed);
        // Resets only the scroll offset, not the settings or the counter. The list above is
        // already drawn, so the jump shows on the next draw.
        if (gui::button({win.width - pad - 240 * k.x * 0.5f, win.height - 38 * k.y, 240 * k.x * 0.5f, 32 * k.y * 0.9f}, "Reset"))
            s.scroll = {0, 0};
    });
}

GameObject& buildKitDemo(World& world) {
    GameObject& canvas = world.create("Kit Demo");
    canvas.addComponent<Canvas>().sortingOrder = 1;
    auto& scaler = canvas.addComponent<CanvasScaler>();
    scaler.referenceResolution = {800, 600};
    scaler.matchWidthOrHeight = 0.5f;

    auto panel = [&](const std::string& name, GameObject& parent, Vector2 pos, Vector2 size) -> Panel& {
        GameObject& o = world.create(name, &parent);
        auto& p = o.addComponent<Panel>();
        p.setAnchoredPosition(pos);
        p.sizeDelta = size;
        return p;
    };
    // A card along the right edge, its controls stacked from the top.
    Panel& card = panel("Card", canvas, {-20, 0}, {300, 460});
    // Anchor and pivot both sit on the right edge at half height, so the position of -20 leaves a
    // gap of 20 to the canvas edge.
    card.anchorMin = card.anchorMax = {1, 0.5f};
    card.pivot = {1, 0.5f};
    card.color = {0.05f, 0.06f, 0.09f, 0.9f};
    card.rounding = 8;
    auto row = [&](const std::string& name, float y, float h) -> GameObject& {
        // The anchors set below span the card's width, so -40 is relative to it: a 300 wide card
        // gives rows of 260, with 20 free on each side. y runs negative downwards from the card's
        // top.
        Panel& p = panel(name, card.gameObject(), {0, y}, {-40, h});
        p.anchorMin = {0, 1};
        p.anchorMax = {1, 1};
        p.pivot = {0.5f, 1};
        return p.gameObject();
    };
    auto& title = row("Title", -16, 36).addComponent<Label>();
    title.text = "<b>Retained kit</b>";
    title.fontSize = 22;
    title.color = {0, 0.69f, 1, 1};
    auto& toggle = row("Vibration", -64, 32).addComponent<Toggle>();
    toggle.label = "Vibration";
    // Sets the initial state without raising the change event.
    toggle.setIsOnWithoutNotify(true);
    auto& value = row("Volume Text", -104, 24).addComponent<Label>();
    value.alignment = gui::TextAnchor::MiddleLeft;
    value.text = "Music volume";
    value.fontSize = 16;
    auto& slider = row("Volume", -130, 24).addComponent<Slider>();
    slider.setValueWithoutNotify(0.7f);
    auto& privacy = row("Privacy", -176, 36).addComponent<Dropdown>();
    privacy.options = {"Privacy Policy", "Ad Consent"};
    auto& links = row("Links", -228, 36).addComponent<KitDropdown>();
    links.items = {"Home Page", "Store Page", "E-mail"};
    GameObject& play = row("Play", -290, 44);
    auto& button = play.addComponent<Button>();
    button.text = "Play";
    button.onClick.add([] { toast("Select a Stadium first", 1); });
    // The last row ends at 350 + 80 = 430, inside the card's height of 460; further rows need a
    // taller card.
    auto& note = row("Note", -350, 80).addComponent<Label>();
    note.alignment = gui::TextAnchor::UpperLeft;
    note.fontSize = 14;
    note.color = {0.8f, 0.82f, 0.88f, 1};
    note.text = "Panels place themselves against their parent; tweens move and scale them.";
    return canvas;
}

void WidgetDemo::start() {
    if (!startToast.empty()) toast(startToast, startToastSeconds);
}

}  // namespace engine::ui
