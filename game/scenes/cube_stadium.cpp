#include "game/scenes/cube_stadium.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/battle/marching_cubes.h"
#include "game/battle/score.h"
#include "game/battle/spin.h"
#include "game/parts/special_attack.h"
#include "game/state/state_manager.h"
#include "game/content/meshes.h"
#include "game/content/stadiums.h"
#include "game/modes/gpgs_ids.h"
#include "game/scenes/arcade_arena.h"
#include "game/scenes/attack_templates.h"
#include "game/state/keys.h"
#include "game/scenes/tops.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const content::StadiumModel& pit() { return content::stadium(content::StadiumStyle::Cubes); }

// The trigger volume over each cube's face: a slab that the tip of a top standing on the cube
// reaches into, low enough to leave the launcher's grip above it free for the pointer.
constexpr int kLayerCubes = 12;
// The pit under the cubes: its walls stand on the outer cubes' sides, and the resting cubes
// would be tested against its triangles at every step for nothing (kinematic against static).
constexpr int kLayerPit = 14;

constexpr float kSolidDepth = 3.0f;
constexpr float kTriggerBelow = 0.05f, kTriggerAbove = 0.2f;

constexpr Color kCubeBase{0.22f, 0.2f, 0.42f, 1};
constexpr Color kCubeHighlight{0.1f, 0.85f, 0.95f, 1};

// Lifts an object (and what hangs under it) by dy.
void lift(engine::World& world, const char* name, float dy) {
    if (GameObject* o = world.findIncludingInactive(name))
        o->transform().setPosition(o->transform().position() + Vector3(0, dy, 0));
}

}  // namespace

const std::vector<Color>& cubePalette() {
    static const std::vector<Color> palette = {
        {0.10f, 0.85f, 0.95f, 1},  // cyan
        {0.95f, 0.22f, 0.65f, 1},  // magenta
        {0.50f, 0.28f, 0.95f, 1},  // violet
        {1.00f, 0.62f, 0.12f, 1},  // amber
        {0.40f, 0.95f, 0.35f, 1},  // lime
        {0.18f, 0.42f, 1.00f, 1},  // blue
        {1.00f, 0.35f, 0.28f, 1},  // coral
        {0.22f, 0.20f, 0.42f, 1},  // night
    };
    return palette;
}

float cubeFloorHeight(bool raised) {
    return (raised ? MarchingCube::kRaised : MarchingCube::kRest) + pit().cubeSize * 0.5f;
}

GameObject& buildCubeFloor(engine::World& world) {
    const content::StadiumModel& model = pit();
    const float size = model.cubeSize;
    // The solid boxes close the gaps between the visible cubes, so a tip cannot catch in them.
    const float spacing = model.cubePositions.size() > 1
                              ? std::fabs(model.cubePositions[1].x - model.cubePositions[0].x)
                              : size;
    engine::MeshPtr mesh = content::cube(size);

    // The cubes are a layer of their own: they never meet each other, nor the launcher that
    // slides over them.
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world);
    physics.ignoreLayerCollision(kLayerCubes, kLayerCubes);
    physics.ignoreLayerCollision(kLayerCubes, kLayerLauncher);
    physics.ignoreLayerCollision(kLayerCubes, kLayerPit);
    if (GameObject* pit = world.find("bowl")) pit->layer = kLayerPit;

    GameObject& floor = world.create("Cubes");
    auto& manager = floor.add<MarchingCubesManager>();
    manager.colors = cubePalette();

    std::vector<MarchingCube*> cubes;
    for (size_t i = 0; i < model.cubePositions.size(); ++i) {
        const Vector3 p = model.cubePositions[i];
        GameObject& o = world.create("Cube " + std::to_string(i + 1), &floor);
        o.layer = kLayerCubes;
        o.transform().setLocalPosition({p.x, MarchingCube::kRest, p.z});
        auto& body = o.add<engine::Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        auto mat = content::makeMaterial({kCubeBase, Color(0.9f, 0.9f, 1.0f, 1), 0.75f, 0.3f});
        o.add<engine::MeshRenderer>(mesh, mat);
        // Tall below the face: a tip that a hit drives into a cube's side is pushed back out of
        // the side or the top, never out of the bottom into the pit beneath.
        auto& solid = o.add<engine::BoxCollider>();
        solid.setCenter({0, size * 0.5f - kSolidDepth * 0.5f, 0});
        solid.setSize({spacing - 0.002f, kSolidDepth, spacing - 0.002f});
        engine::PhysicsMaterial face;
        face.friction = 0.3f;
        face.bounciness = 0.1f;
        solid.setMaterial(face);
        auto& volume = o.add<engine::BoxCollider>();
        volume.setTrigger(true);
        volume.setCenter({0, size * 0.5f + (kTriggerAbove - kTriggerBelow) * 0.5f, 0});
        volume.setSize({size, kTriggerAbove + kTriggerBelow, size});
        auto& cube = o.add<MarchingCube>();
        cube.riseCol = kCubeHighlight;
        cube.color = kCubeBase;
        cubes.push_back(&cube);
    }
    // The colour change ripples out from the middle of the pit.
    std::stable_sort(cubes.begin(), cubes.end(), [](MarchingCube* a, MarchingCube* b) {
        const Vector3 pa = a->transform().localPosition(), pb = b->transform().localPosition();
        return pa.x * pa.x + pa.z * pa.z < pb.x * pb.x + pb.z * pb.z;
    });
    for (MarchingCube* c : cubes) manager.cubes.emplace_back(c);
    return floor;
}

