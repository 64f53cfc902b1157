/*
 * Builds a self-running scene in which one top circles a stadium bowl with a glowing trail and
 * bursts of sparks, under a title, a gauge and a sign. The bowl's mesh is sampled once into a
 * table of height by radius, and the orbit behaviour shares that table to keep the top on the
 * floor and tilt it to the slope. Each frame the orbit places the top and drags the trail object
 * along, while the spark behaviour reads the top's position to place its emitter. No physics or
 * input takes part: the motion comes from the frame time alone.
 */
#include "game/scenes/demo_scene.h"

#include <cmath>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/post_effects.h"
#include "engine/render/screen.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"
#include "game/content/stadiums.h"
#include "game/content/textures.h"

namespace game::scenes {
namespace {

using engine::Color;
using engine::Vector3;

constexpr int kTopFamily = 1;  // the catalogue family whose top the showcase spins
// The pieces, the floor texture and the height profile all follow this style. The orbit does not:
// its radius is a fixed 2.6 plus or minus 0.25, which has to fit inside the bowl chosen here.
constexpr content::StadiumStyle kStadium = content::StadiumStyle::Deep;

// Height of a bowl's inner surface by radius, read off its mesh: the highest upward-facing
// vertices in each ring of radii.
struct FloorProfile {
    static constexpr int kBins = 96;
    float maxRadius = 1;
    std::vector<float> height = std::vector<float>(kBins, 0.0f);

    // The lower limit of 0.1 on the radius keeps the divisions by maxRadius finite for a model
    // with no rim radius.
    explicit FloorProfile(const engine::Mesh& m, float rimRadius) : maxRadius(std::max(rimRadius, 0.1f)) {
        std::vector<bool> seen(kBins, false);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            // Skips undersides and walls steeper than about 72 degrees (the arc cosine of 0.3),
            // which would otherwise raise a ring above its floor. A vertex without a normal counts
            // as floor.
            if (i < m.normals.size() && m.normals[i].y < 0.3f) continue;
            const Vector3& p = m.positions[i];
            float r = std::sqrt(p.x * p.x + p.z * p.z);
            // Rounds to the nearest ring: 0 is the centre and 95 the rim. Vertices more than half
            // a ring outside the rim land on 96 or higher and are dropped below.
            int b = int(r / maxRadius * float(kBins - 1) + 0.5f);
            if (b < 0 || b >= kBins) continue;
            // The first vertex of a ring replaces the initial 0 instead of competing with it, so a
            // floor below zero keeps its negative height.
            height[size_t(b)] = seen[size_t(b)] ? std::max(height[size_t(b)], p.y) : p.y;
            seen[size_t(b)] = true;
        }
        // Rings without a vertex take their inner neighbour's height.
        for (int b = 1; b < kBins; ++b)
            if (!seen[size_t(b)]) height[size_t(b)] = height[size_t(b - 1)];
    }
    // Blends linearly between the two nearest rings. With a maxRadius of 3.8, a radius of 1.9
    // gives f = 47.5, halfway between rings 47 and 48. Radii past the rim return the rim's height.
    float at(float r) const {
        float f = std::clamp(r / maxRadius, 0.0f, 1.0f) * float(kBins - 1);
        // Stopping at the last ring but one keeps b + 1 inside the table; at the rim itself the
        // blend factor is then 1.
        int b = std::min(int(f), kBins - 2);
        return engine::mathf::lerp(height[size_t(b)], height[size_t(b + 1)], f - float(b));
    }
};

engine::MaterialPtr glossy(Color c, float shininess, float reflectivity, Color highlight = Color(1, 1, 1, 1)) {
    auto m = engine::makeMaterial(c);
    m->setColor("_SpecColor", highlight);
    m->setFloat("_Shininess", shininess);
    m->setFloat("_Reflectivity", reflectivity);
    return m;
}

// Circles the bowl while spinning, leaning into the turn.
struct DemoOrbit : engine::Behaviour {
    std::shared_ptr<const FloorProfile> floor;
    // A separate object, not a child of the top, so it takes over the position but none of the
    // spin.
    engine::Ref<engine::GameObject> trail;  // kept at ring height above the top's path
    float radius = 2.6f;
    float orbitSpeed = 70;   // degrees per second round the bowl
    float spinSpeed = 1400;  // degrees per second about the top's own axis
    float angle = 200;       // where on the circle it starts, degrees
    float spin = 0;

