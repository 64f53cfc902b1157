/*
 * Turns SDL events into the engine's input feed. handle() only queues events; poll() drains the
 * queue in arrival order, turns them into touches, pointer moves, keys, named buttons and axes,
 * then works out tilt, orientation and axis values from the state the events left behind.
 * Keyboard, mouse and pads can drive the same action, so each source keeps its own held flag and a
 * release is fed as the OR of the others. Pads live in a map by SDL instance id from their added
 * event to their removed event, and fingers hold small slot numbers while they are down.
 */
#include "engine/platform/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/toast.h"

namespace engine::platform {
namespace {

// A fraction of full deflection, compared with the value after it is scaled to -1..1.
constexpr float kStickDeadZone = 0.15f;

// Maps SDL's raw axis range to -1..1. The raw minimum, -32768, divides to slightly below -1, hence
// the clamp. With the 0.15 dead zone a deflection of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and
// full deflection still gives exactly 1; copysign keeps the same arithmetic valid for negative
// values.
float stickValue(Sint16 v) {
    float f = std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(f) < kStickDeadZone) return 0;
    // Rescale past the dead zone so small deflections still start from zero.
    return (f - std::copysign(kStickDeadZone, f)) / (1 - kStickDeadZone);
}

// The result indexes mouseHeld_, whose slots 0 to 2 are walked on focus loss, so poll() must drop
// the -1 given for extra buttons before using it. The order is left, right, middle, unlike SDL's
// own left, middle, right.
int mouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// Returns the number of mappings SDL added, 0 when the variable is unset or empty, or a negative
// value when the file could not be read. A failure is logged and goes no further, so the caller
// can carry on without the file.
int SdlInput::addMappingsFromEnvironment() {
    const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    if (!file || !*file) return 0;
    const int n = SDL_GameControllerAddMappingsFromFile(file);
    if (n < 0) log::warn(std::string("gamepad mappings from ") + file + " could not be read: " + SDL_GetError());
    else log::info("gamepad mappings from " + std::string(file) + ": " + std::to_string(n));
    return n;
}

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
    // A replaceable callback: openPad() and closePad() test it before calling, so clearing it
    // silences the messages.
    announce = [](const std::string& text) { ui::toast(text, 3); };
    // Pads already plugged in announce themselves with CONTROLLERDEVICEADDED once the subsystem
    // runs, so nothing is opened here.
}

// The map holds the one open handle kept for each pad, since openPad() closes a duplicate at once
// and closePad() erases what it closes. The window is not destroyed here.
SdlInput::~SdlInput() {
    for (auto& [id, p] : pads_) SDL_GameControllerClose(p.controller);
}

// Input longer than 1 is scaled back to the unit circle, so a diagonal of two keys tilts no
// further than one key: (1, 1) becomes about (0.71, 0.71). With x = 1, y = 0 and amount = 0.5 the
// result is (0.5, 0, -0.866), again of length 1. The max() keeps the square root defined when
// amount is above 1; the vector is then longer than 1.
Vector3 SdlInput::tiltToAcceleration(float x, float y, float amount) {
    // A phone face up, tipped by the stick: gravity leaks into x and y, the rest stays on -z.
    float len = std::sqrt(x * x + y * y);
    if (len > 1) {
        x /= len;
        y /= len;
    }
    float gx = x * amount, gy = y * amount;
    float gz = -std::sqrt(std::max(0.0f, 1 - gx * gx - gy * gy));
    return {gx, gy, gz};
}

// Converts from m/s² to g, with the sign flipped because a sensor at rest reports the push upward
// while the device frame reports the pull downward. Flat, (0, 9.8, 0) becomes (0, 0, -1). Stood up
// on its near edge, the pad reads -g along z and gives (0, -1, 0), which orientationOf() calls
// Portrait.
Vector3 SdlInput::padAccelerometerToDevice(const float s[3]) {
    // SDL's pad frame: +x right, +y up out of the pad's face, +z toward the player; at rest it
    // reads +g along whatever points up. A phone lying face up reads (0, 0, -1) in g with +y
    // toward its top edge: the pad's face is the screen, its far edge the phone's top.
    return Vector3{-s[0], s[2], -s[1]} / SDL_STANDARD_GRAVITY;
}

