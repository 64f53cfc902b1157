/*
 * Settings live in a map in memory, and a SQLite file is their durable copy. Construction takes a
 * lock file, then opens, checks and loads the database; from then on reads touch only the map.
 * Setters and deletions change the map and note the key as dirty, and save() writes the dirty keys
 * in one transaction. A null db_ means the store works in memory only, which is how it carries on
 * after a failed open or when another process holds the lock. close() saves, folds the journal
 * into the file and gives up the lock last.
 */
#include "engine/store/store.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

// Identifies our files: "KRVL" in the database header, so that any other SQLite file found at the
// store's path is recognised as foreign rather than read as ours.
constexpr int32_t kApplicationId = 0x4B52564C;
// Kept in the file's user_version. Loading treats any other number as damage and moves the file
// aside, so raising it without a migration makes existing players start from an empty store.
constexpr int32_t kSchemaVersion = 1;

// type is the StoreType (0 int, 1 float, 2 string). Floats go into REAL columns (a double holds
// every float exactly); SQLite turns NaN into NULL, so a NULL float reads back as NaN. The types
// are checked when the file is read rather than by a CHECK constraint, which makes every upsert
// several times slower.
constexpr const char* kSchema =
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Joins the general text for rc with the connection's latest detail. The detail describes the most
// recent call on the handle, so this has to run before another statement does. With a null db only
// the general text is given.
std::string sqliteMessage(sqlite3* db, int rc) {
    std::string m = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && m != detail) m += std::string(" (") + detail + ")";
    }
    return m;
}

// The primary result codes that say "this file is not a healthy store": everything else (busy,
// out of memory, I/O trouble, read-only) is a condition of the moment, and the file is left alone.
bool meansDamaged(int rc) {
    // Extended codes keep the primary code in their low byte: 267 (a form of SQLITE_CORRUPT) &
    // 0xff is 11, SQLITE_CORRUPT itself.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_MISMATCH || primary == SQLITE_CONSTRAINT || primary == SQLITE_RANGE;
}

// Clamps instead of wrapping: a stored 3000000000 reads as 2147483647, where a plain cast would
// turn it negative.
int32_t saturateInt32(sqlite3_int64 v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// NaN and the infinities pass through as they are. A finite double outside float's range is
// clamped, as 1e300 becomes FLT_MAX, because converting it directly is undefined behaviour.
float toFloat(double d) {
    if (std::isnan(d) || std::isinf(d)) return static_cast<float>(d);
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

// UTC down to the second, in characters that suit a file name. Two calls within one second return
// the same text, so a caller that needs a unique name must add to it.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &tm);
    return buf;
}

}  // namespace

std::string_view storeTypeName(StoreType t) {
    switch (t) {
        case StoreType::Int: return "int";
        case StoreType::Float: return "float";
        case StoreType::String: return "string";
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad integer.
    return "int";
}

// Owns the connection and the two statements save() reuses. The statements are finalized before
// the handle closes, and the pointers are nulled so that closing twice does nothing.
struct Store::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Db() { closeHandle(); }
    void closeHandle() {
        if (upsert) sqlite3_finalize(upsert);
        if (remove) sqlite3_finalize(remove);
        upsert = remove = nullptr;
        if (handle) sqlite3_close_v2(handle);
        handle = nullptr;
    }
    int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }
    // Runs a statement that yields one integer (pragmas); rc is set on failure.
    int64_t scalar(const char* sql, int& rc) {
        // st stays null if preparing fails, and finalizing null does nothing, so one exit serves
        // every path. A statement that yields no row counts as success with the value 0.
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(handle, sql, -1, &st, nullptr);
        int64_t v = 0;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                v = sqlite3_column_int64(st, 0);
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return v;
    }
};

Store::Store() = default;

Store::Store(const std::filesystem::path& path) : path_(path) {
    if (!takeLock()) {
        // Another copy of the game has this store: read what it saved, keep this run's changes in
        // memory, and never write over the other copy's progress.
        lockedOut_ = true;
        if (openFile()) loadOnly();
        log::warn("settings store: " + path_.string() +
                  " is in use by another copy of the game; progress made in this one is not saved");
        // Dropping the connection is what keeps this run out of the file: with db_ null, save()
        // has nothing to write to and returns false because path_ is set.
        dbHolder_.reset();
        db_ = nullptr;
        return;
    }
    // The store stays usable after a failed open, only without persistence. The lock is kept until
    // close() all the same.
    if (!openFile()) {
        dbHolder_.reset();
        db_ = nullptr;
    }
}

Store::~Store() { close(); }

