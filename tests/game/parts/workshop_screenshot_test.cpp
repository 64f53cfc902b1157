// The workshop in a real (hidden) window: the top on its turntable and the star ratings are drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "game/parts/ddload.h"
#include "game/scenes/shop/workshop_scene.h"
#include "tests/engine/platform/xvfb.h"

namespace {

// Counts the pixels of a screen rectangle that pass the colour test. The rectangle is measured
// from the top left and its right and bottom edges are left out.
template <class F>
int countIn(const engine::Texture& img, engine::Rect r, F&& test) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
        for (int x = int(r.x); x < int(r.x + r.width); ++x) {
            // A rectangle may reach over the edge of the picture, and those places are skipped
            // instead of read.
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            // The image is stored bottom row first, so screen row 0 is read from row height - 1.
            // Each pixel takes four bytes, and alpha is not tested.
            const uint8_t* px = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
            n += test(int(px[0]), int(px[1]), int(px[2]));
        }
    return n;
}

TEST(WorkshopScreenshot, TheTopAndItsStarsAreDrawn) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    engine::Store store;
    // Set before the world is built and taken back after the inner block, so the world is gone
    // before the store is withdrawn.
    engine::setStore(&store);
    {
        engine::World w;
        w.addModule(std::make_shared<engine::PhysicsWorld>());
        w.addModule(std::make_shared<engine::Audio>());
        w.addTemplate("ddload", game::buildDdloadTemplate);
        w.addScene("workshop", game::scenes::buildWorkshopScene);
        w.loadSceneNow("workshop");
        engine::WindowOptions o;
        o.hidden = true;
        // Frames then don't wait for a display refresh, and the loop below runs on game time
        // alone.
        o.vsync = false;
        std::string error;
        auto win = engine::platform::Window::open(w, o, &error);
        ASSERT_TRUE(win) << error;
        while (w.time().time < 0.6) w.frame(1.0 / 60);
        engine::Texture img = w.module<engine::Renderer>()->readPixels();
        // Written before the checks, so the picture is there to look at when one of them fails.
        engine::writePng(img, std::string(KORVALIN_BINARY_DIR) + "/workshop.png");
        // The first top's red ring around where the camera sees the showcase top.
        engine::Vector3 top = engine::Camera::main()->worldToScreenPoint(
            w.find("Showcase top")->transform().position() + engine::Vector3{0, 1.6f, 0});
        auto red = [](int r, int g, int b) { return r > 140 && g < 80 && b < 80; };
        // 1500 of the 96000 pixels in the rectangle, a low bar that leaves room for the angle of
        // the ring.
        EXPECT_GT(countIn(img, {top.x - 200, top.y - 120, 400, 240}, red), 1500);
        // Two lit stars of each of the first ring's ratings: gold in the panel on the right.
        engine::Rect stars =
            w.find("ATTACK RING Attack 2 stars")->transform().childCount() > 0
                ? w.find("ATTACK RING Attack 2 stars 1")->getComponent<engine::ScreenTexture>()->screenRect()
                : engine::Rect{};
        auto gold = [](int r, int g, int b) { return r > 200 && g > 130 && b < 90; };
        EXPECT_GT(countIn(img, {stars.x, stars.y, stars.width * 2 + 4, stars.height}, gold), 80);
        // The places of the third and fourth star begin two steps of star width plus a gap of 4
        // further right. Nearly no gold there means a rating of two, not more.
        EXPECT_LT(countIn(img, {stars.x + 2 * (stars.width + 4), stars.y, stars.width * 2 + 4, stars.height}, gold),
                  20);
        w.shutdown();
    }
    engine::setStore(nullptr);
}

}  // namespace
