#pragma once
// The creators of the series controllers, one in every arena that plays a series. The first
// load of the arena finds no controller and makes one from the template; every reload for the
// next round finds it by name and the creator goes away, so there is never a second controller.
//
//   threeinst     "3round"   ->  "3round(Clone)"    series from the stadium selection
//   threeinst_1   "3roundc"  ->  "3roundc(Clone)"   local tournament duels
//   threeinst_2   "3roundcr" ->  "3roundcr(Clone)"  regional tournament duels
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace game {

struct seriescreator : engine::Behaviour {
    engine::Template roundsys;  // the controller's template

    void update() override;
};

struct threeinst : seriescreator {
    threeinst() { roundsys = engine::Template{"3round"}; }
};

struct threeinst_1 : seriescreator {
    threeinst_1() { roundsys = engine::Template{"3roundc"}; }
};

struct threeinst_2 : seriescreator {
    threeinst_2() { roundsys = engine::Template{"3roundcr"}; }
};

// The controller templates, as the template table builds them.
engine::GameObject& buildThreeRoundTemplate(engine::World& world);
engine::GameObject& buildThreeRoundCTemplate(engine::World& world);
engine::GameObject& buildThreeRoundCrTemplate(engine::World& world);

}  // namespace game
