/*
 * Sets up a still picture: a camera, two lights and one top put together from a model of each part
 * kind. No behaviour is attached, so nothing moves between building and drawing.
 */
#include "game/scenes/showcase/icon_scene.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/look.h"
#include "game/content/parts.h"

namespace game::scenes {

void buildIconScene(engine::World& world) {
    engine::GameObject& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.add<engine::Camera>();
    camera.clearFlags = engine::CameraClear::SolidColor;
    camera.backgroundColor = engine::Color(0.09f, 0.11f, 0.2f, 1);
    camera.fieldOfView = 30;
    cam.transform().setPosition({0, 1.75f, -2.45f});
    // Looking down 28 degrees, the view axis crosses x = z = 0 at a height of about 0.45 (1.75 -
    // 2.45 * tan 28). Position and pitch must change together.
    cam.transform().setEulerAngles({28, 0, 0});

    engine::GameObject& sun = world.create("Key light");
    sun.add<engine::Light>().intensity = 1.25f;
    sun.transform().setEulerAngles({50, -30, 0});
    engine::GameObject& rim = world.create("Rim light");
    auto& r = rim.add<engine::Light>();
    r.intensity = 0.6f;
    r.color = engine::Color(0.7f, 0.8f, 1, 1);
    // A yaw of 150 shines back towards the camera and lights the top's far edge.
    rim.transform().setEulerAngles({20, 150, 0});

    engine::GameObject& top = world.create("Top");
    top.transform().setPosition({0, -0.02f, 0});
    top.transform().setEulerAngles({-8, 25, 0});  // tilted a little, as if caught mid-spin
    for (content::PartKind kind : content::kPartKinds) {
        content::PartModel part = content::partModel(kind, kIconFamily);
        engine::GameObject& o = world.create(content::partModelName(kind, kIconFamily), &top);
        o.add<engine::MeshRenderer>(part.mesh, content::makeMaterial(part.look));
    }
}

}  // namespace game::scenes
