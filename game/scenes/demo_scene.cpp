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

namespace game {
namespace {

using engine::Color;
using engine::MeshPtr;
using engine::Vector2;
using engine::Vector3;

// Revolves a (radius, height) profile about the y axis. The profile runs counter-clockwise in
// the (radius, height) picture, so the surface faces outwards; profile corners sharper than
// `creaseDegrees` get a hard edge.
MeshPtr revolve(const std::vector<Vector2>& profile, int segments, float creaseDegrees = 30) {
    auto m = std::make_shared<engine::Mesh>();
    const size_t n = profile.size();
    std::vector<Vector2> segNormal(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        Vector2 d = profile[k + 1] - profile[k];
        float len = std::max(d.magnitude(), 1e-6f);
        segNormal[k] = {d.y / len, -d.x / len};
    }
    const float cosCrease = std::cos(creaseDegrees * engine::kDeg2Rad);
    auto blended = [&](size_t seg, size_t k) {
        // Normal of segment `seg` at its profile point k, smoothed with the neighbour across k
        // when the bend there is gentle.
        Vector2 nrm = segNormal[seg];
        size_t other = (k == seg) ? seg - 1 : seg + 1;
        bool has = (k == seg) ? seg > 0 : seg + 1 < n - 1;
        if (has) {
            Vector2 o = segNormal[other];
            if (nrm.x * o.x + nrm.y * o.y > cosCrease) {
                Vector2 s = nrm + o;
                nrm = s / std::max(s.magnitude(), 1e-6f);
            }
        }
        return nrm;
    };
    for (size_t seg = 0; seg + 1 < n; ++seg) {
        uint32_t base = uint32_t(m->positions.size());
        for (size_t k : {seg, seg + 1}) {
            Vector2 nrm = blended(seg, k);
            for (int j = 0; j <= segments; ++j) {
                float a = float(j) / float(segments) * 2 * engine::kPi;
                float c = std::cos(a), s = std::sin(a);
                m->positions.push_back({profile[k].x * c, profile[k].y, profile[k].x * s});
                m->normals.push_back(Vector3{nrm.x * c, nrm.y, nrm.x * s}.normalized());
                m->uvs.push_back({float(j) / float(segments), float(k) / float(n - 1)});
            }
        }
        const uint32_t row = uint32_t(segments + 1);
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            uint32_t a = base + j, b = base + j + 1, c = base + row + j + 1, d = base + row + j;
            // Wind each triangle so its front faces the way its normals do.
            auto tri = [&](uint32_t p, uint32_t q, uint32_t r) {
                Vector3 f = Vector3::cross(m->positions[q] - m->positions[p], m->positions[r] - m->positions[p]);
                Vector3 want = m->normals[p] + m->normals[q] + m->normals[r];
                if (Vector3::dot(f, want) < 0) std::swap(q, r);
                m->indices.insert(m->indices.end(), {p, q, r});
            };
            tri(a, b, c);
            tri(a, c, d);
        }
    }
    return m;
}

MeshPtr bowlMesh() {
    std::vector<Vector2> p{{0, -0.6f}, {7.8f, -0.6f}, {7.8f, 2.1f}, {7.55f, 2.35f}, {7.1f, 2.35f}, {6.9f, 2.1f}};
    // The inner surface, rim to middle: gentle near the middle, steep near the wall.
    for (int i = 1; i <= 24; ++i) {
        float r = 6.9f * (1 - float(i) / 24.0f);
        float t = r / 6.9f;
        p.push_back({r, 2.1f * (0.25f * t * t + 0.75f * std::pow(t, 6.0f))});
    }
    return revolve(p, 96, 35);
}

float bowlHeight(float r) {
    float t = std::clamp(r / 6.9f, 0.0f, 1.0f);
    return 2.1f * (0.25f * t * t + 0.75f * std::pow(t, 6.0f));
}

MeshPtr ringMesh(float inner, float outer, float height, int blades) {
    // A toothed ring: the outer radius swells into `blades` blades.
    std::vector<Vector2> prof{{inner, 0}, {outer, 0.02f}, {outer + 0.03f, height * 0.5f}, {outer, height - 0.02f},
                              {inner, height}, {inner, 0}};
    MeshPtr m = revolve(prof, 120, 40);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        Vector3& p = m->positions[i];
        float r = std::sqrt(p.x * p.x + p.z * p.z);
        if (r <= inner + 0.01f) continue;
        float a = std::atan2(p.z, p.x);
        float tooth = std::pow(0.5f + 0.5f * std::cos(a * float(blades)), 3.0f);
        float k = (r + tooth * 0.12f) / r;
        p.x *= k;
        p.z *= k;
    }
    m->recalculateNormals();
    return m;
}

