/*
 * Keeps two tables, one for keyboard keys and one for pad buttons, that pair an action name with
 * the control bound to it. Lookup, rebinding and plain setting live in the shared base; each
 * derived table supplies its action list, its defaults and the reserved test that rebind() calls.
 * Action names are compared exactly, control names without regard to case. The label functions at
 * the end turn internal names into text for the player.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// The size test comes first because std::equal with three iterators reads as many characters from
// b as a has. The casts matter as well: std::tolower is undefined for a negative char, such as a
// byte of a UTF-8 name.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <size_t N>
bool oneOf(const std::string_view (&names)[N], std::string_view name) {
    return std::any_of(std::begin(names), std::end(names), [&](std::string_view r) { return sameName(r, name); });
}

}  // namespace

// The view points into the entry's own string, so a later rebind() or set() of that action can
// leave it dangling; copy it to keep it.
std::string_view ActionBindings::keyFor(std::string_view action) const {
    for (const Entry& e : entries_)
        if (e.action == action) return e.key;
    return {};
}

std::string_view ActionBindings::actionFor(std::string_view key) const {
    // An unbound action stores an empty name, which would otherwise match an empty key and report
    // that action as its holder.
    if (key.empty()) return {};
    for (const Entry& e : entries_)
        if (sameName(e.key, key)) return e.action;
    return {};
}

// The table changes only after the last check passes. With the default keys, rebinding Launch to
// "a" finds SteerLeft on "A", so the result is Taken, holder gets "SteerLeft" and Launch keeps
// Space.
ActionBindings::Result ActionBindings::rebind(std::string_view action, std::string_view key, std::string* holder) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.action == action; });
    if (it == entries_.end()) return Result::UnknownAction;
    if (key.empty()) return Result::EmptyKey;
    if (reserved_(key)) return Result::Reserved;
    std::string_view other = actionFor(key);
    if (!other.empty() && other != action) {
        if (holder) *holder = std::string(other);
        return Result::Taken;
    }
    it->key = std::string(key);
    return Result::Bound;
}

// Two actions can end up with the same control this way; actionFor() then answers with the earlier
// entry.
void ActionBindings::set(std::string_view action, std::string_view key) {
    for (Entry& e : entries_)
        if (e.action == action) e.key = std::string(key);
}

const std::vector<std::string>& KeyBindings::actions() {
    static const std::vector<std::string> names{"SteerUp", "SteerDown", "SteerLeft", "SteerRight",
                                                "Launch",  "Fire1",     "Fire2"};
    return names;
}

const KeyBindings& KeyBindings::defaults() {
    static const KeyBindings d = [] {
        KeyBindings b;
        const char* keys[] = {"W", "S", "A", "D", "Space", "Left Ctrl", "Left Alt"};
        // Names and keys are paired by position, so both lists must keep the same length and
        // order: index 4 joins Launch to Space.
        for (size_t i = 0; i < actions().size(); ++i) b.entries_.push_back({actions()[i], keys[i]});
        return b;
    }();
    return d;
}

bool KeyBindings::reserved(std::string_view key) {
    // Escape and Enter drive every menu, Tab walks the focus, F9..F12 are the window's own keys.
    static constexpr std::string_view kReserved[] = {"Escape", "F9",    "F10",          "F11", "F12",
                                                     "Return", "Enter", "Keypad Enter", "Tab", "AC Back"};
    return oneOf(kReserved, key);
}

const std::vector<std::string>& PadBindings::actions() {
    static const std::vector<std::string> names{"Launch", "Fire1", "Fire2", "Pause"};
    return names;
}

const PadBindings& PadBindings::defaults() {
    static const PadBindings d = [] {
        PadBindings b;
        const char* buttons[] = {"righttrigger", "a", "x", "start"};
        for (size_t i = 0; i < actions().size(); ++i) b.entries_.push_back({actions()[i], buttons[i]});
        return b;
    }();
    return d;
}

bool PadBindings::reserved(std::string_view button) {
    // The D-pad moves the menus' focus and B / Back go back everywhere, so no action can take them
    // from the menus; the guide button belongs to the system.
    static constexpr std::string_view kReserved[] = {"dpup", "dpdown", "dpleft", "dpright", "b", "back", "guide"};
    return oneOf(kReserved, button);
}

// Some names here, such as "b" and "dpup", are refused by reserved(), so a pick from this list can
// still make rebind() answer Reserved.
const std::vector<std::string>& PadBindings::controls() {
    // SDL's names, in SDL's order, then the triggers (axes that the desktop source reads as buttons).
    static const std::vector<std::string> names{
        "a",        "b",        "x",           "y",           "back",          "guide",   "start",
        "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup",  "dpdown",  "dpleft",
        "dpright",  "misc1",    "paddle1",     "paddle2",     "paddle3",       "paddle4", "touchpad",
        "lefttrigger", "righttrigger"};
    return names;
}

std::string actionLabel(std::string_view action) {
    // Fire 1 is what releases a special attack, so that is its name on the controls page.
    if (action == "Fire1") return "Special Attack";
    // The prefix has five letters, so "SteerLeft" leaves "Left" and reads "Steer Left". Fire1 has
    // to be handled before the Fire prefix, or it would read "Fire 1".
    if (action.starts_with("Steer")) return "Steer " + std::string(action.substr(5));
    if (action.starts_with("Fire")) return "Fire " + std::string(action.substr(4));
    return std::string(action);
}

std::string padControlLabel(std::string_view control) {
    struct Name {
        std::string_view sdl, shown;
    };
    static constexpr Name kNames[] = {
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"back", "Back"},
        {"guide", "Guide"},
        {"start", "Start"},
        {"leftstick", "Left stick button"},
        {"rightstick", "Right stick button"},
        {"leftshoulder", "Left shoulder"},
        {"rightshoulder", "Right shoulder"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
        {"misc1", "Share"},
        {"paddle1", "Paddle 1"},
        {"paddle2", "Paddle 2"},
        {"paddle3", "Paddle 3"},
        {"paddle4", "Paddle 4"},
        {"touchpad", "Touchpad"},
        {"lefttrigger", "Left trigger"},
        {"righttrigger", "Right trigger"},
    };
    for (const Name& n : kNames)
        if (sameName(n.sdl, control)) return std::string(n.shown);
    return std::string(control);
}

}  // namespace engine
