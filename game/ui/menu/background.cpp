#include "game/ui/menu/background.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/screen.h"

namespace game {

void backinst::start() {
    if (find("aback 1(Clone)")) destroy(&gameObject());
    else world().instantiate(background);
}

void abackmusiccache::awake() { world().dontDestroyOnLoad(gameObject()); }

void abacksize::start() {
    auto* tex = gameObject().getComponent<engine::ScreenTexture>();
    if (!tex) return;
    const int w = world().device().screenWidth, h = world().device().screenHeight;
    tex->pixelInset = {float(-(w / 2)), float(-(h / 2)), float(w), float(h)};
}

namespace {

// Soft light from the top and darker corners, translucent so the menu's 3D scene shows through.
engine::TexturePtr backgroundPicture() {
    static const engine::TexturePtr tex = [] {
        const int w = 256, h = 144;
        auto t = std::make_shared<engine::Texture>(w, h);
        t->repeat = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (x + 0.5f) / w * 2 - 1, v = (y + 0.5f) / h * 2 - 1;
                // Both stay out of the middle, where the menu's buttons and tops are: laid over
                // them, even a thin veil turned the white labels grey and the lit buttons pale. The
                // veil stays on through the market, whose Back and offer sit near the corners.
                const float edge = std::min(1.0f, 0.55f * (u * u + v * v));
                const float corner = std::clamp((edge - 0.8f) / 0.2f, 0.0f, 1.0f);
                const float rays = 0.5f + 0.5f * std::sin((u * 3.0f + (v + 1) * 0.8f) * 3.14159f);
                const float band = std::clamp((-v - 0.72f) / 0.28f, 0.0f, 1.0f);
                const float glow = band * 0.18f * rays;
                t->set(x, y, engine::Color(0.55f * glow + 0.02f, 0.7f * glow + 0.03f, glow + 0.08f,
                                           std::min(0.85f, corner * 0.6f + glow)));
            }
        return t;
    }();
    return tex;
}

}  // namespace

engine::GameObject& buildMenuBackground(engine::World& world) {
    engine::GameObject& o = world.create("aback 1");
    // Under every other picture and text on the screen.
    o.transform().setPosition({0.5f, 0.5f, -10});
    auto& tex = o.add<engine::ScreenTexture>();
    tex.texture = backgroundPicture();
    o.add<abackmusiccache>();
    o.add<abacksize>();
    return o;
}

}  // namespace game
