#pragma once
// The input source that scenarios and tests drive. Calls are queued and handed to the input
// module in call order, one step of the pointer, the fingers, a key or a button per frame (held
// values set between them go along with the next step): pointerDown() then pointerUp() without a
// frame between them is a press in one frame and a release in the next; pointerDown, pointerMove,
// pointerUp is a drag over three frames. pressKey() is down in one frame and up in the next.
//
// The primary pointer (button 0) is also touch 0 while no scripted finger is down, as a mouse is
// on the desktop, so code that reads touches for taps sees pointer steps too.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptedInput : public InputSource {
public:
    // ---- primary pointer, pixels from the bottom-left corner ----
    void pointerDown(Vector2 at, int button = 0);
    void pointerMove(Vector2 at);
    void pointerUp(Vector2 at, int button = 0);
    void pointerUp(int button = 0);  // where the pointer is

    // ---- fingers: one frame's touch events ----
    struct TouchStep {
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 at;
    };
    void touch(const std::vector<TouchStep>& steps);

    // ---- held values: they stay until set again ----
    void setAcceleration(Vector3 g);
    void setOrientation(DeviceOrientation o);
    void setAxis(std::string name, float value);

    // ---- keys and named buttons ----
    void pressKey(Key k);  // down for one frame, up in the next
    void setKey(Key k, bool held);
    void pressButton(std::string name);  // "Fire2": down for one frame, up in the next
    void setButton(std::string name, bool held);

    // Steps queued and not yet polled.
    bool pending() const { return !queue_.empty(); }
    // Where the pointer will be once the queue has been polled.
    Vector2 pointerPosition() const { return pointer_; }

    void poll(InputFeed& feed) override;

private:
    struct Step {
        bool frameStep;  // takes a frame of its own
        std::function<void(InputFeed&)> fn;
    };
    std::deque<Step> queue_;
    Vector2 pointer_;
    std::set<int> fingers_;  // scripted fingers down, as of the steps polled so far
    PointerTouchMirror mirror_;
};

// Names used by scenario files and reports.
const char* toString(TouchPhase p);
const char* toString(DeviceOrientation o);
// Case-insensitive; false when the name is unknown.
bool parseTouchPhase(std::string_view name, TouchPhase& out);
bool parseDeviceOrientation(std::string_view name, DeviceOrientation& out);
// "escape", "back", "menu", "up", "down", "left", "right", "enter", "tab"
bool parseKey(std::string_view name, Key& out);

}  // namespace engine