// Returns false only when the lock file opened but could not be locked. The lock sits on a file of
// its own, so moving a damaged database aside does not disturb it. It belongs to the open
// descriptor, not to the file's existence: a .lock left by a crashed run blocks nobody.
bool Store::takeLock() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    const std::string lockPath = path_.string() + ".lock";
    // O_CLOEXEC keeps the descriptor out of programs this process starts; one that inherited it
    // could hold the lock after the game has gone.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return true;  // no lock file possible (read-only folder): the open decides
    // LOCK_NB makes a held lock fail at once instead of stalling startup until the other process
    // exits.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
}

void Store::loadOnly() {
    // The values are in memory now; nothing of this run goes back to the file.
    dirty_.clear();
}

// ---- values ----

std::optional<StoreValue> Store::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// Nothing is converted: a key holding the float 2.5 reads as 0 here, just like a missing key.
// Callers that must tell these apart use get() or hasKey().
int32_t Store::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<int32_t>(&it->second.v);
    return v ? *v : 0;
}

// A stored int gives 0 here too, even though it could be represented as a float.
float Store::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    auto* v = std::get_if<float>(&it->second.v);
    return v ? *v : 0.0f;
}

// Returns a copy, so the result stays valid after the key is changed or deleted.
std::string Store::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second.v);
    return v ? *v : std::string();
}

// A change of type counts as a change even when the number is equal, so int 1 replaced by float
// 1.0 is written. Floats are compared by their bytes, so 0.0 and -0.0 differ while a NaN with the
// same bits is unchanged.
void Store::set(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Bit-for-bit unchanged values need no write (and NaN != NaN must not stay dirty forever).
        bool same = it->second.type() == value.type() &&
                    (value.type() != StoreType::Float
                         ? it->second == value
                         : std::memcmp(&std::get<float>(it->second.v), &std::get<float>(value.v),
                                       sizeof(float)) == 0);
        if (same) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    // Only the key is recorded. Several changes before a save therefore cost one write, which
    // takes whatever value the map holds by then.
    markDirty(key);
}

void Store::setInt(std::string_view key, int32_t value) { set(key, StoreValue{value}); }
void Store::setFloat(std::string_view key, float value) { set(key, StoreValue{value}); }
void Store::setString(std::string_view key, std::string_view value) {
    set(key, StoreValue{std::string(value)});
}

bool Store::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// A dirty key with no entry in values_ is how save() recognises a deletion, so the key must be
// marked as well as erased. A missing key leaves nothing to write.
void Store::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty(key);
}

void Store::markDirty(std::string_view key) {
    // Looking first avoids building a std::string each time an already pending key changes again.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

std::vector<StoreEntry> Store::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    for (auto& [k, v] : values_) out.push_back({k, v});
    return out;
}

// ---- persistence ----

bool Store::openFile() {
    // Every path that returns false has logged a reason. A damaged file is moved aside and the
    // function calls itself to create a fresh one at the same path.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        log::warn("settings store: cannot create the folder of " + path_.string() + " (" +
                  ec.message() + "); settings will not be kept this run");
        return false;
    }

    auto status = std::filesystem::status(path_, ec);
    bool exists = !ec && std::filesystem::exists(status);
    if (exists) {
        // A file we may not read is someone's data all the same: refuse it and leave it be.
        if (std::filesystem::is_regular_file(status) && !std::ifstream(path_, std::ios::binary)) {
            log::warn("settings store: " + path_.string() +
                      " cannot be read (check its permissions); it is left as it is and settings will not be "
                      "kept this run");
            return false;
        }
        std::string why;
        if (!std::filesystem::is_regular_file(status)) why = "not a regular file";
        if (!why.empty()) {
            moveAside(why);
            // movedAside_ is filled only when the rename worked, so the second call finds the path
            // free.
            if (!movedAside_.empty()) return openFile();
            return false;
        }
    }

    dbHolder_ = std::make_unique<Db>();
    db_ = dbHolder_.get();
    // SQLite reads the file lazily, so a corrupt header usually shows up in loadFromDb() rather
    // than here.
    int rc = sqlite3_open_v2(path_.c_str(), &db_->handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open normally still yields a handle holding the details, so the message is
        // taken before the reset closes it.
        std::string msg = sqliteMessage(db_->handle, rc);
        dbHolder_.reset();
        db_ = nullptr;
        if (exists && meansDamaged(rc) && movedAside_.empty()) {
            moveAside(msg);
            if (!movedAside_.empty()) return openFile();
        }
        log::warn("settings store: cannot open " + path_.string() + " (" + msg +
                  "); settings will not be kept this run");
        return false;
    }
    sqlite3_extended_result_codes(db_->handle, 1);
    // Waits up to 2000 ms for a lock held by another connection before a statement reports busy.
    sqlite3_busy_timeout(db_->handle, 2000);
    // A damaged file must not be touched by the checkpoint SQLite runs on close; our own close()
    // checkpoints explicitly.
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Defensive mode makes SQLite refuse SQL features that can corrupt a database file, such as
    // writing to the schema table directly.
    sqlite3_db_config(db_->handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);

    std::string why;
    LoadResult r = loadFromDb(why);
    if (r == LoadResult::Damaged) {
        // The connection has to be closed before the file is renamed, and values read before the
        // damage was met are dropped so that the fresh store starts empty.
        dbHolder_.reset();
        db_ = nullptr;
        values_.clear();
        if (movedAside_.empty()) {
            moveAside(why);
            if (!movedAside_.empty()) return openFile();
        }
        log::warn("settings store: " + path_.string() + " is unusable (" + why +
                  "); settings will not be kept this run");
        return false;
    }
    // Trouble such as a busy file or a full disk says nothing about the contents, so the file is
    // not moved.
    if (r == LoadResult::Unavailable) {
        dbHolder_.reset();
        db_ = nullptr;
        values_.clear();
        log::warn("settings store: cannot use " + path_.string() + " (" + why +
                  "); it is left as it is and settings will not be kept this run");
        return false;
    }
    return true;
}