engine::MaterialPtr glossy(Color c, float shininess, float reflectivity, Color spec = Color(1, 1, 1, 1)) {
    auto m = engine::makeMaterial(c);
    m->setColor("_SpecColor", spec);
    m->setFloat("_Shininess", shininess);
    m->setFloat("_Reflectivity", reflectivity);
    return m;
}

engine::TexturePtr floorPicture() {
    // Rings and spokes round the bowl; u runs round the axis, v along the profile.
    constexpr int w = 512, h = 256;
    auto t = std::make_shared<engine::Texture>(w, h);
    t->name = "demo bowl";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (float(x) + 0.5f) / w, v = 1 - (float(y) + 0.5f) / h;
            float spokes = std::pow(std::fabs(std::cos(u * engine::kPi * 24)), 60.0f);
            float rings = std::pow(std::fabs(std::cos(v * engine::kPi * 18)), 40.0f);
            float k = 1 - 0.14f * std::max(spokes * (v > 0.45f ? 1.0f : 0.0f), rings);
            t->set(x, y, Color(k, k, k, 1));
        }
    return t;
}

engine::TexturePtr gaugePicture() {
    // A round gauge: a bright arc of remaining spin over a dark track.
    constexpr int n = 128;
    auto t = std::make_shared<engine::Texture>(n, n);
    t->name = "demo gauge";
    t->repeat = false;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = 1 - (float(y) + 0.5f) / n * 2;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::atan2(dx, dy) / (2 * engine::kPi) + 0.5f;  // 0..1 clockwise from the bottom
            float ring = std::clamp((0.1f - std::fabs(r - 0.78f)) * 40.0f, 0.0f, 1.0f);
            float disc = std::clamp((0.62f - r) * 40.0f, 0.0f, 1.0f);
            Color c(0, 0, 0, 0);
            if (ring > 0) c = a < 0.72f ? Color::lerp(Color(1, 0.25f, 0.1f, 1), Color(1, 0.9f, 0.2f, 1), a / 0.72f)
                                        : Color(0.15f, 0.15f, 0.2f, 1);
            c.a = std::max(ring, disc * 0.55f);
            if (disc > 0 && ring <= 0) c = Color(0.05f, 0.08f, 0.15f, disc * 0.55f);
            t->set(x, y, c);
        }
    return t;
}

