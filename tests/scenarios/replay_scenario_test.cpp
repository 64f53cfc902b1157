// Replays: a finished match is written to replays/ beside the store, and playing it back gives
// the same outcome and the same store, frame for frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;
namespace fs = std::filesystem;

namespace {

// The path starts from the source folder fixed at compile time, so a test finds its scenario file
// wherever the build puts the test binary.
std::string files(const std::string& name) { return std::string(KORVALIN_SOURCE_DIR) + "/tests/scenarios/files/" + name; }

// A fresh data folder for one test.
fs::path freshFolder(const std::string& name) {
    // The process id keeps test processes running at the same time apart, and the name keeps the
    // tests within one process apart.
    fs::path dir = fs::temp_directory_path() / ("korvalin-replay-" + std::to_string(getpid()) + "-" + name);
    // Process ids come round again, and leftovers of an older run would upset the tests that count
    // replays. A folder that does not exist is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

Value readJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return engine::json::parse(ss.str());
}

// Lists the files directly in the folder, so the replays in the "saved" subfolder are not counted
// with the others. A folder that was never made gives an empty list instead of an exception.
std::vector<fs::path> replaysIn(const fs::path& folder) {
    std::vector<fs::path> out;
    if (!fs::exists(folder)) return out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) out.push_back(e.path());
    // The directory iterator promises no order. The numbers are padded with zeros, so sorting by
    // name sorts by number ("replay-000002" before "replay-000010"), and callers may take
    // replays[0] as the oldest.
    std::sort(out.begin(), out.end());
    return out;
}

// Records a scenario with a store in `dir`; its report.
Value record(const fs::path& dir, const std::string& scenario) {
    const fs::path report = dir / "recorded.json";
    RunResult r = runKorvalin({"--headless", "--store", (dir / "store.db").string(), "--scenario", files(scenario),
                               "--report", report.string()});
    // An ASSERT cannot stand in a function that returns a value, so a failed run is noted here and
    // the test goes on to read the report.
    EXPECT_EQ(r.status, 0) << r.err;
    return readJson(report);
}

// Plays a replay back headless; its report and the run.
Value play(const fs::path& replay, RunResult* run) {
    // Two levels up from dir/replays/x.json is dir, which keeps the report out of the replays
    // being counted. For a replay in dir/replays/saved the report lands in dir/replays, so list
    // that folder before playing a saved one.
    const fs::path report = replay.parent_path().parent_path() / ("played-" + replay.stem().string() + ".json");
    *run = runKorvalin({"--headless", "--replay", replay.string(), "--report", report.string()});
    // A run that wrote no report gives a default Value, so callers look at the run's status or
    // test what they find before using it.
    return fs::exists(report) ? readJson(report) : Value();
}

// The pointer leads into the report, which must outlive it; null means that the run logged no
// replay event.
const Value* replayEvent(const Value& report) {
    auto ev = eventsOfKind(report, "replay");
    return ev.empty() ? nullptr : ev.back();
}

std::string dumpOf(const Value* v) { return v ? engine::json::dump(*v) : "(none)"; }

}  // namespace

TEST(ReplayScenario, AMatchRecordedHeadlessPlaysBackToTheSameOutcomeAndStore) {
    // The match has a launch, tilting, and a pause opened and closed: every kind of input counts.
    const fs::path dir = freshFolder("match");
    Value recorded = record(dir, "replay_record_match.json");
    auto replays = replaysIn(dir / "replays");
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(replays[0].filename().string(), "replay-000001-arena1.json");

    RunResult run;
    Value played = play(replays[0], &run);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("matches the recorded one"), std::string::npos);
    const Value* ev = replayEvent(played);
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(ev->find("matches")->asBool()) << dumpOf(ev);
    // The match was booked: the outcome is not empty, and it is what the recording run stored.
    const Value* changed = ev->find("played")->find("store");
    ASSERT_NE(changed->find("Matches Played"), nullptr);
    EXPECT_EQ(dumpOf(recorded.find("store")), dumpOf(played.find("store")));
    // Played again, the replay gives the very same report.
    RunResult again;
    Value second = play(replays[0], &again);
    // Both runs write the same report file, but the first report was already parsed into memory
    // before the second run replaced it.
    EXPECT_EQ(engine::json::dump(second), engine::json::dump(played));
    // Playing back records nothing of its own.
    EXPECT_EQ(replaysIn(dir / "replays").size(), 1u);
}

TEST(ReplayScenario, AReplayWhoseInputWasChangedIsCaughtWithStatusThree) {
    const fs::path dir = freshFolder("tampered");
    record(dir, "replay_record_match.json");
    auto replays = replaysIn(dir / "replays");
    ASSERT_EQ(replays.size(), 1u);
    // The launcher drag is taken out: the top no longer launches the way it did.
    Value r = readJson(replays[0]);
    // The steps are rebuilt without pointer and touch events. A frame such as [0.016, ["pointer",
    // ...], ["key", ...]] becomes [0.016, ["key", ...]]: its time stays, so the playback has as
    // many frames of the same length and differs in input alone.
    Value steps(engine::json::Array{});
    for (auto& st : r.find("steps")->asArray()) {
        if (const Value* frames = st.find("play")) {
            Value kept(engine::json::Array{});
            for (auto& f : frames->asArray()) {
                // A frame without input is a bare number, its time, and is kept as it is.
                if (!f.isArray()) {
                    kept.push(f);
                    continue;
                }
                Value g(engine::json::Array{});
                // The frame's first element is its time and not an array; testing isArray first
                // keeps it and avoids indexing into a number.
                for (auto& e : f.asArray())
                    if (!e.isArray() || (e.asArray()[0].asString() != "pointer" && e.asArray()[0].asString() != "touch"))
                        g.push(e);
                kept.push(std::move(g));
            }
            Value s(engine::json::Object{});
            s.set("play", std::move(kept));
            steps.push(std::move(s));
        } else {
            steps.push(st);
        }
    }
    r.set("steps", std::move(steps));
    const fs::path tampered = dir / "replays" / "tampered.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(tampered) << engine::json::dump(r, 2);
    RunResult run;
    Value played = play(tampered, &run);
    // Status 3 means that the replay ran to an outcome other than the recorded one; a matching
    // replay ends with 0, and a malformed one with 2.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.out.find("differs from the recorded one"), std::string::npos);
    const Value* ev = replayEvent(played);
    ASSERT_NE(ev, nullptr);
    EXPECT_FALSE(ev->find("matches")->asBool());
}

