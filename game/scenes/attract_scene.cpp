#include "game/scenes/attract_scene.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "game/battle/ai_force.h"
#include "game/content/stadiums.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/menus/menu_scenery.h"
#include "game/scenes/tops.h"
#include "game/ui/menu/attract.h"

namespace game::scenes {
namespace {

using engine::Vector3;

// The opponents of each stadium's match: families of the catalogue, never the same two.
constexpr int kPairs[][2] = {{4, 7}, {2, 9}, {10, 12}, {1, 5}, {3, 8}, {6, 11}, {13, 14}, {15, 4}};

}  // namespace

void buildAttractScene(engine::World& world) {
    beginAttractStore();
    const int n = nextAttractStadium();
    const auto style = content::StadiumStyle(n);
    arenaLayers(world);
    arenaLights(world);
    buildStadium(world, "attract stadium", style);
    const content::StadiumModel& model = content::stadium(style);

    Vector3 a{-2.4f, 0, -0.4f}, b{2.4f, 0, 0.6f};
    a.y = floorHeight(model, a);
    b.y = floorHeight(model, b);
    // Each hunts the other; the second's steering finds its target once both exist.
    engine::GameObject& first = world.create("AttractTopA marker");
    engine::GameObject& topA = buildComputerTop(world, "AttractTopA", kPairs[n % 8][0], a, first);
    engine::GameObject& topB = buildComputerTop(world, "AttractTopB", kPairs[n % 8][1], b, topA);
    if (engine::GameObject* steer = world.findIncludingInactive("AttractTopA steering"))
        for (auto* ai : steer->getComponents<AIforce>()) {
            ai->target = &topB.transform();
            ai->tgrigi = topB.getComponent<engine::Rigidbody>();
        }
    world.destroyImmediate(first);

    battleCamera(world, {0, 6.5f, -8.5f});

    menus::screenText(world, "Title text", "KORVALIN", 0.5f, 0.82f, 72, engine::Color(1, 0.9f, 0.55f, 1), true);
    menus::screenText(world, "Press text", "Demo - press any key", 0.5f, 0.12f, 26, engine::Color(0.85f, 0.92f, 1, 1));

    auto& director = world.create("attract").add<AttractDirector>();
    director.topA = &topA;
    director.topB = &topB;
    director.stadium = n;
}

}  // namespace game::scenes