// The order matters: identify the file, check it, and only then write to it by switching the
// journal, creating the table or dropping rows. On any result but Ok the caller discards the
// connection and the values.
Store::LoadResult Store::loadFromDb(std::string& why) {
    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + sqliteMessage(db_->handle, rc);
        return meansDamaged(rc) ? LoadResult::Damaged : LoadResult::Unavailable;
    };
    int rc = SQLITE_OK;
    int64_t appId = db_->scalar("PRAGMA application_id", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the header");
    int64_t version = db_->scalar("PRAGMA user_version", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the header");
    int64_t objects = db_->scalar("SELECT count(*) FROM sqlite_schema", rc);
    if (rc != SQLITE_OK) return fail(rc, "reading the schema");

    // A newly created or zero-length file reports 0 for all three. A database with tables but no
    // application id fails this test and is turned away as foreign just below.
    bool fresh = appId == 0 && version == 0 && objects == 0;
    if (!fresh) {
        if (appId != kApplicationId) {
            why = "not a settings store of this game";
            return LoadResult::Damaged;
        }
        if (version != kSchemaVersion) {
            why = "unknown store version " + std::to_string(version);
            return LoadResult::Damaged;
        }
        sqlite3_stmt* st = nullptr;
        // quick_check skips comparing indexes with their tables, which makes it cheaper than
        // integrity_check at each start. A sound file gives the single row "ok".
        rc = sqlite3_prepare_v2(db_->handle, "PRAGMA quick_check", -1, &st, nullptr);
        std::string verdict;
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            verdict = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return fail(rc, "checking the file");
        if (verdict != "ok") {
            // The first finding is enough for the log; the file itself keeps the rest.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
            why = "integrity check failed: " + verdict;
            return LoadResult::Damaged;
        }
    }

    // The journal mode is switched only once the file is known to be ours.
    {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db_->handle, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        std::string mode;
        if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            mode = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) return fail(rc, "switching to the write-ahead log");
        if (mode != "wal") {
            why = "the write-ahead log is not available (journal mode " + mode + ")";
            return LoadResult::Unavailable;
        }
    }
    // In write-ahead mode FULL syncs the log at each commit, so a committed save survives a power
    // cut.
    if ((rc = db_->exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "setting up");

    if (fresh) {
        std::string setup = std::string("BEGIN IMMEDIATE; ") + kSchema +
                            "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if ((rc = db_->exec(setup.c_str())) != SQLITE_OK) {
            // sqlite3_exec stops at the first failing statement, which can leave the transaction
            // open.
            db_->exec("ROLLBACK");
            return fail(rc, "creating the store");
        }
    }

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_->handle, "SELECT key, type, value FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        // Our header but no usable table: a foreign or broken schema.
        why = "unexpected schema: " + sqliteMessage(db_->handle, rc);
        // SQLITE_ERROR is the general code for SQL that does not fit the schema, such as a missing
        // table or column. It counts as damage here only, because this query is known to be valid
        // against our own table.
        return (rc & 0xff) == SQLITE_ERROR || meansDamaged(rc) ? LoadResult::Damaged
                                                               : LoadResult::Unavailable;
    }
    values_.clear();
    std::vector<std::string> badKeys;  // rows to drop: one bad value must not cost the rest
    int badWithoutKey = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // SQLite does not enforce declared column types, so both columns are checked row by row. A
        // row with a text key can be deleted by that key; the others are only noted, for one
        // sweeping delete.
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
            if (sqlite3_column_type(st, 0) == SQLITE_TEXT)
                badKeys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                     size_t(sqlite3_column_bytes(st, 0)));
            else
                ++badWithoutKey;
            continue;
        }
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The length comes from SQLite rather than from a terminator, so a key with an embedded
        // zero byte survives.
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int64_t type = sqlite3_column_int64(st, 1);
        int vt = sqlite3_column_type(st, 2);
        StoreValue v;
        // The value column has no declared type, so SQLite keeps the kind that was bound. Type and
        // kind must agree: type 0 holding 5000000000 is clamped to 2147483647, while type 2
        // holding an integer marks the row as bad.
        if (type == 0 && vt == SQLITE_INTEGER) {
            v.v = saturateInt32(sqlite3_column_int64(st, 2));
        } else if (type == 1 && (vt == SQLITE_FLOAT || vt == SQLITE_INTEGER)) {
            v.v = toFloat(sqlite3_column_double(st, 2));
        } else if (type == 1 && vt == SQLITE_NULL) {
            v.v = std::numeric_limits<float>::quiet_NaN();
        } else if (type == 2 && vt == SQLITE_TEXT) {
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            v.v = std::string(s, static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else {
            badKeys.push_back(std::move(key));
            continue;
        }
        values_.emplace(std::move(key), std::move(v));
    }
    sqlite3_finalize(st);
    // Anything but SQLITE_DONE means the loop stopped on an error and values_ holds only part of
    // the rows.
    if (rc != SQLITE_DONE) return fail(rc, "reading the values");
    if (!badKeys.empty() || badWithoutKey > 0) {
        // If the backup or the deletion fails, the whole file is reported as damaged rather than
        // used with bad rows in it.
        if (!dropBadRows(badKeys, badWithoutKey > 0)) return LoadResult::Damaged;
    }

    const char* upsert =
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
    rc = sqlite3_prepare_v3(db_->handle, upsert, -1, SQLITE_PREPARE_PERSISTENT, &db_->upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_->handle, "DELETE FROM kv WHERE key = ?1", -1,
                                SQLITE_PREPARE_PERSISTENT, &db_->remove, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "preparing writes");
    dirty_.clear();
    return LoadResult::Ok;
}

