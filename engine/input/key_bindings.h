#pragma once
// Which keyboard key does which action, by the key's name as the desktop layer spells it ("A",
// "Space", "Left Ctrl", "Left"). The game owns the table (it keeps it in its settings) and hands it
// to the input module; the desktop source reads it on every poll, so a rebinding takes effect on
// the next frame.
//
// Actions: "SteerUp", "SteerDown", "SteerLeft", "SteerRight" (the tilt and the "Horizontal" /
// "Vertical" axes, and the keyboard's left-half device "Keys1"), "Launch" (held: draws the
// launcher's cord; also "Jump" and "Keys1 Jump"), "Fire1", "Fire2".
// The arrow keys steer as well whatever the table says: they also move the menus' focus.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class KeyBindings {
public:
    struct Entry {
        std::string action;
        std::string key;  // "" when unbound
        bool operator==(const Entry&) const = default;
    };

    // Every action with its default key, in the order the controls page lists them.
    static const KeyBindings& defaults();
    static const std::vector<std::string>& actions();

    // Keys the menus, the pause and the window keys need: never bound to an action.
    static bool reserved(std::string_view key);

    // "" for an unknown or unbound action.
    std::string_view keyFor(std::string_view action) const;
    // The action the key does, or "" (key names compare without regard to case).
    std::string_view actionFor(std::string_view key) const;

    enum class Result { Bound, Reserved, Taken, UnknownAction, EmptyKey };
    // Binds the key to the action unless it is reserved or another action holds it (then
    // `holder` names that action). Binding an action to the key it already has is Bound.
    Result rebind(std::string_view action, std::string_view key, std::string* holder = nullptr);
    // Sets without checks (loading the settings); an unknown action is ignored.
    void set(std::string_view action, std::string_view key);

    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const KeyBindings&) const = default;

private:
    std::vector<Entry> entries_;
};

// How an action reads to the player: "Steer Left", "Launch", "Fire 1".
std::string actionLabel(std::string_view action);

}  // namespace engine
