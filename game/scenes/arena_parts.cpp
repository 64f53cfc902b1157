#include "game/scenes/arena_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effects.h"
#include "engine/render/renderer.h"
#include "game/battle/catcher.h"
#include "game/battle/healthbar.h"
#include "game/content/meshes.h"
#include "game/content/textures.h"
#include "game/parts/attacks/scene_light.h"
#include "game/scenes/arenas/dressing.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

void arenaLayers(engine::World& world) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(world);
    physics.ignoreLayerCollision(kLayerLauncher, 0);  // the launcher passes through tops and stadium
    physics.ignoreLayerCollision(kLayerLauncher, kLayerAITop);
    // Leaves the trigger layer in contact with the computer tops' layer alone; it ignores the
    // others among the 32, its own included.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kLayerAITop) physics.ignoreLayerCollision(kLayerAITrigger, layer);
}

float floorHeight(const content::StadiumModel& m, Vector3 p) {
    // The floor rises gently from the middle; the tops are placed just above it and settle.
    float rx = m.rimRadiusX, rz = m.rimRadiusZ;
    float r = std::sqrt((p.x / rx) * (p.x / rx) + (p.z / rz) * (p.z / rz)) * 7.0f;
    float y = 0.02f + 0.004f * r * r;
    // Steeper bowls rise faster than that: a top started well below the solid floor would drop
    // through the surface.
    float surface = y;
    for (const content::StadiumPiece& piece : m.pieces) {
        if (!piece.collides || piece.moving || piece.name == "catcher") continue;
        for (const Vector3& v : piece.mesh->positions) {
            const float dx = v.x - p.x, dz = v.z - p.z;
            if (dx * dx + dz * dz < 0.35f * 0.35f) surface = std::max(surface, v.y + 0.02f);
        }
    }
    return surface > y + 0.1f ? surface : y;
}

void arenaLights(engine::World& world) {
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = Color(0.34f, 0.36f, 0.44f, 1);
    rs.skyColor = Color(0.28f, 0.42f, 0.75f, 1);
    rs.horizonColor = Color(0.82f, 0.8f, 0.88f, 1);
    rs.groundColor = Color(0.16f, 0.13f, 0.15f, 1);

    GameObject& sun = world.create(kMainLightObject);
    auto& light = sun.add<engine::Light>();
    light.color = Color(1, 0.95f, 0.86f, 1);
    light.intensity = 1.05f;
    sun.transform().setEulerAngles({48, 58, 0});
    addSceneLightAnimation(sun);  // the darkness attack dims and restores it

    GameObject& fill = world.create("Fill light");
    auto& f = fill.add<engine::Light>();
    f.type = engine::LightType::Point;
    f.color = Color(0.45f, 0.6f, 1.0f, 1);
    f.intensity = 0.8f;
    // The middle of the bowl is about 8.1 from this light, roughly half its range.
    f.range = 16;
    f.shadows = engine::LightShadows::None;
    fill.transform().setPosition({-5, 5, -4});
}

void buildStadium(engine::World& world, const std::string& marker, content::StadiumStyle style,
                  const StadiumLayout& layout) {
    const content::StadiumModel& model = content::stadium(style);
    GameObject& root = world.create(marker);
    for (const content::StadiumPiece& piece : model.pieces) {
        if (piece.name == "catcher") continue;
        GameObject& o = world.create(piece.name, &root);
        engine::TexturePtr tex = piece.name == "bowl" ? content::stadiumFloorTexture(model.style) : nullptr;
        o.add<engine::MeshRenderer>(piece.mesh, content::makeMaterial(piece.look, tex));
        if (!piece.collides) continue;
        // The bowls collide as their triangles, not as their closed forms (piece.surface): the
        // two meet a top alike, but a rim scraping the faceted wall loses its spin faster, and
        // the matches and arcade runs are balanced on that.
        auto& mc = o.add<engine::MeshCollider>();
        mc.setMesh(piece.mesh);
        engine::PhysicsMaterial floor;
        floor.friction = 0.3f;
        floor.bounciness = 0.1f;
        mc.setMaterial(floor);
    }
    if (!layout.catcher) return;
    // A top that leaves the bowl lands on the catcher, which holds it where it fell.
    GameObject& catcher = world.create("Catcher");
    if (const content::StadiumPiece* ring = model.piece("catcher")) {
        catcher.add<engine::MeshRenderer>(ring->mesh, content::makeMaterial(ring->look));
        auto& mc = catcher.add<engine::MeshCollider>();
        mc.setMesh(ring->mesh);
        mc.setSurface(ring->surface);
    }
    // A floor under everything, far wider than the bowl, catches what the ring misses: a top that
    // is still being steered while it flies can travel a long way before it comes down.
    auto& under = catcher.add<engine::BoxCollider>();
    under.setCenter({0, layout.catchFloorY, 0});
    under.setSize({4000, 1, 4000});
    catcher.add<flypaper>();
    dressStadium(world, root, style);

    if (!layout.ground) return;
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
    // The position is a fraction of the screen, while pixelOffset shifts the text from there in
    // pixels.
    o.transform().setPosition(at);
    return t;
}

