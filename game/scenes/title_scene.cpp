#include "game/audio/firsttimemusic.h"
#include "game/modes/achievements.h"
#include "game/parts/ddload.h"
#include "game/parts/unlock_parts.h"
#include "game/scenes/scenes.h"
#include "game/scenes/services/menu_services.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace game::scenes {

// The start-up screen. Its initialiser writes the first-start defaults and migrations, and its
// unlocker grants the free parts.
void buildTitleScene(engine::World& world) {
    engine::GameObject& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition({0, 1, -10});
    cam.add<engine::Camera>().clearFlags = engine::CameraClear::Skybox;
    engine::GameObject& name = world.create("Title text");
    auto& text = name.add<engine::ScreenText>();
    text.text = "KORVALIN";
    text.fontSize = 72;
    text.fontStyle = engine::FontStyle::Bold;
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color(1, 0.9f, 0.55f, 1);
    text.dropShadow = true;
    name.transform().setPosition({0.5f, 0.55f, 0});
    engine::GameObject& title = world.create("title");
    title.add<firsttimemusic>();
    title.add<UnlockParts>();
    // The part loader is made here, so that it assembles the top in the first arena already.
    title.add<instantiate>();
    // The achievement tracker lives for the whole run; the title screen is shown once per run.
    if (!world.findIncludingInactive("AchievementsManager"))
        world.create("AchievementsManager").add<AchievementsManager>();
    // Music, the games-service question, the advertising receiver and the version notice.
    addMenuServices(world);
}

}  // namespace game::scenes