bool Store::dropBadRows(const std::vector<std::string>& keys, bool rowsWithoutKey) {
    // The file as it was is kept beside the store before anything is taken out of it.
    std::string copy = path_.string() + ".damaged-" + timestamp();
    std::error_code ec;
    // Recent commits may still sit in the write-ahead log. Folding them into the main file first
    // makes a copy of that one file complete.
    db_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::skip_existing, ec);
    // Without a backup nothing is deleted.
    if (ec) return false;
    int rc = db_->exec("BEGIN IMMEDIATE");
    sqlite3_stmt* del = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_->handle, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
    for (const std::string& k : keys) {
        if (rc != SQLITE_OK) break;
        // SQLITE_STATIC makes SQLite read the key's own memory, which stays valid because the list
        // outlives each step.
        sqlite3_bind_text(del, 1, k.data(), int(k.size()), SQLITE_STATIC);
        rc = sqlite3_step(del) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(del);
    }
    sqlite3_finalize(del);
    // The same test the loader applies to the first two columns, written in SQL because these rows
    // have no text key to be found by.
    if (rc == SQLITE_OK && rowsWithoutKey)
        rc = db_->exec("DELETE FROM kv WHERE typeof(key) <> 'text' OR typeof(type) <> 'integer'");
    if (rc == SQLITE_OK) rc = db_->exec("COMMIT");
    if (rc != SQLITE_OK) {
        db_->exec("ROLLBACK");
        return false;
    }
    std::string names;
    for (const std::string& k : keys) names += (names.empty() ? "\"" : ", \"") + k + "\"";
    if (rowsWithoutKey) names += names.empty() ? "rows without a key" : " and rows without a key";
    log::warn("settings store: dropped " + names + " whose stored value was unreadable; the other settings are "
              "kept and the file as it was is in " + copy);
    // Here movedAside_ names a copy; the store itself stays at its path and in use.
    movedAside_ = copy;
    return true;
}

