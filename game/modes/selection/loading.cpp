/*
 * Runs the wait before an arena: start() hands invoke() the name "load", which must match the key
 * in the table from invocables(). The bar and the turntable keep no running state; they work from
 * the world's clock every frame.
 */
#include "game/modes/selection/loading.h"

#include <algorithm>

#include "engine/core/inspector.h"
#include "engine/core/world.h"

namespace game {

void loading::start() { invoke("load", kWait); }
void loading::load() { world().loadScene(leveltoload); }
const engine::Invocables& loading::invocables() const { return engine::invocablesOf<loading>({{"load", &loading::load}}); }

void loading1::start() { invoke("load", waitTime); }
void loading1::load() { world().loadScene(leveltoload); }
const engine::Invocables& loading1::invocables() const {
    return engine::invocablesOf<loading1>({{"load", &loading1::load}});
}

float LoadingBar::progress() const {
    // A zero or negative duration counts as finished and never reaches the division.
    if (seconds <= 0) return 1;
    // With `seconds` 3, 1.5 s into the scene gives 0.5, so a 600-pixel bar is drawn 300 wide.
    return std::clamp(float(world().time().timeSinceLevelLoad) / seconds, 0.0f, 1.0f);
}

void LoadingBar::update() {
    if (!fill) return;
    engine::Rect r = fill->pixelInset;
    r.width = width * progress();
    fill->pixelInset = r;
}

void LoadingBar::inspect(engine::Inspector& in) const { in.field("progress", progress()); }

void Turntable::update() {
    gameObject().transform().rotate({0, degreesPerSecond * world().time().deltaTime, 0}, engine::Space::Self);
}

}  // namespace game