// The threshold is on the squared length, so anything under 0.5 g, such as a pad in free fall, has
// no usable direction. z must be strictly the largest to count as lying flat, and a tie between x
// and y goes to y. For example (-0.5, -0.5, -0.7) is FaceUp, while (-0.6, -0.6, -0.5) is Portrait.
DeviceOrientation SdlInput::orientationOf(Vector3 g) {
    if (g.sqrMagnitude() < 0.25f) return DeviceOrientation::Unknown;
    // The axis gravity pulls along most decides, as phones do it.
    Vector3 n = g.normalized();
    if (std::fabs(n.z) > std::max(std::fabs(n.x), std::fabs(n.y)))
        return n.z < 0 ? DeviceOrientation::FaceUp : DeviceOrientation::FaceDown;
    if (std::fabs(n.y) >= std::fabs(n.x))
        return n.y < 0 ? DeviceOrientation::Portrait : DeviceOrientation::PortraitUpsideDown;
    return n.x < 0 ? DeviceOrientation::LandscapeLeft : DeviceOrientation::LandscapeRight;
}

// Nothing is interpreted until poll() runs. Once the queue is full the newest events are the ones
// dropped, and those already waiting keep their order.
void SdlInput::handle(const SDL_Event& e) {
    // Bounded: a stalled game must not collect events without end.
    if (pending_.size() < 4096) pending_.push_back(e);
}

// Window coordinates and drawable pixels differ on high-density displays, so both axes are scaled
// by their ratio; a zero window size falls back to a scale of 1 instead of dividing by zero. The
// half pixel aims at the middle of the pixel. In a window 100 high with a drawable 200 high, y = 0
// gives 200 - 0.5 * 2 = 199.
Vector2 SdlInput::toScreen(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    float sx = ww > 0 ? float(dw) / float(ww) : 1.0f, sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
    // Window pixels run down from the top; the game's run up from the bottom.
    return {(float(x) + 0.5f) * sx, float(dh) - (float(y) + 0.5f) * sy};
}

// SDL reports fingers as fractions of the window, 0..1 from the top left, so they scale straight
// to drawable pixels with y flipped, and the window size is not needed.
Vector2 SdlInput::fingerToScreen(float x, float y) const {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return {x * float(dw), (1 - y) * float(dh)};
}

// Takes a device index, which is what the added event carries; the other pad events carry the
// instance id used as the map key. Returns the pad's number 1..4, 0 for a pad opened while all
// four numbers are taken, or -1 when nothing new was opened. Opening a pad twice raises SDL's
// reference count, so the duplicate branch closes once to balance it.
int SdlInput::openPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return -1;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return -1;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (pads_.contains(id)) {
        SDL_GameControllerClose(c);
        return -1;
    }
    Pad p;
    p.controller = c;
    const char* name = SDL_GameControllerName(c);
    p.name = name && *name ? name : "Gamepad";
    if (announce) announce("Gamepad connected: " + p.name);
    // The smallest free number, so a pad plugged back in takes the place it left.
    for (int n = 1; n <= 4 && p.slot == 0; ++n)
        if (std::none_of(pads_.begin(), pads_.end(), [&](auto& kv) { return kv.second.slot == n; })) p.slot = n;
    // The sensor stays off until enabled, and enabling returns 0 on success. The flag says that
    // readings can come; accelSeen says that one has.
    if (SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0)
        p.accelerometer = true;
    pads_[id] = p;
    return p.slot;
}

// Erasing the entry also frees its number for the next pad. Held controls are not let go here, so
// poll() calls releasePad() first, while the entry still exists.
void SdlInput::closePad(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    if (announce) announce("Gamepad disconnected: " + it->second.name);
    SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
}

bool SdlInput::hasAccelerometer() const {
    return std::any_of(pads_.begin(), pads_.end(), [](auto& kv) { return kv.second.accelerometer; });
}

