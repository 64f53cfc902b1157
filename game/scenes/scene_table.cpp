#include "game/scenes/scene_table.h"

#include "game/scenes/demo_scene.h"
#include "game/scenes/scenes.h"

namespace game {

void registerScenes(engine::World& world) {
    world.addScene("title", buildTitleScene);  // build index 0: the game starts here
    registerDemoScene(world);
}

void registerTemplates(engine::World&) {}

}  // namespace game
