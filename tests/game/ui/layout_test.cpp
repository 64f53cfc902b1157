// Every menu screen, loaded as the game loads it at window sizes from a small laptop window to
// 4K: each control it draws lies inside the screen and none lies over another, and each 3D button
// is seen whole by the screen's camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/net/net.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/services/local_ads_bridge.h"
#include "engine/platform/services/local_games_service.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/interface.h"
#include "game/scenes/scene_table.h"
#include "game/services/catalogue.h"
#include "game/state/keys.h"
#include "game/ui/menu/menu.h"
#include "game/ui/options/autocalibrateonoff.h"
#include "game/ui/retained/retained.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::Rect;

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{640, 360}, {1024, 768}, {1280, 720}, {1920, 1080}, {3840, 2160}};

// A screen: the scene, and what is done to it after loading (a window opened).
struct Screen {
    std::string name;
    std::string scene;
    std::function<void(engine::World&)> open;
    bool menu3d = true;  // a menu screen, whose solid colliders are all buttons
    std::string mustShow;  // a control the screen shows, so that an empty screen cannot pass
    bool clearOf3D = false;  // no window over its 3D buttons: its controls must keep off them
};

void showOptions(engine::World& w, bool audio, bool video, bool control) {
    for (auto* o : w.findObjectsOfType<game::autocalibrateonoff>()) {
        o->showaudio = audio;
        o->showvideo = video;
        o->showcontrol = control;
    }
}

std::vector<Screen> screens() {
    return {
        {"title", "title", nullptr},
        {"mainmenu2", "mainmenu2", nullptr},
        {"options", "options", [](engine::World& w) { showOptions(w, false, false, false); }, true, "Web Page",
         true},
        {"options audio", "options", [](engine::World& w) { showOptions(w, true, false, false); }, true, "Close"},
        {"options video", "options", [](engine::World& w) { showOptions(w, false, true, false); }},
        {"options controls", "options", [](engine::World& w) { showOptions(w, false, false, true); }},
        {"options stats", "options",
         [](engine::World& w) {
             showOptions(w, false, false, false);
             for (auto* t : w.findObjectsOfType<game::OptionsButtons3D>()) if (t->statistics) t->statistics->setActive(true);
         }},
        {"stadiumselect", "stadiumselect", nullptr},
        {"workshop", "workshop", nullptr},
        {"market", "market", nullptr},
        {"career", "career", nullptr},
        {"career2", "career2", nullptr},
        {"career3", "career3", nullptr},
        {"career4", "career4", nullptr},
        {"loader", "loader", nullptr},
        // The retained screens of the cube arcade run: its pause menu and its result panel.
        {"ArcadeCircle8 paused", "ArcadeCircle8",
         [](engine::World& w) {
             for (auto* p : w.findObjectsOfType<game::PauseMenuUIController>()) p->Pause();
         },
         false, "Resume"},
        {"ArcadeCircle8 result", "ArcadeCircle8",
         [](engine::World& w) {
             if (engine::GameObject* panel = w.findIncludingInactive("ScorePanel")) panel->setActive(true);
         },
         false, "Play Again"},
    };
}