// Stops at the first pad that accepts, so one pad shakes at most, with the same strength on both
// motors. Strength outside 0..1 is clamped before the conversion, because a larger value would not
// fit 16 bits. Returns false with no pads or when none can rumble.
bool SdlInput::rumble(float strength, uint32_t ms) {
    Uint16 s = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    for (auto& [id, p] : pads_)
        if (SDL_GameControllerRumble(p.controller, s, s, ms) == 0) return true;
    return false;
}

// SDL's finger ids can be large and arbitrary, hence the small slots. With slots 0 and 2 taken, a
// new finger gets 1. Only a finger going down passes create; a move or lift of an unknown finger
// gets -1 and is ignored, as happens for a finger that was canceled on focus loss.
int SdlInput::fingerSlot(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest id not in use, as phones number their fingers.
    int slot = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == slot; })) ++slot;
    fingers_[id] = slot;
    return slot;
}

// Pads go first because padControl() feeds shared actions from the other sources' flags: with the
// launch key also down, letting go of a pad's Launch feeds true again, and the explicit false
// further down must come after it. Clearing the held sets and finger slots also makes a late
// release event harmless, since it finds nothing to let go of.
void SdlInput::releaseAll(InputFeed& feed) {
    // Losing focus swallows the releases; let go of everything so nothing stays held.
    for (auto& [id, p] : pads_) releasePad(feed, p);
    for (int b = 0; b < 3; ++b)
        if (mouseHeld_[b]) {
            feed.pointerButton(b, false);
            mouseHeld_[b] = false;
        }
    if (mirror_.active()) mirror_.cancel(feed);
    // Canceled, not Ended, so a receiver can tell this from a real lift.
    for (auto& [id, slot] : fingers_) feed.touch(slot, TouchPhase::Canceled, {});
    fingers_.clear();
    left_ = right_ = up_ = down_ = false;
    if (fire1Key_) feed.button("Fire1", false);
    if (fire2Key_) feed.button("Fire2", false);
    fire1Key_ = fire2Key_ = false;
    for (int k = 0; k < int(Key::Count); ++k) feed.key(Key(k), false);
    feed.button("Jump", false);
    launchKey_ = false;
    feed.button("Launch", false);
    for (const std::string& k : keysHeld_) feed.button(std::string(Input::kKeyButtonPrefix) + k, false);
    keysHeld_.clear();
    keys1_.left = keys1_.right = keys1_.up = keys1_.down = false;
    keys2_.left = keys2_.right = keys2_.up = keys2_.down = false;
    feed.button("Keys1 Jump", false);
    feed.button("Keys2 Jump", false);
    for (auto& [id, p] : pads_)
        if (p.slot > 0) feed.button(deviceControl("Pad" + std::to_string(p.slot), "Jump"), false);
}

void SdlInput::boundKey(InputFeed& feed, const SDL_Keysym& key, bool down) {
    // By position: the key where W is on a QWERTY keyboard is "W" on every layout, so AZERTY's
    // Z Q S D steer as W A S D do. A key without a scancode goes by its key name.
    const char* raw = key.scancode != SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeName(key.scancode) : "";
    // Some keys have a scancode but no name for it, so an empty name also falls back to the key's
    // own. The text is copied into a string because SDL may reuse the buffer behind a key name.
    if (!raw || !*raw) raw = SDL_GetKeyName(key.sym);
    if (!raw || !*raw) return;
    std::string name = raw;
    // Every key as a named button, for "press a key" prompts; held ones are let go on focus loss.
    feed.button(std::string(Input::kKeyButtonPrefix) + name, down);
    if (down)
        keysHeld_.insert(name);
    else
        keysHeld_.erase(name);

    // One key maps to one action here. The steering flags are only stored, and poll() turns them
    // into axes after the whole queue is handled. Launch and the fire actions are fed at once,
    // combined with the other sources, so releasing the key while a pad holds the same action
    // leaves it down.
    std::string_view action = feed.keyBindings().actionFor(name);
    if (action == "SteerLeft") keys1_.left = down;
    if (action == "SteerRight") keys1_.right = down;
    if (action == "SteerUp") keys1_.up = down;
    if (action == "SteerDown") keys1_.down = down;
    if (action == "Launch") {
        launchKey_ = down;
        feed.button("Launch", down || padLaunch_);
        feed.button("Jump", down);
        feed.button("Keys1 Jump", down);
    }
    if (action == "Fire1") {
        fire1Key_ = down;
        feed.button("Fire1", down || mouseHeld_[0] || padFire1_);
    }
    if (action == "Fire2") {
        fire2Key_ = down;
        feed.button("Fire2", down || mouseHeld_[1] || padFire2_);
    }
}

