#pragma once
// The "Keys and Gamepad" and "Pad Test" pages of the Controls options window.
//
// Keys: every action with its key and a "Rebind" button; after a press of it the next key pressed
// is taken, unless another action holds it or it is one the menus and the window keep (Escape,
// Enter, Tab, F9..F12): then a message says why and the old key stays. "Defaults" puts every key
// back. Each change is written to the store and handed to the input module at once.
//
// Pad test: each connected pad's sticks and triggers as bars, its buttons lit while held, and
// the tilt its motion sensor reads (or that it has none).
#include <cstdint>
#include <string>

#include "engine/core/world.h"
#include "engine/input/key_bindings.h"

namespace game {

// The bindings as stored; a stored key that is reserved or held by an earlier action falls back
// to the action's default (or nothing, when that is taken too), so a hand-edited store cannot
// leave two actions on one key.
engine::KeyBindings loadKeyBindings();
void saveKeyBindings(const engine::KeyBindings& b);
// Reads the stored bindings into the world's input module.
void applyKeyBindings(engine::World& world);

class KeysPage {
public:
    // The rebinding flow, apart from drawing (what tests drive).
    void begin(const std::string& action);
    void cancel();
    // Offers the key pressed while waiting; true when it was taken. Sets message() either way.
    bool offer(const std::string& keyName);
    bool waiting() const { return !waitingFor_.empty(); }
    const std::string& waitingFor() const { return waitingFor_; }
    const std::string& message() const { return message_; }
    const engine::KeyBindings& bindings() const { return bindings_; }
    void reload() { bindings_ = loadKeyBindings(); }
    void resetToDefaults();

    // Once a frame: takes the key pressed this frame while waiting. True when it used the frame's
    // key (so Escape then does not also close the page).
    bool update(engine::World& world);
    // The rows, inside the options window's list; `unit` scales the buttons.
    void drawKeys(float& y, float width, float unitX, float unitY);
    // Returns how many pads it showed.
    static int drawPadTest(float& y, float width, float unitX, float unitY);

private:
    void commit();
    engine::KeyBindings bindings_ = engine::KeyBindings::defaults();
    std::string waitingFor_;
    std::string message_;
    // The frame a key was taken in: the same Enter or arrow must not also press the page's buttons.
    uint64_t tookKeyInFrame_ = ~uint64_t(0);
};

}  // namespace game
