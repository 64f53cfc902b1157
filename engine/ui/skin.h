#pragma once
// Looks of the immediate-mode interface: a skin is a font, a font size and one style per kind of
// control. Behaviours keep a skin as a field (set in the scene) and pass it to gui::setSkin at the
// start of their interface pass; a null skin means the default one.
#include <memory>

#include "engine/core/math.h"

namespace engine::gui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class FontStyle { Normal, Bold };

// The typefaces in the interface's font atlas (DejaVu).
enum class GuiFont { Sans, Mono };

struct Offsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Background and text colour of a control in one state. A background with alpha 0 draws nothing.
struct GuiStyleState {
    Color background = Color::clear();
    Color text = Color::white();
};

struct GuiStyle {
    GuiStyleState normal;   // idle
    GuiStyleState hover;    // pointer over it
    GuiStyleState active;   // being pressed
    GuiStyleState onNormal; // toggles that are on: idle
    GuiStyleState onHover;
    GuiStyleState onActive;
    Color border = Color::clear();  // outline colour; alpha 0: no outline
    float borderWidth = 1;
    float rounding = 0;
    Offsets padding;

    float fontSize = 0;  // reference pixels; 0 takes the skin's size
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;  // <b>, <color=#rrggbb>, <size=n> tags
};

struct GuiSkin {
    GuiFont font = GuiFont::Sans;
    float fontSize = 14;  // reference pixels, before the GUI matrix

    GuiStyle box;
    GuiStyle button;
    GuiStyle toggle;  // the box of the check mark takes the button colours; text as given here
    GuiStyle label;
    GuiStyle window;  // the title is drawn with this style's text colour, centred at the top
    GuiStyle horizontalSlider;       // the track
    GuiStyle horizontalSliderThumb;  // the thumb
    GuiStyle scrollView;             // background of scroll views
    Color scrollbar{0.35f, 0.35f, 0.38f, 0.9f};
    Color scrollbarThumb{0.7f, 0.7f, 0.74f, 1.0f};
    float scrollbarSize = 10;  // reference pixels
    Color focus{1.0f, 0.78f, 0.2f, 1.0f};  // outline of the control the keyboard or pad has chosen
    float titleHeight = 0;     // height of a window's title band; 0 means fontSize * 1.5

    // A dark translucent skin with white text, the look the game starts from.
    static GuiSkin defaultSkin();
};

using GuiSkinPtr = std::shared_ptr<const GuiSkin>;

}  // namespace engine::gui