// Circles the bowl while spinning, leaning into the turn.
struct DemoOrbit : engine::Behaviour {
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
        float r = radius + 0.25f * std::sin(a * 3);
        Vector3 p{r * std::cos(a), bowlHeight(r), r * std::sin(a)};
        transform().setPosition(p);
        // Lean against the bowl's slope, then spin about the leaning axis.
        Vector3 radial = Vector3{std::cos(a), 0, std::sin(a)};
        float slope = std::atan((bowlHeight(r + 0.05f) - bowlHeight(r - 0.05f)) / 0.1f) * engine::kRad2Deg;
        engine::Quaternion lean = engine::Quaternion::angleAxis(-slope * 0.8f, Vector3::cross(Vector3::up(), radial));
        transform().setRotation(lean * engine::Quaternion::angleAxis(spin, Vector3::up()));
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
        transform().setPosition(p + outward * 0.5f + Vector3{0, 0.12f, 0});
        transform().setRotation(engine::Quaternion::lookRotation((outward * -0.3f + Vector3::up()).normalized()));
        if (engine::gameTime().time >= next) {
            sparks->emit(40);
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
    cam.fieldOfView = 50;
    cam.clearFlags = engine::CameraClear::Skybox;
    camObj.transform().setPosition({0, 6.2f, -8.6f});
    camObj.transform().lookAt({0, 0.3f, 1.4f});
    camObj.add<engine::Vignette>();

    engine::GameObject& sun = world.create("Directional light");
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

    engine::GameObject& stadium = world.create("Stadium");
    auto bowlMat = glossy(Color(0.16f, 0.42f, 0.72f, 1), 0.5f, 0.3f, Color(0.35f, 0.38f, 0.42f, 1));
    bowlMat->mainTexture = floorPicture();
    stadium.add<engine::MeshRenderer>(bowlMesh(), bowlMat);
    engine::GameObject& ground = world.create("Ground");
    ground.add<engine::MeshRenderer>(revolve({{0, -0.6f}, {40, -0.6f}}, 64),
                                     glossy(Color(0.28f, 0.25f, 0.3f, 1), 0.2f, 0.1f, Color(0.2f, 0.2f, 0.2f, 1)));
    engine::GameObject& rim = world.create("Rim", &stadium);
    {
        std::vector<Vector2> band{{7.05f, 2.3f}, {7.7f, 2.3f}, {7.7f, 2.42f}, {7.05f, 2.42f}, {7.05f, 2.3f}};
        rim.add<engine::MeshRenderer>(revolve(band, 96, 40), glossy(Color(0.95f, 0.75f, 0.2f, 1), 0.8f, 0.5f));
    }

    // The top: base, weight disk, attack ring and chip stacked on the spin axis.
    engine::GameObject& top = world.create("Top");
    top.tag = "Player";
    auto& orbit = top.add<DemoOrbit>();
    (void)orbit;
    engine::GameObject& base = world.create("Base", &top);
    base.add<engine::MeshRenderer>(
        revolve({{0, 0}, {0.06f, 0.02f}, {0.1f, 0.08f}, {0.28f, 0.2f}, {0.3f, 0.28f}, {0.12f, 0.32f}, {0, 0.32f}}, 64),
        glossy(Color(0.12f, 0.12f, 0.16f, 1), 0.7f, 0.4f));
    engine::GameObject& disk = world.create("Weight disk", &top);
    disk.add<engine::MeshRenderer>(
        revolve({{0.1f, 0.3f}, {0.46f, 0.3f}, {0.47f, 0.35f}, {0.46f, 0.39f}, {0.1f, 0.39f}, {0.1f, 0.3f}}, 96),
        glossy(Color(0.78f, 0.8f, 0.85f, 1), 0.9f, 0.75f));
    engine::GameObject& ring = world.create("Attack ring", &top);
    ring.add<engine::MeshRenderer>(ringMesh(0.2f, 0.36f, 0.13f, 3), glossy(Color(0.9f, 0.12f, 0.1f, 1), 0.75f, 0.45f));
    ring.transform().setLocalPosition({0, 0.37f, 0});
    engine::GameObject& chip = world.create("Chip", &top);
    chip.add<engine::MeshRenderer>(revolve({{0, 0.47f}, {0.17f, 0.47f}, {0.17f, 0.53f}, {0.12f, 0.56f}, {0, 0.56f}}, 48),
                                   glossy(Color(1.0f, 0.8f, 0.1f, 1), 0.85f, 0.5f));
    // The trail streams from the attack ring, above the floor it runs over.
    engine::GameObject& trailObj = world.create("Trail", &top);
    trailObj.transform().setLocalPosition({0, 0.42f, 0});
    auto& trail = trailObj.add<engine::TrailRenderer>();
    trail.time = 0.9f;
    trail.startWidth = 0.5f;
    trail.endWidth = 0.0f;
    trail.startColor = Color(1, 0.45f, 0.08f, 1);
    trail.endColor = Color(1, 0.85f, 0.25f, 0.1f);

    engine::GameObject& sparkObj = world.create("Sparks");
    auto& ps = sparkObj.add<engine::ParticleSystem>();
    ps.playOnAwake = true;
    ps.emissionRate = 25;
    ps.startLifetime = 0.55f;
    ps.lifetimeRandomness = 0.5f;
    ps.startSpeed = 6;
    ps.speedRandomness = 0.6f;
    ps.startSize = 0.11f;
    ps.startColor = Color(1, 0.5f, 0.08f, 1);
    ps.gravityModifier = 1.2f;
    ps.shape = engine::ParticleShape::Cone;
    ps.shapeAngle = 55;
    ps.shapeRadius = 0.05f;
    ps.colorOverLifetime = true;
    ps.endColor = Color(1, 0.35f, 0.0f, 0);
    ps.renderMode = engine::ParticleRenderMode::Stretched;
    ps.velocityScale = 0.07f;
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
    subText.pixelOffset = {26, -68};
    sub.transform().setPosition({0, 1, 0});

    engine::GameObject& gauge = world.create("Gauge");
    auto& pic = gauge.add<engine::ScreenTexture>();
    pic.texture = gaugePicture();
    pic.pixelInset = {-148, 20, 128, 128};
    gauge.transform().setPosition({1, 0, 0});

    engine::GameObject& sign = world.create("Sign");
    auto& tm = sign.add<engine::TextMesh>();
    tm.text = "ARENA";
    tm.characterSize = 1.1f;
    tm.color = Color(1, 1, 1, 0.85f);
    sign.transform().setPosition({0, 3.4f, 8.2f});
}

void registerDemoScene(engine::World& world) { world.addScene("demo", [](engine::World& w) { buildDemoScene(w); }); }

}  // namespace game