    void update() override {
        float dt = engine::gameTime().deltaTime;
        angle += orbitSpeed * dt;
        spin += spinSpeed * dt;
        float a = angle * engine::kDeg2Rad;
        // The radius swings between 2.35 and 2.85 three times a lap, so the top climbs and
        // descends the bowl. A lap takes about 5.1 seconds (360 / 70).
        float r = radius + 0.25f * std::sin(a * 3);
        // Without a profile the floor counts as flat at height 0, and the lean below comes out as
        // zero.
        auto bowlHeight = [&](float rr) { return floor ? floor->at(rr) : 0.0f; };
        Vector3 p{r * std::cos(a), bowlHeight(r), r * std::sin(a)};
        transform().setPosition(p);
        // Lean against the bowl's slope, then spin about the leaning axis.
        Vector3 radial = Vector3{std::cos(a), 0, std::sin(a)};
        // The slope is measured across 0.1 units around the current radius. A rise of 0.05 over
        // that distance is about 26.6 degrees, of which the lean takes 80 percent, about 21.3.
        float slope = std::atan((bowlHeight(r + 0.05f) - bowlHeight(r - 0.05f)) / 0.1f) * engine::kRad2Deg;
        engine::Quaternion lean = engine::Quaternion::angleAxis(-slope * 0.8f, Vector3::cross(Vector3::up(), radial));
        // The spin is applied first, about the top's own axis, and the lean after it. Swapped, the
        // tilt would turn round with the spin and the top would tumble.
        transform().setRotation(lean * engine::Quaternion::angleAxis(spin, Vector3::up()));
        if (trail) trail->transform().setPosition(p + Vector3{0, 0.42f, 0});
    }
};

// Throws sparks where the top grinds against the bowl wall, in short bursts.
struct DemoSparks : engine::Behaviour {
    engine::Ref<engine::ParticleSystem> sparks;
    engine::Ref<engine::GameObject> top;
    float next = 0;

    void update() override {
        if (!sparks || !top) return;
        Vector3 p = top->transform().position();
        Vector3 outward = Vector3{p.x, 0, p.z}.normalized();
        // Half a unit outwards from the top's axis, on the side facing the wall.
        transform().setPosition(p + outward * 0.5f + Vector3{0, 0.12f, 0});
        // The forward axis points mostly up and about 17 degrees back towards the middle of the
        // bowl.
        transform().setRotation(engine::Quaternion::lookRotation((outward * -0.3f + Vector3::up()).normalized()));
        // The first update fires at once, since next starts at 0. After that a burst of 60 follows
        // at least 0.3 seconds later, on top of the emitter's own steady rate.
        if (engine::gameTime().time >= next) {
            sparks->emit(60);
            next = float(engine::gameTime().time) + 0.3f;
        }
    }
};

}  // namespace

