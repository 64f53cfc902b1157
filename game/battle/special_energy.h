#pragma once
// The full special-energy bar's pulse: while it plays, the bar's picture breathes between dim and
// bright so the player sees that the chip's attack is ready. The score counter starts it when the
// energy reaches 100 and stops it once the energy has drained to 5 or less.
#include "engine/core/behaviour.h"
#include "engine/physics/types.h"
#include "engine/render/screen.h"

namespace game {

struct score;

struct EnergyBarPulse : engine::Behaviour {
    engine::Ref<engine::ScreenTexture> bar;  // the picture on its own object when not set
    float pulsesPerSecond = 1.5f;
    float dimAlpha = 0.51f;
    float brightAlpha = 1.0f;

    void awake() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    bool isPlaying() const { return playing_; }
    // From the bright end of the pulse.
    void play();
    // Leaves the picture as it is; the caller sets the resting look.
    void stop() { playing_ = false; }

private:
    bool playing_ = false;
    double phase_ = 0;  // pulses since play()
};

// The regular matches' share of the special energy that the player earns by fighting. Their bar
// also fills by itself with time, but so slowly that a match is decided long before it is full;
// an arcade run earns its energy from the opponents it spins down instead. On the player's top:
// every clash with an opponent hard enough to throw sparks adds `perHit` to the counter's energy,
// except while an attack runs (hits must not keep it going) and within `minGap` of the last hit,
// so that tops grinding rim on rim count as one clash, not as one per contact report.
struct EnergyOnHit : engine::Behaviour {
    engine::Ref<game::score> counter;
    float perHit = 0;
    float minGap = kMinGap;

    static constexpr float kMinGap = 0.25f;  // seconds

    void onCollisionEnter(const engine::Collision& c) override;
    void inspect(engine::Inspector& in) const override;

    int32_t hits = 0;  // clashes that paid energy

private:
    double lastPaid_ = -1e9;
};

}  // namespace game
