#include "game/services/modal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game::services {

namespace {
std::vector<engine::Ref<engine::Component>> g_open;
const engine::World* g_closedIn = nullptr;
uint64_t g_closedFrame = UINT64_MAX;

void forgetDead() {
    std::erase_if(g_open, [](const engine::Ref<engine::Component>& r) { return !r; });
}
}  // namespace

void setModal(engine::Component* owner, bool open) {
    forgetDead();
    auto it = std::find_if(g_open.begin(), g_open.end(), [owner](const auto& r) { return r.get() == owner; });
    if (open && it == g_open.end()) g_open.emplace_back(owner);
    if (!open && it != g_open.end()) {
        g_open.erase(it);
        if (engine::World::hasCurrent()) {
            g_closedIn = &engine::World::current();
            g_closedFrame = engine::World::current().time().frameCount;
        }
    }
}

void dropModal(engine::Component* owner) {
    forgetDead();
    std::erase_if(g_open, [owner](const engine::Ref<engine::Component>& r) { return r.get() == owner; });
    // A screen goes with its scene or its world: the frame it closed in holds no key back any
    // more, and a later world at the same address must not count its own frame of that number.
    g_closedIn = nullptr;
    g_closedFrame = UINT64_MAX;
}

bool modalOpen() {
    forgetDead();
    if (!g_open.empty()) return true;
    return engine::World::hasCurrent() && g_closedIn == &engine::World::current() &&
           g_closedFrame == engine::World::current().time().frameCount;
}

}  // namespace game::services