// Held controls are stored under SDL's lower-case names, so the bound name is lowered before the
// lookup. It asks about every connected pad, including one without a number. An unbound action has
// an empty name and counts as not held.
bool SdlInput::padHolds(const InputFeed& feed, std::string_view action) const {
    std::string control(feed.padBindings().keyFor(action));
    if (control.empty()) return false;
    std::transform(control.begin(), control.end(), control.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(pads_.begin(), pads_.end(), [&](auto& kv) { return kv.second.held.contains(control); });
}

// The held set is updated first, and the call ends there if nothing changed: a second press finds
// the name already inserted, a second release finds nothing to erase. The trigger code relies on
// this, as it calls here on each axis event. The update must also come before the padHolds()
// calls, which read the same sets.
void SdlInput::padControl(InputFeed& feed, Pad& p, const std::string& control, bool down) {
    if (down ? !p.held.insert(control).second : p.held.erase(control) == 0) return;
    const bool anyHolds =
        std::any_of(pads_.begin(), pads_.end(), [&](auto& kv) { return kv.second.held.contains(control); });
    feed.button(std::string(Input::kPadButtonPrefix) + control, anyHolds);

    // What a pad always means in the menus: the D-pad is the arrows, A is Enter, B and Back go back.
    if (control == "dpup") feed.key(Key::Up, down);
    if (control == "dpdown") feed.key(Key::Down, down);
    if (control == "dpleft") feed.key(Key::Left, down);
    if (control == "dpright") feed.key(Key::Right, down);
    if (control == "b" || control == "back") feed.key(Key::Escape, down);
    if (control == "a") feed.key(Key::Enter, down);

    const std::string_view action = feed.padBindings().actionFor(control);
    if (p.slot > 0 && (control == "a" || action == "Launch")) {
        // The pad's own launch in a versus match and its join in the lobby: A, or its Launch.
        std::string launch(feed.padBindings().keyFor("Launch"));
        std::transform(launch.begin(), launch.end(), launch.begin(), [](unsigned char c) { return std::tolower(c); });
        // Both controls are checked, so with A and the bound Launch held together, letting one go
        // keeps the pad's Jump down until the other is released too.
        feed.button(deviceControl("Pad" + std::to_string(p.slot), "Jump"),
                    p.held.contains("a") || (!launch.empty() && p.held.contains(launch)));
    }
    if (action == "Launch") {
        padLaunch_ = padHolds(feed, "Launch");
        feed.button("Launch", padLaunch_ || launchKey_);
    }
    if (action == "Fire1") {
        padFire1_ = padHolds(feed, "Fire1");
        feed.button("Fire1", padFire1_ || fire1Key_ || mouseHeld_[0]);
    }
    if (action == "Fire2") {
        padFire2_ = padHolds(feed, "Fire2");
        feed.button("Fire2", padFire2_ || fire2Key_ || mouseHeld_[1]);
    }
    if (action == "Pause") {
        bool held = padHolds(feed, "Pause");
        // Fed only when the combined state of the pads changes, so a second pad pressing Pause
        // while the first holds it does not press the menu key again.
        if (held != padPause_) feed.key(Key::Menu, held);
        padPause_ = held;
    }
}

// Works on a copy because padControl() erases from p.held, which would invalidate an iterator over
// the set itself. Going through padControl() lets the shared actions be worked out again from
// whatever is still held.
void SdlInput::releasePad(InputFeed& feed, Pad& p) {
    std::set<std::string> held = p.held;
    for (const std::string& c : held) padControl(feed, p, c, false);
}

// Reads the current state from SDL rather than from events, and feeds it on each poll without a
// change check. Axes are scaled but keep their dead zone and SDL's direction, so up on a stick is
// negative here, unlike in the pad's Vertical axis. Pads without a number are skipped, having no
// name to go under.
void SdlInput::feedPadTest(InputFeed& feed) {
    // Every pad's raw controls under "Padn Axis <axis>", "Padn Button <button>" and its sensor's
    // reading (in g, the device's frame) under "Padn Tilt X/Y/Z", for the pad-test page.
    for (auto& [id, p] : pads_) {
        if (p.slot == 0) continue;
        std::string pad = "Pad" + std::to_string(p.slot);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(a));
            if (!n) continue;
            float v = std::clamp(float(SDL_GameControllerGetAxis(p.controller, SDL_GameControllerAxis(a))) / 32767.0f,
                                 -1.0f, 1.0f);
            feed.axis(deviceControl(pad, std::string("Axis ") + n), v);
        }
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b));
            if (!n) continue;
            feed.button(deviceControl(pad, std::string("Button ") + n),
                        SDL_GameControllerGetButton(p.controller, SDL_GameControllerButton(b)) != 0);
        }
        feed.button(deviceControl(pad, "Sensor"), p.accelerometer && p.accelSeen);
        if (p.accelerometer && p.accelSeen) {
            feed.axis(deviceControl(pad, "Tilt X"), p.accel.x);
            feed.axis(deviceControl(pad, "Tilt Y"), p.accel.y);
            feed.axis(deviceControl(pad, "Tilt Z"), p.accel.z);
        }
    }
}

