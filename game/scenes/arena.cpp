#include "game/scenes/arena.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "game/battle/catcher.h"
#include "game/battle/cameras.h"
#include "game/battle/healthbar.h"
#include "game/battle/launcher.h"
#include "game/battle/match_booking.h"
#include "game/battle/outcome.h"
#include "game/battle/spin.h"
#include "game/content/meshes.h"
#include "game/content/stadiums.h"
#include "game/content/textures.h"
#include "game/modes/aftercd.h"
#include "game/parts/ddload.h"
#include "game/scenes/tops.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Where the tops stand at the start: the player's on the left of the bowl, opponents round it.
constexpr Vector3 kPlayerStart{-2.6f, 0, -0.4f};
constexpr Vector3 kOpponentStarts[3] = {{2.6f, 0, 0.6f}, {0.4f, 0, 2.8f}, {0.6f, 0, -2.9f}};

float floorHeight(const content::StadiumModel& m, Vector3 p) {
    // The floor rises gently from the middle; the tops are placed just above it and settle.
    float rx = m.rimRadiusX, rz = m.rimRadiusZ;
    float r = std::sqrt((p.x / rx) * (p.x / rx) + (p.z / rz) * (p.z / rz)) * 7.0f;
    return 0.02f + 0.004f * r * r;
}

void lights(engine::World& world) {
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = Color(0.34f, 0.36f, 0.44f, 1);
    rs.skyColor = Color(0.28f, 0.42f, 0.75f, 1);
    rs.horizonColor = Color(0.82f, 0.8f, 0.88f, 1);
    rs.groundColor = Color(0.16f, 0.13f, 0.15f, 1);

    GameObject& sun = world.create("SceneLight");
    auto& light = sun.add<engine::Light>();
    light.color = Color(1, 0.95f, 0.86f, 1);
    light.intensity = 1.05f;
    sun.transform().setEulerAngles({48, 58, 0});

    GameObject& fill = world.create("Fill light");
    auto& f = fill.add<engine::Light>();
    f.type = engine::LightType::Point;
    f.color = Color(0.45f, 0.6f, 1.0f, 1);
    f.intensity = 0.8f;
    f.range = 16;
    f.shadows = engine::LightShadows::None;
    fill.transform().setPosition({-5, 5, -4});
}

// The bowl and its trim, solid for the tops, and the catcher ring below the rim.
void stadium(engine::World& world, const ArenaSpec& spec) {
    const content::StadiumModel& model = content::stadium(spec.style);
    GameObject& root = world.create(spec.stadiumObject);
    for (const content::StadiumPiece& piece : model.pieces) {
        if (piece.name == "catcher") continue;
        GameObject& o = world.create(piece.name, &root);
        engine::TexturePtr tex = piece.name == "bowl" ? content::stadiumFloorTexture(model.style) : nullptr;
        o.add<engine::MeshRenderer>(piece.mesh, content::makeMaterial(piece.look, tex));
        if (!piece.collides) continue;
        auto& mc = o.add<engine::MeshCollider>();
        mc.setMesh(piece.mesh);
        engine::PhysicsMaterial floor;
        floor.friction = 0.3f;
        floor.bounciness = 0.1f;
        mc.setMaterial(floor);
    }
    // A top that leaves the bowl lands on the catcher, which holds it where it fell.
    GameObject& catcher = world.create("Catcher");
    if (const content::StadiumPiece* ring = model.piece("catcher")) {
        catcher.add<engine::MeshRenderer>(ring->mesh, content::makeMaterial(ring->look));
        auto& mc = catcher.add<engine::MeshCollider>();
        mc.setMesh(ring->mesh);
    }
    // A floor under everything, far wider than the bowl, catches what the ring misses: a top that
    // is still being steered while it flies can travel a long way before it comes down.
    auto& under = catcher.add<engine::BoxCollider>();
    under.setCenter({0, -3.5f, 0});
    under.setSize({4000, 1, 4000});
    catcher.add<flypaper>();

    GameObject& ground = world.create("Ground");
    ground.add<engine::MeshRenderer>(content::cylinder(40, 0.1f, 64),
                                     content::makeMaterial({Color(0.24f, 0.21f, 0.26f, 1), Color(0.15f, 0.15f, 0.15f, 1), 0.2f, 0.05f}));
    ground.transform().setPosition({0, -2.8f, 0});
}

engine::ScreenText& screenText(engine::World& world, const std::string& name, const std::string& text, int size,
                               Color color, engine::TextAnchor anchor, Vector3 at, engine::Vector2 offset) {
    GameObject& o = world.create(name);
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.anchor = anchor;
    t.pixelOffset = offset;
    t.dropShadow = true;
    t.fontStyle = engine::FontStyle::Bold;
    o.transform().setPosition(at);
    return t;
}

