#pragma once
// The market scene as the game loads it, headless, with stand-ins for the screens "Back" leads to.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"
#include "game/market/market.h"
#include "tests/game/attacks/arena_fixture.h"

namespace game::testing {

class MarketWorld : public ArenaWorld {
protected:
    MarketWorld() {
        for (const char* name : {"workshop", "mainmenu2"})
            if (!world.hasScene(name)) world.addScene(name, [](engine::World& w) { w.create("Main Camera"); });
        MarketEntry::fromWorkshop = false;
    }
    void open(bool fromWorkshop = false) {
        MarketEntry::fromWorkshop = fromWorkshop;
        world.loadSceneNow("market");
        world.advance(0.1);
    }
    // Taps the named object and lets the screen settle.
    void tapOn(const std::string& name, float settle = 0.05f) {
        ASSERT_NE(world.find(name), nullptr) << name << " is not on screen";
        tap(onScreen(name));
        world.advance(settle);
    }
    void key(engine::Key k) {
        input->scripted().pressKey(k);
        world.frame(1.0 / 60);
        world.frame(1.0 / 60);
    }
    bool shown(const std::string& name) {
        engine::GameObject* o = world.findIncludingInactive(name);
        return o && o->activeInHierarchy();
    }
    std::string focused() {
        engine::GameObject* m = world.find("Market");
        return m ? m->getComponent<MarketInput>()->buttons.focused() : "";
    }
};

}  // namespace game::testing
