#pragma once
// A small owner of an SQLite connection and its statements for the platform services. Values
// only ever reach SQL through bound parameters.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::services {

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, double value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteFile {
public:
    // Opens (creating) the file and runs `schema`. An empty path or ":memory:" opens an in-memory
    // database. A file SQLite finds damaged is moved aside to "<path>.damaged[.N]" with its
    // journal, logged, and a fresh file started. When the file cannot be used at all, falls back
    // to memory (persistent() false), also logged. `what` names the file in log lines.
    SqliteFile(const std::string& path, std::string_view schema, std::string_view what);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    sqlite3* handle() const { return db_; }
    bool persistent() const { return persistent_; }
    // Runs SQL without parameters; false (logged) on error.
    bool exec(std::string_view sql);
    std::string lastError() const;

private:
    bool openAt(const std::string& path, std::string_view schema, int* errorCode);
    void close();

    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    std::string what_;
};

}  // namespace engine::services