// The launcher the player's top waits in: it slides along x only, without gravity, and stays
// kinematic until the countdown frees it.
GameObject& launcher(engine::World& world, GameObject& top, engine::Camera& camera) {
    GameObject& o = world.create("Launcher");
    Vector3 at = top.transform().position() + Vector3(0, 0.35f, 0);
    o.transform().setPosition(at);
    o.add<engine::MeshRenderer>(content::launcher(),
                                content::makeMaterial({Color(0.85f, 0.86f, 0.9f, 1), Color(1, 1, 1, 1), 0.8f, 0.5f}));
    auto& rb = o.add<engine::Rigidbody>();
    rb.setUseGravity(false);
    rb.setKinematic(true);
    rb.setMass(0.02f);  // light, so that the grab spring snaps it after a quick pull
    rb.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezePositionZ |
                      engine::RigidbodyConstraints::FreezeRotation);
    auto& grip = o.add<engine::BoxCollider>();
    grip.setCenter({-0.5f, 0, 0});
    grip.setSize({1.8f, 0.5f, 0.9f});
    o.layer = kLayerLauncher;  // the tops do not collide with it (see the collision matrix)

    auto& drag = o.add<DragRigidbody>();
    drag.launcher = &o;
    drag.blade = top.getComponent<spin>();
    drag.mainCamera = &camera;

    // The guide: where to pull.
    GameObject& guide = world.create("Guide", &o);
    auto& line = guide.add<engine::LineRenderer>();
    line.useWorldSpace = false;
    line.startWidth = 0.12f;
    line.endWidth = 0.0f;
    line.startColor = Color(1, 0.85f, 0.2f, 0.9f);
    line.endColor = Color(1, 0.4f, 0.1f, 0.0f);
    line.setPositions({{0.6f, 0.05f, 0}, {3.0f, 0.05f, 0}});
    return o;
}

// The win and lose displays: switched off until the outcome, they book the match when shown.
template <class Booking>
GameObject& display(engine::World& world, const std::string& name, const std::string& text, Color color) {
    GameObject& o = world.create(name);
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = 72;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = color;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.dropShadow = true;
    o.transform().setPosition({0.5f, 0.6f, 0});
    o.add<Booking>();
    o.setActive(false);
    return o;
}

}  // namespace

void buildArena(engine::World& world, const ArenaSpec& spec) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world);
    physics.ignoreLayerCollision(kLayerLauncher, 0);  // the launcher passes through tops and stadium
    physics.ignoreLayerCollision(kLayerLauncher, kLayerAITop);
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kLayerAITop) physics.ignoreLayerCollision(kLayerAITrigger, layer);

    lights(world);
    stadium(world, spec);
    world.create("fps");  // marks an arena for the part loader
    world.create("instantiate").add<instantiate>();

    const content::StadiumModel& model = content::stadium(spec.style);
    Vector3 start = kPlayerStart;
    start.y = floorHeight(model, start);
    GameObject& player = buildPlayerTop(world, start);
    auto& playerSpin = *player.getComponent<spin>();

    // The follow camera looks down on the player's top.
    GameObject& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.add<engine::Camera>();
    cam.fieldOfView = 70;  // the camera flies low over the top: a wide view keeps the bowl in sight
    cam.clearFlags = engine::CameraClear::Skybox;
    camObj.transform().setPosition(start + Vector3(0, 6, -2));
    camObj.add<engine::Vignette>();
    auto& follow = camObj.add<SmoothFollow>();
    follow.target = &player.transform();
    follow.opponentObject = spec.opponents == 1 ? "AITop" : "AITop1";

    launcher(world, player, cam);

    std::vector<GameObject*> opponents;
    for (int i = 0; i < spec.opponents; ++i) {
        Vector3 p = kOpponentStarts[i];
        p.y = floorHeight(model, p);
        std::string name = spec.opponents == 1 ? "AITop" : "AITop" + std::to_string(i + 1);
        opponents.push_back(&buildComputerTop(world, name, spec.opponentFamilies[i], p, player));
    }

    // Trigger volumes in the four quarters of the bowl tell the camera which opponent to watch.
    for (int q = 0; q < 4; ++q) {
        GameObject& v = world.create("CameraZone" + std::to_string(q + 1));
        v.layer = kLayerAITrigger;
        v.transform().setPosition({q % 2 ? 4.0f : -4.0f, 0.5f, q / 2 ? 4.0f : -4.0f});
        auto& box = v.add<engine::BoxCollider>();
        box.setSize({8, 3, 8});
        box.setTrigger(true);
        v.add<trgchanger>().cam = &follow;
    }

    // Screen elements: the speed label, the gauge and the two result displays.
    auto& speed = screenText(world, "Speed", "0", 30, Color(1, 0.95f, 0.7f, 1), engine::TextAnchor::LowerRight,
                             {1, 0, 0}, {-24, 168});
    playerSpin.RPMtext = &speed;
    GameObject& gauge = world.create("Gauge");
    auto& pic = gauge.add<engine::ScreenTexture>();
    pic.pixelInset = {-150, 20, 128, 128};
    gauge.transform().setPosition({1, 0, 0});
    auto& hb = gauge.add<healthbar>();
    hb.frames = content::gaugeFrames();
    hb.spin_ = &playerSpin;

    GameObject& win = display<wingame>(world, "Win", "YOU WIN", Color(1, 0.85f, 0.25f, 1));
    GameObject& lose = display<losegame>(world, "Lose", "YOU LOSE", Color(0.9f, 0.3f, 0.3f, 1));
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
    static const ArenaSpec spec{"arena1", "arena1", content::StadiumStyle::Classic, 1, {4, 7, 10}};
    return spec;
}

const ArenaSpec& arena4() {
    static const ArenaSpec spec{"arena4", "OvalStadium", content::StadiumStyle::Oval, 3, {2, 9, 12}};
    return spec;
}

}  // namespace game::scenes