const ArenaSpec& arena8() {
    static const ArenaSpec spec{"arena8", "MarchingCubes", content::StadiumStyle::Cubes, 3, {2, 9, 13}};
    return spec;
}

void buildCubeArena(engine::World& world) {
    buildArena(world, arena8());
    buildCubeFloor(world);
    // The tops stand on the resting cubes rather than on the pit's floor below them.
    for (const char* name : {"PlayerTop", "Launcher", "Main Camera", "AITop1", "AITop2", "AITop3"})
        lift(world, name, cubeFloorHeight(false));
}

const ArcadeSpec& arcadeCircle8() {
    static const ArcadeSpec spec{"ArcadeCircle8", "MarchingCubes", content::StadiumStyle::Cubes, keys::scircleKey(8),
                                 GPGSIds::leaderboard_marching_cubes, true};
    return spec;
}

void buildCubeArcade(engine::World& world) {
    buildArcadeArena(world, arcadeCircle8());
    buildCubeFloor(world);
    for (const char* name : {"PlayerTop", "Launcher", "Main Camera"}) lift(world, name, cubeFloorHeight(false));
}


namespace {

// Plays the showcase: pulls the launcher, fills the bar, and taps the attack loose (the fireballs
// at the opponents, one after another).
struct AttackShowcase : engine::Behaviour {
    int chip = 2;
    float pullAt = 2.8f, fillAt = 6.0f, tapAt = 7.0f, tapEvery = 0.45f;
    int taps = 0;
    bool pulled = false, filled = false, rescued = false;
    static constexpr int32_t kWeakLaunch = 1000, kGoodPull = 600;
    double nextTap = 0;

    engine::ScriptedInput* input() const {
        engine::Input* in = engine::Input::current();
        return in ? &in->scripted() : nullptr;
    }

    static bool screenPoint(const char* name, engine::Vector2& out) {
        engine::GameObject* o = engine::world().find(name);
        engine::Camera* cam = engine::Camera::main();
        if (!o || !cam) return false;
        const Vector3 p = cam->worldToScreenPoint(o->transform().position() + Vector3(0, 0.3f, 0));
        const engine::Device& d = engine::world().device();
        if (p.z <= 0 || p.x < 1 || p.y < 1 || p.x > float(d.screenWidth) || p.y > float(d.screenHeight)) return false;
        out = {p.x, p.y};
        return true;
    }

    void update() override {
        engine::ScriptedInput* in = input();
        if (!in) return;
        const double t = world().time().timeSinceLevelLoad;
        if (!pulled && t >= pullAt) {
            pulled = true;
            // A quick flick: about 0.12 s whatever the frame rate, as a player's pull takes.
            engine::Vector2 from;
            if (screenPoint("Launcher", from)) {
                const float frame = world().time().unscaledDeltaTime > 0 ? world().time().unscaledDeltaTime : 1.0f / 60;
                const int steps = std::max(1, int(std::lround(0.12f / std::max(1e-3f, frame))));
                in->pointerDown(from);
                for (int i = 1; i <= steps; ++i)
                    in->pointerMove(from + engine::Vector2{640.0f * float(i) / float(steps), 0});
                in->pointerUp(from + engine::Vector2{640, 0});
            }
        }
        // On a slow renderer the flick comes in a few long frames and the launcher takes it for a
        // push back (a feeble launch); the pilot then gives its top the spin of a good pull.
        if (pulled && !rescued && t >= pullAt + 1.0f) {
            rescued = true;
            if (GameObject* top = find("PlayerTop"))
                if (auto* s = top->getComponent<spin>(); s && s->speed < kWeakLaunch) {
                    s->spinvelocity = kGoodPull;
                    s->spin_();
                }
        }
        if (!filled && t >= fillAt) {
            filled = true;
            StateManager::specialEnergy = 100;
            nextTap = tapAt;
        }
        const int wanted = chip == 2 ? 6 : 1;
        if (!filled || taps >= wanted || t < nextTap) return;
        engine::Vector2 at;
        const char* aims[] = {"AITop1", "AITop2", "AITop3", "PlayerTop"};
        bool aimed = false;
        for (int k = 0; k < 4 && !aimed; ++k) aimed = screenPoint(aims[chip == 2 ? (taps + k) % 4 : 3], at);
        if (!aimed) return;
        in->pointerDown(at);
        in->pointerUp(at);
        ++taps;
        nextTap = t + tapEvery;
    }
};

}  // namespace

void buildAttackShowcase(engine::World& w, int chip) {
    buildCubeArena(w);
    if (GameObject* emitter = w.find("SpecialAttack"))
        if (auto* special = emitter->getComponent<SpecialAttack>()) special->chip = chip;
    w.create("Showcase pilot").add<AttackShowcase>().chip = chip;
}

}  // namespace game::scenes
