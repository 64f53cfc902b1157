/*
 * Schedules its object's removal once, at start, so later changes to timer do nothing.
 */
#include "game/battle/drag_destroy.h"

#include "engine/core/inspector.h"

namespace game {

void destroy::start() { Behaviour::destroy(&gameObject(), timer); }

void destroy::inspect(engine::Inspector& in) const { in.field("timer", timer); }

}  // namespace game
