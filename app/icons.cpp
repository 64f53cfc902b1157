/*
 * Draws the icon scene once in a hidden 512x512 window, reads the pixels back and makes the whole
 * set of sizes from that one picture. Each size is shrunk first and given its round badge
 * afterwards, so the rim and the smooth edge are worked out in pixels of the final size. The first
 * failure ends the run with 1; sizes written before it stay on disk.
 */
#include "app/icons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/scenes/showcase/icon_scene.h"

namespace app {

namespace {

constexpr int kDrawn = 512;
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// A box-filtered copy at size x size (the drawing is square).
engine::Texture shrink(const engine::Texture& src, int size) {
    engine::Texture out;
    out.width = out.height = size;
    out.rgba.assign(size_t(size) * size_t(size) * 4, 0);
    // At 48 pixels the step is 10.67, so pixel 0 averages source columns 0 to 9 and pixel 1
    // columns 10 to 20: the blocks meet without gap or overlap. At 512 the step is 1 and the
    // picture is copied.
    const double step = double(src.width) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = int(y * step); sy < int((y + 1) * step); ++sy)
                for (int sx = int(x * step); sx < int((x + 1) * step); ++sx, ++n)
                    for (int c = 0; c < 4; ++c) sum[c] += src.rgba[(size_t(sy) * size_t(src.width) + size_t(sx)) * 4 + size_t(c)];
            for (int c = 0; c < 4; ++c)
                out.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + size_t(c)] = uint8_t(std::lround(sum[c] / std::max(1, n)));
        }
    return out;
}

// The round badge: the drawing inside a circle with a light rim, transparent outside, the edge
// smoothed over one pixel of the final size.
void badge(engine::Texture& img) {
    // The rim is a 32nd of the width but at least one pixel: 16 pixels at size 512, 1 at size 16.
    const double r = img.width * 0.5, rim = std::max(1.0, img.width / 32.0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            // Distances are taken from pixel centres. At size 64 a pixel is opaque up to 30.5 from
            // the centre and transparent from 31.5.
            const double inside = std::clamp(r - 0.5 - d, 0.0, 1.0);
            // The rim colour fades in the same way at its inner edge, at size 64 between 29.5 and
            // 30.5.
            const double onRim = std::clamp(d - (r - 0.5 - rim), 0.0, 1.0);
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::lround(p[c] * (1 - onRim) + (c == 2 ? 235 : 205) * onRim));
            // The drawing's own alpha is replaced, not multiplied.
            p[3] = uint8_t(std::lround(255 * inside));
        }
}

}  // namespace

int writeIcons(const std::string& dir) {
    // No display (a build machine): the offscreen driver still gives a GL context through EGL.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::World world;
    world.addModule(std::make_shared<engine::Renderer>());
    world.device().qualityLevel = 1;
    world.device().antiAliasing = 4;
    world.addScene("icon", game::scenes::buildIconScene);
    world.loadSceneNow("icon");
    engine::WindowOptions o;
    o.width = o.height = kDrawn;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    auto win = engine::platform::Window::open(world, o, &error);
    if (!win) {
        std::cerr << "korvalin: no window to draw the icons in: " << error << "\n";
        return 1;
    }
    world.frame(1.0 / 60);
    engine::Texture drawn = world.module<engine::Renderer>()->readPixels();
    // The shrinking takes a square drawing of the asked size for granted, so a window of another
    // size is refused here.
    if (drawn.width != kDrawn || drawn.height != kDrawn) {
        std::cerr << "korvalin: the icon was drawn at " << drawn.width << "x" << drawn.height << "\n";
        return 1;
    }
    for (int size : kSizes) {
        engine::Texture icon = shrink(drawn, size);
        badge(icon);
        const std::string n = std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(dir) / "hicolor" / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec || !engine::writePng(icon, (folder / "net.korvalin.Korvalin.png").string())) {
            std::cerr << "korvalin: could not write the " << n << " pixel icon into " << folder << "\n";
            return 1;
        }
    }
    world.shutdown();
    return 0;
}

}  // namespace app
