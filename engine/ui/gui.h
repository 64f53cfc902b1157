#pragma once
// The immediate-mode interface. Behaviours call these functions inside their onGui hook; each call
// lays out, draws and takes input for one control in this interface pass:
//
//     void back::onGui() {
//         engine::gui::setSkin(skin);
//         auto s = engine::gui::layoutScale(screenW, screenH);
//         if (engine::gui::button({x, y, 100 * s.x, 25 * s.y}, "Exit")) leave();
//     }
//
// Rectangles are pixels from the top-left corner of the screen (of the enclosing window or scroll
// view, inside one), transformed by the GUI matrix. Outside an interface pass (no Interface module,
// or called from another hook) every function does nothing and reports no press.
//
// The state set here (skin, colours, enabled, matrix) lasts until it is set again; every pass
// starts from the defaults. Set what you need at the start of your onGui.
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/skin.h"

namespace engine::gui {

// ---- layout scale ----
// The scale of windows laid out for a reference screen: (1, 1) up to the reference width,
// (width / referenceWidth, height / referenceHeight) above it, and the fixed cap
// (capWidth / referenceWidth, capHeight / referenceHeight) once the width exceeds capAbove.
struct LayoutScaleRule {
    float referenceWidth = 640, referenceHeight = 360;
    float capWidth = 1024, capHeight = 600;
    float capAbove = 1020;
};
Vector2 layoutScale(int screenWidth, int screenHeight, const LayoutScaleRule& rule = {});

// ---- state ----
// A scale and offset applied to every rectangle and text size (offset in screen pixels).
struct Matrix {
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
    bool operator==(const Matrix&) const = default;
};
void setMatrix(Matrix m);
Matrix matrix();
inline void setMatrixScale(Vector2 s) { setMatrix({s, {0, 0}}); }

void setSkin(GuiSkinPtr skin);  // null: the default skin
const GuiSkin& skin();

void setColor(Color c);             // tints backgrounds and text
Color color();
void setContentColor(Color c);      // tints text only
Color contentColor();
void setBackgroundColor(Color c);   // tints backgrounds only
Color backgroundColor();
// Disabled controls are drawn faded and ignore input.
void setEnabled(bool on);
bool enabled();

// Buttons and toggles drawn while this is on (the default) take part in keyboard and pad
// navigation (below); a control meant for the pointer alone switches it off around itself.
void setKeyboardFocusable(bool on);
bool keyboardFocusable();

// Saves the skin, colours, enabled flag, focusable flag and matrix and puts them back when it goes out of scope,
// so that what one behaviour sets does not reach the controls drawn after it.
class StateScope {
public:
    StateScope();
    ~StateScope();
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    GuiSkinPtr skin_;
    Color color_, content_, background_;
    bool enabled_ = true;
    bool focusable_ = true;
    Matrix matrix_;
    bool active_ = false;
};

// The screen size of the current pass in pixels (0 x 0 outside a pass).
Vector2 screenSize();
bool inPass();

// ---- keyboard and pad navigation ----
// Every pressable button and toggle of a pass can be chosen without a pointer. The first arrow,
// Tab or Enter shows the choice on the first control drawn; arrows (a pad's D-pad) then move it to
// the nearest control in that direction, Tab to the next in drawing order (round to the first),
// and Enter (a pad's A) presses the chosen control as a click would. A control hidden in a
// scroll view can be chosen as well; the view scrolls to show it. The choice is outlined in the
// skin's focus colour. Moving or pressing the pointer hides the outline until the next key; a
// control that is no longer drawn loses the choice. Nothing to do in the behaviours: windows built
// with button, toggle and horizontalSlider get it as they are. On a chosen slider, left and right
// move the thumb by a twentieth of its range; up, down and Tab leave it.

// ---- controls ----
// A window with a background and a centred title; fn draws its contents in coordinates relative
// to the window's top-left corner, clipped to the window. id is the window number: one window per
// number. Returns the window rectangle.
using WindowFunction = std::function<void(int id)>;
Rect window(int id, Rect rect, std::string_view title, const WindowFunction& fn);

// A clipped, scrollable view of a content area viewRect (usually (0, 0, w, h) with h taller than
// position). Between begin and end, rectangles are in viewRect's coordinates; what lies outside
// the visible part is clipped and cannot be pressed. scrollPosition is read (the caller may move
// it) and written back when the player scrolls (wheel, scrollbar drag); it is kept within the
// scrollable range.
void beginScrollView(Rect position, Vector2& scrollPosition, Rect viewRect);
void endScrollView();

// True once, in the pass in which the button is clicked (pressed and released over it) or
// pressed by label through Interface::pressButton.
bool button(Rect r, std::string_view text);
bool button(Rect r, std::string_view text, const GuiStyle& style);
// Returns the new value: flipped in the pass in which it is clicked.
bool toggle(Rect r, bool value, std::string_view text);
bool toggle(Rect r, bool value, std::string_view text, const GuiStyle& style);
// Returns the new value, within [min, max], while the thumb is dragged or the track clicked.
float horizontalSlider(Rect r, float value, float min, float max);
void label(Rect r, std::string_view text);
void label(Rect r, std::string_view text, const GuiStyle& style);
void box(Rect r, std::string_view text);
void box(Rect r, std::string_view text, const GuiStyle& style);
// Draws an image stretched over r (needs a renderer that resolves textures; laid out headless).
void drawTexture(Rect r, const TexturePtr& texture);

// Height the text takes in a style when wrapped to width (reference pixels, before the matrix).
float textHeight(std::string_view text, float width, const GuiStyle& style);
// Width of the text on one line.
float textWidth(std::string_view text, const GuiStyle& style);

// ---- automatic layout ----
// Controls placed one below the other, each as wide as the enclosing area (the window's inner
// width, the scroll view's content width or the screen), a small gap between them.
namespace layout {
void label(std::string_view text);  // as tall as its wrapped text
void label(std::string_view text, const GuiStyle& style);
bool button(std::string_view text, float width = 0, float height = 0);  // 0: area width / text height
bool toggle(bool value, std::string_view text, float height = 0);
float horizontalSlider(float value, float min, float max, float height = 0);
void texture(const TexturePtr& texture, float width = 0, float height = 0);
void space(float pixels);
// Where the next control goes, in the coordinates of the enclosing area.
Vector2 cursor();
}  // namespace layout

}  // namespace engine::gui