void buildDemoScene(engine::World& world) {
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = Color(0.34f, 0.36f, 0.44f, 1);
    rs.skyColor = Color(0.25f, 0.42f, 0.78f, 1);
    rs.horizonColor = Color(0.8f, 0.78f, 0.86f, 1);
    rs.groundColor = Color(0.18f, 0.14f, 0.16f, 1);

    engine::GameObject& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.add<engine::Camera>();
    cam.fieldOfView = 34;
    cam.clearFlags = engine::CameraClear::Skybox;
    camObj.transform().setPosition({0, 7.4f, -10.2f});
    camObj.transform().lookAt({0, 0.2f, -0.4f});
    camObj.add<engine::Vignette>();

    engine::GameObject& sun = world.create("Directional light");
    // No type is set here, so the sun relies on the light's default type; only the fill light
    // chooses its own.
    auto& light = sun.add<engine::Light>();
    light.color = Color(1, 0.95f, 0.86f, 1);
    light.intensity = 1.05f;
    sun.transform().setEulerAngles({42, 62, 0});

    engine::GameObject& fill = world.create("Fill light");
    auto& fillLight = fill.add<engine::Light>();
    fillLight.type = engine::LightType::Point;
    fillLight.color = Color(0.45f, 0.6f, 1.0f, 1);
    fillLight.intensity = 0.9f;
    fillLight.range = 14;
    fill.transform().setPosition({-5, 4, -3});

    // The stadium: every piece of the classic bowl with its own look, on a dark floor.
    const content::StadiumModel& model = content::stadium(kStadium);
    engine::GameObject& stadium = world.create("Stadium");
    // Filled in by the loop when it meets the piece named "bowl", so the stadium has to be built
    // before the top that takes the profile.
    std::shared_ptr<const FloorProfile> floorProfile;
    for (const content::StadiumPiece& piece : model.pieces) {
        if (piece.name == "catcher") continue;  // it sits out of sight below the rim
        engine::GameObject& o = world.create(piece.name, &stadium);
        engine::TexturePtr tex = piece.name == "bowl" ? content::stadiumFloorTexture(model.style) : nullptr;
        o.add<engine::MeshRenderer>(piece.mesh, content::makeMaterial(piece.look, tex));
        if (piece.name == "bowl") floorProfile = std::make_shared<FloorProfile>(*piece.mesh, model.rimRadiusX);
    }
    engine::GameObject& ground = world.create("Ground");
    ground.add<engine::MeshRenderer>(content::cylinder(40, 0.1f, 64),
                                     glossy(Color(0.26f, 0.23f, 0.28f, 1), 0.2f, 0.05f, Color(0.15f, 0.15f, 0.15f, 1)));
    ground.transform().setPosition({0, -0.9f, 0});

    // The top: the four parts of one family stacked on the spin axis.
    engine::GameObject& top = world.create("Top");
    top.tag = "Player";
    top.add<DemoOrbit>().floor = floorProfile;
    // The parts get no offsets of their own, so their heights on the axis come from the meshes. As
    // children of the top they share its orbit, lean and spin.
    for (content::PartKind kind : content::kPartKinds) {
        content::PartModel part = content::partModel(kind, kTopFamily);
        engine::GameObject& o = world.create(content::partModelName(kind, kTopFamily), &top);
        o.add<engine::MeshRenderer>(part.mesh, content::makeMaterial(part.look));
    }

    // The trail streams from the attack ring's height, above the floor it runs over. It follows
    // the top without spinning with it, so it traces the path rather than the wobble.
    engine::GameObject& trailObj = world.create("Trail");
    top.getComponent<DemoOrbit>()->trail = &trailObj;
    auto& trail = trailObj.add<engine::TrailRenderer>();
    // At 70 degrees per second, 0.9 seconds of trail covers about 63 degrees of the circle.
    trail.time = 0.9f;
    trail.startWidth = 0.5f;
    trail.endWidth = 0.0f;
    trail.startColor = Color(1, 0.45f, 0.08f, 1);
    trail.endColor = Color(1, 0.85f, 0.25f, 0.1f);

    engine::GameObject& sparkObj = world.create("Sparks");
    auto& ps = sparkObj.add<engine::ParticleSystem>();
    ps.material = engine::makeMaterial();
    ps.material->blend = engine::Blend::Additive;
    ps.material->mainTexture = content::sparkTexture();
    ps.playOnAwake = true;
    ps.emissionRate = 25;
    ps.startLifetime = 0.55f;
    ps.lifetimeRandomness = 0.5f;
    ps.startSpeed = 6;
    ps.speedRandomness = 0.6f;
    ps.startSize = 0.14f;
    ps.startColor = Color(1, 0.5f, 0.08f, 1);
    ps.gravityModifier = 1.2f;
    ps.shape = engine::ParticleShape::Cone;
    ps.shapeAngle = 55;
    ps.shapeRadius = 0.05f;
    ps.colorOverLifetime = true;
    ps.endColor = Color(1, 0.35f, 0.0f, 0);
    ps.renderMode = engine::ParticleRenderMode::Stretched;
    ps.velocityScale = 0.07f;
    ps.lengthScale = 1.5f;
    auto& spray = sparkObj.add<DemoSparks>();
    spray.sparks = &ps;
    spray.top = &top;

    engine::GameObject& title = world.create("Title");
    auto& text = title.add<engine::ScreenText>();
    text.text = "KORVALIN";
    text.fontSize = 40;
    text.fontStyle = engine::FontStyle::Bold;
    text.color = Color(1, 0.92f, 0.6f, 1);
    text.dropShadow = true;
    text.anchor = engine::TextAnchor::UpperLeft;
    text.pixelOffset = {24, -20};
    title.transform().setPosition({0, 1, 0});
    engine::GameObject& sub = world.create("Subtitle");
    auto& subText = sub.add<engine::ScreenText>();
    subText.text = "spin showcase";
    subText.fontSize = 20;
    subText.color = Color(0.85f, 0.9f, 1, 0.9f);
    subText.dropShadow = true;
    // Starts 48 pixels below the title's offset, which clears the title's font size of 40.
    subText.pixelOffset = {26, -68};
    sub.transform().setPosition({0, 1, 0});

    engine::GameObject& gauge = world.create("Gauge");
    auto& pic = gauge.add<engine::ScreenTexture>();
    // A fixed frame of the gauge, so the frame list must hold at least 29 entries.
    pic.texture = content::gaugeFrames()[28];
    // Hung from the right edge: -148 plus the width of 128 leaves a margin of 20 pixels, the same
    // as at the bottom.
    pic.pixelInset = {-148, 20, 128, 128};
    gauge.transform().setPosition({1, 0, 0});

    // The tilt of 36 degrees matches the camera's pitch: it looks down 7.2 units over a distance
    // of 9.8, about 36.3 degrees. Moving the camera means adjusting the sign too.
    engine::GameObject& sign = world.create("Sign");
    auto& tm = sign.add<engine::TextMesh>();
    tm.text = "ARENA";
    tm.characterSize = 0.8f;
    tm.color = Color(1, 1, 1, 0.85f);
    sign.transform().setPosition({0, 1.3f, 2.6f});
    sign.transform().setEulerAngles({36, 0, 0});  // faces the camera
}


}  // namespace game::scenes
