// The interface drawn in a real window (Xvfb when there is no display): the widget demo and a
// toast over the scene, written as PNG next to the build for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/demo.h"
#include "engine/ui/interface.h"
#include "tests/engine/platform/xvfb.h"

namespace {

struct Region {
    int x0, y0, x1, y1;
};

// How many pixels of a region satisfy a test.
template <class F>
int count(const engine::Texture& img, Region r, F&& test) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (test(img.get(x, y))) ++n;
    return n;
}

bool white(engine::Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool light(engine::Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
bool dark(engine::Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.22f; }

TEST(InterfaceScreenshot, WidgetsAndAToastAreDrawnOverTheScene) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    engine::World w;
    w.addModule(std::make_shared<engine::Input>());
    auto ui = std::make_shared<engine::Interface>();
    w.addModule(ui);
    engine::Renderer::of(w);
    auto& camObj = w.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.addComponent<engine::Camera>();
    cam.backgroundColor = {0.19f, 0.30f, 0.47f, 1};
    auto& demo = w.create("demo").addComponent<engine::ui::WidgetDemo>();
    demo.startToastSeconds = 10;

    engine::WindowOptions o;
    o.width = 960;
    o.height = 540;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    auto win = engine::platform::Window::open(w, o, &error);
    ASSERT_TRUE(win) << error;
    ASSERT_TRUE(ui->glRenderingEnabled());
    for (int i = 0; i < 8; ++i) {
        win->pumpEvents();
        w.frame(1.0 / 60.0);
    }
    ASSERT_NE(ui->currentToast(), nullptr);
    const std::string path = std::string(KORVALIN_BINARY_DIR) + "/ui_widgets.png";
    ASSERT_TRUE(win->screenshot(path));
    engine::Texture img = engine::Renderer::of(w).readPixels();
    ASSERT_EQ(img.width, 960);
    ASSERT_EQ(img.height, 540);

    // Layout scale 1.5 on 960 x 540: the window spans x 60..900, y 82..510.
    engine::Color sky = img.get(20, 300);
    EXPECT_NEAR(sky.r, 0.19f, 0.03f);
    EXPECT_NEAR(sky.b, 0.47f, 0.03f);
    EXPECT_TRUE(dark(img.get(65, 112))) << "window background";
    EXPECT_GT(count(img, {400, 84, 560, 124}, white), 30) << "window title";
    // The toast: a dark band with white text across the middle, low on the screen.
    EXPECT_GT(count(img, {330, 425, 630, 460}, white), 60) << "toast text";
    // The loose buttons at the top: filled, with their labels.
    EXPECT_GT(count(img, {267, 30, 417, 67}, [](engine::Color c) { return c.b > 0.25f && c.b < 0.4f && c.r < 0.3f; }), 1500);
    EXPECT_GT(count(img, {267, 30, 417, 67}, light), 20) << "button label";

    w.shutdown();
    win.reset();
}

}  // namespace

namespace {

TEST(InterfaceScreenshot, RetainedKitControlsAreDrawn) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    engine::World w;
    auto input = std::make_shared<engine::Input>();
    w.addModule(input);
    auto ui = std::make_shared<engine::Interface>();
    w.addModule(ui);
    engine::Renderer::of(w);
    auto& camObj = w.create("Main Camera");
    camObj.tag = "MainCamera";
    camObj.addComponent<engine::Camera>().backgroundColor = {0.19f, 0.30f, 0.47f, 1};
    engine::ui::buildKitDemo(w);

    engine::WindowOptions o;
    o.width = 960;
    o.height = 540;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    auto win = engine::platform::Window::open(w, o, &error);
    ASSERT_TRUE(win) << error;
    w.frame(1.0 / 60.0);
    ui->pressButton("Home Page");  // opens the kit dropdown's list
    for (int i = 0; i < 4; ++i) {
        win->pumpEvents();
        w.frame(1.0 / 60.0);
    }
    const std::string path = std::string(KORVALIN_BINARY_DIR) + "/ui_kit.png";
    ASSERT_TRUE(win->screenshot(path));
    engine::Texture img = engine::Renderer::of(w).readPixels();
    // The card covers the right of the screen; its list items are drawn over everything below.
    EXPECT_TRUE(dark(img.get(940 - 12, 270)));
    EXPECT_GT(count(img, {560, 60, 940, 480}, light), 400) << "texts of the controls";
    EXPECT_GT(count(img, {560, 60, 940, 480}, [](engine::Color c) { return c.b > 0.75f && c.r < 0.15f; }), 150)
        << "accent: check mark box and slider fill";
    w.shutdown();
    win.reset();
}

}  // namespace
