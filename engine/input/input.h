#pragma once
// Per-frame input state: the primary pointer, touches, device acceleration and orientation, named
// axes and buttons, and the escape/back and menu keys. Behaviours read it through the static
// accessors (engine::Input::getMouseButtonDown(0), engine::Input::getTouch(0), ...), which look at
// the Input module of the current world; without one they read "no input".
//
// Where the state comes from: one or more InputSources, polled once per frame in frameBegin,
// before any behaviour runs. A source pushes what happened since its last poll into an InputFeed:
//
//     class SdlInput : public engine::InputSource {
//         void poll(engine::InputFeed& feed) override {
//             for (auto& e : bufferedSdlEvents_) switch (e.type) {
//                 case SDL_MOUSEBUTTONDOWN: feed.pointerPosition(flipY(e)); feed.pointerButton(0, true); ...
//                 case SDL_FINGERDOWN: feed.touch(id, engine::TouchPhase::Began, pos); ...
//             }
//             feed.acceleration(tilt); feed.axis("Mouse X", dx); ...
//         }
//     };
//
// Rules of the feed, which every source can rely on:
// - Positions are pixels from the bottom-left corner of the screen.
// - Events are taken in order. Button and key events are transitions (down = true / false);
//   repeating the current state is ignored. A transition that would undo one already made this
//   frame (a press and release within one frame, a touch that begins and ends within one frame)
//   is held over to the next frame together with everything after it on the same control, so
//   "went down" and "went up" are each seen for exactly one frame and no tap is lost.
// - Touches keep their last position while no event arrives for them; the module reports them as
//   Stationary. An Ended or Canceled touch is reported for one frame, then removed.
// - Deltas and tap counts are worked out here, not by the source.
// - Acceleration, orientation and axis values hold until a source sets them again.
// - On a desktop, the mouse is also the first touch while no finger is down: PointerTouchMirror
//   below does that mapping for any source that has a pointer.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/key_bindings.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels from the bottom-left corner
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0;    // seconds since the touch last changed
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;       // 2 for the second of two quick taps at the same place, and so on
};

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The keys the game reads. Escape is the Android back key; the desktop maps F10 to Menu. The
// navigation keys move the focus of menu screens: the arrow keys and a gamepad's D-pad are
// Up/Down/Left/Right, Enter and the pad's A button are Enter, Tab walks the focus in order.
enum class Key { Escape, Menu, Up, Down, Left, Right, Enter, Tab, Count, Back = Escape };

// A named button the desktop presses for one frame when the window goes to the background, so
// that a game can pause what should not run on unseen.
inline constexpr const char* kFocusLostButton = "Focus Lost";

// Where sources push what happened since their last poll; see the rules at the top of this file.
class InputFeed {
public:
    virtual ~InputFeed() = default;
    virtual void pointerPosition(Vector2 pixels) = 0;
    // Button 0 is the primary pointer (left mouse button), 1 the right, 2 the middle one.
    virtual void pointerButton(int button, bool down) = 0;
    virtual void touch(int fingerId, TouchPhase phase, Vector2 pixels) = 0;
    virtual void acceleration(Vector3 g) = 0;
    virtual void orientation(DeviceOrientation o) = 0;
    virtual void axis(std::string_view name, float value) = 0;
    virtual void button(std::string_view name, bool down) = 0;
    virtual void key(Key k, bool down) = 0;
    // Which keyboard key does which action (see key_bindings.h); sources with a keyboard read it
    // on every poll.
    virtual const KeyBindings& keyBindings() const { return KeyBindings::defaults(); }
    // Which gamepad button does which action; sources with pads read it on every poll.
    virtual const PadBindings& padBindings() const { return PadBindings::defaults(); }
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame, before behaviours run; pushes everything since the last call.
    virtual void poll(InputFeed& feed) = 0;
};

// Feeds the primary pointer as touch 0 while no real finger is on the screen, so that code that
// reads touches for taps works with a mouse. A source calls it next to its pointer events.
class PointerTouchMirror {
public:
    static constexpr int kFingerId = 0;
    // realTouches: fingers of the source's own that are down right now.
    void down(InputFeed& feed, Vector2 at, int realTouches);
    void move(InputFeed& feed, Vector2 at);
    void up(InputFeed& feed, Vector2 at);
    // A real finger came down: the mirrored touch is cancelled so that the two never mix.
    void cancel(InputFeed& feed);
    bool active() const { return active_; }

private:
    bool active_ = false;
    Vector2 last_;
};

// Local play with several people on one machine: every device also has controls of its own,
// named "<device> <control>" ("Keys1 Horizontal", "Pad2 Jump"). The devices are "Keys1" (the
// keyboard's left half: W A S D and Space), "Keys2" (its right half: the arrows and Enter) and
// "Pad1".."Pad4" (gamepads, numbered in the order they were plugged in; the left stick and A).
// Each has "Horizontal" and "Vertical" (-1..1) and "Jump"; a pad also holds "Connected" down while
// it is plugged in, so "went up" on it means the pad was pulled out.
inline constexpr int kMaxDevicePlayers = 4;
inline constexpr std::string_view kDeviceNames[] = {"Keys1", "Keys2", "Pad1", "Pad2", "Pad3", "Pad4"};
inline std::string deviceControl(std::string_view device, std::string_view control) {
    std::string s(device);
    s += ' ';
    s += control;
    return s;
}
// The device a scripted player index (1..4) stands for: Keys1, Keys2, Pad1, Pad2; "" otherwise.
inline std::string_view playerDevice(int player) {
    return player >= 1 && player <= kMaxDevicePlayers ? kDeviceNames[player - 1] : std::string_view{};
}

