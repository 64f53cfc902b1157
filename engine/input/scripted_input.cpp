/*
 * Turns scripted calls into closures on a queue and plays them into the feed when poll() runs; the
 * functions at the end convert enum values to names and names back to values. The pointer position
 * changes when a call is queued, while the set of fingers down and the pointer's mirrored touch
 * change when the step is played. Closures that use those members hold this object's address, so a
 * copied or moved object would carry steps that still act on the first one.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <cctype>

namespace engine {

void ScriptedInput::pointerDown(Vector2 at, int button) {
    pointer_ = at;
    queue_.push_back({true, [this, at, button](InputFeed& f) {
        f.pointerPosition(at);
        // The finger count is taken as the step plays, so it includes touches queued ahead of this
        // press. The position is fed before the button, so the press lands at the new place.
        if (button == 0) mirror_.down(f, at, int(fingers_.size()));
        f.pointerButton(button, true);
    }});
}

void ScriptedInput::pointerMove(Vector2 at) {
    pointer_ = at;
    queue_.push_back({true, [this, at](InputFeed& f) {
        f.pointerPosition(at);
        mirror_.move(f, at);
    }});
}

void ScriptedInput::pointerUp(Vector2 at, int button) {
    pointer_ = at;
    queue_.push_back({true, [this, at, button](InputFeed& f) {
        f.pointerPosition(at);
        if (button == 0) mirror_.up(f, at);
        f.pointerButton(button, false);
    }});
}

// pointer_ already holds the place given by the last queued pointer call, even when that step has
// not been played yet.
void ScriptedInput::pointerUp(int button) { pointerUp(pointer_, button); }

// The whole list is one step, so fingers that move together arrive in the same frame. The closure
// keeps its own copy because the caller's vector may be gone by the time it plays.
void ScriptedInput::touch(const std::vector<TouchStep>& steps) {
    queue_.push_back({true, [this, steps](InputFeed& f) {
        for (const auto& s : steps) {
            if (s.phase == TouchPhase::Began) {
                mirror_.cancel(f);  // a real finger takes over from the pointer's touch
                fingers_.insert(s.id);
            } else if (s.phase == TouchPhase::Ended || s.phase == TouchPhase::Canceled) {
                fingers_.erase(s.id);
            }
            f.touch(s.id, s.phase, s.at);
        }
    }});
}

void ScriptedInput::setAcceleration(Vector3 g) {
    // Not a frame step: poll() can hand it over along with a neighbouring step, without using up a
    // frame.
    queue_.push_back({false, [g](InputFeed& f) { f.acceleration(g); }});
}

void ScriptedInput::setOrientation(DeviceOrientation o) {
    queue_.push_back({false, [o](InputFeed& f) { f.orientation(o); }});
}

void ScriptedInput::setAxis(std::string name, float value) {
    queue_.push_back({false, [name = std::move(name), value](InputFeed& f) { f.axis(name, value); }});
}

void ScriptedInput::pressKey(Key k) {
    // The release is fed right after the press; the input module shows it one frame later.
    queue_.push_back({true, [k](InputFeed& f) {
        f.key(k, true);
        f.key(k, false);
    }});
}

void ScriptedInput::setKey(Key k, bool held) {
    queue_.push_back({true, [k, held](InputFeed& f) { f.key(k, held); }});
}

void ScriptedInput::pressButton(std::string name) {
    queue_.push_back({true, [name = std::move(name)](InputFeed& f) {
        f.button(name, true);
        f.button(name, false);
    }});
}

void ScriptedInput::setButton(std::string name, bool held) {
    queue_.push_back({true, [name = std::move(name), held](InputFeed& f) { f.button(name, held); }});
}

void ScriptedInput::poll(InputFeed& feed) {
    // One pointer, touch, key or button step per frame, with the held values queued around it.
    bool stepped = false;
    // Runs steps until a second frame step is at the front. With setAxis, pressKey, setAxis,
    // pointerDown queued, the first poll plays the first three and the next one plays the pointer.
    while (!queue_.empty()) {
        if (queue_.front().frameStep) {
            if (stepped) break;
            stepped = true;
        }
        // Moved out before the pop because pop_front() destroys the entry, and popped before the
        // call so that the queue is already consistent while the step runs.
        auto fn = std::move(queue_.front().fn);
        queue_.pop_front();
        fn(feed);
    }
}

// ---------------------------------------------------------------- names

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

const char* toString(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

const char* toString(DeviceOrientation o) {
    switch (o) {
        case DeviceOrientation::Unknown: return "Unknown";
        case DeviceOrientation::Portrait: return "Portrait";
        case DeviceOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case DeviceOrientation::LandscapeLeft: return "LandscapeLeft";
        case DeviceOrientation::LandscapeRight: return "LandscapeRight";
        case DeviceOrientation::FaceUp: return "FaceUp";
        case DeviceOrientation::FaceDown: return "FaceDown";
    }
    return "?";
}

bool parseTouchPhase(std::string_view name, TouchPhase& out) {
    // The names come from toString(), so both directions share one spelling; out keeps its value
    // when nothing matches.
    for (auto p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
        if (equalsIgnoreCase(name, toString(p))) {
            out = p;
            return true;
        }
    if (equalsIgnoreCase(name, "cancelled")) {
        out = TouchPhase::Canceled;
        return true;
    }
    return false;
}

bool parseDeviceOrientation(std::string_view name, DeviceOrientation& out) {
    // Relies on the enumerators running from 0 without gaps and on FaceDown being the last; a
    // value added after it would not be recognised.
    for (int i = 0; i <= int(DeviceOrientation::FaceDown); ++i) {
        auto o = DeviceOrientation(i);
        if (equalsIgnoreCase(name, toString(o))) {
            out = o;
            return true;
        }
    }
    return false;
}

bool parseKey(std::string_view name, Key& out) {
    // Both names give Key::Escape, so a scenario can use either.
    if (equalsIgnoreCase(name, "escape") || equalsIgnoreCase(name, "back")) {
        out = Key::Escape;
        return true;
    }
    static constexpr std::pair<std::string_view, Key> named[] = {
        {"menu", Key::Menu}, {"up", Key::Up},       {"down", Key::Down}, {"left", Key::Left},
        {"right", Key::Right}, {"enter", Key::Enter}, {"tab", Key::Tab},
    };
    for (const auto& [n, k] : named)
        if (equalsIgnoreCase(name, n)) {
            out = k;
            return true;
        }
    return false;
}

}  // namespace engine
