#pragma once
// Which control does which action: the keyboard's keys by the key's name as the desktop layer
// spells it ("A", "Space", "Left Ctrl", "Left"), a gamepad's buttons by SDL's game-controller
// names ("a", "x", "start", "leftshoulder", "righttrigger"). The game owns the tables (it keeps
// them in its settings) and hands them to the input module; the desktop source reads them on
// every poll, so a rebinding takes effect on the next frame.
//
// Key actions: "SteerUp", "SteerDown", "SteerLeft", "SteerRight" (the tilt and the "Horizontal" /
// "Vertical" axes, and the keyboard's left-half device "Keys1"), "Launch" (held: draws the
// launcher's cord; also "Jump" and "Keys1 Jump"), "Fire1" (releases a special attack), "Fire2".
// The arrow keys steer as well whatever the table says: they also move the menus' focus.
//
// Pad actions: "Launch" (held: draws the cord; also the pad's own "Padn Jump"), "Fire1", "Fire2",
// "Pause" (the menu key, which pauses a match). The left stick always steers; the D-pad, B, Back
// and Guide always drive the menus, and A is always the menus' Enter as well.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The part both tables share: actions in a fixed order, each with one control or none, no control
// on two actions and none of the reserved ones.
class ActionBindings {
public:
    struct Entry {
        std::string action;
        std::string key;  // the control's name; "" when unbound
        bool operator==(const Entry&) const = default;
    };

    // "" for an unknown or unbound action.
    std::string_view keyFor(std::string_view action) const;
    // The action the control does, or "" (names compare without regard to case).
    std::string_view actionFor(std::string_view key) const;

    enum class Result { Bound, Reserved, Taken, UnknownAction, EmptyKey };
    // Binds the control to the action unless it is reserved or another action holds it (then
    // `holder` names that action). Binding an action to the control it already has is Bound.
    Result rebind(std::string_view action, std::string_view key, std::string* holder = nullptr);
    // Sets without checks (loading the settings); an unknown action is ignored.
    void set(std::string_view action, std::string_view key);

    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const ActionBindings& o) const { return entries_ == o.entries_; }

protected:
    using ReservedTest = bool (*)(std::string_view);
    explicit ActionBindings(ReservedTest reserved) : reserved_(reserved) {}
    std::vector<Entry> entries_;

private:
    ReservedTest reserved_;
};

class KeyBindings : public ActionBindings {
public:
    KeyBindings() : ActionBindings(&KeyBindings::reserved) {}
    // Every action with its default key, in the order the controls page lists them.
    static const KeyBindings& defaults();
    static const std::vector<std::string>& actions();
    // Keys the menus, the pause and the window keys need: never bound to an action.
    static bool reserved(std::string_view key);
};

class PadBindings : public ActionBindings {
public:
    PadBindings() : ActionBindings(&PadBindings::reserved) {}
    // Launch on the right trigger, the special attack (Fire1) on A, Fire 2 on X, Pause on Start.
    static const PadBindings& defaults();
    static const std::vector<std::string>& actions();
    // The D-pad, B, Back and Guide: the menus' arrows and Back, and the system's own button.
    static bool reserved(std::string_view button);
    // Every control a pad action can be bound to: SDL's button names and the two triggers.
    static const std::vector<std::string>& controls();
};

// How an action reads to the player: "Steer Left", "Launch", "Special Attack" (Fire1), "Fire 2".
std::string actionLabel(std::string_view action);
// How a pad control reads to the player: "A", "Start", "Right trigger", "Left shoulder".
std::string padControlLabel(std::string_view control);

}  // namespace engine