class ScriptedInput;
class InputRecorder;

struct ButtonState {
    bool held = false, down = false, up = false;
};

// Everything behaviours can read in one frame.
struct InputState {
    std::array<ButtonState, 3> mouse{};
    Vector2 mousePosition;
    std::vector<Touch> touches;
    Vector3 acceleration{0, 0, -1};  // a device lying face up at rest
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, ButtonState, std::less<>> buttons;
    std::array<ButtonState, size_t(Key::Count)> keys{};
};

class Input : public Module, private InputFeed {
public:
    Input();
    ~Input() override;

    // ---- sources ----
    void addSource(std::shared_ptr<InputSource> s);
    void removeSource(const InputSource* s);
    // The scripted source that scenarios and tests drive; made and added on first use.
    ScriptedInput& scripted();
    // Everything the sources feed from now on is also handed to the recorder, frame by frame
    // (nullptr: no recording). The recorder must outlive its use here.
    void setRecorder(InputRecorder* r) { recorder_ = r; }
    // For replays: the transitions held over to the next frame, made again on a feed; and the
    // held values and controls put back as they were, without any transition.
    void heldOverInto(InputFeed& feed) const;
    void restoreHeld(const InputState& s);

    // Taps count as repeated when the next one begins within tapInterval seconds (real time) of
    // the previous one's end and within tapRadius pixels of it.
    float tapInterval = 0.3f;
    float tapRadius = 40.0f;

    const InputState& state() const { return state_; }

    // The keyboard's action keys; the defaults until the game sets its own.
    void setKeyBindings(KeyBindings b) { bindings_ = std::move(b); }
    const KeyBindings& keyBindings() const override { return bindings_; }
    // Every keyboard key is also a named button "Key <name>" ("Key A", "Key Space"): the name of
    // one that went down this frame, or "" (what a "press a key" prompt waits for).
    static std::string keyPressedThisFrame();
    static constexpr std::string_view kKeyButtonPrefix = "Key ";
    // The gamepads' action buttons; the defaults until the game sets its own.
    void setPadBindings(PadBindings b) { padBindings_ = std::move(b); }
    const PadBindings& padBindings() const override { return padBindings_; }
    // Every pad control (any pad) is also a named button "Gamepad <SDL name>" ("Gamepad a",
    // "Gamepad righttrigger"): the name of one that went down this frame, or "".
    static std::string padControlPressedThisFrame();
    static constexpr std::string_view kPadButtonPrefix = "Gamepad ";

    void frameBegin(World& w) override;

    // ---- what behaviours read (the current world's input) ----
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vector3 mousePosition();  // pixels from the bottom-left corner; z is 0
    static int touchCount();
    static const Touch& getTouch(int index);  // throws std::out_of_range outside 0..touchCount()-1
    static const std::vector<Touch>& touches();
    static Vector3 acceleration();  // in g
    static DeviceOrientation deviceOrientation();
    static float getAxis(std::string_view name);  // 0 for an axis no source has set
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    // The current world's module, or nullptr.
    static Input* current();

private:
    // InputFeed
    void pointerPosition(Vector2 pixels) override;
    void pointerButton(int button, bool down) override;
    void touch(int fingerId, TouchPhase phase, Vector2 pixels) override;
    void acceleration(Vector3 g) override;
    void orientation(DeviceOrientation o) override;
    void axis(std::string_view name, float value) override;
    void button(std::string_view name, bool down) override;
    void key(Key k, bool down) override;

    // One fed event of a control that has transitions (pointer, touch, button, key).
    struct Event {
        enum class Kind { Position, Pointer, Touch, Button, Key } kind;
        int index = 0;  // pointer button, finger id or key
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Vector2 at;
        std::string name;  // named button
    };
    void feed(Event e);
    bool sameControl(const Event& a, const Event& b) const;
    bool mustWait(const Event& e) const;
    void apply(const Event& e);
    void applyTouch(const Event& e);
    static bool transition(ButtonState& b, bool down);

    struct TouchRecord {
        Touch touch;
        double changedAt = 0;
        bool began = false, ended = false;  // in this frame
    };
    TouchRecord* record(int fingerId);

    InputState state_;
    KeyBindings bindings_ = KeyBindings::defaults();
    PadBindings padBindings_ = PadBindings::defaults();
    std::vector<std::shared_ptr<InputSource>> sources_;
    std::shared_ptr<ScriptedInput> scripted_;
    InputRecorder* recorder_ = nullptr;
    std::vector<TouchRecord> records_;
    std::vector<Event> waiting_;  // held over to the next frame, in order
    // Controls that made a transition this frame.
    std::array<bool, 3> mouseChanged_{};
    std::array<bool, size_t(Key::Count)> keyChanged_{};
    std::vector<std::string> buttonsChanged_;
    double now_ = 0;
    struct LastTap {
        Vector2 at;
        double endedAt = -1e9;
        int count = 0;
    } lastTap_;
};

}  // namespace engine
