// The market in a window: each shelf, the dialog and the notice render as lit, readable screens.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "game/market/market.h"
#include "game/scenes/scene_table.h"
#include "tests/engine/platform/xvfb.h"

namespace {

// Renders the market in a hidden window and checks that no screen comes out blank or flat. One
// world and one store serve the whole test, so each screen follows from the state the last one
// left. Every screen is advanced, read back, saved as a PNG and then handed to shades, which
// counts distinct RGB values over every fifth pixel (4 bytes times 5) and ignores alpha.
size_t shades(const engine::Texture& img) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img.rgba.size(); i += 4 * 5)
        colours.insert(uint32_t(img.rgba[i]) << 16 | uint32_t(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return colours.size();
}

TEST(MarketScreenshot, EveryShelfTheDialogAndTheNoticeRender) {
    if (!korvalin_test::Display::ensure()) GTEST_SKIP() << "no display and no Xvfb";
    engine::Store store;
    engine::setStore(&store);
    store.setInt("Exp", 650);
    for (const char* k : {"Attack1", "Attack2", "Attack3", "Base1", "Chip1", "Disk1", "Top1", "RiC0"}) store.setInt(k, 1);
    engine::World w;
    auto input = std::make_shared<engine::Input>();
    w.addModule(input);
    w.addModule(std::make_shared<engine::PhysicsWorld>());
    w.addModule(std::make_shared<engine::Tweens>());
    game::registerTemplates(w);
    game::registerScenes(w);
    w.loadSceneNow("market");
    engine::WindowOptions o;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    auto win = engine::platform::Window::open(w, o, &error);
    ASSERT_TRUE(win) << error;
    auto shoot = [&](const std::string& name) {
        // Half a second of world time gives a tab or window time to open before the pixels are
        // read.
        w.advance(0.5);
        engine::Texture img = w.module<engine::Renderer>()->readPixels();
        engine::writePng(img, std::string(KORVALIN_BINARY_DIR) + "/market_" + name + ".png");
        EXPECT_GT(shades(img), 400u) << name;
    };
    auto* mb = w.find("Market")->getComponent<game::marketButtons3D>();
    shoot("front");
    for (const char* tab : {"AttackRing", "Base", "Chip", "WeightDisk", "Cord", "Prebuilt"}) {
        mb->openTab(tab);
        shoot(tab);
    }
    mb->openTab("AttackRing");
    w.advance(0.1);
    auto* pm = w.find("Market")->getComponent<game::PartMarket>();
    pm->click("Offer Attack6");
    shoot("dialog");
    // The dialog is declined and given 0.3 s before the next offer is clicked, so that the notice
    // is shot without it.
    w.findIncludingInactive("BuyDialog")->getComponent<game::crossbuy>()->decline();
    w.advance(0.3);
    pm->click("Offer Attack15");
    shoot("notice");
    // The world shuts down while the store is still installed; the global pointer is cleared
    // afterwards because it points at a local of this test.
    w.shutdown();
    engine::setStore(nullptr);
}

}  // namespace
