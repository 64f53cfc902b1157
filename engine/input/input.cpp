/*
 * Turns the events that input sources push into one consistent picture of the controls per frame,
 * and answers the static queries from it. In frameBegin, last frame's transitions are cleared,
 * held-over events are fed again, the sources are polled, and the touch list is published from the
 * touch records. Pointer, touch, button and key events pass through feed, which either applies
 * them to the state or queues them for the next frame. Acceleration, orientation and axis values
 * skip that queue and are written directly. The mirror at the top is separate: it turns pointer
 * calls into touch events on whatever feed it is given.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>

#include "engine/input/input_recorder.h"
#include "engine/input/scripted_input.h"

namespace engine {

// ---------------------------------------------------------------- PointerTouchMirror

void PointerTouchMirror::down(InputFeed& feed, Vector2 at, int realTouches) {
    // With real fingers down and no mirrored touch active, active_ stays false, so the move and up
    // that follow feed nothing either.
    if (realTouches > 0) return;
    // A second press without a release between is passed on as a move, so the feed gets no second
    // Began for a finger that is still down.
    if (active_) {
        move(feed, at);
        return;
    }
    active_ = true;
    last_ = at;
    feed.touch(kFingerId, TouchPhase::Began, at);
}

void PointerTouchMirror::move(InputFeed& feed, Vector2 at) {
    if (!active_ || at == last_) return;
    last_ = at;
    feed.touch(kFingerId, TouchPhase::Moved, at);
}

void PointerTouchMirror::up(InputFeed& feed, Vector2 at) {
    if (!active_) return;
    active_ = false;
    feed.touch(kFingerId, TouchPhase::Ended, at);
}

// Ends the touch at the last position fed, as the caller has none to give. The pointer's later up
// then finds active_ false and does not end the touch twice.
void PointerTouchMirror::cancel(InputFeed& feed) {
    if (!active_) return;
    active_ = false;
    feed.touch(kFingerId, TouchPhase::Canceled, last_);
}

// ---------------------------------------------------------------- Input: sources and frame

Input::Input() = default;
Input::~Input() = default;

// Null and already added sources are ignored; a source listed twice would be polled twice a frame
// and feed its events twice.
void Input::addSource(std::shared_ptr<InputSource> s) {
    if (s && std::find(sources_.begin(), sources_.end(), s) == sources_.end())
        sources_.push_back(std::move(s));
}

void Input::removeSource(const InputSource* s) {
    std::erase_if(sources_, [&](auto& p) { return p.get() == s; });
    // Forgetting the scripted source here makes the next scripted() call create and add a new one,
    // rather than return one that is no longer polled.
    if (scripted_.get() == s) scripted_.reset();
}

ScriptedInput& Input::scripted() {
    if (!scripted_) {
        scripted_ = std::make_shared<ScriptedInput>();
        addSource(scripted_);
    }
    return *scripted_;
}

void Input::frameBegin(World& w) {
    // All events applied during this frame share this one time, which the tap interval and touch
    // deltaTime are measured against.
    now_ = w.time().realtimeSinceStartup;

    // What went down or up last frame is only held now; finished touches leave.
    for (auto& b : state_.mouse) b.down = b.up = false;
    for (auto& b : state_.keys) b.down = b.up = false;
    for (auto& [name, b] : state_.buttons) b.down = b.up = false;
    mouseChanged_.fill(false);
    keyChanged_.fill(false);
    buttonsChanged_.clear();
    // Ended touches must leave before the held-over events are fed, because mustWait holds back
    // any event for a finger whose record has ended.
    std::erase_if(records_, [](const TouchRecord& r) { return r.ended; });
    for (auto& r : records_) {
        r.touch.phase = TouchPhase::Stationary;
        r.touch.deltaPosition = {};
        r.began = false;
    }

    // Events held over from last frame come first, then whatever the sources have now.
    std::vector<Event> replay;
    // The queue is emptied before feeding, since feed may put events back into it. Press, release,
    // press in one frame thus spreads over three: the release is applied in the second, while the
    // last press waits again for the third.
    replay.swap(waiting_);
    for (auto& e : replay) feed(std::move(e));
    auto sources = sources_;  // a source may add or remove sources while polled
    if (recorder_) {
        // The held-over events are not fed again: a replay feeds the same sources' events and
        // this module holds them over the same way.
        recorder_->beginFrame();
        TeeFeed tee(*this, *recorder_);
        for (auto& s : sources) s->poll(tee);
    } else {
        for (auto& s : sources) s->poll(*this);
    }

    // Behaviours see touches only through this copy, so it is rebuilt after all events are in.
    // References handed out by getTouch last no longer than this point of the next frame.
    state_.touches.clear();
    for (auto& r : records_) state_.touches.push_back(r.touch);
}

// Scans the named buttons in map order, so if several keys went down in one frame the
// alphabetically first is returned. A name that is nothing but the prefix is skipped, so an empty
// result means no key.
std::string Input::keyPressedThisFrame() {
    Input* in = current();
    if (!in) return {};
    for (auto& [name, b] : in->state_.buttons)
        if (b.down && name.size() > kKeyButtonPrefix.size() && std::string_view(name).starts_with(kKeyButtonPrefix))
            return name.substr(kKeyButtonPrefix.size());
    return {};
}

std::string Input::padControlPressedThisFrame() {
    Input* in = current();
    if (!in) return {};
    for (auto& [name, b] : in->state_.buttons)
        if (b.down && name.size() > kPadButtonPrefix.size() && std::string_view(name).starts_with(kPadButtonPrefix))
            return name.substr(kPadButtonPrefix.size());
    return {};
}

// ---------------------------------------------------------------- Input: feed

void Input::pointerPosition(Vector2 pixels) {
    feed({.kind = Event::Kind::Position, .at = pixels});
}

void Input::pointerButton(int button, bool down) {
    // The index is checked once here; mustWait and apply use it on the arrays without checking
    // again.
    if (button < 0 || button >= int(state_.mouse.size())) return;
    feed({.kind = Event::Kind::Pointer, .index = button, .down = down});
}

void Input::touch(int fingerId, TouchPhase phase, Vector2 pixels) {
    feed({.kind = Event::Kind::Touch, .index = fingerId, .phase = phase, .at = pixels});
}

void Input::acceleration(Vector3 g) { state_.acceleration = g; }
void Input::orientation(DeviceOrientation o) { state_.orientation = o; }

void Input::axis(std::string_view name, float value) {
    // The lookup works on the string_view itself, so a string is built only the first time an axis
    // name is seen.
    if (auto it = state_.axes.find(name); it != state_.axes.end())
        it->second = value;
    else
        state_.axes.emplace(std::string(name), value);
}

void Input::button(std::string_view name, bool down) {
    feed({.kind = Event::Kind::Button, .down = down, .name = std::string(name)});
}

void Input::key(Key k, bool down) {
    if (int(k) < 0 || k >= Key::Count) return;
    feed({.kind = Event::Kind::Key, .index = int(k), .down = down});
}

void Input::feed(Event e) {
    if (mustWait(e))
        waiting_.push_back(std::move(e));
    else
        apply(e);
}

// Tells whether two events must keep their order. Pointer position and all pointer buttons count
// as one control: if a left release waits, a later move or right press waits behind it, so each
// click is still applied at the position fed before it.
bool Input::sameControl(const Event& a, const Event& b) const {
    using K = Event::Kind;
    auto pointer = [](K k) { return k == K::Position || k == K::Pointer; };
    if (pointer(a.kind) || pointer(b.kind)) return pointer(a.kind) && pointer(b.kind);
    if (a.kind != b.kind) return false;
    if (a.kind == K::Button) return a.name == b.name;
    return a.index == b.index;
}

// Decides whether applying the event now would hide a transition already made this frame. Example:
// a press sets held and mouseChanged_[0]; a release in the same frame differs from held, so it
// waits. Next frame the flag is cleared and the release is applied as "up". A repeated press
// equals held, so it does not wait, and transition ignores it.
bool Input::mustWait(const Event& e) const {
    // Order within one control is kept: once something waits, what follows waits too.
    for (auto& w : waiting_)
        if (sameControl(w, e)) return true;
    switch (e.kind) {
        case Event::Kind::Position:
            return false;
        case Event::Kind::Pointer: {
            auto i = size_t(e.index);
            return mouseChanged_[i] && state_.mouse[i].held != e.down;
        }
        case Event::Kind::Key: {
            auto i = size_t(e.index);
            return keyChanged_[i] && state_.keys[i].held != e.down;
        }
        case Event::Kind::Button: {
            bool changed = std::find(buttonsChanged_.begin(), buttonsChanged_.end(), e.name) != buttonsChanged_.end();
            auto it = state_.buttons.find(e.name);
            bool held = it != state_.buttons.end() && it->second.held;
            return changed && held != e.down;
        }
        case Event::Kind::Touch: {
            for (auto& r : records_) {
                if (r.touch.fingerId != e.index) continue;
                if (r.ended) return true;  // a new touch with this finger starts next frame
                bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
                // A touch that began this frame may still move at once, but its end, or another
                // Began, waits so that the Began phase is seen for a frame.
                if (r.began && (ends || e.phase == TouchPhase::Began)) return true;
            }
            return false;
        }
    }
    return false;
}

// Returns true only for a real change; the callers mark the control as changed on that basis, so
// repeats never cause a later event to be held over.
bool Input::transition(ButtonState& b, bool down) {
    if (b.held == down) return false;
    b.held = down;
    (down ? b.down : b.up) = true;
    return true;
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::Position:
            state_.mousePosition = e.at;
            break;
        case Event::Kind::Pointer:
            if (transition(state_.mouse[size_t(e.index)], e.down)) mouseChanged_[size_t(e.index)] = true;
            break;
        case Event::Kind::Key:
            if (transition(state_.keys[size_t(e.index)], e.down)) keyChanged_[size_t(e.index)] = true;
            break;
        case Event::Kind::Button: {
            auto it = state_.buttons.find(e.name);
            if (it == state_.buttons.end()) {
                // Releasing a name that was never pressed adds no entry to the map.
                if (!e.down) break;
                it = state_.buttons.emplace(e.name, ButtonState{}).first;
            }
            if (transition(it->second, e.down)) buttonsChanged_.push_back(e.name);
            break;
        }
        case Event::Kind::Touch:
            applyTouch(e);
            break;
    }
}

// Replays the queue in its original order and leaves it untouched, so this input still applies the
// same events in its own next frame.
void Input::heldOverInto(InputFeed& f) const {
    for (const Event& e : waiting_) {
        switch (e.kind) {
            case Event::Kind::Position: f.pointerPosition(e.at); break;
            case Event::Kind::Pointer: f.pointerButton(e.index, e.down); break;
            case Event::Kind::Key: f.key(Key(e.index), e.down); break;
            case Event::Kind::Button: f.button(e.name, e.down); break;
            case Event::Kind::Touch: f.touch(e.index, e.phase, e.at); break;
        }
    }
}

void Input::restoreHeld(const InputState& s) {
    state_.acceleration = s.acceleration;
    state_.orientation = s.orientation;
    state_.axes = s.axes;
    state_.mousePosition = s.mousePosition;
    // Only held is copied; down and up become false, so a restored button does not look freshly
    // pressed. Named buttons that are not held are dropped, which reads the same as a released
    // one.
    for (size_t i = 0; i < state_.mouse.size(); ++i) state_.mouse[i] = {.held = s.mouse[i].held};
    for (size_t i = 0; i < state_.keys.size(); ++i) state_.keys[i] = {.held = s.keys[i].held};
    state_.buttons.clear();
    for (auto& [name, b] : s.buttons)
        if (b.held) state_.buttons[name] = {.held = true};
}

Input::TouchRecord* Input::record(int fingerId) {
    for (auto& r : records_)
        if (r.touch.fingerId == fingerId) return &r;
    return nullptr;
}

void Input::applyTouch(const Event& e) {
    TouchRecord* r = record(e.index);
    if (e.phase == TouchPhase::Began) {
        int taps = 1;
        Vector2 d = e.at - lastTap_.at;
        // With the defaults, a touch beginning 0.2 s after the last one ended and 10 pixels away
        // gets count + 1; after 0.5 s it starts again at 1. The initial endedAt lies so far back
        // that the first touch counts as 1.
        if (now_ - lastTap_.endedAt <= tapInterval && d.magnitude() <= tapRadius) taps = lastTap_.count + 1;
        TouchRecord fresh;
        fresh.touch = {.fingerId = e.index, .position = e.at, .phase = TouchPhase::Began, .tapCount = taps};
        fresh.changedAt = now_;
        fresh.began = true;
        if (r)
            *r = fresh;  // the source lost the end of the previous touch of this finger
        else
            records_.push_back(fresh);
        return;
    }
    bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    if (!r) {
        if (ends) return;  // nothing to end
        // A finger the source first reports moving (it was down before the source started).
        TouchRecord fresh;
        // The record's began flag stays false, so this touch can end in the same frame without
        // waiting.
        fresh.touch = {.fingerId = e.index, .position = e.at, .phase = e.phase};
        fresh.changedAt = now_;
        records_.push_back(fresh);
        return;
    }
    Touch& t = r->touch;
    if (!(e.at == t.position)) {
        // Several moves in one frame add up: from x = 10 to 12 and then 15 gives a delta of 5.
        // frameBegin resets it to zero.
        t.deltaPosition = t.deltaPosition + (e.at - t.position);
        t.position = e.at;
        t.deltaTime = float(now_ - r->changedAt);
        r->changedAt = now_;
    }
    if (ends) {
        t.phase = e.phase;
        r->ended = true;
        // A canceled touch leaves lastTap_ alone, so it cannot become the first half of a double
        // tap.
        if (e.phase == TouchPhase::Ended) lastTap_ = {t.position, now_, t.tapCount};
    } else if (t.phase != TouchPhase::Began) {
        // A Stationary report does not undo a move made earlier in the frame.
        if (e.phase == TouchPhase::Moved || t.phase != TouchPhase::Moved) t.phase = e.phase;
    }
}

// ---------------------------------------------------------------- Input: static accessors

namespace {
// Static, so that accessors returning references, such as touches(), have something lasting to
// refer to when there is no current input.
const InputState& noInput() {
    static const InputState none;
    return none;
}
const InputState& currentState() {
    Input* in = Input::current();
    return in ? in->state() : noInput();
}
const ButtonState* mouseButton(int button) {
    const auto& m = currentState().mouse;
    return button >= 0 && button < int(m.size()) ? &m[size_t(button)] : nullptr;
}
const ButtonState* namedButton(std::string_view name) {
    const auto& b = currentState().buttons;
    auto it = b.find(name);
    return it == b.end() ? nullptr : &it->second;
}
const ButtonState* keyState(Key k) {
    // Key::Count is the array size and not a key, so it reads as released like other values
    // outside the range.
    return int(k) >= 0 && k < Key::Count ? &currentState().keys[size_t(k)] : nullptr;
}
}  // namespace

Input* Input::current() { return World::hasCurrent() ? World::current().module<Input>() : nullptr; }

bool Input::getMouseButton(int b) { auto* s = mouseButton(b); return s && s->held; }
bool Input::getMouseButtonDown(int b) { auto* s = mouseButton(b); return s && s->down; }
bool Input::getMouseButtonUp(int b) { auto* s = mouseButton(b); return s && s->up; }

Vector3 Input::mousePosition() {
    Vector2 p = currentState().mousePosition;
    return {p.x, p.y, 0};
}

int Input::touchCount() { return int(currentState().touches.size()); }

const Touch& Input::getTouch(int index) {
    const auto& t = currentState().touches;
    if (index < 0 || index >= int(t.size())) throw std::out_of_range("Input::getTouch: no touch " + std::to_string(index));
    return t[size_t(index)];
}

const std::vector<Touch>& Input::touches() { return currentState().touches; }
Vector3 Input::acceleration() { return currentState().acceleration; }
DeviceOrientation Input::deviceOrientation() { return currentState().orientation; }

float Input::getAxis(std::string_view name) {
    const auto& a = currentState().axes;
    auto it = a.find(name);
    return it == a.end() ? 0.0f : it->second;
}

bool Input::getButton(std::string_view n) { auto* s = namedButton(n); return s && s->held; }
bool Input::getButtonDown(std::string_view n) { auto* s = namedButton(n); return s && s->down; }
bool Input::getButtonUp(std::string_view n) { auto* s = namedButton(n); return s && s->up; }
bool Input::getKey(Key k) { auto* s = keyState(k); return s && s->held; }
bool Input::getKeyDown(Key k) { auto* s = keyState(k); return s && s->down; }
bool Input::getKeyUp(Key k) { auto* s = keyState(k); return s && s->up; }

}  // namespace engine
