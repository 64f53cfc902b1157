/*
 * Owns an SQLite connection and wraps its prepared statements. The constructor tries the given
 * path, then a fresh file there if the old one was damaged and could be moved, and last an
 * in-memory database. Each attempt goes through openAt, which leaves either a checked connection
 * with the schema applied or none. A statement that failed to prepare ignores its binds and
 * reports SQLITE_MISUSE from step().
 */
#include "engine/platform/services/sqlite_file.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine::services {

Statement::Statement(sqlite3* db, std::string_view sql) {
    // The length is passed because a view need not end in a zero byte. Only the first statement in
    // the text is compiled.
    if (!db || sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
                   SQLITE_OK) {
        if (db) log::error(std::string("SQL statement failed to prepare: ") + sqlite3_errmsg(db));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view may go away before step().
    if (stmt_)
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}
Statement& Statement::bind(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
    return *this;
}
int Statement::step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
// Columns count from 0, bound parameters from 1. Values are there to read only after step()
// returned SQLITE_ROW.
int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::text(int column) const {
    // Fetch the text before its byte count, so that the count is for the UTF-8 form. NULL becomes
    // an empty string.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

namespace {

bool isMemory(const std::string& path) { return path.empty() || path == ":memory:"; }

bool isDamage(int code) {
    // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Moves the file and any journal beside it out of the way under one free suffix.
bool moveAside(const std::string& path, std::string* movedTo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        // For "a.db" the names tried are "a.db.damaged", "a.db.damaged.1" and so on up to ".999".
        std::string target = path + ".damaged" + (n ? "." + std::to_string(n) : std::string());
        if (fs::exists(target, ec)) continue;
        fs::rename(path, target, ec);
        if (ec) return false;
        // A journal left under the old name could be taken for the fresh database's own.
        for (const char* side : {"-journal", "-wal", "-shm"})
            if (fs::exists(path + side, ec)) fs::rename(path + side, target + side, ec);
        *movedTo = target;
        return true;
    }
    return false;
}

}  // namespace

SqliteFile::SqliteFile(const std::string& path, std::string_view schema, std::string_view what)
    : what_(what) {
    int code = SQLITE_OK;
    if (!isMemory(path)) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (openAt(path, schema, &code)) {
            persistent_ = true;
            return;
        }
        std::string movedTo;
        // Only damage moves the file; one that is locked or not permitted stays where it is.
        if (isDamage(code) && moveAside(path, &movedTo)) {
            log::warn(what_ + " at " + path + " was damaged; kept as " + movedTo +
                      ", starting a fresh one");
            if (openAt(path, schema, &code)) {
                persistent_ = true;
                return;
            }
        }
        log::warn(what_ + " at " + path + " cannot be used (" + sqlite3_errstr(code) +
                  "); keeping it in memory for this run");
    }
    openAt(":memory:", schema, &code);
}

SqliteFile::~SqliteFile() { close(); }

void SqliteFile::close() {
    // The v2 close waits for unfinalized statements, so a Statement may still be destroyed after
    // this.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteFile::openAt(const std::string& path, std::string_view schema, int* errorCode) {
    close();
    // NOMUTEX leaves out the connection's own lock, so only one thread at a time may use it. Even
    // a failed open can return a handle, which close() below releases.
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        // Wait up to 250 ms for another connection's lock before giving up with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 250);
        // Each write is its own transaction and reaches the disk before the call returns.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        // A file that is not a database, or a damaged one, shows here rather than mid-game.
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            // A sound database gives the single row "ok"; otherwise the rows describe problems, so
            // the first row decides.
            int step = sqlite3_step(check);
            const auto* first = step == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
            if (step == SQLITE_ROW)
                rc = (first && std::string_view(reinterpret_cast<const char*>(first)) == "ok")
                         ? SQLITE_OK
                         : SQLITE_CORRUPT;
            else
                rc = step;
        }
        sqlite3_finalize(check);
    }
    // The schema runs at every open, so it must accept tables that already exist.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, std::string(schema).c_str(), nullptr, nullptr, nullptr);
    *errorCode = rc;
    if (rc != SQLITE_OK) {
        close();
        return false;
    }
    return true;
}

bool SqliteFile::exec(std::string_view sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        log::error(what_ + ": " + (err ? err : sqlite3_errstr(rc)));
        sqlite3_free(err);
        return false;
    }
    return true;
}

std::string SqliteFile::lastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

}  // namespace engine::services
