/*
 * Checks the demo scene in two ways, by the pixels of a rendered frame and by its objects without
 * a window. For the picture tests a helper builds the world, runs it for one second in a hidden
 * window and hands back the image with the screen point of the top, and the tests count matching
 * colours around given points. A further run with the top switched off serves as the control for
 * the red count. The headless test reads positions and particle counts directly and needs no
 * display.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/scenes/demo_scene.h"
#include "tests/engine/platform/xvfb.h"

namespace {

// The image and the place of the top are taken from the same frame, so they fit together. The z of
// the point is its depth; a positive one lies in front of the camera.
struct Shot {
    engine::Texture image;
    engine::Vector3 topOnScreen;
};

// Renders the demo scene one second in, at a quality level, in a hidden 1280 x 720 window.
Shot renderDemo(int quality, bool withTop = true) {
    engine::World w;
    // The device settings are in place before the scene is built and the window is opened, so both
    // see the requested quality.
    w.device().qualityLevel = quality;
    w.device().antiAliasing = quality ? 4 : 0;
    w.addScene("demo", game::scenes::buildDemoScene);
    w.loadSceneNow("demo");
    // Switched off, not destroyed: the object can still be found below, so the control picture is
    // searched at the top's own place.
    if (!withTop) w.find("Top")->setActive(false);
    engine::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto win = engine::platform::Window::open(w, o, &error);
    EXPECT_TRUE(win) << error;
    Shot s;
    // The failed expectation above does not stop the function. An empty shot goes back, and the
    // size check in the quality loop then ends that test.
    if (!win) return s;
    while (w.time().time < 1.0) w.frame(1.0 / 60);
    // Pixels and screen point have to be read while the world still runs, before the shutdown
    // below.
    s.image = w.module<engine::Renderer>()->readPixels();
    if (engine::GameObject* top = w.findIncludingInactive("Top"))
        s.topOnScreen = engine::Camera::main()->worldToScreenPoint(top->transform().position() +
                                                                   engine::Vector3{0, 0.4f, 0});
    // Quality and variant go into the name, so runs do not overwrite each other: the control run
    // writes demo_quality1_notop.png.
    const std::string path = std::string(KORVALIN_BINARY_DIR) + "/demo_quality" + std::to_string(quality) +
                             (withTop ? "" : "_notop") + ".png";
    engine::writePng(s.image, path);
    w.shutdown();
    return s;
}

// Pixels around a screen point (from the bottom-left) for which the test holds.
template <class F>
int countNear(const engine::Texture& img, engine::Vector3 p, int radius, F&& test) {
    int n = 0;
    for (int y = int(p.y) - radius; y <= int(p.y) + radius; ++y)
        for (int x = int(p.x) - radius; x <= int(p.x) + radius; ++x) {
            // A square that reaches over the edge is clipped, so a point near or off the border
            // gives a smaller count, not a read outside the image.
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            // Points count y from the bottom, the image stores its rows from the top: in a picture
            // 720 high, y = 0 is row 719. Each pixel takes four bytes.
            const uint8_t* px = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
            n += test(int(px[0]), int(px[1]), int(px[2]));
        }
    return n;
}

TEST(DemoScene, ScreenshotShowsTheStadiumAndTheTopAtBothQualities) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    for (int quality : {0, 1}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        Shot s = renderDemo(quality);
        ASSERT_EQ(s.image.width, 1280);
        ASSERT_EQ(s.image.height, 720);
        // Not blank, not one colour: the lit bowl alone has hundreds of shades.
        std::set<uint32_t> colours;
        // Looks at every seventh pixel, which is plenty for counting shades and keeps the set
        // small.
        for (size_t i = 0; i < s.image.rgba.size(); i += 4 * 7)
            colours.insert(uint32_t(s.image.rgba[i]) << 16 | uint32_t(s.image.rgba[i + 1]) << 8 | s.image.rgba[i + 2]);
        EXPECT_GT(colours.size(), 500u);
        // The stadium's water blue fills the middle of the picture.
        int blue = countNear(s.image, {640, 300, 0}, 100, [](int r, int, int b) { return b > r + 40 && b > 90; });
        EXPECT_GT(blue, 201 * 201 / 2);
        // The top's red attack ring is where the camera sees the top, and only there.
        ASSERT_GT(s.topOnScreen.z, 0);
        auto red = [](int r, int g, int b) { return r > 140 && g < 80 && b < 80; };
        EXPECT_GT(countNear(s.image, s.topOnScreen, 60, red), 150);
    }
    // The control: without the top the same kind of area has to be almost free of red, which shows
    // that the red counted above comes from the top and not from the stadium.
    Shot none = renderDemo(1, false);
    auto red = [](int r, int g, int b) { return r > 140 && g < 80 && b < 80; };
    EXPECT_LT(countNear(none.image, none.topOnScreen, 60, red), 20);
}

TEST(DemoScene, RunsHeadlessWithLiveSparks) {
    engine::World w;
    w.addScene("demo", game::scenes::buildDemoScene);
    w.loadSceneNow("demo");
    w.advance(1.0);
    auto* sparks = w.find("Sparks")->getComponent<engine::ParticleSystem>();
    ASSERT_NE(sparks, nullptr);
    EXPECT_GT(sparks->particleCount(), 20);
    engine::Vector3 p = w.find("Top")->transform().position();
    w.advance(0.5);
    // Compares two positions half a second apart, so a top that stands still fails.
    EXPECT_GT(engine::Vector3::distance(p, w.find("Top")->transform().position()), 0.5f);
}

}  // namespace
