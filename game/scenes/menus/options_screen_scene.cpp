#include "engine/render/camera.h"
#include "game/scenes/menus/mainmenu_scene.h"
#include "game/scenes/menus/menu_scenery.h"
#include "game/ui/help/help_window.h"
#include "game/ui/menu/background.h"
#include "game/ui/menu/menu.h"
#include "game/ui/options/autocalibrateonoff.h"
#include "game/ui/options/options_behaviours.h"
#include "game/ui/options/options_scene.h"

namespace game::scenes {

using engine::Color;
using namespace menus;

// The options screen: five tabs across the top. The option windows hang on this screen's
// "Options windows" object; the statistics panel and the help window wait inactive.
void buildOptionsScreen(engine::World& world) {
    engine::Camera& cam = menuCamera(world, Color(0.14f, 0.36f, 0.42f, 1));
    menuLights(world);
    screenText(world, "Title text", "OPTIONS", 0.5f, 0.92f, 44, Color(1, 0.9f, 0.55f, 1), true);
    screenText(world, "Hint text", "Choose a tab. Up: side buttons. Escape: back.", 0.5f, 0.12f, 20, Color(0.85f, 0.92f, 1, 1));

    world.create("Background").add<backinst>();
    engine::GameObject& screen = world.create("Options screen");
    auto& back = screen.add<bback>();
    back.scene = "mainmenu2";
    auto& tabs = screen.add<OptionsButtons3D>();
    tabs.mainCamera = &cam;

    engine::GameObject& row = world.create("Tabs");
    const char* names[] = {"Audio", "Graphics", "Controls", "Stats", "Back"};
    engine::Ref<engine::GameObject> OptionsButtons3D::*fields[] = {&OptionsButtons3D::audi, &OptionsButtons3D::graphics,
                                                                   &OptionsButtons3D::controls, &OptionsButtons3D::stats,
                                                                   &OptionsButtons3D::back};
    // Below the column of side buttons down the right edge, which used to cover "Back".
    for (int i = 0; i < 5; ++i)
        tabs.*fields[i] = &button3D(world, names[i], names[i], {-3.2f + 1.6f * float(i), -0.15f, -5.5f},
                                    {1.4f, 0.48f, 0.16f}, i == 4 ? Color(0.55f, 0.3f, 0.3f, 1) : tabs.unpressed, &row);

    engine::GameObject& stats = world.create("Statistics");
    auto& panel = stats.add<StatisticsPanel>();
    panel.tabs = &tabs;
    stats.setActive(false);
    tabs.statistics = &stats;

    engine::GameObject& help = buildHelpWindow(world);
    help.setActive(false);

    // The option windows and their side buttons; the tabs open them, and the help window shuts
    // both while it is open.
    autocalibrateonoff& windows = optionsWindows(world, screen);
    if (auto* side = screen.getComponent<calibrate>()) side->tabKeys = &tabs.buttons();
    tabs.script = &windows;
    tabs.showaudio = &windows.showaudio;
    tabs.showvideo = &windows.showvideo;
    tabs.showcontrol = &windows.showcontrol;
    if (auto* helpScroll = help.getComponent<GUITouchScrollJS>()) {
        helpScroll->cal1 = screen.getComponent<calibrate>();
        helpScroll->cal2 = &windows;
    }
}

}  // namespace game::scenes