// The database must be closed before this is called. Success is reported only through movedAside_,
// which is left unchanged if the rename fails.
void Store::moveAside(const std::string& why) {
    std::string base = path_.string() + ".damaged-" + timestamp();
    std::string target = base;
    std::error_code ec;
    // Damage found twice within one second gives the same base name, so the second file gets "-2",
    // the third "-3" and so on.
    for (int n = 2; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        log::warn("settings store: " + path_.string() + " is damaged (" + why +
                  ") and could not be moved aside (" + ec.message() + ")");
        return;
    }
    // The journal files belong to the damaged file; a fresh store must not pick them up.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        // SQLite finds these files by the database's name plus a suffix, so each takes the new
        // name with the same suffix and still matches the moved file.
        std::filesystem::path from = path_.string() + side;
        std::error_code e2;
        if (std::filesystem::exists(from, e2)) std::filesystem::rename(from, target + side, e2);
    }
    movedAside_ = target;
    log::warn("settings store: " + path_.string() + " is damaged (" + why + "); moved aside to " +
              target + " and starting a fresh store");
}

// All pending changes are committed together or none are. After a failure dirty_ is untouched, so
// the next call tries the same keys again.
bool Store::save() {
    if (!db_) {
        // Memory-only by choice is a success; a file that could not be used is not.
        dirty_.clear();
        return path_.empty();
    }
    if (dirty_.empty()) return true;

    // The message is fetched before the rollback replaces it. saveFailed_ limits the log to one
    // warning per run of failures, while lastError_ follows the latest one.
    auto failed = [&](int rc, const std::string& what) {
        const std::string msg = sqliteMessage(db_->handle, rc);
        db_->exec("ROLLBACK");
        lastError_ = what + ": " + msg;
        if (!saveFailed_)
            log::warn("settings store: save failed while " + what + " (" + msg +
                      "); the changes stay pending");
        saveFailed_ = true;
        return false;
    };

    // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
    // through the keys.
    int rc = db_->exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return failed(rc, "starting the transaction");
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        // The map's present state decides. A key set and then deleted before any save becomes a
        // delete that matches no row, which still ends in SQLITE_DONE.
        sqlite3_stmt* st = it == values_.end() ? db_->remove : db_->upsert;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // No copy is made: the text belongs to dirty_ and values_, and neither may change before
        // the step below has run.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const StoreValue& v = it->second;
            sqlite3_bind_int(st, 2, static_cast<int>(v.type()));
            switch (v.type()) {
                case StoreType::Int: sqlite3_bind_int(st, 3, std::get<int32_t>(v.v)); break;
                case StoreType::Float: sqlite3_bind_double(st, 3, std::get<float>(v.v)); break;
                case StoreType::String: {
                    const std::string& s = std::get<std::string>(v.v);
                    sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
                    break;
                }
            }
        }
        rc = sqlite3_step(st);
        // The message is read before the reset and the rollback, which would replace it.
        if (rc != SQLITE_DONE) {
            const bool ok = failed(rc, "writing \"" + key + "\"");
            sqlite3_reset(st);
            return ok;
        }
        sqlite3_reset(st);
    }
    rc = db_->exec("COMMIT");
    if (rc != SQLITE_OK) return failed(rc, "committing");
    // Cleared only after the commit, since keys forgotten earlier would be lost if the commit
    // failed.
    dirty_.clear();
    saveFailed_ = false;
    lastError_.clear();
    return true;
}

// May be called more than once, as the destructor does after an explicit close: the null db_ and
// the -1 descriptor turn the second call into nothing.
void Store::close() {
    if (db_) {
        save();
        // Needed because the checkpoint on close is switched off in openFile(). It moves the log
        // into the main file and empties it.
        db_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        dbHolder_.reset();
        db_ = nullptr;
    }
    // The next copy of the game may have the file now.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

// ---- location and the process-wide store ----

std::filesystem::path defaultStorePath() {
    // Tries XDG_DATA_HOME, then HOME, then the user's account entry. An XDG_DATA_HOME of /data
    // puts the store under /data, while a relative value such as data falls through to HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as the base-directory rules say.
    if (xdg && *xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "korvalin" / "store.db";
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty()) {
        if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
    }
    // With no home folder at all the path is relative, so it depends on the working directory.
    if (h.empty()) return std::filesystem::path("korvalin") / "store.db";
    return std::filesystem::path(h) / ".local" / "share" / "korvalin" / "store.db";
}

namespace {
// Not owned: whoever calls setStore() keeps the store alive and passes null before destroying it.
Store* g_store = nullptr;
}

Store& store() {
    if (g_store) return *g_store;
    // Created on the first call made while no store is set, and it has no file behind it. Values
    // put here do not move to a store set later.
    static Store fallback;
    return fallback;
}

void setStore(Store* s) { g_store = s; }

}  // namespace engine
