#include "game/scenes/arena.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/battle/hud.h"
#include "game/battle/cameras.h"
#include "game/battle/launcher.h"
#include "game/battle/match_booking.h"
#include "game/battle/outcome.h"
#include "game/battle/spin.h"
#include "game/content/stadiums.h"
#include "game/modes/aftercd.h"
#include "game/modes/series/arena_setup.h"
#include "game/battle/score.h"
#include "game/scenes/attack_templates.h"
#include "game/parts/ddload.h"
#include "game/scenes/arena_parts.h"
#include "game/ui/options/options_scene.h"
#include "game/scenes/tops.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Where the tops stand at the start: the player's on the left of the bowl, opponents round it.
constexpr Vector3 kPlayerStart{-2.6f, 0, -0.4f};
// The y values are placeholders that buildArena() replaces with the floor height. There are three
// entries, so spec.opponents must not exceed 3.
constexpr Vector3 kOpponentStarts[3] = {{2.6f, 0, 0.6f}, {0.4f, 0, 2.8f}, {0.6f, 0, -2.9f}};

}  // namespace

void buildArena(engine::World& world, const ArenaSpec& spec) {
    arenaLayers(world);
    arenaLights(world);
    buildStadium(world, spec.stadiumObject, spec.style);
    world.create("fps");  // marks an arena for the part loader
    world.create("instantiate").add<instantiate>();

    const content::StadiumModel& model = content::stadium(spec.style);
    Vector3 start = kPlayerStart;
    start.y = floorHeight(model, start);
    GameObject& player = buildPlayerTop(world, start);
    auto& playerSpin = *player.getComponent<spin>();

    // The follow camera looks down on the player's top.
    GameObject& camObj = battleCamera(world, start + Vector3(0, 6, -2));
    auto& cam = *camObj.getComponent<engine::Camera>();
    auto& follow = camObj.add<SmoothFollow>();
    follow.target = &player.transform();
    follow.opponentObject = spec.opponents == 1 ? "AITop" : "AITop1";

    launcher<DragRigidbody>(world, player, cam);
    matchOptions(world, playerSpin);  // calibration, left hand, touch steering

    // One opponent plays a best-of-three series from the stadium selection; three play one round
    // that ends in the result window.
    if (spec.opponents == 1) seriesCreator(world, SeriesKind::Selection);
    roundPause(world, camObj, SeriesKind::Selection, false);

    std::vector<GameObject*> opponents;
    for (int i = 0; i < spec.opponents; ++i) {
        Vector3 p = kOpponentStarts[i];
        p.y = floorHeight(model, p);
        std::string name = spec.opponents == 1 ? "AITop" : "AITop" + std::to_string(i + 1);
        opponents.push_back(&buildComputerTop(world, name, spec.opponentFamilies[i], p, player));
    }

    cameraZones<trgchanger>(world, follow);

    // Screen elements: the speed label, the gauge and the two result displays.
    spinReadouts(world, playerSpin);
    addBattleHud(world, playerSpin);

    GameObject& win = resultDisplay<wingame>(world, "Win", "YOU WIN", Color(1, 0.85f, 0.25f, 1));
    GameObject& lose = resultDisplay<losegame>(world, "Lose", "YOU LOSE", Color(0.9f, 0.3f, 0.3f, 1));
    GameObject& outcome = world.create("winlosedraw");
    auto& wld = outcome.add<winlosedraw>();
    wld.Player = &playerSpin;
    wld.AI1 = opponents[0]->getComponent<spin>();
    if (spec.opponents == 3) {
        wld.AI2 = opponents[1]->getComponent<spin>();
        wld.AI3 = opponents[2]->getComponent<spin>();
    }
    wld.win = &win;
    wld.lose = &lose;
    wld.twoplayer = spec.opponents == 1;
    if (spec.opponents == 3) {
        resultWindow(win, "");
        resultWindow(lose, "");
    }

    // The special energy fills during the match and arms the chip's attack; the points it would
    // count are not shown in a match.
    GameObject& counter = world.create("Score");
    buildSpecialAttack(world, counter.add<score>());

    // The countdown: the launcher is freed at 2.5 s, the opponents launch at 5 s.
    GameObject& cd = world.create("aftercd");
    auto& start5 = cd.add<aftercd>();
    start5.twoplayer = spec.opponents == 1;
    start5.launcher = world.findIncludingInactive("Launcher")->getComponent<engine::Rigidbody>();
    start5.bey1 = player.getComponent<engine::Rigidbody>();
    start5.bey11 = &playerSpin;
    engine::Ref<engine::Rigidbody>* bodies[3] = {&start5.bey2, &start5.bey3, &start5.bey4};
    engine::Ref<spin>* spins[3] = {&start5.bey21, &start5.bey31, &start5.bey41};
    for (size_t i = 0; i < opponents.size(); ++i) {
        *bodies[i] = opponents[i]->getComponent<engine::Rigidbody>();
        *spins[i] = opponents[i]->getComponent<spin>();
    }
}

const ArenaSpec& arena1() {
    // With one opponent only the first family, 4, is used.
    static const ArenaSpec spec{"arena1", "arena1", content::StadiumStyle::Classic, 1, {4, 7, 10}};
    return spec;
}

const ArenaSpec& arena4() {
    // The families go to AITop1, AITop2 and AITop3 in this order. The marker differs from the
    // scene name here, so the two fields are not interchangeable.
    static const ArenaSpec spec{"arena4", "OvalStadium", content::StadiumStyle::Oval, 3, {2, 9, 12}};
    return spec;
}

}  // namespace game::scenes
