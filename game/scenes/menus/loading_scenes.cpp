/*
 * Builds the loading screens shown on the way to a stadium and back to the stadium choice, and the
 * scaled stadium models they turn. A scene builder sets sky and lights, then the camera, the model
 * or ring, the captions and the bar, and last adds the component that gets the name of the scene
 * to go to. No pointer links the bar to that component: they agree only because both builders take
 * the bar's time from the constant for the wait.
 */
#include "game/scenes/menus/loading_scenes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/content/meshes.h"
#include "game/content/stadium_looks.h"
#include "game/content/textures.h"
#include "game/modes/selection/loading.h"
#include "game/scenes/arenas/stadium_table.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr Color kBarBack{0.08f, 0.09f, 0.14f, 0.85f};
constexpr Color kBarFill{1.0f, 0.62f, 0.18f, 1};
constexpr float kBarWidth = 640, kBarHeight = 22;

void text(engine::World& world, const std::string& name, const std::string& s, int size, Color c, float y,
          engine::FontStyle style = engine::FontStyle::Bold) {
    GameObject& o = world.create(name);
    o.transform().setPosition({0.5f, y, 1});
    auto& t = o.add<engine::ScreenText>();
    t.text = s;
    t.fontSize = size;
    t.fontStyle = style;
    t.color = c;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.alignment = engine::TextAlignment::Center;
    t.dropShadow = true;
}

// The bar at the bottom of the screen, full after `seconds`.
void bar(engine::World& world, float seconds) {
    GameObject& back = world.create("Loading bar");
    back.transform().setPosition({0.5f, 0.12f, 1});
    auto& b = back.add<engine::ScreenTexture>();
    b.color = kBarBack;
    // The back sticks out 4 pixels on each side of the full bar: 640 by 22 gives 648 by 30,
    // starting at (-324, -15). Back and fill share one anchor, so they stay aligned whatever the
    // window size.
    b.pixelInset = {-kBarWidth * 0.5f - 4, -kBarHeight * 0.5f - 4, kBarWidth + 8, kBarHeight + 8};
    GameObject& fill = world.create("Loading fill");
    fill.transform().setPosition({0.5f, 0.12f, 2});
    auto& f = fill.add<engine::ScreenTexture>();
    f.color = kBarFill;
    // Starts with no width and its left edge at -320; LoadingBar below gets this texture and the
    // full width of 640.
    f.pixelInset = {-kBarWidth * 0.5f, -kBarHeight * 0.5f, 0, kBarHeight};
    auto& progress = back.add<LoadingBar>();
    progress.fill = &f;
    progress.width = kBarWidth;
    progress.seconds = seconds;
    text(world, "Loading label", "Loading", 22, Color(0.9f, 0.92f, 1, 1), 0.17f, engine::FontStyle::Normal);
}

void lights(engine::World& world, const content::StadiumSky& sky) {
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = sky.ambient;
    rs.skyColor = sky.sky;
    rs.horizonColor = sky.horizon;
    rs.groundColor = sky.ground;
    GameObject& sun = world.create("Directional Light");
    auto& l = sun.add<engine::Light>();
    l.color = Color(1, 0.95f, 0.88f, 1);
    l.intensity = 1.1f;
    sun.transform().setEulerAngles({50, 30, 0});
}

GameObject& camera(engine::World& world, Color background) {
    GameObject& o = world.create("Main Camera");
    o.tag = "MainCamera";
    auto& cam = o.add<engine::Camera>();
    cam.clearFlags = engine::CameraClear::SolidColor;
    cam.backgroundColor = background;
    o.transform().setPosition({0, 7, -13});
    // lookAt works out the rotation from where the object stands, so the position has to be set
    // first.
    o.transform().lookAt({0, 0.4f, 0});
    return o;
}

// showExtent and stadiumShowModel both ask this, so what is measured matches what is drawn by
// default. The test is by exact name: another very wide prop would count towards the extent and
// shrink the whole model.
bool onShow(const content::StadiumProp& prop) { return prop.name != "Water" && prop.name != "Lawn"; }  // too wide

// How far the model on show reaches from its axis.
float showExtent(content::StadiumStyle style) {
    // Distance is taken sideways from the y axis; height plays no part, so a tall model may rise
    // higher than the radius asked for. The vertices are used as they are, which holds because
    // stadiumShowModel adds the parts without an offset of their own.
    float r = 0;
    auto reach = [&r](const engine::Mesh& m) {
        for (const Vector3& p : m.positions) r = std::max(r, std::sqrt(p.x * p.x + p.z * p.z));
    };
    for (const content::StadiumPiece& piece : content::stadium(style).pieces)
        if (piece.name != "catcher") reach(*piece.mesh);
    for (const content::StadiumProp& prop : content::stadiumLooks(style).props)
        if (onShow(prop)) reach(*prop.mesh);
    // With no vertex off the axis the result would be 0, and the caller divides by it.
    return r > 0 ? r : 1;
}

}  // namespace

