// The store on disk (a memory-backed TMPDIR such as /dev/shm runs it several times faster): written by an earlier version, edited by hand, damaged or replaced by
// something else entirely. Two kinds of input:
//   any bytes: the file itself. Opening it must give a usable store (a damaged file kept aside),
//     never a crash, and what is saved then must be there when it is opened again.
//   "rows\n" and then one row a line, key<tab>type<tab>value: a store of ours whose table holds
//     these rows. Each field is typed by its first character: i (integer), f (real), s (text),
//     b (blob), n (null); a key without a prefix is text. Opening it must keep exactly the rows
//     that hold a value of their type, read as the store's rules read them (an int saturates to
//     32 bits, a real to the float range), drop the others, and keep what it kept over a save.
#include <sqlite3.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = fs::temp_directory_path() / ("korvalin-fuzz-store-" + std::to_string(::getpid()));
    return dir;
}

void bindField(sqlite3_stmt* st, int at, std::string_view f, bool keyField) {
    const char kind = f.empty() ? 'n' : f.front();
    const std::string rest(f.empty() ? f : f.substr(1));
    if (keyField && kind != 'i' && kind != 'f' && kind != 'b' && kind != 'n')
        sqlite3_bind_text(st, at, f.data(), int(f.size()), SQLITE_TRANSIENT);
    else if (kind == 'i') sqlite3_bind_int64(st, at, std::strtoll(rest.c_str(), nullptr, 10));
    else if (kind == 'f') sqlite3_bind_double(st, at, std::strtod(rest.c_str(), nullptr));
    else if (kind == 's') sqlite3_bind_text(st, at, rest.data(), int(rest.size()), SQLITE_TRANSIENT);
    else if (kind == 'b') sqlite3_bind_blob(st, at, rest.data(), int(rest.size()), SQLITE_TRANSIENT);
    else sqlite3_bind_null(st, at);
}

int32_t saturate(sqlite3_int64 v) {
    return int32_t(std::clamp<sqlite3_int64>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool same(const engine::StoreValue& a, const engine::StoreValue& b) {
    if (a.type() != b.type()) return false;
    if (a.type() == engine::StoreType::Float) {
        const float x = std::get<float>(a.v), y = std::get<float>(b.v);
        return (std::isnan(x) && std::isnan(y)) || x == y;
    }
    return a == b;
}

// What the table holds, read by the rules the store documents: the oracle.
std::map<std::string, engine::StoreValue> readable(const fs::path& file) {
    std::map<std::string, engine::StoreValue> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) std::abort();
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) continue;
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
        const sqlite3_int64 type = sqlite3_column_int64(st, 1);
        const int vt = sqlite3_column_type(st, 2);
        engine::StoreValue v;
        if (type == 0 && vt == SQLITE_INTEGER) v.v = saturate(sqlite3_column_int64(st, 2));
        else if (type == 1 && (vt == SQLITE_INTEGER || vt == SQLITE_FLOAT)) {
            const double d = sqlite3_column_double(st, 2);
            v.v = std::isfinite(d) ? float(std::clamp<double>(d, -FLT_MAX, FLT_MAX)) : float(d);
        } else if (type == 1 && vt == SQLITE_NULL) v.v = std::numeric_limits<float>::quiet_NaN();
        else if (type == 2 && vt == SQLITE_TEXT)
            v.v = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), size_t(sqlite3_column_bytes(st, 2)));
        else continue;
        out.emplace(std::move(key), std::move(v));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void expectHolds(const engine::Store& s, const std::map<std::string, engine::StoreValue>& want) {
    if (!s.persistent() || s.size() != want.size()) __builtin_trap();
    for (const auto& [k, v] : want) {
        const auto got = s.get(k);
        if (!got || !same(*got, v)) __builtin_trap();
    }
}

void rows(std::string_view text, const fs::path& file) {
    { engine::Store fresh(file); }  // our header and table
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view f[3];
        for (int i = 0; i < 3; ++i) {
            const size_t tab = i < 2 ? line.find('\t') : std::string_view::npos;
            f[i] = line.substr(0, tab);
            line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        }
        bindField(st, 1, f[0], true);
        bindField(st, 2, f[1], false);
        bindField(st, 3, f[2], false);
        sqlite3_step(st);  // a row the table refuses (no key) is simply not there
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto want = readable(file);
    {
        engine::Store s(file);
        expectHolds(s, want);  // every good row, nothing else: one bad row costs only itself
        s.setInt("Exp", 1);
        want["Exp"] = engine::StoreValue{int32_t(1)};
        if (!s.save()) __builtin_trap();
    }
    engine::Store again(file);
    expectHolds(again, want);
}

void bytes(std::string_view data, const fs::path& file) {
    std::ofstream(file, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    {
        engine::Store s(file);
        for (const auto& e : s.entries()) (void)s.get(e.key);
        s.setInt("Exp", 1);
        s.save();
    }
    engine::Store again(file);
    if (again.persistent() && again.getInt("Exp") != 1) __builtin_trap();  // what was saved is there
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::info("fuzzing the store file");
    spdlog::set_level(spdlog::level::off);  // each damaged file is a warning
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::remove_all(folder());
    fs::create_directories(folder());
    const fs::path file = folder() / "store.db";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.starts_with("rows\n")) rows(text.substr(5), file);
    else bytes(text, file);
    fs::remove_all(folder());  // libFuzzer ends without running exit handlers: nothing is left behind
    return 0;
}
