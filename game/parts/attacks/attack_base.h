#pragma once
// What the four chip attacks share: the common start (the attack marks itself running, rides on
// the player's top and takes the arena's main light), the tap gesture that fires it, and the
// light tints and flashes that go with it.
//
// The tap: a touch released within about 11 % of where it began, on both axes, counts; a drag
// never does. The ratio is taken against the start point, so a touch that starts on the left or
// bottom screen edge (x or y = 0) never counts.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/types.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/tween/tween.h"

namespace game {

struct AttackBehaviour : engine::Behaviour {
    int32_t touchIndex = 0;
    engine::Vector2 touchStart, touchEnd;
    engine::Ref<engine::Light> mainlight;
    // The "tap to unleash" prompt shown while the attack waits; hidden once it fires.
    engine::Ref<engine::GameObject> hint;

    static constexpr float kTapLow = 0.89f, kTapHigh = 1.11f;
    static constexpr float kRayLength = 1500;

    // Set running, ride on the player's top at (0, 1, 0), take the light.
    void beginAttack();
    // Looks at this frame's touches; the point of a tap that ended in this frame, if any. The
    // "Fire1" button from a key or a pad (the Special Attack action) counts as a tap on the
    // opponent nearest the player's top, or on the middle of the screen without one.
    std::optional<engine::Vector2> readTap();
    // Where the Special Attack button aims, in screen pixels.
    engine::Vector2 aimPoint() const;
    static constexpr const char* kFireButton = "Fire1";
    // Whether a touch that began at `start` and was last seen at `end` is a tap.
    static bool isTap(engine::Vector2 start, engine::Vector2 end);

    // What a ray from the camera through the screen point hits, within kRayLength. Only what is
    // solid counts: trigger volumes are invisible.
    static bool pick(const engine::Camera* cam, engine::Vector2 screen, engine::RaycastHit& hit);

    // Tweens the main light's colour from where it is; earlier tints of this attack stop, so the
    // last one wins.
    void tintLight(engine::Color to, float seconds, engine::Ease ease = engine::Ease::Linear);
    // Tweens it from `from` after a delay, alongside the tints already running.
    void tintLightLater(engine::Color from, engine::Color to, float seconds, float delay,
                        engine::Ease ease = engine::Ease::Linear);
    void fired();

private:
    std::vector<engine::TweenId> tints_;
};

}  // namespace game