// Meant to run once per frame: mouse motion and wheel are summed over the drained events, and the
// resting zeros depend on the previous call. The queue is swapped out first, so an event added
// during the loop waits for the next poll. Axes and tilt come after the loop because they need the
// final state, while buttons are fed inside it so that a press and release within one frame both
// arrive.
void SdlInput::poll(InputFeed& feed) {
    float mouseDx = 0, mouseDy = 0, wheel = 0;
    std::vector<SDL_Event> events;
    events.swap(pending_);
    for (const SDL_Event& e : events) {
        switch (e.type) {
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger is handled itself
                Vector2 p = toScreen(e.motion.x, e.motion.y);
                feed.pointerPosition(p);
                if (mirror_.active()) mirror_.move(feed, p);
                mouseDx += float(e.motion.xrel);
                // SDL's relative y grows downward, so it is subtracted to make upward motion
                // positive.
                mouseDy -= float(e.motion.yrel);
                break;
            }
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // With reversed scrolling SDL marks the event as flipped, and negating it gives
                // the same sign for the same turn of the wheel.
                wheel += float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                int b = mouseButton(e.button.button);
                if (b < 0) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Vector2 p = toScreen(e.button.x, e.button.y);
                feed.pointerPosition(p);
                feed.pointerButton(b, down);
                // Kept so that a key or pad releasing the same fire action can see that the mouse
                // still holds it.
                mouseHeld_[b] = down;
                if (b == 0) {
                    feed.button("Fire1", down || fire1Key_ || padFire1_);
                    if (down)
                        mirror_.down(feed, p, int(fingers_.size()));
                    else if (mirror_.active())
                        mirror_.up(feed, p);
                }
                if (b == 1) feed.button("Fire2", down || fire2Key_ || padFire2_);
                break;
            }
            case SDL_FINGERDOWN: {
                // A real finger takes over from the touch that the mouse is imitating, which must
                // be canceled before the new finger begins.
                if (mirror_.active()) mirror_.cancel(feed);
                int slot = fingerSlot(e.tfinger.fingerId, true);
                feed.touch(slot, TouchPhase::Began, fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION: {
                int slot = fingerSlot(e.tfinger.fingerId, false);
                if (slot >= 0) feed.touch(slot, TouchPhase::Moved, fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int slot = fingerSlot(e.tfinger.fingerId, false);
                if (slot < 0) break;
                feed.touch(slot, TouchPhase::Ended, fingerToScreen(e.tfinger.x, e.tfinger.y));
                // The slot is freed after the Ended touch is sent, so the next finger down can
                // take the number.
                fingers_.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Auto-repeat would otherwise feed a held key as a series of new presses.
                if (down && e.key.repeat) break;
                boundKey(feed, e.key.keysym, down);
                // Bindings go by key position, while the fixed keys below go by the symbol the
                // layout gives. The first switch keeps the arrows as the second keyboard half and
                // the second feeds the menu keys, so an arrow reaches both.
                switch (e.key.keysym.sym) {
                    case SDLK_LEFT: keys2_.left = down; break;
                    case SDLK_RIGHT: keys2_.right = down; break;
                    case SDLK_UP: keys2_.up = down; break;
                    case SDLK_DOWN: keys2_.down = down; break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: feed.button("Keys2 Jump", down); break;
                    default: break;
                }
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK: feed.key(Key::Escape, down); break;
                    case SDLK_F10:
                    case SDLK_MENU: feed.key(Key::Menu, down); break;
                    case SDLK_LEFT: feed.key(Key::Left, down); break;
                    case SDLK_RIGHT: feed.key(Key::Right, down); break;
                    case SDLK_UP: feed.key(Key::Up, down); break;
                    case SDLK_DOWN: feed.key(Key::Down, down); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: feed.key(Key::Enter, down); break;
                    case SDLK_TAB: feed.key(Key::Tab, down); break;
                    default: break;
                }
                // The two halves are merged for the shared axes. Letting go of the left arrow
                // while the bound SteerLeft key is down therefore keeps left_ set.
                left_ = keys1_.left || keys2_.left;
                right_ = keys1_.right || keys2_.right;
                up_ = keys1_.up || keys2_.up;
                down_ = keys1_.down || keys2_.down;
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                int slot = openPad(e.cdevice.which);
                if (slot > 0) feed.button(deviceControl("Pad" + std::to_string(slot), "Connected"), true);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = pads_.find(e.cdevice.which);
                // The order matters: held controls are released while the pad is still in the map,
                // its own axes and buttons are then cleared under its number, and only then does
                // closePad() erase the entry and free the number.
                if (it != pads_.end()) releasePad(feed, it->second);
                if (it != pads_.end() && it->second.slot > 0) {
                    std::string pad = "Pad" + std::to_string(it->second.slot);
                    feed.button(deviceControl(pad, "Jump"), false);
                    feed.axis(deviceControl(pad, "Horizontal"), 0);
                    feed.axis(deviceControl(pad, "Vertical"), 0);
                    feed.button(deviceControl(pad, "Connected"), false);
                }
                closePad(e.cdevice.which);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                auto it = pads_.find(e.caxis.which);
                if (it == pads_.end()) break;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.stickX = stickValue(e.caxis.value);
                // SDL's stick y grows downward; negated, up is positive as it is for the keys.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.stickY = -stickValue(e.caxis.value);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                    // A trigger is a button past its middle, with some hysteresis so that one
                    // resting near the middle does not chatter.
                    const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
                    std::string name = n ? n : "";
                    float t = float(e.caxis.value) / 32767.0f;
                    // A value of 0.4 keeps a held trigger down but does not press a released one:
                    // it takes more than 0.5 to press and 0.3 or less to let go.
                    bool held = it->second.held.contains(name) ? t > 0.3f : t > 0.5f;
                    if (!name.empty()) padControl(feed, it->second, name, held);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto it = pads_.find(e.cbutton.which);
                const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
                if (it == pads_.end() || !n) break;
                padControl(feed, it->second, n, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERSENSORUPDATE: {
                auto it = pads_.find(e.csensor.which);
                if (it == pads_.end() || e.csensor.sensor != SDL_SENSOR_ACCEL) break;
                it->second.accel = padAccelerometerToDevice(e.csensor.data);
                // Until the first reading the pad's accel is ignored, so a sensor that is enabled
                // but silent leaves the tilt to the sticks and keys.
                it->second.accelSeen = true;
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    releaseAll(feed);
                    // Down and up at once: the input module shows the release a frame later.
                    feed.button(kFocusLostButton, true);
                    feed.button(kFocusLostButton, false);
                }
                break;
            default: break;
        }
    }

    // Tilt: a pad's accelerometer wins; otherwise the stick or the keys, whichever leans more.
    Vector3 accel{0, 0, -1};
    bool fromSensor = false;
    float sx = 0, sy = 0;
    for (auto& [id, p] : pads_) {
        if (p.accelerometer && p.accelSeen) {
            accel = p.accel;
            fromSensor = true;
            break;
        }
        // Among several pads the stick leaning furthest wins, by the sum of both axes, and its x
        // and y are taken as a pair rather than mixed with another's.
        if (std::fabs(p.stickX) + std::fabs(p.stickY) > std::fabs(sx) + std::fabs(sy)) {
            sx = p.stickX;
            sy = p.stickY;
        }
    }
    float kx = float(right_) - float(left_), ky = float(up_) - float(down_);
    // Both lines make the same comparison, so x and y come from one source. The right key alone
    // sums to 1, so a stick at (0.6, 0.5), summing to 1.1, beats it; on a tie the stick wins.
    float tx = std::fabs(kx) + std::fabs(ky) > std::fabs(sx) + std::fabs(sy) ? kx : sx;
    float ty = std::fabs(kx) + std::fabs(ky) > std::fabs(sx) + std::fabs(sy) ? ky : sy;
    // Without a sensor and with keysTilt off, the acceleration stays that of a device lying face
    // up, while the axes below still follow the stick or keys.
    if (!fromSensor && keysTilt) accel = tiltToAcceleration(tx, ty, tiltAmount);
    if (!(accel == lastAccel_)) {
        feed.acceleration(accel);
        lastAccel_ = accel;
    }
    DeviceOrientation o = orientationOf(accel);
    if (o != lastOrientation_) {
        feed.orientation(o);
        lastOrientation_ = o;
    }
    float h = std::clamp(tx, -1.0f, 1.0f), v = std::clamp(ty, -1.0f, 1.0f);
    if (h != lastH_ || v != lastV_) {
        feed.axis("Horizontal", h);
        feed.axis("Vertical", v);
        lastH_ = h;
        lastV_ = v;
    }
    // Every device's own axes, fed when they change.
    auto halfAxes = [&](Half& k, const char* name) {
        // Opposite keys held together cancel to 0.
        float hx = float(k.right) - float(k.left), vy = float(k.up) - float(k.down);
        if (hx == k.lastH && vy == k.lastV) return;
        feed.axis(deviceControl(name, "Horizontal"), hx);
        feed.axis(deviceControl(name, "Vertical"), vy);
        k.lastH = hx;
        k.lastV = vy;
    };
    halfAxes(keys1_, "Keys1");
    halfAxes(keys2_, "Keys2");
    for (auto& [id, p] : pads_) {
        if (p.slot == 0 || (p.stickX == p.lastH && p.stickY == p.lastV)) continue;
        std::string pad = "Pad" + std::to_string(p.slot);
        feed.axis(deviceControl(pad, "Horizontal"), p.stickX);
        feed.axis(deviceControl(pad, "Vertical"), p.stickY);
        p.lastH = p.stickX;
        p.lastV = p.stickY;
    }
    // Mouse axes are per-frame motion: they read zero again once the mouse rests.
    if (mouseDx != 0 || mouseDy != 0 || axesMoved_) {
        feed.axis("Mouse X", mouseDx * mouseAxisScale);
        feed.axis("Mouse Y", mouseDy * mouseAxisScale);
        // Remembers whether this frame moved, so one zero is fed after the motion ends and nothing
        // more while the mouse rests: motion of 5 and then none feeds 5, then 0, then stops.
        axesMoved_ = mouseDx != 0 || mouseDy != 0;
    }
    feedPadTest(feed);
    // The wheel too: notches turned this frame (up positive), zero once it rests.
    if (wheel != 0 || wheelMoved_) {
        feed.axis("Mouse ScrollWheel", wheel);
        wheelMoved_ = wheel != 0;
    }
}

}  // namespace engine::platform
