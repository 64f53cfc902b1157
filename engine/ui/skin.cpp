/*
 * Builds the built-in look of the gui controls as one GuiSkin value: dark translucent backgrounds,
 * white text and thin pale edges. Each call fills a fresh local skin and returns it by value, so
 * changing one result leaves later calls unaffected. Fields not assigned here keep whatever
 * GuiSkin's own construction gave them.
 */
#include "engine/ui/skin.h"

namespace engine::gui {

GuiSkin GuiSkin::defaultSkin() {
    GuiSkin s;
    const Color text{1, 1, 1, 1};
    const Color edge{1, 1, 1, 0.22f};

    s.box.normal = {{0.08f, 0.09f, 0.12f, 0.82f}, text};
    s.box.border = edge;
    s.box.rounding = 4;
    s.box.padding = {6, 6, 4, 4};
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.wordWrap = true;

    s.button.normal = {{0.20f, 0.23f, 0.30f, 0.95f}, text};
    s.button.hover = {{0.28f, 0.33f, 0.44f, 0.97f}, text};
    // Pressing darkens the background below normal (red 0.20 to 0.13), while hover lightens it to
    // 0.28; the text also turns slightly blue.
    s.button.active = {{0.13f, 0.15f, 0.21f, 1.0f}, {0.85f, 0.92f, 1.0f, 1}};
    // These are copies, so they must follow the three assignments above, and a later change to
    // normal, hover or active does not reach them.
    s.button.onNormal = s.button.normal;
    s.button.onHover = s.button.hover;
    s.button.onActive = s.button.active;
    s.button.border = edge;
    s.button.rounding = 4;
    s.button.padding = {6, 6, 3, 3};
    s.button.alignment = TextAnchor::MiddleCenter;

    // The toggle's check box takes these backgrounds; the text sits to its right.
    s.toggle.normal = {{0.16f, 0.18f, 0.24f, 1.0f}, text};
    s.toggle.hover = {{0.24f, 0.28f, 0.38f, 1.0f}, text};
    s.toggle.active = {{0.12f, 0.13f, 0.18f, 1.0f}, text};
    s.toggle.onNormal = {{0.0f, 0.52f, 0.80f, 1.0f}, text};
    s.toggle.onHover = {{0.1f, 0.62f, 0.92f, 1.0f}, text};
    s.toggle.onActive = {{0.0f, 0.42f, 0.66f, 1.0f}, text};
    s.toggle.border = edge;
    s.toggle.rounding = 3;
    s.toggle.padding = {2, 2, 2, 2};
    s.toggle.alignment = TextAnchor::MiddleLeft;
    s.toggle.wordWrap = true;

    // The background is fully transparent, so only the text shows.
    s.label.normal = {Color::clear(), text};
    s.label.alignment = TextAnchor::UpperLeft;
    s.label.wordWrap = true;

    s.window.normal = {{0.06f, 0.07f, 0.10f, 0.93f}, text};
    // A stronger edge than the shared one, alpha 0.30 against 0.22.
    s.window.border = {1, 1, 1, 0.30f};
    s.window.rounding = 6;
    s.window.padding = {8, 8, 26, 8};
    s.window.alignment = TextAnchor::UpperCenter;
    s.window.fontStyle = FontStyle::Bold;

    s.horizontalSlider.normal = {{0.18f, 0.20f, 0.26f, 1.0f}, text};
    s.horizontalSlider.rounding = 3;
    s.horizontalSliderThumb.normal = {{0.72f, 0.76f, 0.84f, 1.0f}, text};
    s.horizontalSliderThumb.hover = {{0.86f, 0.90f, 0.97f, 1.0f}, text};
    s.horizontalSliderThumb.active = {{1.0f, 1.0f, 1.0f, 1.0f}, text};
    s.horizontalSliderThumb.rounding = 3;

    s.scrollView.normal = {Color::clear(), text};
    return s;
}

}  // namespace engine::gui