class Layout : public game::testing::StoreWorld {
protected:
    void SetUp() override {
        world.device().headless = true;
        input = std::make_shared<engine::Input>();
        world.addModule(input);
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Tweens>());
        world.addModule(std::make_shared<engine::Audio>());
        auto net = std::make_shared<engine::net::Net>();
        net->setNetworkEnabled(false);  // the version check fails quietly, as headless runs do
        world.addModule(net);
        ui = std::make_shared<engine::Interface>();
        world.addModule(ui);
        auto games = std::make_shared<engine::LocalGamesService>(":memory:", "Tester");
        game::services::configure(*games);
        games->activate();
        world.addModule(games);
        world.addModule(std::make_shared<engine::LocalAdsBridge>());
        game::registerTemplates(world);
        game::registerScenes(world);
        // A player who has seen the first-run help and answered the games-service question.
        store.setInt(game::keys::kTutorial, 1);
        store.setInt(game::keys::kTutorialDone, 1);
        store.setInt(game::keys::kGPG, 1);
        store.setInt("Time", 1000);
    }

    // What is wrong with the screen at this size, one line per fault.
    std::vector<std::string> faults(const Screen& s, Size size) {
        world.device().screenWidth = size.w;
        world.device().screenHeight = size.h;
        world.loadSceneNow(s.scene);
        for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);  // tweens in, windows opened
        if (s.open) s.open(world);
        for (int i = 0; i < 30; ++i) world.frame(1.0 / 60);

        std::vector<std::string> out;
        auto describe = [](const std::string& label, const Rect& r) {
            std::ostringstream o;
            o << '"' << label << "\" (" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
            return o.str();
        };
        const float W = float(size.w), H = float(size.h);
        constexpr float kSlack = 0.5f;  // rounding of the layout
        auto inside = [&](const Rect& r) {
            return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= W + kSlack && r.y + r.height <= H + kSlack;
        };
        std::vector<engine::Interface::DrawnControl> shown;
        bool sawMustShow = s.mustShow.empty();
        for (const auto& c : ui->drawnControls()) {
            if (c.pressable && c.label == s.mustShow) sawMustShow = true;
            if (!c.pressable) continue;  // under a window in front, or scrolled out of its view
            if (!inside(c.rect)) out.push_back(describe(c.label, c.rect) + " leaves the screen");
            shown.push_back(c);
        }
        if (!sawMustShow) out.push_back("\"" + s.mustShow + "\" is not shown");
        constexpr float kTouch = 1.0f;  // neighbours may share an edge
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Rect &a = shown[i].rect, &b = shown[j].rect;
                const float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                if (ox > kTouch && oy > kTouch)
                    out.push_back(describe(shown[i].label, a) + " overlaps " + describe(shown[j].label, b));
            }
        // The 3D buttons: every solid collider of a menu screen is something to press.
        engine::Camera* cam = s.menu3d ? engine::Camera::main() : nullptr;
        for (auto* col : world.findObjectsOfType<engine::Collider>()) {
            if (!col->isActiveAndEnabled() || col->isTrigger() || !cam) continue;
            const engine::Bounds b = col->bounds();
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            bool behind = false;
            for (int k = 0; k < 8; ++k) {
                const engine::Vector3 corner{k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                             k & 4 ? b.max().z : b.min().z};
                const engine::Vector3 p = cam->worldToScreenPoint(corner);
                behind = behind || p.z <= 0;
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            const Rect r{x0, H - y1, x1 - x0, y1 - y0};
            // A cover over the whole page (a lock) is no button.
            if (!behind && r.x <= 0 && r.y <= 0 && r.x + r.width >= W && r.y + r.height >= H) continue;
            if (behind || !inside(r)) out.push_back("3D " + describe(col->gameObject().name, r) + " leaves the screen");
            // The options' side buttons once lay over the "Back" tab: two buttons in one place.
            if (s.clearOf3D && !behind)
                for (const auto& c : shown) {
                    const float ox = std::min(r.x + r.width, c.rect.x + c.rect.width) - std::max(r.x, c.rect.x);
                    const float oy = std::min(r.y + r.height, c.rect.y + c.rect.height) - std::max(r.y, c.rect.y);
                    if (ox > kTouch && oy > kTouch)
                        out.push_back("3D " + describe(col->gameObject().name, r) + " lies under " + describe(c.label, c.rect));
                }
        }
        return out;
    }

    std::shared_ptr<engine::Input> input;
    std::shared_ptr<engine::Interface> ui;
};

TEST_F(Layout, EveryMenuScreenKeepsItsControlsOnScreenAndApartAtEveryWindowSize) {
    std::string all;
    for (const Screen& s : screens())
        for (Size size : kSizes)
            for (const std::string& f : faults(s, size))
                all += "\n  " + s.name + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ": " + f;
    EXPECT_TRUE(all.empty()) << all;
}

}  // namespace

namespace {

// The title's band keeps to its share of the window's width, and a very small window has the main
// menu say so.
TEST_F(Layout, TheTitleBandFollowsTheWindowWidthAndASmallWindowGetsTheNotice) {
    struct Case {
        int w, h;
        float bandWidth;
        bool notice;
    } cases[] = {{320, 240, 192, true}, {640, 360, 384, false}, {1280, 720, 768, false}, {3840, 2160, 900, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        world.device().screenWidth = c.w;
        world.device().screenHeight = c.h;
        world.loadSceneNow("title");
        for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
        auto* band = world.find("Title band")->getComponent<engine::ScreenTexture>();
        EXPECT_FLOAT_EQ(band->pixelInset.width, c.bandWidth);
        EXPECT_NEAR(band->pixelInset.x + band->pixelInset.width / 2, float(c.w / 2), 0.5f) << "centred";
        world.loadSceneNow("mainmenu2");
        for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
        EXPECT_EQ(world.find("Low resolution notice") != nullptr, c.notice);
    }
}

}  // namespace
