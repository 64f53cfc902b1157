/*
 * Turns touches into a two-axis deflection and, for Joystick, writes it scaled to the steered
 * spin. start picks the mode from the stored setting and folds the object's anchor into pixel
 * rectangles; update relies on those rectangles and on the offsets worked out with them. A frame
 * goes from choosing the finger, through moving the knob or measuring the swipe, to the dead zone
 * and output. Joystick2 follows the same path, adds tap counting, and tells the Joysticks in a
 * shared static list to release a finger it has taken. touchJoystick builds the objects in the
 * layout start expects.
 */
#include "game/ui/touch/joystick.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "game/battle/spin.h"
#include "game/state/keys.h"

namespace game {

using engine::Rect;
using engine::TouchPhase;
using engine::Vector2;

namespace {
Vector2 anchorOf(engine::GameObject& o) {
    engine::Vector3 p = o.transform().position();
    return {p.x, p.y};
}
void setAnchor(engine::GameObject& o, Vector2 a) {
    engine::Vector3 p = o.transform().position();
    o.transform().setPosition({a.x, a.y, p.z});
}
void setAlpha(engine::ScreenTexture* t, float a) {
    if (t) t->color.a = a;
}
// A cancelled touch counts as lifted; otherwise the deflection would survive a touch the system
// took away.
bool ends(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

// ---- Joystick ----

const engine::Invocables& Joystick::invocables() const {
    // The name must match the string start passes to invoke, which is how the delayed call reaches
    // the method.
    return engine::invocablesOf<Joystick>({{"find", &Joystick::find}});
}

void Joystick::start() {
    engine::GameObject& self = gameObject();
    gui = getComponent<engine::ScreenTexture>();
    engine::Transform* firstChild = transform().childCount() > 0 ? transform().child(0) : nullptr;
    guiPad = firstChild ? firstChild->gameObject().getComponent<engine::ScreenTexture>() : nullptr;

    // 0 removes the controller, 2 selects the stick and other values the swipe pad.
    const int mode = engine::store().getInt(keys::kTouchControl);
    if (mode == 0) {
        world().destroy(self);
        return;
    }
    const float w = float(world().device().screenWidth), h = float(world().device().screenHeight);
    touchPad = mode != 2;
    if (!touchPad) {
        bool leftHand = engine::store().getInt(keys::kLeftHanded) == 1;
        // The height grows slightly with the width: at 1000 pixels it is 0.04 + 0.15 = 0.19 of the
        // screen. Up to kSmallScreen the fixed anchor below replaces this one.
        Vector2 anchor{leftHand ? 0.17f : 0.83f, w * 0.00004f + 0.15f};
        if (w <= kSmallScreen) anchor = {0.78f, 0.12f};
        setAnchor(self, anchor);
        if (w >= kLargeScreen && gui)
            gui->pixelInset = {guiCenter.x - 25 - 0.0075f * w, guiCenter.y - 25 - 0.0075f * w, 0.015f * w + 50,
                               0.015f * w + 50};
    }
    // In scenes with "MP" in their name the top is looked up again after 0.2 seconds, and find
    // then replaces the Bey set at creation.
    if (world().activeScene().find("MP") != std::string::npos) invoke("find", 0.2f);
    // Hidden for now; the stick branch raises the alpha again once the knob has its final
    // rectangle.
    setAlpha(gui.get(), 0);

    // Read after the stick branch above, which may have moved the anchor, and before either branch
    // below resets it to zero.
    Vector2 anchor = anchorOf(self);
    if (touchPad) {
        // With touchJoystick's anchor (1, 0) and a width of 1280 this gives x = -20 and width
        // 1300, so the zone spans the whole screen and 20 pixels beyond its left edge.
        defaultRect = {-w - 20 + anchor.x * w, anchor.y * h, w + 20, h};
        setAnchor(self, {0, 0});
        touchZone = defaultRect;
        // The swipe pad shows no knob. Clearing gui afterwards makes the knob helpers do nothing.
        if (gui) destroy(gui.get());
        gui = nullptr;
    } else if (gui) {
        Rect r = gui->pixelInset;
        defaultRect = {r.x + anchor.x * w, r.y + anchor.y * h, r.width, r.height};
        setAnchor(self, {0, 0});
        gui->pixelInset = defaultRect;
        // Half the knob's size serves both to centre the knob under the finger and as the divisor
        // for the deflection in update.
        guiTouchOffset = {defaultRect.width * 0.5f, defaultRect.height * 0.5f};
        guiCenter = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
        if (guiPad) {
            // The pad is centred on the knob's rest centre. At 1600 pixels wide its half size is
            // 70 + 12 = 82 and its side 24 + 140 = 164.
            guiPad->pixelInset = w >= kLargeScreen
                                     ? Rect{guiCenter.x - kPadHalf - 0.0075f * w, guiCenter.y - kPadHalf - 0.0075f * w,
                                            0.015f * w + 2 * kPadHalf, 0.015f * w + 2 * kPadHalf}
                                     : Rect{guiCenter.x - kPadHalf, guiCenter.y - kPadHalf, 2 * kPadHalf, 2 * kPadHalf};
        }
        // Knob positions are handled as lower-left corners, so the pivot is the rest corner, not
        // the centre.
        pivot = {defaultRect.x, defaultRect.y};
        setAlpha(gui.get(), 0.4f);
    }
}

Vector2 Joystick::knobCorner() const { return gui ? Vector2{gui->pixelInset.x, gui->pixelInset.y} : Vector2{}; }

void Joystick::setKnobCorner(Vector2 c) {
    if (!gui) return;
    gui->pixelInset.x = c.x;
    gui->pixelInset.y = c.y;
}

void Joystick::update() {
    const auto& touches = engine::Input::touches();
    const float w = float(world().device().screenWidth);
    if (touches.empty()) {
        ResetJoystick();
    } else {
        for (const engine::Touch& t : touches) {
            Vector2 p = t.position;
            // The corner the knob needs for its centre to lie under the finger.
            Vector2 q = p - guiTouchOffset;
            bool inside = touchPad ? touchZone.contains(p) : (guiPad && guiPad->hitTest(p));
            // A finger already followed skips this block, so the origin of its swipe stays where
            // it touched down. Another finger inside the area takes over and, on the swipe pad,
            // starts a new origin.
            if (inside && (lastFingerId == -1 || lastFingerId != t.fingerId)) {
                if (touchPad) {
                    fingerDownPos = p;
                    fingerDownTime = float(world().time().time);
                }
                lastFingerId = t.fingerId;
            }
            if (lastFingerId == t.fingerId) {
                if (touchPad) {
                    // Half the zone's width is full deflection: with a zone 1300 wide, a swipe of
                    // 325 pixels gives 0.5 and anything past 650 stays at 1.
                    position.x = std::clamp((p.x - fingerDownPos.x) / (touchZone.width * 0.5f), -1.0f, 1.0f);
                    position.y = std::clamp((p.y - fingerDownPos.y) / (touchZone.height * 0.5f), -1.0f, 1.0f);
                } else {
                    setKnobCorner(q);
                    // Points from the finger's corner back to the rest corner, so subtracting a
                    // part of it from the pivot moves towards the finger.
                    Vector2 d = pivot - q;
                    float limit = 0.015f * w + kKnobTravel;
                    // Past the limit the knob drops back to kKnobTravel, not to the limit. At 1280
                    // pixels wide the limit is 19.2 + 65 = 84.2: a drag of 80 is followed exactly,
                    // one of 100 puts the knob 65 pixels out. The length exceeds the limit here,
                    // so the division below cannot be by zero.
                    if (d.x * d.x + d.y * d.y > limit * limit) {
                        float len = d.magnitude();
                        setKnobCorner(pivot - d * (kKnobTravel / len));
                    }
                }
                // Comes after the movement, so a lifted finger leaves the controller centred in
                // this same frame.
                if (ends(t.phase)) ResetJoystick();
            }
        }
    }
    // The stick's deflection is read back from where the knob ended up, so a reset knob yields
    // zero. A 50-pixel knob moved 65 pixels gives 65 / 25 * 0.2 = 0.52. The checks on the offset
    // keep the division from zero.
    if (!touchPad && guiTouchOffset.x > 0 && guiTouchOffset.y > 0) {
        Vector2 c = knobCorner();
        position.x = (c.x + guiTouchOffset.x - guiCenter.x) / guiTouchOffset.x * kStickGain;
        position.y = (c.y + guiTouchOffset.y - guiCenter.y) / guiTouchOffset.y * kStickGain;
    }
    if (std::fabs(position.x) < deadZone.x) position.x = 0;
    if (std::fabs(position.y) < deadZone.y) position.y = 0;
    // Written on each update, zeros included, so letting go also clears the steering. A deflection
    // of 0.52 arrives as 0.78, a full swipe as 1.5.
    if (Bey) {
        Bey->touchx = kOutputScale * position.x;
        Bey->touchz = kOutputScale * position.y;
    }
}

void Joystick::ResetJoystick() {
    lastFingerId = -1;
    position = {0, 0};
    // The swipe pad keeps its old origin, which the next finger inside the zone overwrites before
    // it is used.
    if (!touchPad) {
        setKnobCorner({defaultRect.x, defaultRect.y});
        fingerDownPos = {0, 0};
    }
}

// Called from Joystick2::update when it takes a finger, so that one finger does not drive two
// controllers.
void Joystick::LatchedFinger(int fingerId) {
    if (lastFingerId == fingerId) ResetJoystick();
}

void Joystick::Disable() { gameObject().setActive(false); }

void Joystick::find() {
    // The qualifier is needed because this class's own find hides the inherited one. If no such
    // object exists, Bey keeps its value.
    if (engine::GameObject* top = Behaviour::find("PlayerPrefab(Clone)")) Bey = top->getComponent<spin>();
}

void Joystick::inspect(engine::Inspector& in) const {
    in.field("touchPad", touchPad);
    in.field("positionX", position.x);
    in.field("positionY", position.y);
    in.field("lastFingerId", lastFingerId);
    if (Bey) {
        in.field("touchx", Bey->touchx);
        in.field("touchz", Bey->touchz);
    }
}

// ---- Joystick2 ----

float Joystick2::shape(float value, float dead, bool normalize) {
    if (std::fabs(value) < dead) return 0;
    if (!normalize || dead >= 1) return value;
    // Stretches the range outside the dead zone back to 0..1 so the value does not jump at its
    // edge: 0.6 with a dead zone of 0.2 gives 0.4 / 0.8 = 0.5. The check above keeps 1 - dead
    // positive.
    return (value < 0 ? -1.0f : 1.0f) * (std::fabs(value) - dead) / (1 - dead);
}

void Joystick2::start() {
    gui = getComponent<engine::ScreenTexture>();
    if (!gui) return;
    const float w = float(world().device().screenWidth), h = float(world().device().screenHeight);
    Vector2 anchor = anchorOf(gameObject());
    Rect r = gui->pixelInset;
    defaultRect = {r.x + anchor.x * w, r.y + anchor.y * h, r.width, r.height};
    setAnchor(gameObject(), {0, 0});
    gui->pixelInset = defaultRect;
    if (!touchPad) {
        guiTouchOffset = {defaultRect.width * 0.5f, defaultRect.height * 0.5f};
        guiCenter = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
        // The knob's corner may move half its size either way, which makes the deflection run from
        // -1 to 1. A 50-pixel knob resting at 100 moves between 75 and 125.
        guiBoundary.min = Vector2{defaultRect.x, defaultRect.y} - guiTouchOffset;
        guiBoundary.max = Vector2{defaultRect.x, defaultRect.y} + guiTouchOffset;
    } else if (gui->texture) {
        touchZone = defaultRect;
    }
}

void Joystick2::update() {
    // List and flag are static: the first instance to update fills the list for the others.
    if (!enumeratedJoysticks) {
        joysticks = world().findObjectsOfType<Joystick>();
        enumeratedJoysticks = true;
    }
    if (tapTimeWindow <= 0)
        tapCount = 0;
    else
        tapTimeWindow -= world().time().deltaTime;

    const auto& touches = engine::Input::touches();
    if (touches.empty()) {
        ResetJoystick();
    } else {
        for (const engine::Touch& t : touches) {
            Vector2 p = t.position;
            Vector2 q = p - guiTouchOffset;
            bool inside = touchPad ? touchZone.contains(p) : (gui && gui->hitTest(p));
            if (inside && (lastFingerId == -1 || lastFingerId != t.fingerId)) {
                if (touchPad) {
                    setAlpha(gui.get(), 0.15f);
                    fingerDownPos = p;
                    fingerDownTime = float(world().time().time);
                }
                lastFingerId = t.fingerId;
                // The first tap opens a window of tapTimeDelta and later ones inside it raise the
                // count without extending it. Once the window has run out, the count is cleared
                // above.
                if (tapTimeWindow <= 0) {
                    tapCount = 1;
                    tapTimeWindow = tapTimeDelta;
                } else {
                    ++tapCount;
                }
                for (Joystick* j : joysticks)
                    if (j && !j->destroyed()) j->LatchedFinger(t.fingerId);
            }
            if (lastFingerId == t.fingerId) {
                // The touch's own tap count wins when it is higher.
                tapCount = std::max(tapCount, t.tapCount);
                if (touchPad) {
                    position.x = std::clamp((p.x - fingerDownPos.x) / (touchZone.width * 0.5f), -1.0f, 1.0f);
                    position.y = std::clamp((p.y - fingerDownPos.y) / (touchZone.height * 0.5f), -1.0f, 1.0f);
                } else if (gui) {
                    gui->pixelInset.x = std::clamp(q.x, guiBoundary.min.x, guiBoundary.max.x);
                    gui->pixelInset.y = std::clamp(q.y, guiBoundary.min.y, guiBoundary.max.y);
                }
                if (ends(t.phase)) ResetJoystick();
            }
        }
    }
    if (!touchPad && gui && guiTouchOffset.x > 0 && guiTouchOffset.y > 0) {
        position.x = (gui->pixelInset.x + guiTouchOffset.x - guiCenter.x) / guiTouchOffset.x;
        position.y = (gui->pixelInset.y + guiTouchOffset.y - guiCenter.y) / guiTouchOffset.y;
    }
    position.x = shape(position.x, deadZone.x, normalize);
    position.y = shape(position.y, deadZone.y, normalize);
}

void Joystick2::ResetJoystick() {
    if (gui) {
        gui->pixelInset.x = defaultRect.x;
        gui->pixelInset.y = defaultRect.y;
    }
    lastFingerId = -1;
    position = {0, 0};
    fingerDownPos = {0, 0};
    if (touchPad) setAlpha(gui.get(), 0.025f);
}

void Joystick2::LatchedFinger(int fingerId) {
    if (lastFingerId == fingerId) ResetJoystick();
}

void Joystick2::Disable() {
    // Makes the next update of an instance gather the list again.
    enumeratedJoysticks = false;
    gameObject().setActive(false);
}

void Joystick2::inspect(engine::Inspector& in) const {
    in.field("positionX", position.x);
    in.field("positionY", position.y);
    in.field("tapCount", tapCount);
}

}  // namespace game

// ---- the arena's controller ----

namespace game::scenes {

namespace {
// A soft round disc: opaque inside, fading over the last few pixels of its radius.
engine::TexturePtr disc(int size, engine::Color c, float ring) {
    auto t = std::make_shared<engine::Texture>(size, size);
    t->name = "joystick disc";
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance of the pixel's centre from the disc's, as a fraction of the radius.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // The fade takes the last twelfth of the radius, about 2.7 pixels on a disc of 64.
            float a = std::clamp((1 - d) * 12, 0.0f, 1.0f);
            if (ring > 0 && d < 1 - ring) a *= 0.35f;  // a pad: bright rim, see-through middle
            t->set(x, y, engine::Color(c.r, c.g, c.b, c.a * a));
        }
    return t;
}
}  // namespace

engine::GameObject& touchJoystick(engine::World& world, spin& player) {
    engine::GameObject& o = world.create("Joystick");
    // Swipe pad: the zone covers the screen (anchor at the right edge); stick: start moves it.
    o.transform().setPosition({1, 0, 5});
    auto& knob = o.add<engine::ScreenTexture>();
    knob.texture = disc(64, engine::Color(1, 0.9f, 0.45f, 1), 0);
    knob.pixelInset = {-25, -25, 50, 50};
    // Has to be the first child, since Joystick::start takes the pad from child 0.
    engine::GameObject& pad = world.create("JoystickPad", &o);
    pad.transform().setLocalPosition({0, 0, -1});
    auto& padPic = pad.add<engine::ScreenTexture>();
    padPic.texture = disc(128, engine::Color(0.8f, 0.9f, 1, 0.8f), 0.1f);
    // Empty until start gives the pad its size in stick mode.
    padPic.pixelInset = {0, 0, 0, 0};
    auto& j = o.add<Joystick>();
    j.Bey = &player;
    return o;
}

}  // namespace game::scenes
