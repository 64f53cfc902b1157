/*
 * Attaches the options behaviours to scene objects and builds a small scene for trying the options
 * windows. optionsWindows() puts the windows and the side buttons on one object and links them, so
 * the side buttons can switch the windows behaviour off. The test scene adds its own tabs, which
 * open a window by setting a show flag on the behaviour that optionsWindows() returned.
 */
#include "game/ui/options/options_scene.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/gui.h"
#include "game/audio/resources.h"
#include "game/battle/spin.h"
#include "game/content/textures.h"
#include "game/state/state_manager.h"
#include "game/ui/options/autocalibrateonoff.h"
#include "game/ui/options/options_behaviours.h"
#include "game/ui/touch/joystick.h"

namespace game::scenes {

namespace {

// The tabs of the test screen: plain interface buttons that open one window each, inert while a
// window is open; Escape with no window open goes back to the title.
class OptionsTestTabs : public engine::Behaviour {
public:
    engine::Ref<autocalibrateonoff> script;

    void update() override {
        if (!StateManager::optionsWindow && engine::Input::getKeyDown(engine::Key::Escape) &&
            world().hasScene("title"))
            world().loadScene("title");
    }
    void onGui() override {
        if (!script || StateManager::optionsWindow) return;
        engine::gui::StateScope keep;
        engine::Vector2 s = autocalibrateonoff::scaleFor(world().device().screenWidth, world().device().screenHeight);
        // At scale 1 a row is 34 high with a gap of 12, so the three tabs start at y 80, 126 and
        // 172 and "Back" at 218.
        float x = 40 * s.x, y = 80 * s.y, bw = 180 * s.x, bh = 34 * s.y;
        const char* names[] = {"Audio", "Graphics", "Controls"};
        for (int i = 0; i < 3; ++i) {
            if (engine::gui::button({x, y + i * (bh + 12 * s.y), bw, bh}, names[i])) {
                // All three flags are written on a click, so exactly one ends up true: i = 1
                // leaves only showvideo set.
                script->showaudio = i == 0;
                script->showvideo = i == 1;
                script->showcontrol = i == 2;
            }
        }
        if (engine::gui::button({x, y + 3 * (bh + 12 * s.y), bw, bh}, "Back") && world().hasScene("title"))
            world().loadScene("title");
    }
};

}  // namespace

autocalibrateonoff& optionsWindows(engine::World& world, engine::GameObject& screen) {
    auto& windows = screen.add<autocalibrateonoff>();
    windows.showvideo = windows.showaudio = windows.showcontrol = false;
    windows.clip = loadSound("ButtonClick");
    auto& side = screen.add<calibrate>();
    side.clip = windows.clip;
    side.acof = &windows;
    side.consentObj = engine::Template{"ConsentDialog"};
    // The help window may be switched off, so inactive objects are searched too. Without one, tut
    // stays null and calibrate draws "Help/Info" disabled.
    if (engine::GameObject* help = world.findIncludingInactive("Help")) side.tut = help;
    return windows;
}

void matchOptions(engine::World& world, spin& player) {
    world.create("autocalibrate").add<autocalibrate>();
    // lefthanded destroys the object it sits on after kLifetime, so it goes on the guide itself,
    // while autocalibrate gets an object of its own.
    if (engine::GameObject* guide = world.findIncludingInactive("Guide")) guide->add<lefthanded>();
    touchJoystick(world, player);
}

void buildOptionsTest(engine::World& world) {
    engine::GameObject& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    cam.add<engine::Camera>().clearFlags = engine::CameraClear::Skybox;
    engine::GameObject& back = world.create("Backdrop");
    auto& pic = back.add<engine::ScreenTexture>();
    pic.texture = content::gradientTexture(4, 256, engine::Color(0.08f, 0.1f, 0.2f, 1), engine::Color(0.25f, 0.12f, 0.3f, 1));
    pic.screenScale = {1, 1};
    back.transform().setPosition({0, 0, -10});
    engine::GameObject& screen = world.create("options");
    auto& windows = optionsWindows(world, screen);
    screen.add<OptionsTestTabs>().script = &windows;
}

}  // namespace game::scenes
