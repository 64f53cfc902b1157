#pragma once
// Touch steering: a finger (or the mouse, which the input layer mirrors as the first touch) turns
// into a two-axis deflection between -1 and 1 that steers the player's top through spin's touchx
// and touchz, scaled by kOutputScale.
//
// Joystick works as a swipe pad (the deflection is the finger's movement since it touched down,
// relative to half the touch zone) or as an on-screen stick (a knob follows the finger around a pad
// within a limited radius). Joystick2 is the general-purpose variant with tap counting and finger
// hand-over between several sticks; nothing in the game reads its output.
//
// Positions are screen pixels from the bottom-left corner. The knob is a ScreenTexture on the
// controller's object, the pad one on its first child; at start the object's screen-fraction
// anchor is folded into the pixel rectangles and reset to (0, 0).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace game {

struct spin;

class Joystick : public engine::Behaviour {
public:
    bool touchPad = true;
    engine::Rect touchZone;
    engine::Vector2 deadZone{0, 0};
    engine::Vector2 position{0, 0};
    int lastFingerId = -1;
    engine::Vector2 fingerDownPos;
    float fingerDownTime = 0;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Ref<engine::ScreenTexture> guiPad;
    engine::Rect defaultRect;
    engine::Vector2 guiTouchOffset;
    engine::Vector2 guiCenter;
    engine::Vector2 pivot;
    engine::Ref<spin> Bey;

    static constexpr float kOutputScale = 1.5f;
    static constexpr float kKnobTravel = 65;     // pixels from the rest corner after a jump back
    static constexpr float kStickGain = 0.2f;
    static constexpr float kPadHalf = 70;        // half the pad's size on ordinary screens
    static constexpr int kLargeScreen = 1201;    // from this width the stick grows with the screen
    static constexpr int kSmallScreen = 499;     // up to this width the stick sits at a fixed place

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;
    const engine::Invocables& invocables() const override;

    void ResetJoystick();
    bool IsFingerDown() const { return lastFingerId != -1; }
    void LatchedFinger(int fingerId);
    void Disable();
    void find();

private:
    engine::Vector2 knobCorner() const;
    void setKnobCorner(engine::Vector2 c);
};

// The two corners of a box.
struct Boundary2 {
    engine::Vector2 min{0, 0};
    engine::Vector2 max{0, 0};
};

class Joystick2 : public engine::Behaviour {
public:
    static inline std::vector<Joystick*> joysticks;
    static inline bool enumeratedJoysticks = false;
    static constexpr float tapTimeDelta = 0.3f;

    bool touchPad = false;
    engine::Rect touchZone;
    engine::Vector2 deadZone{0, 0};
    bool normalize = false;
    engine::Vector2 position{0, 0};
    int tapCount = 0;
    int lastFingerId = -1;
    float tapTimeWindow = 0;
    engine::Vector2 fingerDownPos;
    float fingerDownTime = 0;
    engine::Ref<engine::ScreenTexture> gui;
    engine::Rect defaultRect;
    Boundary2 guiBoundary;
    engine::Vector2 guiTouchOffset;
    engine::Vector2 guiCenter;

    void start() override;
    void update() override;
    void inspect(engine::Inspector& in) const override;

    void ResetJoystick();
    bool IsFingerDown() const { return lastFingerId != -1; }
    void LatchedFinger(int fingerId);
    void Disable();

    // Dead zone and rescaling of one axis.
    static float shape(float value, float dead, bool normalize);
};

}  // namespace game

namespace game::scenes {
// The touch controller of an arena: removes itself at start unless "TouchControl" is 1 or 2.
engine::GameObject& touchJoystick(engine::World& world, spin& player);
}  // namespace game::scenes
