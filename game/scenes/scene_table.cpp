/*
 * Gathers the registrations of the separate scene and template modules into two calls, storing
 * builders under names so that a scene's objects are made only when its builder runs.
 */
#include "game/scenes/scene_table.h"

#include "game/parts/ddload.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/arena.h"
#include "game/scenes/attack_templates.h"
#include "game/scenes/cube_stadium.h"
#include "game/scenes/demo_scene.h"
#include "game/scenes/scenes.h"

namespace game {

void registerScenes(engine::World& world) {
    world.addScene("title", buildTitleScene);  // build index 0: the game starts here
    // The pointer is captured by value because the builder runs after this loop has ended; the
    // spec it points to must outlive the registration.
    for (const scenes::ArenaSpec* a : {&scenes::arena1(), &scenes::arena4()})
        world.addScene(a->scene, [a](engine::World& w) { scenes::buildArena(w, *a); });
    registerDemoScene(world);
    scenes::registerCubeStadium(world);
    scenes::registerAttackShowcases(world);
    scenes::registerArcadeScenes(world);
}

void registerTemplates(engine::World& world) {
    registerPartTemplates(world);
    scenes::registerArcadeTemplates(world);
    registerAttackTemplates(world);
}

}  // namespace game
