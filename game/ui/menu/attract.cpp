/*
 * Plays a demonstration match when nobody touches the controls. AttractTimer counts idle time and
 * loads the attract scene, where AttractDirector launches the tops, circles the camera and loads
 * the scene again once a top is down or time runs out; player input leads back to the title.
 * Between beginAttractStore() and endAttractStore() the global store is an in-memory copy, so what
 * the demonstration writes doesn't touch the player's own.
 */
#include "game/ui/menu/attract.h"

#include <cmath>
#include <string>

#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/battle/spin.h"
#include "game/content/stadiums.h"

namespace game {
namespace {

using engine::Input;
using engine::Vector3;

// The player's store is borrowed and the copy is owned. A non-null copy is what marks the swap as
// active.
struct AttractStores {
    engine::Store* player = nullptr;
    std::unique_ptr<engine::Store> copy;
};
AttractStores& stores() {
    static AttractStores s;
    return s;
}

int& stadiumCursor() {
    // Starts at -1 so the first call to nextAttractStadium() gives 0; being static, it carries on
    // across scene loads.
    static int n = -1;
    return n;
}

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
        // The wheel has no threshold, so its smallest step counts, while mouse movement and sticks
        // must reach stickThreshold in either direction.
        if (name == "Mouse ScrollWheel" && v != 0) return true;
        // The mouse moved more than a nudge of the desk.
        if ((name == "Mouse X" || name == "Mouse Y") && std::fabs(v) >= stickThreshold) return true;
        bool stick =
            name.ends_with(" Horizontal") || name.ends_with(" Vertical") || name == "Horizontal" || name == "Vertical";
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
    // A second call while the copy is active would record the copy as the player's store and lose
    // the real one.
    if (s.copy) return;
    s.player = &engine::store();
    s.copy = std::make_unique<engine::Store>();  // memory only: nothing of it reaches a file
    for (const engine::StoreEntry& e : s.player->entries()) s.copy->set(e.key, e.value);
    engine::setStore(s.copy.get());
}

void endAttractStore() {
    AttractStores& s = stores();
    if (!s.copy) return;
    // The player's store goes back in before the copy is destroyed, or the global store would
    // briefly point at freed memory.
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
        // Cleared as the scene is requested, so the next frame doesn't ask for it again.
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
        // One full circle takes about 42 seconds (2π / 0.15), at radius 7 and height 5.5, starting
        // from z = -7.
        float a = t * 0.15f;
        cam->transform().setPosition({std::sin(a) * 7.0f, 5.5f, -std::cos(a) * 7.0f});
        cam->transform().lookAt({0, 0, 0});
    }
    bool down = false;
    // Spin is not judged until six seconds after the launch, so tops still getting up to speed
    // don't count as stopped.
    if (launched && t > kLaunchAt + 6)
        for (engine::GameObject* top : {topA.get(), topB.get()}) {
            auto* rb = top ? top->getComponent<engine::Rigidbody>() : nullptr;
            // A top that is missing, has no rigid body or has fallen below -2 counts as down, just
            // like one that spins too slowly. One of the two is enough.
            if (!rb || rb->angularVelocity().sqrMagnitude() < kStoppedSqr || top->transform().position().y < -2)
                down = true;
        }
    // Goes back to 0 in any frame where neither top is down, so the stop must last unbroken for
    // kAfterStop.
    stoppedFor = down ? stoppedFor + world().time().unscaledDeltaTime : 0;
    // The next stadium (the copy of the store stays in place between them).
    if (stoppedFor >= kAfterStop || t >= kMatchSeconds) world().loadScene(kAttractScene);
}

void AttractDirector::inspect(engine::Inspector& in) const {
    in.field("stadium", stadium);
    in.field("launched", launched);
    in.field("attractStore", attractStoreActive());
}

}  // namespace game
