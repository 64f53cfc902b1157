#pragma once
// The "Keys and Gamepad" and "Pad Test" pages of the Controls options window.
//
// Keys: every action with its key and a "Rebind" button; after a press of it the next key pressed
// is taken, unless another action holds it or it is one the menus and the window keep (Escape,
// Enter, Tab, F9..F12): then a message says why and the old key stays. "Defaults" puts every key
// back. Each change is written to the store and handed to the input module at once.
// Gamepad: the same for the pad's actions (Launch, Special Attack, Fire 2, Pause) and the next pad button
// or trigger pressed; the D-pad, B, Back and Guide are the menus' and refused. A keyboard key
// pressed instead cancels. "Pad Defaults" puts every button back.
//
// Pad test: each connected pad's sticks and triggers as bars, its buttons lit while held, and
// the tilt its motion sensor reads (or that it has none).
#include <algorithm>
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
engine::PadBindings loadPadBindings();
void savePadBindings(const engine::PadBindings& b);
// Reads the stored key and pad bindings into the world's input module.
void applyKeyBindings(engine::World& world);

class KeysPage {
public:
    // The rebinding flow, apart from drawing (what tests drive).
    void begin(const std::string& action);
    // Waits for a pad button for the pad action instead.
    void beginPad(const std::string& action);
    void cancel();
    // Offers the key pressed while waiting for a key; true when it was taken. Sets message()
    // either way.
    bool offer(const std::string& keyName);
    // Offers the pad control (SDL name) pressed while waiting for a pad button.
    bool offerPad(const std::string& control);
    bool waiting() const { return !waitingFor_.empty(); }
    bool waitingForPad() const { return waiting() && pad_; }
    const std::string& waitingFor() const { return waitingFor_; }
    const std::string& message() const { return message_; }
    const engine::KeyBindings& bindings() const { return bindings_; }
    const engine::PadBindings& padBindings() const { return padBindings_; }
    void reload() {
        bindings_ = loadKeyBindings();
        padBindings_ = loadPadBindings();
    }
    void resetToDefaults();
    void resetPadToDefaults();

    // Once a frame: takes the key pressed this frame while waiting. True when it used the frame's
    // key (so Escape then does not also close the page).
    bool update(engine::World& world);
    // The rows, inside the options window's list; `unit` scales the buttons.
    void drawKeys(float& y, float width, float unitX, float unitY);
    // Returns how many pads it showed.
    static int drawPadTest(float& y, float width, float unitX, float unitY);
    // Where the page's column of buttons starts: every button of the page stands in it, so the
    // Up and Down keys walk them all in order.
    static float buttonColumn(float width, float unitX) { return std::min(width * 0.5f, 300 * unitX); }

private:
    void commit();
    void drawPad(float& y, float width, float unitX, float unitY);
    // The message, under the section (keys or pad) it speaks of.
    void drawMessage(float& y, float width) const;
    engine::KeyBindings bindings_ = engine::KeyBindings::defaults();
    engine::PadBindings padBindings_ = engine::PadBindings::defaults();
    std::string waitingFor_;
    bool pad_ = false;  // waiting for a pad button, not a key
    bool padMessage_ = false;
    std::string message_;
    // The frame a key was taken in: the same Enter or arrow must not also press the page's buttons.
    uint64_t tookKeyInFrame_ = ~uint64_t(0);
};

}  // namespace game
