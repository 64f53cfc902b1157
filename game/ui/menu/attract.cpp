#include "game/ui/menu/attract.h"

#include <cmath>
#include <string>

#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/battle/ai_force.h"
#include "game/battle/spin.h"
#include "game/content/stadiums.h"
#include "game/scenes/arena_parts.h"
#include "game/scenes/tops.h"

namespace game {
namespace {

using engine::Input;
using engine::Vector3;

struct AttractStores {
    engine::Store* player = nullptr;
    std::unique_ptr<engine::Store> copy;
};
AttractStores& stores() {
    static AttractStores s;
    return s;
}

int& stadiumCursor() {
    static int n = -1;
    return n;
}

// The opponents of each stadium's match: families of the catalogue, never the same two.
constexpr int kPairs[][2] = {{4, 7}, {2, 9}, {10, 12}, {1, 5}, {3, 8}, {6, 11}, {13, 14}, {15, 4}};

}  // namespace

bool anyPlayerInput(float stickThreshold) {
    Input* in = Input::current();
    if (!in) return false;
    const engine::InputState& s = in->state();
    for (const auto& b : s.mouse)
        if (b.down) return true;
    for (const auto& k : s.keys)
        if (k.down) return true;
    for (const engine::Touch& t : s.touches)
        if (t.phase == engine::TouchPhase::Began) return true;
    for (const auto& [name, b] : s.buttons) {
        // A pad being plugged in or pulled out is not someone wanting the title.
        if (!b.down || name.ends_with(" Connected") || name.ends_with(" Sensor")) continue;
        return true;
    }
    for (const auto& [name, v] : s.axes) {
        if (name == "Mouse ScrollWheel" && v != 0) return true;
        bool stick = name.ends_with(" Horizontal") || name.ends_with(" Vertical") || name == "Horizontal" ||
                     name == "Vertical";
        if (stick && std::fabs(v) >= stickThreshold) return true;
    }
    return false;
}

int nextAttractStadium() {
    int& n = stadiumCursor();
    n = (n + 1) % content::kStadiumCount;
    return n;
}

void beginAttractStore() {
    AttractStores& s = stores();
    if (s.copy) return;
    s.player = &engine::store();
    s.copy = std::make_unique<engine::Store>();  // memory only: nothing of it reaches a file
    for (const engine::StoreEntry& e : s.player->entries()) s.copy->set(e.key, e.value);
    engine::setStore(s.copy.get());
}

void endAttractStore() {
    AttractStores& s = stores();
    if (!s.copy) return;
    engine::setStore(s.player);
    s.copy.reset();
    s.player = nullptr;
}

bool attractStoreActive() { return stores().copy != nullptr; }

void AttractTimer::update() {
    if (anyPlayerInput()) {
        idle = 0;
        return;
    }
    idle += world().time().unscaledDeltaTime;
    if (idle >= kIdleSeconds) {
        idle = 0;
        world().loadScene(kAttractScene);
    }
}

void AttractTimer::inspect(engine::Inspector& in) const { in.field("idle", idle); }

void AttractDirector::leave() { world().loadScene("title"); }

void AttractDirector::onDestroy() { endAttractStore(); }

void AttractDirector::update() {
    // Whatever the player does, the title comes back at once.
    if (anyPlayerInput()) {
        leave();
        return;
    }
    const float t = float(world().time().timeSinceLevelLoad);
    if (!launched && t >= kLaunchAt) {
        launched = true;
        for (engine::GameObject* top : {topA.get(), topB.get()})
            if (top)
                if (spin* s = top->getComponent<spin>()) s->spin_();
    }
    // The camera circles the bowl slowly, looking down at its middle.
    if (engine::Camera* cam = engine::Camera::main()) {
        float a = t * 0.15f;
        cam->transform().setPosition({std::sin(a) * 8.5f, 6.5f, -std::cos(a) * 8.5f});
        cam->transform().lookAt({0, 0, 0});
    }
    bool down = false;
    if (launched && t > kLaunchAt + 6)
        for (engine::GameObject* top : {topA.get(), topB.get()}) {
            auto* rb = top ? top->getComponent<engine::Rigidbody>() : nullptr;
            if (!rb || rb->angularVelocity().sqrMagnitude() < kStoppedSqr || top->transform().position().y < -2)
                down = true;
        }
    stoppedFor = down ? stoppedFor + world().time().unscaledDeltaTime : 0;
    // The next stadium (the copy of the store stays in place between them).
    if (stoppedFor >= kAfterStop || t >= kMatchSeconds) world().loadScene(kAttractScene);
}

void AttractDirector::inspect(engine::Inspector& in) const {
    in.field("stadium", stadium);
    in.field("launched", launched);
    in.field("attractStore", attractStoreActive());
}

void buildAttractScene(engine::World& world) {
    beginAttractStore();
    using namespace scenes;
    const int n = nextAttractStadium();
    const auto style = content::StadiumStyle(n);
    arenaLayers(world);
    arenaLights(world);
    buildStadium(world, "attract stadium", style);
    const content::StadiumModel& model = content::stadium(style);

    Vector3 a{-2.4f, 0, -0.4f}, b{2.4f, 0, 0.6f};
    a.y = floorHeight(model, a);
    b.y = floorHeight(model, b);
    // Each hunts the other; the second's steering finds its target once both exist.
    engine::GameObject& first = world.create("AttractTopA marker");
    engine::GameObject& topA = buildComputerTop(world, "AttractTopA", kPairs[n][0], a, first);
    engine::GameObject& topB = buildComputerTop(world, "AttractTopB", kPairs[n][1], b, topA);
    if (engine::GameObject* steer = world.findIncludingInactive("AttractTopA steering"))
        for (auto* ai : steer->getComponents<AIforce>()) {
            ai->target = &topB.transform();
            ai->tgrigi = topB.getComponent<engine::Rigidbody>();
        }
    world.destroyImmediate(first);

    battleCamera(world, {0, 6.5f, -8.5f});

    engine::GameObject& name = world.create("Title text");
    auto& text = name.add<engine::ScreenText>();
    text.text = "KORVALIN";
    text.fontSize = 72;
    text.fontStyle = engine::FontStyle::Bold;
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.color = engine::Color(1, 0.9f, 0.55f, 1);
    text.dropShadow = true;
    name.transform().setPosition({0.5f, 0.82f, 0});
    engine::GameObject& hint = world.create("Press text");
    auto& press = hint.add<engine::ScreenText>();
    press.text = "Demo - press any key";
    press.fontSize = 26;
    press.anchor = engine::TextAnchor::MiddleCenter;
    press.color = engine::Color(0.85f, 0.92f, 1, 1);
    press.dropShadow = true;
    hint.transform().setPosition({0.5f, 0.12f, 0});

    auto& director = world.create("attract").add<AttractDirector>();
    director.topA = &topA;
    director.topB = &topB;
    director.stadium = n;
}

}  // namespace game
