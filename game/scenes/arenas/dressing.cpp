/*
 * Gives a stadium its style's sky colours and props and sets parts of it moving. dressStadium runs
 * once while the scene is built, hanging the props under the marker object and attaching Swell or
 * TurningFloor where the looks ask for motion. After that the behaviours run by themselves, Swell
 * in update and TurningFloor in the physics steps.
 */
#include "game/scenes/arenas/dressing.h"

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "game/content/stadium_looks.h"

namespace game {

void TurningFloor::fixedUpdate() {
    auto* rb = gameObject().getComponent<engine::Rigidbody>();
    if (!rb) return;
    const float step = degreesPerSecond * world().time().fixedDeltaTime;
    // The step goes on the left, so the turn is about the world's up axis even for a tilted body.
    rb->moveRotation(engine::Quaternion::euler({0, step, 0}) * rb->rotation());
}

void Swell::start() { baseY_ = gameObject().transform().localPosition().y; }

void Swell::update() {
    engine::Vector3 p = gameObject().transform().localPosition();
    // Offsets from the stored start height don't accumulate; with the defaults, time 1 s gives
    // 0.06 above it.
    p.y = baseY_ + height * std::sin(float(world().time().time) * 6.2831853f / period);
    gameObject().transform().setLocalPosition(p);
}

}  // namespace game

namespace game::scenes {

void dressStadium(engine::World& world, engine::GameObject& stadium, content::StadiumStyle style) {
    const content::StadiumLooks& looks = content::stadiumLooks(style);
    // arenaLights sets these same four colours, so it has to run first or it would overwrite the
    // style's.
    engine::RenderSettings& rs = engine::renderSettings(world);
    rs.skyColor = looks.sky.sky;
    rs.horizonColor = looks.sky.horizon;
    rs.groundColor = looks.sky.ground;
    rs.ambientLight = looks.sky.ambient;

    for (const content::StadiumProp& prop : looks.props) {
        engine::GameObject& o = world.create(prop.name, &stadium);
        engine::MaterialPtr mat = content::makeMaterial(prop.look);
        mat->setColor("_EmissionColor", prop.glow);
        if (prop.opacity < 1) {
            mat->blend = engine::Blend::Alpha;
            mat->color.a = prop.opacity;
        }
        o.add<engine::MeshRenderer>(prop.mesh, mat);
        if (prop.bobs) o.add<Swell>();
    }

    if (looks.centreDegreesPerSecond != 0) {
        // Looked up by piece name, so the bowl's pieces must already hang under the marker.
        if (engine::Transform* centre = stadium.transform().find("centre")) {
            auto& rb = centre->gameObject().add<engine::Rigidbody>();
            rb.setKinematic(true);
            rb.setUseGravity(false);
            centre->gameObject().add<TurningFloor>().degreesPerSecond = looks.centreDegreesPerSecond;
        }
    }
}

}  // namespace game::scenes
