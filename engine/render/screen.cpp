/*
 * Turns object positions, read as screen fractions, into pixel rectangles for pictures and texts.
 * In both screen classes hitTest() uses the screenRect() without arguments, which passes the
 * device's screen size to the overload that does the arithmetic.
 */
#include "engine/render/screen.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Rect ScreenTexture::screenRect(int w, int h) const {
    Vector3 p = transform().position();
    // On a screen 800 wide, x 0.5 with inset x -50, inset width 100 and no screenScale gives a
    // rectangle from 350 to 450.
    return {p.x * float(w) + pixelInset.x, p.y * float(h) + pixelInset.y,
            screenScale.x * float(w) + pixelInset.width, screenScale.y * float(h) + pixelInset.height};
}

Rect ScreenTexture::screenRect() const {
    const Device& d = world().device();
    return screenRect(d.screenWidth, d.screenHeight);
}

bool ScreenTexture::hitTest(Vector2 p) const {
    if (!isActiveAndEnabled()) return false;
    Rect r = screenRect();
    // A negative size (a mirrored picture) still covers its area.
    if (r.width < 0) { r.x += r.width; r.width = -r.width; }
    if (r.height < 0) { r.y += r.height; r.height = -r.height; }
    return r.contains(p);
}

float ScreenTexture::depth() const { return transform().position().z; }

// The text's own font wins; fontStyle matters here only when font is empty.
const Font& ScreenText::usedFont() const { return font ? *font : *Font::builtin(fontStyle); }

Rect ScreenText::screenRect(int w, int h) const {
    Vector3 p = transform().position();
    Vector2 size = usedFont().measure(text, fontSize, lineSpacing);
    Vector2 at{p.x * float(w) + pixelOffset.x, p.y * float(h) + pixelOffset.y};
    Vector2 o = anchoredOrigin(anchor, at, size);
    return {o.x, o.y, size.x, size.y};
}

Rect ScreenText::screenRect() const {
    const Device& d = world().device();
    return screenRect(d.screenWidth, d.screenHeight);
}

bool ScreenText::hitTest(Vector2 p) const { return isActiveAndEnabled() && screenRect().contains(p); }

float ScreenText::depth() const { return transform().position().z; }

const Font& TextMesh::usedFont() const { return font ? *font : *Font::builtin(fontStyle); }

}  // namespace engine
