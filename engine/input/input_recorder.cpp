/*
 * Records the events fed to an input as plain values grouped by frame, and feeds such frames back
 * later. Each recorder method packs its arguments into one event and add appends it to the newest
 * frame; feedAgain does the reverse, and RecordedInput calls it for one frame per poll.
 */
#include "engine/input/input_recorder.h"

namespace engine {

// Must unpack fields just as the recorder packs them: an axis value travels in value.x, and a
// position (3, 4) is stored as (3, 4, 0).
void feedAgain(const FedEvent& e, InputFeed& f) {
    using K = FedEvent::Kind;
    switch (e.kind) {
        case K::Position: f.pointerPosition({e.value.x, e.value.y}); break;
        case K::Pointer: f.pointerButton(e.index, e.down); break;
        case K::Touch: f.touch(e.index, e.phase, {e.value.x, e.value.y}); break;
        case K::Acceleration: f.acceleration(e.value); break;
        case K::Orientation: f.orientation(e.orientation); break;
        case K::Axis: f.axis(e.name, e.value.x); break;
        case K::Button: f.button(e.name, e.down); break;
        case K::Key: f.key(Key(e.index), e.down); break;
    }
}

void InputRecorder::add(FedEvent e) {
    // An event that arrives before any frame exists opens the first one, since back() needs a
    // non-empty container.
    if (frames_.empty()) frames_.emplace_back();
    frames_.back().events.push_back(std::move(e));
}

void InputRecorder::pointerPosition(Vector2 p) { add({.kind = FedEvent::Kind::Position, .value = {p.x, p.y, 0}}); }
void InputRecorder::pointerButton(int b, bool down) { add({.kind = FedEvent::Kind::Pointer, .index = b, .down = down}); }
void InputRecorder::touch(int id, TouchPhase ph, Vector2 p) {
    add({.kind = FedEvent::Kind::Touch, .index = id, .phase = ph, .value = {p.x, p.y, 0}});
}
void InputRecorder::acceleration(Vector3 g) { add({.kind = FedEvent::Kind::Acceleration, .value = g}); }
void InputRecorder::orientation(DeviceOrientation o) { add({.kind = FedEvent::Kind::Orientation, .orientation = o}); }
void InputRecorder::axis(std::string_view n, float v) {
    add({.kind = FedEvent::Kind::Axis, .value = {v, 0, 0}, .name = std::string(n)});
}
void InputRecorder::button(std::string_view n, bool down) {
    add({.kind = FedEvent::Kind::Button, .down = down, .name = std::string(n)});
}
void InputRecorder::key(Key k, bool down) { add({.kind = FedEvent::Kind::Key, .index = int(k), .down = down}); }

void RecordedInput::poll(InputFeed& feed) {
    // Once the recording is used up, polls feed nothing. A recorded frame without events still
    // takes up one poll, which keeps later frames in step.
    if (frames_.empty()) return;
    for (const FedEvent& e : frames_.front()) feedAgain(e, feed);
    frames_.pop_front();
}

}  // namespace engine
