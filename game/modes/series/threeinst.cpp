/*
 * Makes the controller that carries a series' score from a template built here, and clears the
 * creator away once a controller exists.
 */
#include "game/modes/series/threeinst.h"

#include "game/modes/series/three_round.h"

namespace game {

// After a successful instantiate the creator lives until its next update, which finds the clone by
// name and destroys it.
void seriescreator::update() {
    // A creator whose template is missing gives up at once instead of asking every frame.
    if (!roundsys || find(roundsys.name + "(Clone)") || !world().instantiate(roundsys)) destroy(&gameObject());
}

namespace {
template <class Series>
engine::GameObject& controllerTemplate(engine::World& world, const char* name) {
    engine::GameObject& o = world.create(name);
    auto& series = o.add<Series>();
    // t is what start keeps across scene loads.
    series.t = &o;
    return o;
}
}  // namespace

engine::GameObject& buildThreeRoundTemplate(engine::World& world) {
    return controllerTemplate<threeroundsystem>(world, "3round");
}
engine::GameObject& buildThreeRoundCTemplate(engine::World& world) {
    return controllerTemplate<threeroundsystemc>(world, "3roundc");
}
engine::GameObject& buildThreeRoundCrTemplate(engine::World& world) {
    return controllerTemplate<threeroundsystemcr>(world, "3roundcr");
}

}  // namespace game
