/*
 * Forwards each typed write to the engine's settings store and raises OnSet after it. Writing and
 * saving are separate steps: the Set overloads do not call save(), and Load() only raises its
 * event.
 */
#include "game/state/save_manager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string typeName(const std::type_info& t) {
    int status = 0;
    // Given a null buffer, __cxa_demangle allocates the result with malloc, so the deleter has to
    // be std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

void SaveManager::Set(std::string_view key, bool value) {
    // Stored as an int, so Get<bool> reads back any nonzero value as true.
    engine::store().setInt(key, value ? 1 : 0);
    OnSet(true);
}

void SaveManager::Set(std::string_view key, int value) {
    engine::store().setInt(key, value);
    OnSet(true);
}

void SaveManager::Set(std::string_view key, float value) {
    engine::store().setFloat(key, value);
    OnSet(true);
}

void SaveManager::Set(std::string_view key, const std::string& value) {
    engine::store().setString(key, value);
    OnSet(true);
}

void SaveManager::Save() {
    // The flag says whether the values really reached the disk.
    bool ok = engine::store().save();
    OnSave(ok);
}

void SaveManager::Load() { OnLoad(true); }

}  // namespace game
