#pragma once
// Windows that offer a single button (a hint's "OK", a panel's "Close"). The interface's keys
// first show a choice and only then press it, which on such a window reads as an Enter that did
// nothing; here Enter presses the one button at once.
#include <cstdint>

namespace engine {
class World;
}

namespace game::ui {

class LoneButtonKey {
public:
    // True in the frame Enter (a pad's A) went down while the interface shows no choice of its
    // own; with a choice shown, Enter presses that choice through the interface as usual, so the
    // button is never pressed twice. Never in the first frame the window is drawn again, so the
    // Enter that opened it does not also close it. Call it once a frame, from the window's onGui.
    bool pressed(engine::World& world);

private:
    uint64_t lastFrame_ = 0;
    bool drawn_ = false;
};

}  // namespace game::ui
