#pragma once
// The pieces the fighting scenes share: the lights, the stadium with its catcher, the follow
// camera and its trigger volumes, the launcher with its guide, and the spin read-outs. Each scene
// builder puts them together with its own mode's behaviours.
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/battle/spin.h"
#include "game/content/stadiums.h"
#include "game/scenes/tops.h"

namespace game::scenes {

// What the physics of an arena leaves out: the launcher touches nothing, the camera trigger
// volumes only computer tops.
void arenaLayers(engine::World& world);

// Where a top stands on the floor of the bowl at p (x and z): just above it, to settle.
float floorHeight(const content::StadiumModel& m, engine::Vector3 p);

void arenaLights(engine::World& world);

struct StadiumLayout {
    float catchFloorY = -3.5f; // centre of the wide floor that catches what the ring misses
    bool ground = true;        // the dark ground far below the bowl
    bool catcher = true;       // false: another stadium of the scene already has the catcher
};

// The bowl and its trim under the marker object `marker` (the part loader recognises the
// stadium by it), solid for the tops, and the catcher "Catcher": the ring below the rim and a
// floor under everything.
void buildStadium(engine::World& world, const std::string& marker, content::StadiumStyle style,
                  const StadiumLayout& layout = {});

engine::ScreenText& screenText(engine::World& world, const std::string& name, const std::string& text, int size,
                               engine::Color color, engine::TextAnchor anchor, engine::Vector3 at,
                               engine::Vector2 offset);

// "Main Camera" at `at`, looking at the sky until its follow behaviour takes over.
engine::GameObject& battleCamera(engine::World& world, engine::Vector3 at);

// The launcher the player's top waits in, "Launcher": it slides along x only, without gravity,
// and stays kinematic until the countdown frees it.
engine::GameObject& launcherBody(engine::World& world, engine::GameObject& top);
// The guide under the launcher: where to pull.
void launcherGuide(engine::World& world, engine::GameObject& launcher);

// The launcher with `Drag`, the mode's launcher behaviour, holding `top`.
template <class Drag>
engine::GameObject& launcher(engine::World& world, engine::GameObject& top, engine::Camera& camera) {
    engine::GameObject& o = launcherBody(world, top);
    auto& drag = o.add<Drag>();
    drag.launcher = &o;
    drag.blade = top.getComponent<spin>();
    drag.mainCamera = &camera;
    launcherGuide(world, o);
    return o;
}

// Trigger volumes in the four quarters of the bowl tell the camera which opponent to watch.
template <class Changer, class Follow>
void cameraZones(engine::World& world, Follow& follow) {
    for (int q = 0; q < 4; ++q) {
        engine::GameObject& v = world.create("CameraZone" + std::to_string(q + 1));
        v.layer = kLayerAITrigger;
        v.transform().setPosition({q % 2 ? 4.0f : -4.0f, 0.5f, q / 2 ? 4.0f : -4.0f});
        auto& box = v.add<engine::BoxCollider>();
        box.setSize({8, 3, 8});
        box.setTrigger(true);
        v.add<Changer>().cam = &follow;
    }
}

// A win or lose display: switched off until the outcome shows it, it books the match when shown.
template <class Booking>
engine::GameObject& resultDisplay(engine::World& world, const std::string& name, const std::string& text,
                                  engine::Color color) {
    engine::GameObject& o = world.create(name);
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

// The spin measure as a number ("Speed") and as the gauge ("Gauge") of the player's top.
void spinReadouts(engine::World& world, spin& player);

}  // namespace game::scenes
