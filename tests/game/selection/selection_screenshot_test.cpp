// The selection and a loading screen as a window draws them: every stadium card shows its own
// model in its own colours, and the loading screen its stadium over a bar that is filling.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/store/store.h"
#include "game/scenes/scene_table.h"
#include "tests/engine/platform/xvfb.h"

namespace {

// What one run leaves behind once its world and store are gone.
struct Picture {
    engine::Texture image;
    // In the order of the requested names, one entry for each, so tests address them by index.
    std::vector<engine::Vector3> marks;  // screen points of the objects asked for
};

// Runs a scene for the given number of seconds in a hidden window. The scene uses the global
// store, so a fresh, empty one is installed before the world exists and taken out again at the
// end; no saved state of another test can change the picture.
Picture render(const std::string& scene, double at, const std::vector<std::string>& objects) {
    // Declared before the world, so it is destroyed after it.
    engine::Store store;
    engine::setStore(&store);
    engine::World w;
    w.addModule(std::make_shared<engine::PhysicsWorld>());
    game::registerTemplates(w);
    game::registerScenes(w);
    w.loadSceneNow(scene);
    engine::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto win = engine::platform::Window::open(w, o, &error);
    EXPECT_TRUE(win) << error;
    Picture p;
    if (win) {
        while (w.time().time < at) w.frame(1.0 / 60);
        p.image = w.module<engine::Renderer>()->readPixels();
        for (const std::string& name : objects) {
            engine::GameObject* g = w.find(name);
            // A missing object still gets an entry, a point outside the picture, so the indices of
            // the others do not shift.
            p.marks.push_back(g ? engine::Camera::main()->worldToScreenPoint(g->transform().position())
                                : engine::Vector3{-1, -1, -1});
        }
        std::string file = scene;
        // Scene names may contain spaces; the file name gets underscores instead.
        for (char& c : file)
            if (c == ' ') c = '_';
        engine::writePng(p.image, std::string(KORVALIN_BINARY_DIR) + "/" + file + ".png");
        w.shutdown();
    }
    engine::setStore(nullptr);
    return p;
}

template <class F>
int countNear(const engine::Texture& img, engine::Vector3 p, int radius, F&& test) {
    int n = 0;
    for (int y = int(p.y) - radius; y <= int(p.y) + radius; ++y)
        for (int x = int(p.x) - radius; x <= int(p.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            // Turns the row over, since points count from the bottom edge and the image is stored
            // from the top.
            const uint8_t* px = &img.rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
            n += test(int(px[0]), int(px[1]), int(px[2]));
        }
    return n;
}

// Counts distinct colours in every seventh pixel. A blank or flat picture gives very few, so the
// tests use it to see that something was drawn at all.
size_t shades(const engine::Texture& img) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 7)
        colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return colours.size();
}

}  // namespace

TEST(SelectionScreens, ScreenshotShowsEachCardsOwnStadium) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    // The marks follow this list: index 0 is Arena2, 1 is Arena3, 2 is Arena4 and 3 is Arena6.
    Picture p = render("stadiumselect", 1.0, {"Arena2 tilt", "Arena3 tilt", "Arena4 tilt", "Arena6 tilt"});
    ASSERT_EQ(p.image.width, 1280);
    EXPECT_GT(shades(p.image), 500u);
    auto blue = [](int r, int g, int b) { return b > r + 60 && b > g + 30; };          // the deep well
    auto sand = [](int r, int g, int b) { return r > 150 && r > b + 50 && g > b + 10; };  // the terraces
    auto green = [](int r, int g, int b) { return g > r + 40 && g > b + 20; };         // the oval
    auto teal = [](int r, int g, int b) { return b > r + 50 && g > r + 30; };          // the reef
    // Radius 40 covers 81 x 81 = 6561 pixels, so 400 asks for about 6 % in the stadium's colour.
    // That leaves room for shading and for the tilt of the model.
    EXPECT_GT(countNear(p.image, p.marks[0], 40, blue), 400);
    EXPECT_GT(countNear(p.image, p.marks[1], 40, sand), 400);
    EXPECT_GT(countNear(p.image, p.marks[2], 40, green), 400);
    EXPECT_GT(countNear(p.image, p.marks[3], 40, teal), 400);
}

TEST(SelectionScreens, ScreenshotOfALoadingScreenShowsTheStadiumOverAFillingBar) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    Picture p = render("arena5load", 1.0, {"Stadium model"});
    ASSERT_EQ(p.image.width, 1280);
    EXPECT_GT(shades(p.image), 500u);
    // The bar (640 px wide, 12 % up the screen) is orange on its left half and dark on its right.
    auto orange = [](int r, int g, int b) { return r > 200 && g > 120 && g < 190 && b < 90; };
    // 86.4 pixels above the bottom edge, in the same bottom-up coordinates that countNear takes.
    const float barY = 720 * 0.12f;
    // The bar runs from x = 320 to 960. The first probe at 440 is about 19 % along it and the
    // second at 840 about 81 %, so the fill has to lie between them after one second. Radius 8
    // covers 17 x 17 = 289 pixels, of which over 200 must be orange.
    EXPECT_GT(countNear(p.image, {640 - 200, barY, 0}, 8, orange), 200);
    EXPECT_LT(countNear(p.image, {640 + 200, barY, 0}, 8, orange), 10);
    // The rotor pit's copper bowl turns in the middle.
    auto copper = [](int r, int g, int b) { return r > 150 && r > g + 40 && g > b + 20; };
    // Of the 241 x 241 = 58081 pixels around the model, about 5 % have to be copper.
    EXPECT_GT(countNear(p.image, p.marks[0], 120, copper), 3000);
}
