/*
 * Exercises the key-value store against real files: typed values across reopening, locking between
 * two open copies, damaged or unreadable files, and processes that die during or after a save.
 * Most tests write through one Store, let it close, then open a second Store on the same path, so
 * what they read has been through the disk. The fixture supplies a fresh folder and captures log
 * output, because warnings are part of the expected behaviour. Child processes stand in for a game
 * that ends abruptly. The last tests cover stores without a file, the global store and the default
 * path.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreType;
using engine::StoreValue;

namespace {

// A private folder per test, and the warnings the store logs while it runs.
class StoreFile : public ::testing::Test {
protected:
    // The process id in the path keeps parallel test processes apart, and the suite and test names
    // separate tests within one process. A slash, as in the names of parameterised tests, would
    // create an extra folder level, so it becomes an underscore.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("korvalin-store-" + std::to_string(getpid())) / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "store.db";
        sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logged);
        // The default logger is shared by the whole process, so the sink has to be taken out again
        // in TearDown. It writes into this fixture's stream, which is gone once the test object is
        // destroyed.
        spdlog::default_logger()->sinks().push_back(sink);
    }
    void TearDown() override {
        auto& sinks = spdlog::default_logger()->sinks();
        std::erase(sinks, sink);
        fs::remove_all(dir);
    }
    // Counts occurrences in the captured log, so a test can require that something was reported
    // exactly once and not merely at least once.
    int warnings(const std::string& needle) const {
        std::string all = logged.str();
        int n = 0;
        for (size_t p = all.find(needle); p != std::string::npos; p = all.find(needle, p + 1)) ++n;
        return n;
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeAll(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir, file;
    std::ostringstream logged;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink;
};

// Runs body in a child process that ends with _exit (no destructors, no atexit): the way a killed
// or crashed game ends. Returns the child's exit status.
template <class F>
int inChild(F body) {
    // The child works on a copy of the test's memory, so a gtest failure recorded in body would
    // not reach the parent. Only the exit status comes back: 0 when body returned, 3 when it
    // threw, and -1 from this function when a signal ended the child.
    pid_t pid = fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(StoreFile, AllThreeTypesSurviveARestart) {
    // The values sit at the edges of each type: integer limits, the smallest denormal, infinity,
    // an empty string, and a string with a zero byte inside, which needs the explicit length 3 to
    // be built whole.
    const std::vector<std::pair<std::string, StoreValue>> cases = {
        {"Exp", {int32_t{54}}},
        {"IntMax", {std::numeric_limits<int32_t>::max()}},
        {"IntMin", {std::numeric_limits<int32_t>::min()}},
        {"Zero", {int32_t{0}}},
        {"MusicVolume", {0.7f}},
        {"Tiny", {std::numeric_limits<float>::denorm_min()}},
        {"Huge", {std::numeric_limits<float>::max()}},
        {"NegZero", {-0.0f}},
        {"Inf", {std::numeric_limits<float>::infinity()}},
        {"LastDay", {std::string("Monday")}},
        {"Empty", {std::string()}},
        {"Unicode and spaces", {std::string("Tëst \xe2\x9c\x93 with\nnewline")}},
        {"Embedded", {std::string("a\0b", 3)}},
        {"Matches Played", {int32_t{3}}},
    };
    {
        Store s(file);
        ASSERT_TRUE(s.persistent());
        for (auto& [k, v] : cases) s.set(k, v);
        // NaN never compares equal to itself, so it stays out of the table and is checked with
        // isnan after reopening.
        s.setFloat("NaN", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(s.save());
    }
    Store s(file);
    EXPECT_TRUE(s.movedAside().empty());
    for (auto& [k, v] : cases) {
        SCOPED_TRACE(k);
        auto got = s.get(k);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->type(), v.type());
        EXPECT_EQ(*got, v);
    }
    // -0.0f == 0.0f holds, so the comparison in the loop would accept a lost sign; only signbit
    // shows it.
    EXPECT_TRUE(std::signbit(s.getFloat("NegZero")));
    EXPECT_TRUE(std::isnan(s.getFloat("NaN")));
    EXPECT_EQ(s.getInt("Exp"), 54);
    EXPECT_FLOAT_EQ(s.getFloat("MusicVolume"), 0.7f);
    EXPECT_EQ(s.getString("LastDay"), "Monday");
    // The extra entry is NaN, so the 14 table rows give 15 keys.
    EXPECT_EQ(s.size(), cases.size() + 1);
}

TEST_F(StoreFile, AbsentKeysAndOtherTypesReadAsZero) {
    Store s(file);
    s.setInt("i", 7);
    s.setFloat("f", 2.5f);
    s.setString("s", "text");
    struct Case { const char* key; int32_t i; float f; const char* str; };
    // A getter does not convert between types: the integer 7 reads as 0.0 through getFloat and as
    // an empty string through getString. An absent key gives the same results, so hasKey or get is
    // needed to tell the two situations apart.
    for (Case c : {Case{"absent", 0, 0.0f, ""}, Case{"i", 7, 0.0f, ""}, Case{"f", 0, 2.5f, ""},
                   Case{"s", 0, 0.0f, "text"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getInt(c.key), c.i);
        EXPECT_EQ(s.getFloat(c.key), c.f);
        EXPECT_EQ(s.getString(c.key), c.str);
    }
    EXPECT_FALSE(s.hasKey("absent"));
    EXPECT_FALSE(s.hasKey("I"));  // keys are case-sensitive
}

TEST_F(StoreFile, RewritingAKeyWithAnotherTypeReplacesItOnDiskToo) {
    {
        Store s(file);
        s.setInt("Consent", 1);
        // Saving between the two writes puts the integer on disk first, so the second save has to
        // replace an existing row, type included.
        s.save();
        s.setString("Consent", "true");
        s.save();
    }
    Store s(file);
    EXPECT_EQ(s.get("Consent")->type(), StoreType::String);
    EXPECT_EQ(s.getString("Consent"), "true");
    EXPECT_EQ(s.getInt("Consent"), 0);
}

TEST_F(StoreFile, DeletionsAreSavedAndListingShowsTypes) {
    {
        Store s(file);
        s.setInt("LowRes", 1);
        s.setInt("Exp", 5);
        s.setFloat("Sensitivity", 1.0f);
        s.setString("SelectedTop", "Top1");
        s.save();
        s.deleteKey("LowRes");
        s.deleteKey("never there");
        // Deleting a key that was never there adds no pending change, so only LowRes counts.
        EXPECT_EQ(s.pendingChanges(), 1u);
        // No explicit save: close on the way out keeps the deletion.
    }
    Store s(file);
    EXPECT_FALSE(s.hasKey("LowRes"));
    auto all = s.entries();
    // Entries come back ordered by key, not by insertion: SelectedTop precedes Sensitivity because
    // 'l' sorts before 'n'.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "Exp");
    EXPECT_EQ(engine::storeTypeName(all[0].value.type()), "int");
    EXPECT_EQ(all[1].key, "SelectedTop");
    EXPECT_EQ(engine::storeTypeName(all[1].value.type()), "string");
    EXPECT_EQ(all[2].key, "Sensitivity");
    EXPECT_EQ(engine::storeTypeName(all[2].value.type()), "float");
}

// A second copy of the game on the same store reads what the first one saved and never writes
// its own stale values over the first one's progress.
TEST_F(StoreFile, ASecondCopyReadsTheSavedValuesAndKeepsItsChangesInMemory) {
    {
        Store first(file);
        first.setInt("Exp", 100);
        first.setInt("Wins", 2);
    }
    // The order matters: a opens first and takes the lock, so b finds the file in use. The lock
    // works between two Store objects even inside one process, which is why the other tests close
    // a store before reopening its file.
    Store a(file);
    Store b(file);
    EXPECT_FALSE(a.lockedByAnotherCopy());
    EXPECT_TRUE(b.lockedByAnotherCopy());
    EXPECT_FALSE(b.persistent());
    EXPECT_EQ(b.getInt("Exp"), 100) << "the saved values are there to play with";
    EXPECT_NE(logged.str().find("in use by another copy"), std::string::npos);
    a.setInt("Wins", 5);
    ASSERT_TRUE(a.save());
    b.setInt("Wins", 3);
    b.setInt("Exp", 0);
    EXPECT_FALSE(b.save()) << "nothing of the second copy reaches the file";
    // Closing normally writes pending changes, so b is closed with unsaved values to show that
    // this path leaves the file alone too. The reopened store must show Exp 100 and Wins 5, not
    // b's 0 and 3.
    b.close();
    a.close();
    Store c(file);
    EXPECT_EQ(c.getInt("Exp"), 100);
    EXPECT_EQ(c.getInt("Wins"), 5);
    EXPECT_FALSE(c.lockedByAnotherCopy()) << "the lock went with the first copy";
}

TEST_F(StoreFile, OneUnreadableRowIsDroppedTheOthersKeptAndTheFileCopiedAside) {
    {
        Store s(file);
        for (int i = 0; i < 50; ++i) s.setInt("key" + std::to_string(i), i);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The rows go in through SQLite directly, since the store's own setters would not produce such
    // type and value pairs. After reopening, the size must be 50 again, with neither row counted.
    sqlite3_exec(db, "INSERT INTO kv VALUES('Exp', 0, 'lots'); INSERT INTO kv VALUES('Wins', 'int', 3)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    Store s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.size(), 50u);
    EXPECT_EQ(s.getInt("key49"), 49);
    EXPECT_FALSE(s.hasKey("Exp"));
    ASSERT_FALSE(s.movedAside().empty());
    EXPECT_TRUE(fs::exists(s.movedAside())) << "the file as it was, kept";
    EXPECT_TRUE(fs::exists(file)) << "and the store itself stays where it is";
    EXPECT_NE(logged.str().find("\"Exp\""), std::string::npos);
    s.close();
    // The second opening must find nothing left to repair. If the bad rows were only skipped in
    // memory, each start would make another copy of the file.
    Store again(file);
    EXPECT_TRUE(again.movedAside().empty()) << "repaired for good";
    EXPECT_EQ(again.size(), 50u);
}

TEST_F(StoreFile, AFileThisUserMayNotReadIsRefusedAndLeftWhereItIs) {
    {
        Store s(file);
        s.setInt("Exp", 7);
    }
    fs::permissions(file, fs::perms::none);
    // Root reads every file: the check runs as an ordinary user in a child process then.
    auto check = [&]() -> int {
        // Each failed condition has its own exit code, because the check may run in a child whose
        // only answer is its status. The Store is closed when the lambda returns, before the child
        // calls _exit.
        Store s(file);
        if (s.persistent()) return 10;
        if (!s.movedAside().empty()) return 11;
        if (!fs::exists(file)) return 12;
        return 0;
    };
    int result = 0;
    if (::geteuid() == 0) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first: once the user id is dropped, the process no longer
            // has the right to change its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(20);
            ::_exit(check());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    } else {
        result = check();
        // The log text is checked only here, since a child's log lands in its own copy of the
        // stream.
        EXPECT_NE(logged.str().find("cannot be read"), std::string::npos);
    }
    EXPECT_EQ(result, 0) << "10: opened anyway, 11: moved aside, 12: gone, 20: no ordinary user";
    // Access must be restored before the owner's store opens; reading 7 then shows that the
    // refused attempt neither replaced nor emptied the file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Store owner(file);
    EXPECT_EQ(owner.getInt("Exp"), 7) << "the file is untouched";
}

TEST_F(StoreFile, OnlyWritesAfterTheLastSaveAreLostWhenTheProcessDies) {
    struct Case {
        const char* name;
        int how;  // 0: dies after a save and one more write, 1: close() and die, 2: destructor
    };
    for (Case c : {Case{"dies", 0}, Case{"close", 1}, Case{"destructor", 2}}) {
        SCOPED_TRACE(c.name);
        // Removing the file keeps a key saved by the previous case from satisfying the checks of
        // the next.
        fs::remove(file);
        int rc = inChild([&] {
            if (c.how == 2) {
                Store s(file);
                s.setInt("saved", 1);
                s.setInt("late", 1);
            } else {
                Store* s = new Store(file);  // never destroyed: the process just ends
                s->setInt("saved", 1);
                if (c.how == 0) s->save();
                s->setInt("late", 1);
                if (c.how == 1) s->close();
            }
        });
        ASSERT_EQ(rc, 0);
        Store s(file);
        EXPECT_EQ(s.getInt("saved"), 1);
        // With how = 0 the late write follows the last save and is lost. With 1 and 2 there is no
        // explicit save at all, so both keys reach the disk only because close and the destructor
        // write what is pending.
        EXPECT_EQ(s.hasKey("late"), c.how != 0);
    }
}

TEST_F(StoreFile, DamagedFilesAreMovedAsideKeptAndReportedOnce) {
    // A healthy store of ours with enough rows to span many pages, for the corruption case.
    auto makeStore = [&](const fs::path& p) {
        Store s(p);
        for (int i = 0; i < 2000; ++i) s.setString("key" + std::to_string(i), std::string(100, 'x'));
        s.close();
    };
    auto foreignSqlite = [&](const fs::path& p, const char* sql) {
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    std::vector<Case> cases = {
        {"text file", [&](const fs::path& p) { writeAll(p, "Exp=500\nthis is not a database\n"); }},
        {"foreign sqlite",
         [&](const fs::path& p) { foreignSqlite(p, "CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES('Exp', 1)"); }},
        {"newer version",
         [&](const fs::path& p) {
             makeStore(p);
             foreignSqlite(p, "PRAGMA user_version=7");
         }},
        {"corrupted pages",
         [&](const fs::path& p) {
             makeStore(p);
             std::string bytes = readAll(p);
             ASSERT_GT(bytes.size(), 20000u);
             std::mt19937 rng(7);
             // Overwrites 12288 bytes past the start and leaves the first 4096, including SQLite's
             // file header, intact. The file therefore still looks like a database, and the damage
             // has to be found in its contents. The size check above keeps the loop inside the
             // buffer, and the fixed seed makes the damage the same on each run.
             for (size_t i = 4096; i < 16384; ++i) bytes[i] = static_cast<char>(rng());
             writeAll(p, bytes);
         }},
        {"directory", [&](const fs::path& p) { fs::create_directories(p / "inner"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Clears the log of earlier cases, so the count of one warning below belongs to this case
        // alone.
        logged.str("");
        c.make(file);
        // A directory has no bytes to compare, so it leaves this empty and the content check is
        // skipped; for files the moved copy must match byte for byte.
        std::string before = fs::is_regular_file(file) ? readAll(file) : "";

        Store s(file);
        EXPECT_TRUE(s.persistent());
        EXPECT_EQ(s.size(), 0u);
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_TRUE(fs::exists(s.movedAside()));
        EXPECT_NE(s.movedAside().filename().string().find("store.db.damaged-"), std::string::npos);
        if (!before.empty()) {
            EXPECT_EQ(readAll(s.movedAside()), before);
        }
        EXPECT_EQ(warnings("is damaged"), 1) << logged.str();

        s.setInt("Exp", 9);
        s.close();
        // The replacement store must be an ordinary healthy one: reopening it moves nothing aside,
        // keeps the new value and leaves the warning count at 1.
        Store again(file);
        EXPECT_TRUE(again.movedAside().empty());
        EXPECT_EQ(again.getInt("Exp"), 9);
        EXPECT_EQ(warnings("is damaged"), 1);
    }
}

TEST_F(StoreFile, AnEmptyFileIsAFreshStoreNotDamage) {
    writeAll(file, "");
    Store s(file);
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(s.movedAside().empty());
    EXPECT_EQ(warnings("damaged"), 0);
    s.setInt("x", 1);
    s.close();
    EXPECT_EQ(Store(file).getInt("x"), 1);
}

TEST_F(StoreFile, CreatesMissingFolders) {
    fs::path deep = dir / "a" / "b" / "store.db";
    {
        Store s(deep);
        ASSERT_TRUE(s.persistent());
        s.setString("k", "v");
    }
    EXPECT_EQ(Store(deep).getString("k"), "v");
}

TEST_F(StoreFile, AnUnusableLocationRunsMemoryOnlyAndSaysSo) {
    // A regular file stands where a parent folder is needed, so the folder cannot be created,
    // whatever rights the test runs with.
    writeAll(dir / "not-a-folder", "x");
    Store s(dir / "not-a-folder" / "store.db");
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(warnings("will not be kept"), 1) << logged.str();
    s.setInt("Exp", 3);
    EXPECT_FALSE(s.save());  // the values are not kept, and the caller hears so
    EXPECT_EQ(s.getInt("Exp"), 3);
    EXPECT_EQ(readAll(dir / "not-a-folder"), "x");
}

// A game killed while saving (at any moment, over and over) always reopens with one complete
// save: every key of one generation, never some keys of the next.
TEST_F(StoreFile, SaveInterruptedByKillLeavesOneCompleteGeneration) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 150;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int lastGen = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The child goes on from the generation on disk, so the numbers keep rising across
            // rounds and the parent can compare each round with the one before.
            Store s(file);
            int gen = s.getInt("gen");
            bool told = false;
            for (;;) {
                ++gen;
                for (int i = 0; i < kKeys; ++i) {
                    std::string n = std::to_string(i);
                    s.setInt("i" + n, gen);
                    s.setFloat("f" + n, static_cast<float>(gen) + 0.5f);
                    s.setString("s" + n, "gen " + std::to_string(gen));
                }
                // This key exists only in odd generations, so each save also carries an insertion
                // or a deletion. A save that applied its writes but not its deletion would show up
                // as a wrong hasKey result or size.
                if (gen % 2) s.setInt("odd", gen);
                else s.deleteKey("odd");
                s.setInt("gen", gen);
                if (!s.save()) _exit(4);
                if (!told) {
                    char b = 1;
                    // One byte, sent after the first completed save, tells the parent that this
                    // round has something to lose. The kill then falls at a random moment in the
                    // endless loop of later saves.
                    if (write(ready[1], &b, 1) != 1) _exit(5);
                    told = true;
                }
            }
        }
        // The parent must drop its own write end: if the child died early, read would otherwise
        // wait forever instead of returning 0.
        close(ready[1]);
        char b = 0;
        ASSERT_EQ(read(ready[0], &b, 1), 1) << "child did not complete its first save";
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone comes before opening the file, as its lock ends with the
        // process. The signal check catches a child that left by itself with 4 (save failed) or 5
        // (pipe write failed).
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

        Store s(file);
        ASSERT_TRUE(s.movedAside().empty()) << "round " << round << ": " << logged.str();
        int gen = s.getInt("gen");
        // At least one save finished in this round, so an equal or lower number means that
        // completed work was lost.
        ASSERT_GT(gen, lastGen) << "round " << round << " lost a completed save";
        lastGen = gen;
        int mixed = 0;
        for (int i = 0; i < kKeys; ++i) {
            std::string n = std::to_string(i);
            mixed += s.getInt("i" + n) != gen;
            mixed += s.getFloat("f" + n) != static_cast<float>(gen) + 0.5f;
            mixed += s.getString("s" + n) != "gen " + std::to_string(gen);
        }
        EXPECT_EQ(mixed, 0) << "round " << round << " generation " << gen;
        EXPECT_EQ(s.hasKey("odd"), gen % 2 == 1) << "round " << round;
        // Three keys per index, plus gen, plus odd when present: 452 entries for generation 7 and
        // 451 for generation 8.
        EXPECT_EQ(s.size(), static_cast<size_t>(3 * kKeys + 1 + (gen % 2)));
    }
}

TEST(StoreMemory, KeepsValuesButNothingPersists) {
    Store s;
    EXPECT_FALSE(s.persistent());
    s.setInt("Exp", 5);
    // A store made without a path reports success and clears its pending changes, unlike one whose
    // given path turned out unusable, where save returns false.
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.getInt("Exp"), 5);
    EXPECT_EQ(s.pendingChanges(), 0u);
}

TEST(StoreGlobal, FallsBackToAMemoryStoreAndFollowsSetStore) {
    engine::setStore(nullptr);
    engine::Store& fallback = engine::store();
    EXPECT_FALSE(fallback.persistent());
    fallback.setInt("probe", 1);
    Store mine;
    engine::setStore(&mine);
    EXPECT_EQ(&engine::store(), &mine);
    EXPECT_FALSE(engine::store().hasKey("probe"));
    // The global keeps the address of mine, a local object, so it must be reset before mine goes
    // out of scope. The same fallback object then returns with its contents, which is why the
    // probe key is deleted for later tests in this process.
    engine::setStore(nullptr);
    EXPECT_EQ(&engine::store(), &fallback);
    fallback.deleteKey("probe");
}

TEST(StoreLocation, FollowsTheXdgDataFolder) {
    // The environment belongs to the whole process, so it is copied into strings before setenv can
    // invalidate the pointers from getenv. The separate flag tells an unset variable from an empty
    // one when restoring.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    struct Case { const char* xdg; const char* home; const char* expected; };
    // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to
    // .local/share under HOME.
    for (Case c : {Case{"/data/x", "/home/u", "/data/x/korvalin/store.db"},
                   Case{nullptr, "/home/u", "/home/u/.local/share/korvalin/store.db"},
                   Case{"", "/home/u", "/home/u/.local/share/korvalin/store.db"},
                   Case{"relative/dir", "/home/u", "/home/u/.local/share/korvalin/store.db"}}) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(engine::defaultStorePath(), fs::path(c.expected));
    }
    if (hadXdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}
