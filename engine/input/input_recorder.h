#pragma once
// Recording and playing back what the input sources fed, frame by frame. A replay that feeds the
// same events in the same frames, with the same frame times, gives the game the very input it saw.
#include <deque>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

// One call a source made on the feed.
struct FedEvent {
    enum class Kind { Position, Pointer, Touch, Acceleration, Orientation, Axis, Button, Key } kind = Kind::Position;
    int index = 0;  // pointer button, finger id or key
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    Vector3 value;     // position (x, y), acceleration, or the axis value in x
    std::string name;  // axis or button
};

// Makes the same call on another feed.
void feedAgain(const FedEvent& e, InputFeed& feed);

struct RecordedFrame {
    double seconds = 0;  // the frame time the world was given
    std::vector<FedEvent> events;
};

// Collects fed events; the input module opens a new frame before it polls its sources.
class InputRecorder : public InputFeed {
public:
    void beginFrame() { frames_.emplace_back(); }
    std::vector<RecordedFrame>& frames() { return frames_; }
    void clear() { frames_.clear(); }

    void pointerPosition(Vector2 p) override;
    void pointerButton(int button, bool down) override;
    void touch(int fingerId, TouchPhase phase, Vector2 p) override;
    void acceleration(Vector3 g) override;
    void orientation(DeviceOrientation o) override;
    void axis(std::string_view name, float value) override;
    void button(std::string_view name, bool down) override;
    void key(Key k, bool down) override;

private:
    void add(FedEvent e);
    std::vector<RecordedFrame> frames_;
};

// Hands every call to two feeds, in order.
class TeeFeed : public InputFeed {
public:
    TeeFeed(InputFeed& a, InputFeed& b) : a_(a), b_(b) {}
    void pointerPosition(Vector2 p) override { a_.pointerPosition(p), b_.pointerPosition(p); }
    void pointerButton(int button, bool down) override { a_.pointerButton(button, down), b_.pointerButton(button, down); }
    void touch(int id, TouchPhase ph, Vector2 p) override { a_.touch(id, ph, p), b_.touch(id, ph, p); }
    void acceleration(Vector3 g) override { a_.acceleration(g), b_.acceleration(g); }
    void orientation(DeviceOrientation o) override { a_.orientation(o), b_.orientation(o); }
    void axis(std::string_view n, float v) override { a_.axis(n, v), b_.axis(n, v); }
    void button(std::string_view n, bool down) override { a_.button(n, down), b_.button(n, down); }
    void key(Key k, bool down) override { a_.key(k, down), b_.key(k, down); }
    // The first feed's bindings: a recording must not put the keyboard back on its defaults.
    const KeyBindings& keyBindings() const override { return a_.keyBindings(); }
    const PadBindings& padBindings() const override { return a_.padBindings(); }

private:
    InputFeed& a_;
    InputFeed& b_;
};

// A source that feeds recorded frames: each poll hands over the next queued frame's events.
class RecordedInput : public InputSource {
public:
    void queue(std::vector<FedEvent> frame) { frames_.push_back(std::move(frame)); }
    bool pending() const { return !frames_.empty(); }
    void poll(InputFeed& feed) override;

private:
    std::deque<std::vector<FedEvent>> frames_;
};

}  // namespace engine
