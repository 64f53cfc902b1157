#include "game/scenes/arcade_arena.h"

#include <array>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/battle/hud.h"
#include "game/battle/launcher.h"
#include "game/battle/score.h"
#include "game/battle/smooth_follow_arcade.h"
#include "game/battle/spin.h"
#include "game/battle/stadium_bounds.h"
#include "game/content/meshes.h"
#include "game/modes/arcade.h"
#include "game/modes/gpgs_ids.h"
#include "game/modes/series/arena_setup.h"
#include "game/parts/ddload.h"
#include "game/parts/special_attack.h"
#include "game/scenes/arena_parts.h"
#include "game/ui/options/options_scene.h"
#include "game/ui/retained/retained.h"
#include "game/scenes/attack_templates.h"
#include "game/scenes/tops.h"
#include "game/state/keys.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The player's top waits left of the middle, the launcher pulls toward the middle; the
// opponents come in over the far wall, where the camera looks.
constexpr Vector3 kPlayerStart{-2.0f, 0, -1.0f};

// The opponents of the stream: an attacker, a defender, a stayer and an all-rounder.
struct Opponent {
    const char* name;
    int family;
};
constexpr std::array<Opponent, 4> kOpponents{{{"ArcadeTop1", 14}, {"ArcadeTop2", 12}, {"ArcadeTop3", 13}, {"ArcadeTop4", 15}}};

// The sweep's own copy of the stadium: a shell of its solid pieces a little below and outside
// their surfaces, on a layer that nothing collides with. A top resting or sliding on the floor has
// its tip on the real surface, where a sweep against the surface itself would find it at every
// step and hold it back; a top that went through the surface within one step crosses the shell.
constexpr int kLayerSweep = 9;
constexpr float kShellDepth = 0.1f;

void sweepShell(engine::World& world, const content::StadiumModel& model) {
    for (int layer = 0; layer < engine::layers::kCount; ++layer)
        engine::PhysicsWorld::of(world).ignoreLayerCollision(kLayerSweep, layer);
    GameObject& shell = world.create("Sweep shell");
    shell.layer = kLayerSweep;
    shell.transform().setPosition({0, -kShellDepth, 0});
    shell.transform().setLocalScale(
        {1 + kShellDepth / model.rimRadiusX, 1, 1 + kShellDepth / model.rimRadiusZ});
    for (const content::StadiumPiece& piece : model.pieces) {
        if (!piece.collides || piece.moving || piece.name == "catcher") continue;
        GameObject& o = world.create(piece.name + " shell", &shell);
        o.layer = kLayerSweep;
        o.add<engine::MeshCollider>().setMesh(piece.mesh);
    }
}

// A top can cross a wall between two physics steps once it moves faster than its own tip is wide;
// its sweep tests every such move against the shell.
void sweepAgainstStadium(GameObject& top) {
    top.add<StadiumThroughFix>().layerMask = engine::layers::mask(kLayerSweep);
}

// The hoop over the far wall the opponents come through, facing the middle of the bowl.
GameObject& topLauncher(engine::World& world, const content::StadiumModel& model) {
    GameObject& o = world.create(kArcadeTopLauncher);
    o.transform().setPosition({0, model.rimHeight + 0.35f, model.rimRadiusZ * 0.82f});
    o.transform().setRotation(engine::Quaternion::lookRotation({0, 0, -1}));
    auto& stream = o.add<ArcadeTopLauncher>();
    for (const Opponent& op : kOpponents) stream.tops.push_back(engine::Template{op.name});

    GameObject& hoop = world.create("Hoop", &o);
    hoop.transform().setLocalPosition({0, 0.45f, 0});
    hoop.transform().setLocalEulerAngles({90, 0, 0});
    hoop.add<engine::MeshRenderer>(content::torus(0.85f, 0.07f, 48, 10),
                                   content::makeMaterial({Color(1.0f, 0.55f, 0.15f, 1), Color(1, 0.9f, 0.6f, 1), 0.9f, 0.6f}));
    return o;
}

// The points, top middle.
score& scoreCounter(engine::World& world) {
    GameObject& o = world.create("Score");
    o.transform().setPosition({0.5f, 1, 1});
    auto& label = o.add<engine::ScreenText>();
    label.text = "Score: 0";
    label.fontSize = 40;
    label.fontStyle = engine::FontStyle::Bold;
    label.color = Color(1, 0.92f, 0.55f, 1);
    label.anchor = engine::TextAnchor::UpperCenter;
    label.pixelOffset = {0, -18};
    label.dropShadow = true;
    auto& counter = o.add<score>();
    counter.text = &label;
    counter.energyPerHit = 0;  // a run's energy comes from the opponents it spins down
    return counter;
}