GameObject& battleCamera(engine::World& world, Vector3 at) {
    GameObject& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.add<engine::Camera>();
    cam.fieldOfView = 70;  // the camera flies low over the top: a wide view keeps the bowl in sight
    cam.clearFlags = engine::CameraClear::Skybox;
    // Only the starting place: the callers add their own follow behaviour to the returned object.
    camObj.transform().setPosition(at);
    camObj.add<engine::Vignette>();
    return camObj;
}

GameObject& launcherBody(engine::World& world, GameObject& top) {
    GameObject& o = world.create("Launcher");
    // Read once and not parented, so the launcher does not follow the top if that is moved later.
    Vector3 at = top.transform().position() + Vector3(0, 0.35f, 0);
    o.transform().setPosition(at);
    o.add<engine::MeshRenderer>(content::launcher(),
                                content::makeMaterial({Color(0.85f, 0.86f, 0.9f, 1), Color(1, 1, 1, 1), 0.8f, 0.5f}));
    auto& rb = o.add<engine::Rigidbody>();
    rb.setUseGravity(false);
    // Keeps the launcher in place until the countdown frees it.
    rb.setKinematic(true);
    rb.setMass(0.02f);  // light, so that the grab spring snaps it after a quick pull
    // Once freed, it can slide along x only, the direction of the pull.
    rb.setConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezePositionZ |
                      engine::RigidbodyConstraints::FreezeRotation);
    auto& grip = o.add<engine::BoxCollider>();
    // Off centre on purpose of reach: the box spans x from -1.4 to 0.4, so most of it lies on the
    // side away from the guide line.
    grip.setCenter({-0.5f, 0, 0});
    grip.setSize({1.8f, 0.5f, 0.9f});
    o.layer = kLayerLauncher;  // the tops do not collide with it (see the collision matrix)
    return o;
}

void launcherGuide(engine::World& world, GameObject& launcher) {
    GameObject& guide = world.create("Guide", &launcher);
    auto& line = guide.add<engine::LineRenderer>();
    // Local coordinates make the line move with the launcher. It runs along +x from 0.6 to 3.0,
    // narrowing to nothing and fading out on the way.
    line.useWorldSpace = false;
    line.startWidth = 0.12f;
    line.endWidth = 0.0f;
    line.startColor = Color(1, 0.85f, 0.2f, 0.9f);
    line.endColor = Color(1, 0.4f, 0.1f, 0.0f);
    line.setPositions({{0.6f, 0.05f, 0}, {3.0f, 0.05f, 0}});
}

void spinReadouts(engine::World& world, spin& player) {
    auto& speed = screenText(world, "Speed", "0", 30, Color(1, 0.95f, 0.7f, 1), engine::TextAnchor::LowerRight,
                             {1, 0, 0}, {-24, 168});
    // The references run in opposite directions: the spin is given its label, whereas the gauge
    // below is given the spin.
    player.RPMtext = &speed;
    GameObject& gauge = world.create("Gauge");
    auto& pic = gauge.add<engine::ScreenTexture>();
    // Measured from the lower right corner of the screen: the picture ends 22 pixels from the
    // right edge and 148 above the bottom, which leaves 20 pixels below the speed label's offset
    // of 168. Moving one means moving the other.
    pic.pixelInset = {-150, 20, 128, 128};
    gauge.transform().setPosition({1, 0, 0});
    auto& hb = gauge.add<healthbar>();
    hb.frames = content::gaugeFrames();
    hb.spin_ = &player;
}

}  // namespace game::scenes
