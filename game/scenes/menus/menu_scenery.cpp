/*
 * Builds the shared pieces of a menu scene as free functions that create objects in the given
 * world and hand back references, so that a scene builder can go on setting them up. The camera
 * function also sets the ambient and sky colours, while the lights come from a separate call, so a
 * screen that wants both calls both. A button is a mesh with a collider of the same size and a
 * text3D child as its label. A showcase top is four part models under one spinning parent.
 */
#include "game/scenes/menus/menu_scenery.h"
#include "game/parts/workshop/showcase.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/content/look.h"
#include "game/content/meshes.h"
#include "game/content/parts.h"

namespace game::scenes::menus {

using engine::Color;
using engine::Vector3;

namespace {

// Turns the showcase's tops about their own axes.
struct ShowcaseSpin : engine::Behaviour {
    float degreesPerSecond = 240;
    void update() override {
        engine::Vector3 e = transform().localEulerAngles();
        // Scaled by the frame time, so the speed does not depend on the frame rate: at 240 degrees
        // a second a frame of 1/60 s adds 4 degrees.
        e.y += degreesPerSecond * world().time().deltaTime;
        transform().setLocalEulerAngles(e);
    }
};

}  // namespace

engine::GameObject& showcaseTop(engine::World& world, engine::GameObject& parent, int index, Vector3 at, float speed) {
    engine::GameObject& top = world.create("Showcase top " + std::to_string(index), &parent);
    top.transform().setLocalPosition(at);
    top.transform().setLocalScale({0.9f, 0.9f, 0.9f});
    using content::PartKind;
    // One index picks all four parts, so a top is never mixed from different sets. The parts get
    // no position of their own here; they move and scale with the top.
    for (PartKind kind : {PartKind::Base, PartKind::WeightDisk, PartKind::AttackRing, PartKind::Chip}) {
        content::PartModel m = content::partModel(kind, index);
        engine::GameObject& part = world.create(content::partModelName(kind, index), &top);
        part.add<engine::MeshRenderer>(m.mesh, content::makeMaterial(m.look));
    }
    // The spin sits on the parent, so the four parts turn together as one body.
    top.add<ShowcaseSpin>().degreesPerSecond = speed;
    return top;
}

engine::Camera& menuCamera(engine::World& world, Color sky) {
    // These settings belong to the world and not to the camera, so a screen that wants other
    // colours must set them after this call.
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.ambientLight = Color(0.36f, 0.38f, 0.46f, 1);
    rs.skyColor = sky;
    rs.horizonColor = Color(0.78f, 0.8f, 0.9f, 1);
    rs.groundColor = Color(0.12f, 0.1f, 0.16f, 1);
    engine::GameObject& o = world.create("Main Camera");
    o.tag = "MainCamera";
    o.transform().setPosition(kCameraAt);
    auto& cam = o.add<engine::Camera>();
    cam.clearFlags = engine::CameraClear::Skybox;
    // Set before KeepMenuWidth is added, because the design angle below is read from this field.
    cam.fieldOfView = 60;
    o.add<KeepMenuWidth>().designFieldOfView = cam.fieldOfView;  // side buttons stay whole on 4:3
    return cam;
}

void menuLights(engine::World& world) {
    engine::GameObject& sun = world.create("Directional light");
    auto& key = sun.add<engine::Light>();
    key.color = Color(1, 0.95f, 0.88f, 1);
    key.intensity = 1.1f;
    key.shadows = engine::LightShadows::None;
    // A directional light is steered by its rotation alone, so it gets no position. The point
    // light below is the opposite case: its position and range matter.
    sun.transform().setEulerAngles({55, -40, 0});
    engine::GameObject& fill = world.create("Fill light");
    auto& l = fill.add<engine::Light>();
    l.type = engine::LightType::Point;
    l.color = Color(0.5f, 0.65f, 1.0f, 1);
    l.intensity = 1.2f;
    l.range = 14;
    l.shadows = engine::LightShadows::None;
    // Close to the camera at (0, 1, -10), so it lights the faces turned towards the viewer.
    fill.transform().setPosition({-3, 3, -9});
}

engine::GameObject& text3D(engine::World& world, const std::string& name, const std::string& text, Vector3 at,
                           float height, Color color, engine::GameObject* parent) {
    engine::GameObject& o = world.create(name, parent);
    o.transform().setLocalPosition(at);
    auto& t = o.add<engine::TextMesh>();
    t.text = text;
    t.characterSize = height;
    t.fontSize = 64;
    t.fontStyle = engine::FontStyle::Bold;
    t.color = color;
    return o;
}

engine::GameObject& button3D(engine::World& world, const std::string& name, const std::string& label, Vector3 at,
                             Vector3 size, Color color, engine::GameObject* parent) {
    engine::GameObject& o = world.create(name, parent);
    o.transform().setLocalPosition(at);
    content::SurfaceLook look;
    look.color = color;
    look.specularColor = Color::white();
    look.shininess = 0.5f;
    look.reflectivity = 0.15f;
    o.add<engine::MeshRenderer>(content::box(size), content::makeMaterial(look));
    o.add<engine::BoxCollider>().setSize(size);
    // Long labels a little smaller, so they stay on their slab.
    const float fit = std::min(1.0f, 10.0f / float(std::max<size_t>(label.size(), 1)));
    // The front face is on the -z side, half the depth from the centre; the extra 0.02 keeps the
    // text from sinking into it. A slab 0.16 deep puts the label at z -0.1. Up to 10 characters
    // keep full size, 20 get half, and an empty label counts as one character, which avoids
    // dividing by zero.
    text3D(world, name + " label", label, {0, 0, -size.z / 2 - 0.02f}, size.y * 0.5f * fit, Color(1, 1, 1, 1), &o);
    return o;
}

engine::GameObject& screenText(engine::World& world, const std::string& name, const std::string& text, float x,
                               float y, int size, Color color, bool bold) {
    engine::GameObject& o = world.create(name);
    auto& t = o.add<engine::ScreenText>();
    t.text = text;
    t.fontSize = size;
    t.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t.anchor = engine::TextAnchor::MiddleCenter;
    t.color = color;
    t.dropShadow = true;
    o.transform().setPosition({x, y, 0});
    return o;
}

}  // namespace game::scenes::menus
