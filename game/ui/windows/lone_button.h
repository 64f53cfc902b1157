#pragma once
// Windows that offer a single button (a hint's "OK"). The interface's keys first show a choice and
// only then press it, which on such a window reads as an Enter that did nothing; here Enter
// presses the one button at once.
namespace engine {
class World;
}

namespace game::ui {

// True in the frame Enter (a pad's A) went down while the interface shows no choice of its own;
// with a choice shown, Enter presses that choice through the interface as usual, so the button is
// never pressed twice. Call it once a frame, from the window's onGui.
bool enterPressesLoneButton(engine::World& world);

}  // namespace game::ui