engine::ScreenText& resultLine(engine::World& world, GameObject& parent, const std::string& name,
                               const std::string& text, int size, Color color, float y) {
    GameObject& o = world.create(name, &parent);
    o.transform().setLocalPosition({0, 0, 0.1f});
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = color;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.pixelOffset = {0, y};
    t.dropShadow = true;
    return t;
}

// Once the results are up the special bar goes: the run is over, and the bar went on filling
// behind them from the tops still knocking about.
struct HideEnergyBarWhenShown : engine::Behaviour {
    void onEnable() override {
        if (GameObject* bar = find(SpecialAttack::kEnergyBar)) bar->setActive(false);
    }
};

// The results: switched off until the run ends, they book it when shown.
GameObject& results(engine::World& world, const ArcadeSpec& spec) {
    GameObject& o = world.create(kArcadeResults);
    o.transform().setPosition({0.5f, 0.78f, 2});  // above the result window's buttons
    auto& panel = o.add<engine::ScreenTexture>();
    // Dark enough that the lines read over the bright floor and the tops beneath.
    panel.color = Color(0.05f, 0.05f, 0.1f, 0.8f);
    panel.pixelInset = {-280, -105, 560, 210};
    resultLine(world, o, "Results title", "RUN OVER", 64, Color(1, 0.85f, 0.25f, 1), 50);
    auto& points = resultLine(world, o, "Results score", "", 36, Color(1, 1, 1, 1), -12);
    auto& exp = resultLine(world, o, "Results exp", "", 26, Color(0.7f, 0.9f, 1, 1), -62);
    auto& booking = o.add<finalscore>();
    booking.text = &points;
    booking.text2 = &exp;
    booking.scoresave = spec.scoreKey;
    booking.leaderBoard = spec.leaderboard;
    // The way out of a finished run; time stays slowed until the player takes it.
    resultWindow(o, spec.leaderboard);
    o.add<HideEnergyBarWhenShown>();
    o.setActive(false);
    return o;
}

}  // namespace

void buildArcadeArena(engine::World& world, const ArcadeSpec& spec) {
    arenaLayers(world);
    arenaLights(world);
    buildStadium(world, spec.stadiumObject, spec.style, StadiumLayout{.catchFloorY = kArcadeCatchFloorY, .ground = false});
    world.create("fps");  // marks an arena for the part loader
    world.create("instantiate").add<instantiate>();

    const content::StadiumModel& model = content::stadium(spec.style);
    sweepShell(world, model);
    Vector3 start = kPlayerStart;
    start.y = floorHeight(model, start);
    GameObject& player = buildPlayerTop(world, start);
    auto& playerSpin = *player.getComponent<spin>();
    sweepAgainstStadium(player);

    // The arcade camera starts where it will sit behind the top.
    GameObject& camObj =
        battleCamera(world, start + Vector3(0, SmoothFollowArcade::kStartHeight, -SmoothFollowArcade::kTilt));
    auto& cam = *camObj.getComponent<engine::Camera>();
    auto& follow = camObj.add<SmoothFollowArcade>();
    follow.target = &player.transform();

    launcher<DragRigidbodyarcade>(world, player, cam);
    if (spec.retainedScreens) retained::addPauseMenu(world);
    else roundPause(world, camObj, SeriesKind::Selection, false, false);
    matchOptions(world, playerSpin);  // calibration, left hand, touch steering
    topLauncher(world, model);
    cameraZones<trgchangerarcade>(world, follow);
    spinReadouts(world, playerSpin);
    // The run's score line holds the top of the screen: the countdown starts under it.
    addBattleHud(world, playerSpin).countdownDrop = 40;

    score& counter = scoreCounter(world);
    buildSpecialAttack(world, counter);

    GameObject& finished = spec.retainedScreens
                               ? retained::addScorePanel(world, spec.leaderboard, spec.scoreKey).gameObject()
                               : results(world, spec);
    auto& end = player.add<ArcadeTop>();
    end.finished = &finished;
    end.Player = &playerSpin;
    end.score = &counter;

    GameObject& cd = world.create("aftercdarcade");
    auto& start5 = cd.add<aftercdarcade>();
    start5.launcher = world.findIncludingInactive("Launcher")->getComponent<engine::Rigidbody>();
    start5.bey1 = player.getComponent<engine::Rigidbody>();
    start5.bey11 = &playerSpin;
}

const ArcadeSpec& arcadeCircle1() {
    static const ArcadeSpec spec{"ArcadeCircle1", "arena1", content::StadiumStyle::Classic, keys::scircleKey(1),
                                 GPGSIds::leaderboard_basic2};
    return spec;
}

GameObject& buildArcadeOpponent(engine::World& world, int n) {
    const Opponent& op = kOpponents.at(size_t(n - 1));
    GameObject& top = buildArcadeComputerTop(world, op.name, op.family);
    sweepAgainstStadium(top);
    return top;
}

}  // namespace game::scenes