GameObject& stadiumShowModel(engine::World& world, const std::string& name, content::StadiumStyle style, float radius,
                             engine::Transform* parent, bool surroundings) {
    GameObject& root = world.create(name, parent ? &parent->gameObject() : nullptr);
    // An extent of 12 and a radius of 6 give a scale of 0.5, set on the root alone and inherited
    // by the parts. Water and Lawn are left out of the extent even when shown, so they may reach
    // past the radius.
    const float scale = radius / showExtent(style);
    root.transform().setLocalScale({scale, scale, scale});
    const content::StadiumModel& model = content::stadium(style);
    for (const content::StadiumPiece& piece : model.pieces) {
        if (piece.name == "catcher") continue;
        GameObject& o = world.create(piece.name, &root);
        engine::TexturePtr tex = piece.name == "bowl" ? content::stadiumFloorTexture(style) : nullptr;
        o.add<engine::MeshRenderer>(piece.mesh, content::makeMaterial(piece.look, tex));
    }
    // The cube pit's floor is its cubes: a plain grid stands in for them.
    if (style == content::StadiumStyle::Cubes) {
        auto mat = content::makeMaterial({Color(0.22f, 0.2f, 0.42f, 1), Color(0.9f, 0.9f, 1, 1), 0.75f, 0.3f});
        mat->setColor("_EmissionColor", Color(0.05f, 0.2f, 0.25f, 1));
        auto cubes = std::make_shared<engine::Mesh>();
        // The cubes are merged into one mesh under one renderer instead of an object each. They
        // are lowered by 0.1 in model units, before the root's scale applies.
        for (const Vector3& p : model.cubePositions)
            cubes->append(*content::cube(model.cubeSize), p + Vector3{0, -0.1f, 0});
        world.create("cubes", &root).add<engine::MeshRenderer>(cubes, mat);
    }
    for (const content::StadiumProp& prop : content::stadiumLooks(style).props) {
        if (!surroundings && !onShow(prop)) continue;
        GameObject& o = world.create(prop.name, &root);
        auto mat = content::makeMaterial(prop.look);
        mat->setColor("_EmissionColor", prop.glow);
        if (prop.opacity < 1) {
            mat->blend = engine::Blend::Alpha;
            mat->color.a = prop.opacity;
        }
        o.add<engine::MeshRenderer>(prop.mesh, mat);
    }
    return root;
}

void buildStadiumLoadScene(engine::World& world, int stadium, bool arcade) {
    const StadiumEntry& entry = stadiumEntry(stadium);
    const content::StadiumStyle style = content::stadiumStyle(stadium);
    const content::StadiumLooks& looks = content::stadiumLooks(style);
    lights(world, looks.sky);
    // Darkens the sky to 55 percent for the backdrop. The multiplication lowers the alpha too, so
    // for a sky alpha of 1 the added 0.45 brings it back to 1.
    camera(world, looks.sky.sky * 0.55f + Color(0, 0, 0, 0.45f));

    GameObject& model = stadiumShowModel(world, "Stadium model", style, 6.0f, nullptr, true);
    model.add<Turntable>().degreesPerSecond = 24;

    text(world, "Stadium number", "STADIUM " + std::to_string(stadium), 30, Color(1, 0.8f, 0.4f, 1), 0.9f);
    text(world, "Stadium name", content::stadiumDisplayName(style), 60, Color(1, 1, 1, 1), 0.82f);
    text(world, "Match kind", arcade ? "Arcade run: survive the waves" : matchDescription(stadium), 26,
         Color(0.85f, 0.9f, 1, 1), 0.74f, engine::FontStyle::Normal);

    bar(world, kStadiumLoadSeconds);
    auto& go = world.create("loading1").add<loading1>();
    go.leveltoload = arcade ? entry.arcadeScene : entry.regularScene;
    // The same constant as the bar above; with two different values the bar would fill too early
    // or be cut short.
    go.waitTime = kStadiumLoadSeconds;
}

void buildSelectionLoadScene(engine::World& world) {
    const content::StadiumLooks& looks = content::stadiumLooks(content::StadiumStyle::Classic);
    lights(world, looks.sky);
    camera(world, Color(0.1f, 0.11f, 0.18f, 1));
    // The eight stadiums in a ring, turning: the choice the player is going back to.
    GameObject& ring = world.create("Stadium ring");
    ring.add<Turntable>().degreesPerSecond = 20;
    for (int n = 1; n <= content::kStadiumCount; ++n) {
        // Stadium 1 lands at angle 0, on +x. With eight stadiums, neighbouring centres are 2 * 5.2
        // * sin(22.5 degrees), about 3.98 apart, while two radii of 1.9 make 3.8, so the models
        // just clear each other. A larger radius or count needs a wider ring.
        const float a = 6.2831853f * float(n - 1) / float(content::kStadiumCount);
        GameObject& m = stadiumShowModel(world, "Stadium model " + std::to_string(n), content::stadiumStyle(n), 1.9f,
                                         &ring.transform());
        // Local to the ring, so the ring's Turntable carries the models round; they get none of
        // their own.
        m.transform().setLocalPosition({5.2f * std::cos(a), 0, 5.2f * std::sin(a)});
    }
    text(world, "Title", "Stadium Selection", 56, Color(1, 1, 1, 1), 0.85f);
    bar(world, loading::kWait);
    world.create("loading").add<loading>().leveltoload = "stadiumselect";
}

}  // namespace game::scenes
