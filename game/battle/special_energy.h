#pragma once
// The full special-energy bar's pulse: while it plays, the bar's picture breathes between dim and
// bright so the player sees that the chip's attack is ready. The score counter starts it when the
// energy reaches 100 and stops it once the energy has drained to 5 or less.
#include "engine/core/behaviour.h"
#include "engine/render/screen.h"

namespace game {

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

}  // namespace game
