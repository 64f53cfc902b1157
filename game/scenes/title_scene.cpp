#include "game/audio/firsttimemusic.h"
#include "game/modes/achievements.h"
#include "game/parts/ddload.h"
#include "game/parts/unlock_parts.h"
#include "game/scenes/menus/menu_scenery.h"
#include "game/scenes/scenes.h"
#include "game/scenes/services/menu_services.h"
#include "game/ui/help/info.h"
#include "game/ui/menu/attract.h"
#include "game/ui/menu/background.h"
#include "game/ui/menu/menu.h"
#include "game/ui/retained/retained.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace game::scenes {

// The start-up screen, the game's front door: a short reel, then any press leads into the main
// menu; left alone for half a minute it plays attract matches (game/ui/menu/attract.h). Its initialiser writes the first-start defaults and migrations, and its unlocker grants
// the free parts.
void buildTitleScene(engine::World& world) {
    engine::GameObject& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    cam.add<engine::Camera>().clearFlags = engine::CameraClear::Skybox;
    menus::menuLights(world);
    // One top spinning under the name.
    engine::GameObject& stage = world.create("Title top");
    stage.transform().setPosition({0, -0.2f, -6.5f});
    stage.transform().setEulerAngles({-12, 0, 0});
    menus::showcaseTop(world, stage, 2, {}, 420);
    menus::screenText(world, "Title text", "KORVALIN", 0.5f, 0.72f, 72, engine::Color(1, 0.9f, 0.55f, 1), true);
    // The band behind the name: 60 % of the window's width (at most 900 pixels) whatever its size.
    engine::GameObject& band = world.create("Title band");
    band.transform().setPosition({0, 0.72f, -1});  // the band centres itself from the left edge
    auto& bandTex = band.add<engine::ScreenTexture>();
    bandTex.color = engine::Color(0.05f, 0.06f, 0.14f, 0.55f);
    bandTex.pixelInset = {-300, -55, 600, 110};
    auto& splash = band.add<ScaleSplash>();
    splash.size = 0.6f;
    splash.maxWidth = 900;
    splash.tex = &bandTex;
    engine::GameObject& title = world.create("title");
    title.add<ScreenOrientation>().autoRotate = true;  // either landscape way up, never portrait
    title.add<firsttimemusic>();
    title.add<UnlockParts>();
    // The part loader is made here, so that it assembles the top in the first arena already.
    title.add<instantiate>();
    title.add<MenuContinue>();
    title.add<TouchToContinue>();
    // Left alone, the title plays demonstration matches until someone touches something. On an
    // object of its own: the title's initialisers may remove theirs on a later visit.
    world.create("Attract timer").add<AttractTimer>();
    world.create("Background").add<backinst>();
    world.create("Start reel").add<playmovie>();
    // Below the spinning top.
    menus::screenText(world, "Press text", "Click, tap or press any key", 0.5f, 0.12f, 26,
                      engine::Color(0.85f, 0.92f, 1, 1));
    // The achievement tracker lives for the whole run; the title screen is shown once per run.
    if (!world.findIncludingInactive("AchievementsManager"))
        world.create("AchievementsManager").add<AchievementsManager>();
    // Music, the advertising receiver and the version notice. The games-service question waits
    // for the main menu: any press here leads on, and would answer it by accident.
    addMenuServices(world, {.googlePlay = false});
}

}  // namespace game::scenes
