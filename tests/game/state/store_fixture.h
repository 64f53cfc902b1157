#pragma once
// A world with a fresh memory-only settings store installed as the game's store, and the shared
// state back at its start-of-run values.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/state/state_manager.h"

namespace game::testing {

class StoreWorld : public ::testing::Test {
protected:
    StoreWorld() {
        engine::setStore(&store);
        StateManager::reset();
    }
    ~StoreWorld() override { engine::setStore(nullptr); }

    // Builds an object the way a scene does: components and fields first, then awake/onEnable.
    template <class F>
    engine::GameObject& build(const std::string& name, F&& f) {
        engine::GameObject* o = nullptr;
        world.build([&] {
            o = &world.create(name);
            f(*o);
        });
        return *o;
    }

    engine::Store store;
    engine::World world;
};

}  // namespace game::testing
