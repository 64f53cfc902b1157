/*
 * Keeps the player's key and pad bindings in the store and draws the page that changes them, along
 * with a live view of each connected pad. A press of a rebind button only records the action being
 * waited for; update() later picks up the key or pad control pressed in a frame and passes it to
 * offer() or offerPad(), which change the page's copy of the bindings. A change that succeeds goes
 * through commit(), which writes the store and then the running input module. The draw functions
 * share a running y: each adds the height it used, so the sections stack in call order. update()
 * and the drawing also share a frame number, which keeps one press from being used twice.
 */
#include "game/ui/options/keys_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "game/state/keys.h"

namespace game {

namespace gui = engine::gui;
using engine::KeyBindings;
using engine::Rect;

namespace {

// A box filled with one colour, text centred (the skin's boxes are translucent dark, which a tint
// would only darken).
void filled(Rect r, engine::Color c, std::string_view text = {}) {
    // A copy of the skin's style, so the colours set here do not reach other boxes.
    gui::GuiStyle st = gui::skin().box;
    st.normal.background = st.hover.background = st.active.background = c;
    // Dark text on bright fills, white on the rest. A lit pad button (1, 0.8, 0.2) sums to 2.0 and
    // gets dark text; an unlit one (0.25, 0.26, 0.32) sums to 0.83 and gets white.
    st.normal.text = st.hover.text = st.active.text =
        c.r + c.g + c.b > 1.8f ? engine::Color(0.05f, 0.05f, 0.08f, 1) : engine::Color(1, 1, 1, 1);
    st.alignment = engine::gui::TextAnchor::MiddleCenter;
    gui::box(r, text, st);
}

// Keys and pad buttons are stored under separate prefixes, so an action name found in both sets
// keeps two independent entries.
std::string storeKey(const std::string& action) { return std::string(keys::kKeyBindingPrefix) + action; }
std::string padStoreKey(const std::string& action) { return std::string(keys::kPadBindingPrefix) + action; }

// Built up action by action, so an earlier action keeps a control that a later one also claims;
// a stored control that is reserved or taken falls back to the default (or nothing).
template <class Bindings>
Bindings loadBindings(std::string (*key)(const std::string&)) {
    Bindings b = Bindings::defaults();
    // Every action starts without a control. If the defaults were left in place, a stored key that
    // is the default of a later action would be refused as taken, although that later action may
    // have been moved elsewhere.
    for (const auto& e : Bindings::defaults().entries()) b.set(e.action, "");
    for (const auto& e : Bindings::defaults().entries()) {
        std::string stored = engine::store().getString(key(e.action));
        if (!stored.empty() && b.rebind(e.action, stored) == Bindings::Result::Bound) continue;
        // The result is ignored on purpose: if an earlier action already holds this default, the
        // action simply stays unbound.
        b.rebind(e.action, e.key);
    }
    return b;
}

// Grows with the screen: a height of 720 gives 720 / 18 + 10 = 50, a height of 360 gives 30. It is
// worked out on each call, so a resized window is followed at once.
float rowHeight() { return float(engine::World::current().device().screenHeight) / 18.0f + 10.0f; }

}  // namespace

KeyBindings loadKeyBindings() { return loadBindings<KeyBindings>(&storeKey); }
engine::PadBindings loadPadBindings() { return loadBindings<engine::PadBindings>(&padStoreKey); }

// An action without a key is written as an empty value. loadBindings treats that as nothing
// stored, so the next load tries the action's default again.
void saveKeyBindings(const KeyBindings& b) {
    for (const auto& e : b.entries()) engine::store().setString(storeKey(e.action), e.key);
}

void savePadBindings(const engine::PadBindings& b) {
    for (const auto& e : b.entries()) engine::store().setString(padStoreKey(e.action), e.key);
}

// Takes the bindings from the store, not from an open page, and does nothing in a world that has
// no input module.
void applyKeyBindings(engine::World& world) {
    if (auto* in = world.module<engine::Input>()) {
        in->setKeyBindings(loadKeyBindings());
        in->setPadBindings(loadPadBindings());
    }
}

// Changes no binding yet; it only arms the wait that update() or offer() ends. Calling it during
// another wait replaces that wait. pad_ says which device is awaited, while padMessage_ says which
// section shows the message and keeps its value after the wait is over.
void KeysPage::begin(const std::string& action) {
    waitingFor_ = action;
    pad_ = false;
    padMessage_ = false;
    message_ = "Press the new key for " + engine::actionLabel(action);
}

void KeysPage::beginPad(const std::string& action) {
    waitingFor_ = action;
    pad_ = true;
    padMessage_ = true;
    message_ = "Press the new pad button for " + engine::actionLabel(action);
}

// The bindings are untouched, so the action keeps the control it had.
void KeysPage::cancel() {
    waitingFor_.clear();
    pad_ = false;
    message_.clear();
}

bool KeysPage::offerPad(const std::string& control) {
    if (!waitingForPad() || control.empty()) return false;
    // The action is copied before the wait is cleared. The wait ends whatever the outcome, so
    // after a refusal the player has to press the rebind button again.
    std::string action = waitingFor_;
    waitingFor_.clear();
    pad_ = false;
    const std::string shown = engine::padControlLabel(control);
    // Built before the rebind, while keyFor still gives the old button; only the refusals use it.
    const std::string stays = engine::actionLabel(action) + " stays on " +
                              engine::padControlLabel(padBindings_.keyFor(action)) + ".";
    std::string holder;
    switch (padBindings_.rebind(action, control, &holder)) {
        case engine::PadBindings::Result::Bound:
            message_ = engine::actionLabel(action) + " on the pad: " + shown;
            commit();
            return true;
        case engine::PadBindings::Result::Reserved:
            message_ = shown + " is kept for the menus. " + stays;
            return false;
        case engine::PadBindings::Result::Taken:
            message_ = shown + " is already the pad button for " + engine::actionLabel(holder) + ". " + stays;
            return false;
        default:
            message_.clear();
            return false;
    }
}

bool KeysPage::offer(const std::string& keyName) {
    // A keyboard key is not accepted while a pad button is awaited; update() handles that case as
    // a cancel.
    if (!waiting() || pad_ || keyName.empty()) return false;
    std::string action = waitingFor_;
    waitingFor_.clear();
    std::string holder;
    switch (bindings_.rebind(action, keyName, &holder)) {
        case KeyBindings::Result::Bound:
            message_ = engine::actionLabel(action) + ": " + keyName;
            commit();
            return true;
        case KeyBindings::Result::Reserved:
            message_ = keyName + " is kept for the menus and the window. " + engine::actionLabel(action) +
                       " stays on " + std::string(bindings_.keyFor(action)) + ".";
            return false;
        case KeyBindings::Result::Taken:
            message_ = keyName + " is already the key for " + engine::actionLabel(holder) + ". " +
                       engine::actionLabel(action) + " stays on " + std::string(bindings_.keyFor(action)) + ".";
            return false;
        default:
            message_.clear();
            return false;
    }
}

// Also drops a wait in progress, even one for a pad button, since both kinds share waitingFor_.
// The pad bindings keep their values.
void KeysPage::resetToDefaults() {
    bindings_ = KeyBindings::defaults();
    waitingFor_.clear();
    padMessage_ = false;
    message_ = "Every key is back to its default";
    commit();
}

void KeysPage::resetPadToDefaults() {
    padBindings_ = engine::PadBindings::defaults();
    waitingFor_.clear();
    pad_ = false;
    padMessage_ = true;
    message_ = "Every pad button is back to its default";
    commit();
}

// Both sets are saved and handed over whichever one changed. Without a current input module the
// change still reaches the store, where applyKeyBindings can read it later.
void KeysPage::commit() {
    saveKeyBindings(bindings_);
    savePadBindings(padBindings_);
    if (auto* in = engine::Input::current()) {
        in->setKeyBindings(bindings_);
        in->setPadBindings(padBindings_);
    }
}

bool KeysPage::update(engine::World& world) {
    if (!waiting()) return false;
    if (pad_) {
        std::string control = engine::Input::padControlPressedThisFrame();
        if (!control.empty()) {
            offerPad(control);
        } else if (!engine::Input::keyPressedThisFrame().empty()) {
            // A key instead of a pad button: the player changed their mind.
            std::string action = waitingFor_;
            // cancel() clears both the action and the message, so the action is copied before it
            // and the new message is set after it.
            cancel();
            padMessage_ = true;
            message_ = engine::actionLabel(action) + " stays on " +
                       engine::padControlLabel(padBindings_.keyFor(action)) + ".";
        } else {
            return false;
        }
    } else {
        std::string key = engine::Input::keyPressedThisFrame();
        if (key.empty()) return false;
        // The result is not needed: a refused key has ended the wait too, so it counts as used for
        // this frame.
        offer(key);
    }
    // Reached for accepted, refused and cancelling presses alike, but not when nothing was
    // pressed. The draw functions compare this number with the current frame, so update() has to
    // run before them in the frame to have an effect.
    tookKeyInFrame_ = world.time().frameCount;
    return true;
}

void KeysPage::drawMessage(float& y, float width) const {
    if (message_.empty()) return;
    gui::GuiStyle style = gui::skin().label;
    style.normal.text = engine::Color(1, 0.85f, 0.3f, 1);
    // The text may wrap, so its height is measured for this width and y moves on by that much. An
    // empty message takes up no room.
    float th = gui::textHeight(message_, width, style) + 4;
    gui::label({0, y, width, th}, message_, style);
    y += th;
}

void KeysPage::drawKeys(float& y, float width, float ux, float uy) {
    const float rowH = rowHeight();
    const float labelW = buttonColumn(width, ux);
    // With a width of 600 and ux of 1, the labels get 300 and the button min(292, 260) = 260. On a
    // very narrow list the button keeps at least 80, even if it then runs past the edge.
    const float buttonW = std::max(std::min(width - labelW - 8, 260 * ux), 80.0f);
    gui::label({0, y, width, rowH}, "Keys (the arrow keys always steer too):");
    y += rowH;
    for (const auto& e : bindings_.entries()) {
        const std::string name = engine::actionLabel(e.action);
        bool mine = !pad_ && waitingFor_ == e.action;
        const std::string shown = name + ":  " + (mine ? "..." : (e.key.empty() ? "(none)" : e.key));
        // Level with the button's text.
        const float th = gui::textHeight(shown, labelW, gui::skin().label);
        // Text 20 high in a row of 50 starts 15 down. The max keeps wrapped text taller than the
        // row from starting above it.
        gui::label({0, y + std::max((rowH - th) / 2, 0.0f), labelW, th + 2}, shown);
        // Each button names its action, so that every one is a control of its own.
        bool pressed =
            gui::button({labelW, y + 2, buttonW, rowH - 4}, mine ? "Press a key for " + name : "Rebind " + name);
        if (pressed && tookKeyInFrame_ != engine::World::current().time().frameCount) {
            // A second press on the waiting action's button cancels, and a press on another one
            // moves the wait there. Neither call alters bindings_, so the loop over its entries
            // stays valid; the reset, which replaces them, is outside the loop.
            if (mine)
                cancel();
            else
                begin(e.action);
        }
        y += rowH;
    }
    if (!padMessage_) drawMessage(y, width);
    // Under the column of rebind buttons, so Down walks them all before it reaches the reset.
    if (gui::button({labelW, y + 4, buttonW, 32 * uy}, "Defaults")) resetToDefaults();
    y += 32 * uy + 8;
    drawPad(y, width, ux, uy);
}

// Same layout as drawKeys, from the same column and width rules, so the two sections line up.
void KeysPage::drawPad(float& y, float width, float ux, float uy) {
    const float rowH = rowHeight();
    const float labelW = buttonColumn(width, ux);
    const float buttonW = std::max(std::min(width - labelW - 8, 260 * ux), 80.0f);
    gui::label({0, y, width, rowH}, "Gamepad (the left stick or the sensor always steers):");
    y += rowH;
    for (const auto& e : padBindings_.entries()) {
        const std::string name = engine::actionLabel(e.action);
        bool mine = pad_ && waitingFor_ == e.action;
        const std::string shown =
            name + ":  " + (mine ? "..." : (e.key.empty() ? "(none)" : engine::padControlLabel(e.key)));
        const float th = gui::textHeight(shown, labelW, gui::skin().label);
        gui::label({0, y + std::max((rowH - th) / 2, 0.0f), labelW, th + 2}, shown);
        bool pressed = gui::button({labelW, y + 2, buttonW, rowH - 4},
                                   mine ? "Press a pad button for " + name : "Rebind pad " + name);
        // Pad presses set the frame number too. A acts as Enter in the menus, so without this
        // check the press just offered as a binding could also press the focused button.
        if (pressed && tookKeyInFrame_ != engine::World::current().time().frameCount) {
            if (mine)
                cancel();
            else
                beginPad(e.action);
        }
        y += rowH;
    }
    gui::label({0, y, width, rowH}, "The D-pad, A (Enter), B and Back always drive the menus.");
    y += rowH;
    if (padMessage_) drawMessage(y, width);
    if (gui::button({labelW, y + 4, buttonW, 32 * uy}, "Pad Defaults")) resetPadToDefaults();
    y += 32 * uy + 8;
}

int KeysPage::drawPadTest(float& y, float width, float ux, float) {
    using engine::Input;
    const float rowH = rowHeight() * 0.8f;
    int shown = 0;
    for (int n = 1; n <= engine::kMaxDevicePlayers; ++n) {
        std::string pad = "Pad" + std::to_string(n);
        // Empty slots are skipped but the numbers are not closed up: with only the second pad
        // connected, the title reads "Gamepad 2" and the function returns 1.
        if (!Input::getButton(engine::deviceControl(pad, "Connected"))) continue;
        ++shown;
        gui::label({0, y, width, rowH}, "Gamepad " + std::to_string(n));
        y += rowH;
        // The names and labels are matched by index, and the two triggers must stay last because
        // the drawing below treats index 4 and up as triggers.
        static constexpr const char* kAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
        static constexpr const char* kAxisLabels[] = {"Left stick X",  "Left stick Y", "Right stick X",
                                                      "Right stick Y", "Left trigger", "Right trigger"};
        // A width of 800 with ux of 1 gives labels of 200, a bar of 520 and 80 for the number.
        const float labelW = std::min(width * 0.35f, 200 * ux), barW = std::max(width - labelW - 80 * ux, 40.0f);
        for (int a = 0; a < 6; ++a) {
            // Clamped so that the fill cannot leave its bar.
            float v =
                std::clamp(Input::getAxis(engine::deviceControl(pad, std::string("Axis ") + kAxes[a])), -1.0f, 1.0f);
            gui::label({0, y, labelW, rowH}, kAxisLabels[a]);
            Rect bar{labelW, y + rowH * 0.25f, barW, rowH * 0.5f};
            filled(bar, engine::Color(0.22f, 0.24f, 0.3f, 1));
            // Sticks fill from the middle, triggers from the left.
            bool trigger = a >= 4;
            float mid = trigger ? bar.x : bar.x + bar.width / 2;
            // For a bar of 520 starting at 200, a stick at -0.5 has its middle at 460 and a length
            // of 130, so it fills from 330 to 460. A trigger at 0.5 fills 260 from the left end.
            float len = trigger ? bar.width * std::max(v, 0.0f) : bar.width / 2 * std::fabs(v);
            float x0 = (!trigger && v < 0) ? mid - len : mid;
            // A fill shorter than one pixel is left out, so a stick at rest shows just its centre
            // mark.
            if (len >= 1) filled({x0, bar.y, len, bar.height}, engine::Color(0.2f, 0.75f, 1, 1));
            if (!trigger) filled({mid - 1, bar.y - 2, 2, bar.height + 4}, engine::Color(0.8f, 0.8f, 0.85f, 1));
            char num[16];
            std::snprintf(num, sizeof num, "%+.2f", v);
            gui::label({labelW + barW + 6, y, 80 * ux, rowH}, num);
            y += rowH;
        }
        static constexpr const char* kButtons[] = {"a",
                                                   "b",
                                                   "x",
                                                   "y",
                                                   "back",
                                                   "guide",
                                                   "start",
                                                   "leftstick",
                                                   "rightstick",
                                                   "leftshoulder",
                                                   "rightshoulder",
                                                   "dpup",
                                                   "dpdown",
                                                   "dpleft",
                                                   "dpright"};
        // In the same order as kButtons, since both are read with one index.
        static constexpr const char* kButtonLabels[] = {"A",  "B",  "X",  "Y",  "Back", "Guide", "Start", "LS",
                                                        "RS", "LB", "RB", "Up", "Down", "Left",  "Right"};
        const float cell = std::max(width / 8, 40.0f);
        int col = 0;
        for (int b = 0; b < 15; ++b) {
            bool held = Input::getButton(engine::deviceControl(pad, std::string("Button ") + kButtons[b]));
            filled({col * cell, y, cell - 4, rowH},
                   held ? engine::Color(1, 0.8f, 0.2f, 1) : engine::Color(0.25f, 0.26f, 0.32f, 1), kButtonLabels[b]);
            // Eight boxes to a row, so the 15 buttons make a row of eight and a row of seven. The
            // step after the loop closes the unfinished last row; with a multiple of eight buttons
            // it would add an empty row.
            if (++col == 8) {
                col = 0;
                y += rowH + 4;
            }
        }
        y += rowH + 8;
        std::string tilt;
        if (Input::getButton(engine::deviceControl(pad, "Sensor"))) {
            char t[96];
            std::snprintf(t, sizeof t, "Sensor tilt (g): x %+.2f  y %+.2f  z %+.2f",
                          Input::getAxis(engine::deviceControl(pad, "Tilt X")),
                          Input::getAxis(engine::deviceControl(pad, "Tilt Y")),
                          Input::getAxis(engine::deviceControl(pad, "Tilt Z")));
            tilt = t;
        } else {
            tilt = "No motion sensor: the left stick tilts instead";
        }
        gui::label({0, y, width, rowH}, tilt);
        y += rowH * 1.5f;
    }
    if (shown == 0) {
        gui::label({0, y, width, rowH}, "No gamepad connected. Plug one in: it shows up here at once.");
        y += rowH;
    }
    // Drawn even with no pad connected, as it is the tilt from the input module as a whole and not
    // from one pad's sensor.
    engine::Vector3 g = Input::acceleration();
    char t[96];
    std::snprintf(t, sizeof t, "Tilt the game reads (g): x %+.2f  y %+.2f  z %+.2f", g.x, g.y, g.z);
    gui::label({0, y, width, rowH}, t);
    y += rowH;
    return shown;
}

}  // namespace game
