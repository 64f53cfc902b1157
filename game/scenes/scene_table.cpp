#include "game/scenes/scene_table.h"

#include "game/parts/ddload.h"
#include "game/scenes/arena.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/scenes.h"

namespace game {

void registerScenes(engine::World& world) {
    world.addScene("title", buildTitleScene);  // build index 0: the game starts here
    for (const scenes::ArenaSpec* a : {&scenes::arena1(), &scenes::arena4()})
        world.addScene(a->scene, [a](engine::World& w) { scenes::buildArena(w, *a); });
    registerDemoScene(world);
}

void registerTemplates(engine::World& world) { registerPartTemplates(world); }

}  // namespace game
