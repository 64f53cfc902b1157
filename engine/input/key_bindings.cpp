#include "engine/input/key_bindings.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::vector<std::string>& KeyBindings::actions() {
    static const std::vector<std::string> names{"SteerUp", "SteerDown", "SteerLeft", "SteerRight",
                                                "Launch",  "Fire1",     "Fire2"};
    return names;
}

const KeyBindings& KeyBindings::defaults() {
    static const KeyBindings d = [] {
        KeyBindings b;
        const char* keys[] = {"W", "S", "A", "D", "Space", "Left Ctrl", "Left Alt"};
        for (size_t i = 0; i < actions().size(); ++i) b.entries_.push_back({actions()[i], keys[i]});
        return b;
    }();
    return d;
}

bool KeyBindings::reserved(std::string_view key) {
    // Escape and Enter drive every menu, Tab walks the focus, F9..F12 are the window's own keys.
    static constexpr std::string_view kReserved[] = {"Escape", "F9",    "F10",          "F11", "F12",
                                                     "Return", "Enter", "Keypad Enter", "Tab", "AC Back"};
    return std::any_of(std::begin(kReserved), std::end(kReserved),
                       [&](std::string_view r) { return sameName(r, key); });
}

std::string_view KeyBindings::keyFor(std::string_view action) const {
    for (const Entry& e : entries_)
        if (e.action == action) return e.key;
    return {};
}

std::string_view KeyBindings::actionFor(std::string_view key) const {
    if (key.empty()) return {};
    for (const Entry& e : entries_)
        if (sameName(e.key, key)) return e.action;
    return {};
}

KeyBindings::Result KeyBindings::rebind(std::string_view action, std::string_view key, std::string* holder) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.action == action; });
    if (it == entries_.end()) return Result::UnknownAction;
    if (key.empty()) return Result::EmptyKey;
    if (reserved(key)) return Result::Reserved;
    std::string_view other = actionFor(key);
    if (!other.empty() && other != action) {
        if (holder) *holder = std::string(other);
        return Result::Taken;
    }
    it->key = std::string(key);
    return Result::Bound;
}

void KeyBindings::set(std::string_view action, std::string_view key) {
    for (Entry& e : entries_)
        if (e.action == action) e.key = std::string(key);
}

std::string actionLabel(std::string_view action) {
    if (action.starts_with("Steer")) return "Steer " + std::string(action.substr(5));
    if (action.starts_with("Fire")) return "Fire " + std::string(action.substr(4));
    return std::string(action);
}

}  // namespace engine
