#pragma once
// The retained interface kit: components on game objects that the interface module draws every
// pass, walking each canvas's object hierarchy (parents first, so children lie on top).
//
//     Canvas + CanvasScaler on the root object, covering the screen
//       Panel           a rectangle placed against its parent's (anchors, pivot, position, size)
//         Label         text (a TextLabel with alignment and weight)
//         Button        a background, its text, onClick
//         Toggle, Slider, Dropdown, KitDropdown  the control models of engine/ui/controls.h
//
// Every element may carry a Panel; without one it fills its parent's rectangle. Units are canvas
// units (screen pixels divided by the canvas scale) with y pointing up and the origin at the
// parent's bottom-left, as panels are designed. A panel's anchored position is its object's local
// position (x, y) and its scale the local scale (x, y), so position and scale tweens on the
// transform move and scale panels.
//
// The pointer acts on the topmost control under it: a control reacts when the pointer goes down
// and comes up over it. Panels with a visible background block the pointer for what lies below.
// Interface::pressButton presses controls by label (a button's text, a toggle's label, a
// dropdown's caption and the items of its open list).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/controls.h"
#include "engine/ui/skin.h"

namespace engine::ui {

// Colours and text sizes of a canvas's controls.
struct KitStyle {
    gui::GuiFont font = gui::GuiFont::Sans;
    float fontSize = 18;  // canvas units
    Color text{1, 1, 1, 1};
    Color control{0.20f, 0.23f, 0.30f, 0.95f};
    Color highlighted{0.28f, 0.33f, 0.44f, 0.97f};
    Color pressed{0.13f, 0.15f, 0.21f, 1.0f};
    Color disabled{0.2f, 0.2f, 0.2f, 0.5f};
    Color accent{0.0f, 0.55f, 0.85f, 1.0f};  // check marks, slider fill
    Color track{0.12f, 0.13f, 0.17f, 1.0f};
    Color list{0.15f, 0.17f, 0.23f, 1.0f};  // open dropdown lists
    Color outline{1, 1, 1, 0.25f};          // edge of open lists
    float rounding = 4;
};

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    // Canvases alive in any world: with none, a pass needs no search for them.
    static int liveCount();

    int sortingOrder = 0;  // higher canvases are drawn over lower ones
    KitStyle style;
    // Screen pixels per canvas unit when there is no CanvasScaler on the object.
    float scaleFactor = 1;

    // The scale of the last pass.
    float currentScale() const { return current_; }

private:
    friend struct KitAccess;
    float current_ = 1;
};

// How a canvas follows the screen size.
class CanvasScaler : public Component {
public:
    enum class Mode { ConstantPixelSize, ScaleWithScreenSize };
    Mode mode = Mode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    // With ScaleWithScreenSize: 0 follows the width, 1 the height, between blends them
    // logarithmically, so that a screen twice as wide and half as tall keeps scale 1 at 0.5.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize

    float scaleFor(int screenWidth, int screenHeight) const;
};

class Panel : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};  // size beyond the anchors' span
    Color color = Color::clear();  // background; alpha 0 draws none and does not block the pointer
    TexturePtr image;               // drawn tinted by color, when the renderer resolves textures
    float rounding = 0;

    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    Vector2 scale() const;
    void setScale(Vector2 s);
    // Anchors at the parent's corners and no size of its own: the panel fills its parent.
    void stretch();
    // Size in canvas units as laid out against the parent rectangle of the last pass.
    Vector2 size() const { return size_; }

    // Where the last pass drew the panel: screen pixels, origin top-left.
    Rect screenRect() const { return screen_; }

    // The rectangle within a parent rectangle (canvas units, y up, origin bottom-left of the
    // parent), before scale.
    Rect layoutIn(Rect parent) const;

private:
    friend struct KitAccess;
    Rect screen_;
    Vector2 size_;
};

// Text drawn by the kit: a TextLabel (what binders and behaviours write) with layout.
class Label : public TextLabel {
public:
    gui::TextAnchor alignment = gui::TextAnchor::MiddleCenter;
    gui::FontStyle fontStyle = gui::FontStyle::Normal;
    bool wordWrap = true;
    bool richText = true;
};

class Button : public Component {
public:
    // The label. When empty, the text of a TextLabel on this object or its first descendant with
    // one names the button (that label draws itself).
    std::string text;
    bool interactable = true;
    Event<> onClick;

    std::string label() const;
    // What a click does: raises onClick (when interactable).
    void click();
};

// Where the kit last drew the toggle, slider and dropdown models (screen pixels, top-left origin),
// for tests and tools; an empty rectangle when not drawn.
Rect lastDrawnRect(const Component& control);

}  // namespace engine::ui