TEST(ReplayScenario, SaveReplayOnTheArcadeResultKeepsThatRunForGoodAndBothRunsReplay) {
    const fs::path dir = freshFolder("saved");
    Value recorded = record(dir, "replay_save_arcade.json");
    auto replays = replaysIn(dir / "replays");
    ASSERT_EQ(replays.size(), 2u);  // the run, and the one after "Play Again"
    auto saved = replaysIn(dir / "replays" / "saved");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].filename(), replays[0].filename());
    bool toasted = false;
    for (const Value* t : eventsOfKind(recorded, "toast"))
        toasted |= t->find("text")->asString() == "Replay saved: " + replays[0].filename().string();
    EXPECT_TRUE(toasted);
    // The saved copy comes last because its report is written into the replays folder; the lists
    // were taken before the loop, so they do not change.
    for (const fs::path& p : {replays[0], replays[1], saved[0]}) {
        RunResult run;
        play(p, &run);
        EXPECT_EQ(run.status, 0) << p << run.err << run.out;
    }
}

TEST(ReplayScenario, OnlyTheNewestFiftyReplaysAreKept) {
    const fs::path dir = freshFolder("kept");
    fs::create_directories(dir / "replays" / "saved");
    for (int i = 1; i <= 50; ++i) {
        char name[64];
        // Numbers 1 to 50 fill the folder to its limit, so the match recorded below becomes number
        // 51 and pushes out number 1.
        std::snprintf(name, sizeof name, "replay-%06d-arena1.json", i);
        std::ofstream(dir / "replays" / name) << "{}";
    }
    // This has the same file name as the replay that is pushed out, which shows that the clearing
    // spares the subfolder.
    std::ofstream(dir / "replays" / "saved" / "replay-000001-arena1.json") << "{}";
    std::ofstream(dir / "replays" / "notes.txt") << "mine";
    record(dir, "replay_record_match.json");
    auto replays = replaysIn(dir / "replays");
    // 50 replays and the player's own file; the oldest replay went, the saved one stayed.
    EXPECT_EQ(replays.size(), 51u);
    EXPECT_FALSE(fs::exists(dir / "replays" / "replay-000001-arena1.json"));
    EXPECT_TRUE(fs::exists(dir / "replays" / "replay-000051-arena1.json"));
    EXPECT_TRUE(fs::exists(dir / "replays" / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "replays" / "saved" / "replay-000001-arena1.json"));
}

TEST(ReplayScenario, AMalformedReplayIsRefusedWithItsLineBeforeAnythingPlays) {
    struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"event", R"({"steps": [{"play": [0.016, [0.016, ["jump", 1]]]}]})", "unknown event \"jump\""},
        {"time", R"({"steps": [{"play": [-1]}]})", "frame time must lie between 0 and 10"},
        {"random", R"({"steps": [{"restore": {"scene": "arena1", "random": ["xyz", "1"]}}]})", "hexadecimal"},
        {"key", R"({"steps": [{"play": [[0.016, ["key", "jump", true]]]}]})", "unknown key"},
    };
    for (const Case& c : cases) {
        RunResult r = runKorvalin({"--headless", "--replay", tempFile(std::string("bad_replay_") + c.name + ".json", c.text)});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(".json:1:"), std::string::npos) << c.name << ": " << r.err;
    }
}

TEST(ReplayScenario, ACareerMatchReplaysWithTheTournamentThatLedToIt) {
    // The tournament's controller outlives the loads between its matches, so the second match's
    // replay starts before the first and holds both.
    const fs::path dir = freshFolder("career");
    record(dir, "replay_career.json");
    auto replays = replaysIn(dir / "replays");
    ASSERT_GE(replays.size(), 2u);
    Value second = readJson(replays[1]);
    int before = -1, after = -1;
    for (auto& st : second.find("steps")->asArray()) {
        if (const Value* r = st.find("restore")) {
            const Value* mp = r->find("store")->find("Matches Played");
            // A store in which no match has been booked yet has no such key, which counts as 0.
            before = mp ? int(mp->find("int")->asNumber()) : 0;
        }
        if (const Value* o = st.find("outcome")) after = int(o->find("store")->find("Matches Played")->find("int")->asNumber());
    }
    // The restored store is from before the first match and the outcome from after the second:
    // starting at 0 it ends at 2. A replay of the second match alone would give 1.
    EXPECT_EQ(after - before, 2);
    for (const fs::path& p : replays) {
        RunResult run;
        play(p, &run);
        EXPECT_EQ(run.status, 0) << p << run.out;
    }
}
