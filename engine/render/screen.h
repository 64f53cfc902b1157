#pragma once
// Pictures and texts placed on the screen in pixels: a screen-fraction anchor (the object's
// position x and y, 0..1 from the bottom-left) plus a pixel offset. The object's position z orders
// them: higher is drawn later, on top. Positions are pixels from the bottom-left corner, as pointer
// positions are, so hit tests take pointer positions directly.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace engine {

class ScreenTexture : public Component {
public:
    TexturePtr texture;          // none: a plain rectangle of `color`
    Color color = Color::white();
    Rect pixelInset;             // added to the anchor point: offset and size in pixels
    Vector2 screenScale{0, 0};   // extra size as a fraction of the screen (1, 1: full screen)

    Rect screenRect(int screenWidth, int screenHeight) const;
    Rect screenRect() const;     // with the world's current screen size
    bool hitTest(Vector2 screenPoint) const;
    float depth() const;
};

class ScreenText : public Component {
public:
    std::string text;
    int fontSize = 16;
    FontStyle fontStyle = FontStyle::Normal;
    FontPtr font;                // none: the game's face in `fontStyle`
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    float lineSpacing = 1.0f;
    Vector2 pixelOffset;
    bool dropShadow = false;     // a dark copy one pixel down-right, for text over busy pictures

    const Font& usedFont() const;
    Rect screenRect(int screenWidth, int screenHeight) const;
    Rect screenRect() const;
    bool hitTest(Vector2 screenPoint) const;
    float depth() const;
};

// Text in the world, in the object's XY plane, read from the side its -Z axis points to.
class TextMesh : public Component {
public:
    std::string text;
    float characterSize = 1.0f;  // world height of one line
    int fontSize = 48;           // raster size, for sharpness
    FontStyle fontStyle = FontStyle::Normal;
    FontPtr font;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    float lineSpacing = 1.0f;

    const Font& usedFont() const;
};

}  // namespace engine
