#pragma once
// The settings store: a flat map from text keys to 32-bit integers, 32-bit floats or texts.
//
// Everything lives in memory; reads never touch the disk. save() writes the keys changed or
// deleted since the last save as one SQLite transaction (write-ahead log, synchronous=FULL), so a
// crash at any moment leaves either the previous save or the new one on disk, never a mix.
// close() and the destructor save as well: that is the normal-exit path the app takes.
//
// A read of an absent key, or of a key that holds another type, gives the zero value (0, 0.0f,
// ""). Writing a key with another type replaces its value and type.
//
// Opening a file that is not a store of ours (not SQLite, another schema, corrupted) moves it
// aside as "<file>.damaged-<timestamp>" (it is kept, never deleted), logs one warning and starts a
// fresh store at the same path. A store of ours with a few unreadable rows keeps its good rows:
// the bad ones are dropped, and a copy of the file as it was is kept beside it. A file that cannot
// be used at all (unreadable for this user, folder not writable) is left alone: the store runs
// memory-only and says so in the log.
//
// One copy of the game at a time writes the file: the store takes an advisory lock on
// "<file>.lock". A second copy reads the saved values, runs memory-only and says so, so that
// neither copy writes its stale values over the other's progress.
//
// Main thread only, like the rest of the game.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class StoreType { Int = 0, Float = 1, String = 2 };

// "int", "float" or "string", as scenario files and reports name the types.
std::string_view storeTypeName(StoreType t);

struct StoreValue {
    std::variant<int32_t, float, std::string> v;

    StoreType type() const { return static_cast<StoreType>(v.index()); }
    bool operator==(const StoreValue&) const = default;
};

struct StoreEntry {
    std::string key;
    StoreValue value;
};

class Store {
public:
    // A memory-only store: no file, save() keeps nothing (tests, and the fallback when no store
    // has been set up).
    Store();
    // Opens (or creates, with its folders) the store file at path.
    explicit Store(const std::filesystem::path& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // ---- values ----
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    // The stored value with its type; empty when absent.
    std::optional<StoreValue> get(std::string_view key) const;

    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void set(std::string_view key, StoreValue value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    // Every key with its type and value, sorted by key.
    std::vector<StoreEntry> entries() const;
    size_t size() const { return values_.size(); }

    // ---- persistence ----
    // Writes what changed since the last save in one transaction. True when everything is on
    // disk, or when the store is memory-only by construction; false when the store's file could
    // not be used (or was closed). On a failed write nothing of this save is on disk, the changes
    // stay pending for the next save, and one warning is logged.
    bool save();
    // Saves and closes the file; the store keeps working memory-only afterwards.
    void close();

    // The file the store was opened from; empty for a memory-only store.
    const std::filesystem::path& path() const { return path_; }
    // True while saves go to that file (false when memory-only, after close(), or when the file
    // could not be used).
    bool persistent() const { return db_ != nullptr; }
    // Keys changed or deleted since the last successful save.
    size_t pendingChanges() const { return dirty_.size(); }
    // Where a damaged file was moved (or, when only some rows were bad, copied) on open; empty
    // when nothing was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    // Another copy of the game holds the store's lock: this one read the saved values and keeps
    // its own changes in memory only.
    bool lockedByAnotherCopy() const { return lockedOut_; }
    // What the last failed save met, as SQLite reported it; empty after a good save.
    const std::string& lastError() const { return lastError_; }

private:
    struct Db;
    bool openFile();
    bool takeLock();
    void loadOnly();
    bool dropBadRows(const std::vector<std::string>& keys, bool rowsWithoutKey);
    enum class LoadResult { Ok, Damaged, Unavailable };
    LoadResult loadFromDb(std::string& why);
    void moveAside(const std::string& why);
    void markDirty(std::string_view key);

    std::map<std::string, StoreValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    std::unique_ptr<Db> dbHolder_;
    Db* db_ = nullptr;
    bool saveFailed_ = false;  // warn once per run of failing saves, not on every save
    bool lockedOut_ = false;
    int lockFd_ = -1;
    std::string lastError_;
};

// The default store file: $XDG_DATA_HOME/korvalin/store.db, else ~/.local/share/korvalin/store.db
// (falls back to ./korvalin/store.db when neither variable is set).
std::filesystem::path defaultStorePath();

// The store the game uses. The app and tests install theirs with setStore (not owned); with none
// installed a process-wide memory-only store answers, so nothing crashes and nothing persists.
Store& store();
void setStore(Store* s);

}  // namespace engine
