#pragma once
// The typed save facade the interface binders use: reads and writes the settings store by value
// type, and tells listeners about writes, saves and reload announcements.
//
// Supported types are int, bool (stored as the int 1 or 0), float and std::string. The generic
// Get<T> / Set<T> accept any T and throw std::invalid_argument("Invalid generic type <T>") for the
// others, so callers that choose the type at run time fail loudly instead of storing garbage.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/store/store.h"
#include "engine/ui/controls.h"

namespace game {

// The readable name of a type, for error messages ("double", "std::vector<int>", ...).
std::string typeName(const std::type_info& t);

class SaveManager {
public:
    SaveManager() = delete;

    // Each delivers a success flag.
    static inline engine::ui::Event<bool> OnSet;   // after every typed write
    static inline engine::ui::Event<bool> OnLoad;  // bound controls should show the stored values again
    static inline engine::ui::Event<bool> OnSave;  // after a save

    template <class T>
    static T Get(std::string_view key) {
        if constexpr (std::is_same_v<T, int>) {
            return engine::store().getInt(key);
        } else if constexpr (std::is_same_v<T, bool>) {
            return engine::store().getInt(key) != 0;
        } else if constexpr (std::is_same_v<T, float>) {
            return engine::store().getFloat(key);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return engine::store().getString(key);
        } else {
            throw std::invalid_argument("Invalid generic type " + typeName(typeid(T)));
        }
    }

    static void Set(std::string_view key, bool value);
    static void Set(std::string_view key, int value);
    static void Set(std::string_view key, float value);
    static void Set(std::string_view key, const std::string& value);
    // A string literal is text, not a bool.
    static void Set(std::string_view key, const char* value) { Set(key, std::string(value)); }

    // The generic write: picks the typed write by T. Unsupported types (double, long, ...) throw
    // rather than being narrowed.
    template <class T>
    static void Set(std::string_view key, const T& value) {
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, float> || std::is_same_v<T, std::string>) {
            Set(key, value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view> &&
                             !std::is_same_v<T, std::nullptr_t>) {
            Set(key, std::string(std::string_view(value)));
        } else {
            throw std::invalid_argument("Invalid generic type " + typeName(typeid(T)));
        }
    }

    // Saves the store, then raises OnSave with the result.
    static void Save();
    // The store is always loaded; this only announces that bound controls should show it again.
    static void Load();
};

}  // namespace game
