#include "game/battle/healthbar.h"

#include "engine/core/inspector.h"

namespace game {

const engine::Invocables& healthbar::invocables() const {
    return engine::invocablesOf<healthbar>({{"getspeed", &healthbar::getspeed}, {"healthc", &healthbar::healthc}});
}

void healthbar::awake() {
    invokeRepeating("healthc", 0, 0.3f);
    invoke("getspeed", 5.5f);
}

void healthbar::start() { tx = getComponent<engine::ScreenTexture>(); }

void healthbar::getspeed() {
    // A reference taken at the launch stands: the gauge is full when the top leaves the launcher.
    if (spin_ && !fromLaunch) originalspeed = spin_->speed;
}

int healthbar::pictureFor(int32_t s, int32_t a) {
    // Every comparison is made in 32-bit floats against the float nearest to each two-decimal factor.
    const float fs = float(s), fa = float(a);
    int picture = -1;
    if (s == a) picture = 0;
    // For 755 of 1000 only k = 24 fits, between 750 and 760; exactly 750 fits no band and gives
    // -1.
    for (int k = 1; k <= 99; ++k) {
        float upper = float(100 - k) / 100.0f;
        float lower = float(99 - k) / 100.0f;
        if (fs < fa * upper && fs > fa * lower) picture = k;
    }
    // Zero speed means empty even when the reference is also zero.
    if (fs == fa * 0.0f) picture = 100;
    return picture;
}

void healthbar::healthc() {
    if (!spin_) return;
    speed = spin_->speed;
    // The first refresh after the launch takes the launch spin as full, rather than waiting for
    // the fixed moment after the load (which read a top still in the launcher as empty).
    if (!fromLaunch && spin_->launches > 0 && speed > 0) {
        originalspeed = speed;
        fromLaunch = true;
    }
    int k = pictureFor(speed, originalspeed);
    if (k < 0 || size_t(k) >= frames.size()) return;
    shown = k;
    if (tx) tx->texture = frames[size_t(k)];
}

void healthbar::inspect(engine::Inspector& in) const {
    in.field("gauge", shown);
    in.field("originalspeed", originalspeed);
}

}  // namespace game
