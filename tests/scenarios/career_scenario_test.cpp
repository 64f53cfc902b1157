// The career as a player meets it: the pages, their locks, a local bracket played through and the
// regional opponents beaten one by one. Every result comes from real matches: the player's pulls
// (or none) and the seeded computer launches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

extern char** environ;

namespace {

namespace fs = std::filesystem;

int storeInt(const Value& report, const std::string& key) {
    const Value* v = storeValue(report, key);
    return v && v->find("int") ? int(v->find("int")->asNumber()) : 0;
}



bool missingIn(const Value& report, const std::string& label, const std::string& name) {
    const Value* o = snapshotObject(report, label, name);
    return o && o->find("missing");
}

std::vector<double> position(const Value& report, const std::string& label, const std::string& name) {
    std::vector<double> p;
    const Value* o = snapshotObject(report, label, name);
    if (const Value* at = o ? o->find("position") : nullptr)
        for (auto& c : at->asArray()) p.push_back(c.asNumber());
    return p;
}

bool at(const std::vector<double>& p, double x, double y) {
    return p.size() == 3 && std::abs(p[0] - x) < 1e-3 && std::abs(p[1] - y) < 1e-3;
}

const Value* field(const Value* object, const std::string& name) {
    const Value* f = object ? object->find("fields") : nullptr;
    return f ? f->find(name) : nullptr;
}

// The toasts of results and pages, without the series' "Round N/3".
std::vector<std::string> toasts(const Value& report) {
    std::vector<std::string> t;
    for (const Value* e : eventsOfKind(report, "toast"))
        if (!e->find("text")->asString().starts_with("Round ")) t.push_back(e->find("text")->asString());
    return t;
}

std::vector<std::string> scenes(const Value& report) {
    std::vector<std::string> s;
    for (const Value* e : eventsOfKind(report, "scene")) s.push_back(e->find("name")->asString());
    return s;
}

int count(const std::vector<std::string>& v, const std::string& s) { return int(std::count(v.begin(), v.end(), s)); }

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A scenario file of this folder with its stored progress replaced, and optionally its steps cut
// before the first step that taps `cutAtTap` (replaced by `tail`).
std::string variant(const std::string& file, const std::string& store, const std::string& cutAtTap = "",
                    const std::string& tail = "") {
    Value v = engine::json::parse(readFile(fs::path(KORVALIN_SOURCE_DIR) / "tests/scenarios/files" / file));
    v.set("store", engine::json::parse(store));
    if (!cutAtTap.empty()) {
        engine::json::Array kept;
        for (auto& step : v.find("steps")->asArray()) {
            const Value* tap = step.find("tap");
            if (tap && tap->asString() == cutAtTap) break;
            kept.push_back(step);
        }
        kept.push_back(engine::json::parse(tail));
        v.set("steps", Value(kept));
    }
    return engine::json::dump(v);
}

// Starts the game with its log (standard output and error) going to `log`.
pid_t spawnKorvalin(const std::vector<std::string>& args, const fs::path& log) {
    const std::string exe = std::string(KORVALIN_BINARY_DIR) + "/korvalin";
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Runs a scenario to its end; its report and its log.
Value runWithLog(const std::string& scenario, std::string& log) {
    fs::path dir = fs::temp_directory_path() / ("korvalin-career-" + std::to_string(getpid()));
    fs::create_directories(dir);
    pid_t pid = spawnKorvalin({"--headless", "--scenario", scenario, "--report", (dir / "log-r.json").string()}, dir / "log.txt");
    int st = 0;
    if (pid > 0) waitpid(pid, &st, 0);
    log = readFile(dir / "log.txt");
    return engine::json::parse(readFile(dir / "log-r.json"));
}

// The arena objects of the local bracket's computer slots.
const std::map<int, std::string> kSlotOpponent = {{3, "BelstrovaAI"}, {4, "BortaluneAI"}, {5, "BrovekkaAI"},
                                                  {6, "DecosmiraAI"}, {7, "DagusquelAI"}, {8, "DorvafenAI"}};

}  // namespace

// ---------------------------------------------------------------- local bracket

TEST(CareerScenario, AFirstMatchLossEndsTheTournamentAfterOneMatchWithNoMedal) {
    Value r = runScenarioReport("career_first_loss.json");
    // No pull in either round: the duel goes 0 - 2 in two rounds, then the page ends the bracket.
    std::vector<std::string> t = toasts(r);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "Duel lost: 0 - 2");
    EXPECT_EQ(t[1], "Tournament lost");
    std::vector<std::string> s = scenes(r);
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 4),
              (std::vector<std::string>{"career", "tournamentarena", "tournamentarena", "career"}));
    for (const char* medal : {"bronze disc", "silver disc", "gold disc"}) EXPECT_FALSE(activeIn(r, "first bracket", medal)) << medal;
    EXPECT_TRUE(activeIn(r, "first bracket", "touchtocontinue"));
    EXPECT_TRUE(missingIn(r, "first bracket", "tournament controller(Clone)"));
    // The computer top of slot 2 goes through; the player's model stays in its slot.
    EXPECT_TRUE(at(position(r, "first bracket", "bey2"), -1.85, 0.2));
    EXPECT_TRUE(at(position(r, "first bracket", "bey1"), -2.15, -0.6));

    // Touch to continue (Enter here) starts a fresh bracket on the same page.
    EXPECT_TRUE(activeIn(r, "fresh page", "tournament controller(Clone)"));
    EXPECT_FALSE(activeIn(r, "fresh page", "touchtocontinue"));
    EXPECT_TRUE(at(position(r, "fresh page", "bey2"), -1.55, -0.6));
}

TEST(CareerScenario, EachQuarterFinalHasOneWinnerAndTwoTournamentsDrawDifferently) {
    Value r = runScenarioReport("career_first_loss.json");
    std::string draws[2];
    int k = 0;
    for (const char* label : {"first bracket", "second bracket"}) {
        for (int q = 2; q <= 4; ++q) {
            const std::string a = "bey" + std::to_string(2 * q - 1), b = "bey" + std::to_string(2 * q);
            const double x = q == 2 ? -0.59 : q == 3 ? 0.6 : 1.85;
            const bool aWon = at(position(r, label, a), x, 0.2), bWon = at(position(r, label, b), x, 0.2);
            EXPECT_NE(aWon, bWon) << label << " quarter-final " << q;
            draws[k] += aWon ? 'a' : 'b';
        }
        ++k;
    }
    EXPECT_NE(draws[0], draws[1]);
}

// The player's top is built of family 12's parts; each match's first round is left to the
// launcher's own weak shot, the other two are pulled hard, and every wait is for the next round's
// launcher or page, so the run follows the rounds however long each one lasts.
TEST(CareerScenario, ThreeWonMatchesGiveGoldAndEveryRoundOfAMatchSharesItsStadium) {
    Value r = runScenarioReport("career_gold.json");
    std::vector<std::string> t = toasts(r);
    EXPECT_EQ(count(t, "Duel won: 2 - 1"), 3);
    EXPECT_EQ(count(t, "Tournament won!"), 1);
    EXPECT_EQ(count(t, "Tournament lost"), 0);
    EXPECT_TRUE(activeIn(r, "end", "gold disc"));
    EXPECT_FALSE(activeIn(r, "end", "silver disc"));
    EXPECT_FALSE(activeIn(r, "end", "bronze disc"));
    EXPECT_TRUE(at(position(r, "end", "bey1"), 0, 1.5));
    EXPECT_TRUE(activeIn(r, "end", "touchtocontinue"));
    // Every loser is still drawn where it lost, tipped over: those of earlier matches were laid
    // down again on the later visits of the page.
    for (const char* label : {"page 3", "end"})
        for (int slot = 2; slot <= 8; ++slot) {
            const std::string top = "bey" + std::to_string(slot);
            EXPECT_TRUE(activeIn(r, label, top)) << label << " " << top;
            const Value* o = snapshotObject(r, label, top);
            const Value* lose = field(o, "lose time");
            ASSERT_TRUE(lose) << label << " " << top;
            // On page 3 the other semi-final's winner still stands on its way to the final.
            const bool standing = std::string(label) == "page 3" && at(position(r, label, top), 1.2, 0.95);
            if (!standing) {
                EXPECT_NEAR(lose->asNumber(), 0.9, 1e-3) << label << " " << top;
            }
        }
    // The page's buttons go while the medal shows; "Touch to continue" leads on.
    for (const char* button : {"Back", "Play", "Next"}) EXPECT_FALSE(activeIn(r, "end", button)) << button;

    // The semi-final opponent comes from slots 3 and 4, the final opponent from 5 to 8.
    const Value* afterQuarter = snapshotObject(r, "page 2", "tournament controller(Clone)");
    const Value* afterSemi = snapshotObject(r, "page 3", "tournament controller(Clone)");
    ASSERT_TRUE(afterQuarter && afterSemi);
    const std::string semi = field(afterQuarter, "opponent")->asString();
    const std::string final = field(afterSemi, "opponent3")->asString();
    EXPECT_TRUE(semi == kSlotOpponent.at(3) || semi == kSlotOpponent.at(4)) << semi;
    std::set<std::string> lowerHalf;
    for (int s = 5; s <= 8; ++s) lowerHalf.insert(kSlotOpponent.at(s));
    EXPECT_TRUE(lowerHalf.count(final)) << final;
    EXPECT_TRUE(at(position(r, "page 3", "bey1"), -1.2, 0.95));

    // Three rounds a match (0 - 0, 0 - 1, 1 - 1), all in the stadium drawn for its first round.
    const char* rounds[3][3] = {{"match 1 first round", "round 1", "round 2"},
                                {"match 2 first round", "round 3", "round 4"},
                                {"match 3 first round", "round 5", "round 6"}};
    for (auto& match : rounds) {
        const Value* first = snapshotObject(r, match[0], "tournament controller(Clone)");
        ASSERT_TRUE(first) << match[0];
        const double stadium = field(first, "arena")->asNumber();
        for (int i = 0; i < 3; ++i) {
            const Value* c = snapshotObject(r, match[i], "tournament controller(Clone)");
            const Value* series = snapshotObject(r, match[i], "3roundc(Clone)");
            ASSERT_TRUE(c && series) << match[i];
            EXPECT_EQ(field(c, "arena")->asNumber(), stadium) << match[i];
            EXPECT_TRUE(field(c, "roundplaying")->asBool()) << match[i];
            EXPECT_EQ(field(series, "playerpoints")->asNumber() + field(series, "aipoints")->asNumber(), i) << match[i];
        }
    }
}

// ---------------------------------------------------------------- regional opponents

TEST(CareerScenario, TheSeventhRegionalWinShowsTheGoldOnceAndWritesItsKey) {
    struct Case {
        const char* name;
        const char* store;  // earlier progress, as a saved game would hold it
        bool goldShown;
    };
    const Case cases[] = {
        {"six beaten before", R"({"b2r1":{"int":1},"b3r1":{"int":1},"b4r1":{"int":1},"b5r1":{"int":1},"b6r1":{"int":1},"b7r1":{"int":1}})", true},
        {"all beaten and the gold collected", R"({"b2r1":{"int":1},"b3r1":{"int":1},"b4r1":{"int":1},"b5r1":{"int":1},"b6r1":{"int":1},"b7r1":{"int":1},"b8r1":{"int":1},"rt1":{"int":1}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value r = runScenarioReport(tempFile("career_regional_gold_case.json", variant("career_regional_gold.json", c.store)));
        EXPECT_EQ(count(toasts(r), "Duel won: 2 - 1"), 1);
        const Value* b8 = storeValue(r, "b8r1");
        ASSERT_TRUE(b8 && b8->find("int"));
        EXPECT_EQ(b8->find("int")->asNumber(), 1);  // beaten twice is still 1
        EXPECT_EQ(storeInt(r, "rt1"), 1);
        EXPECT_EQ(storeValue(r, "b8r2"), nullptr);
        EXPECT_TRUE(activeIn(r, "after the seventh win", "won8"));
        EXPECT_EQ(activeIn(r, "after the seventh win", "award disc"), c.goldShown);
        // A later visit never shows the gold again; the small marker says it was won.
        EXPECT_FALSE(activeIn(r, "page again", "award disc"));
        EXPECT_TRUE(activeIn(r, "page again", "smallgold mark"));
        // The gold opens the locked pages.
        EXPECT_FALSE(activeIn(r, "next page", "Lock"));
    }
}

TEST(CareerScenario, ARegionalOpponentIsPickedByItsModelWithThePointerOrTheKeyboard) {
    Value r = runScenarioReport("career_regional_pick.json");
    auto pick = [&](const char* label) {
        const Value* o = snapshotObject(r, label, "regionalselect");
        return std::make_pair(field(o, "top")->asNumber(), field(o, "opponent")->asString());
    };
    EXPECT_EQ(pick("picked"), std::make_pair(1.0, std::string("bey3")));
    EXPECT_TRUE(at(position(r, "picked", "bey3 model"), -1.8, 0.2));
    EXPECT_TRUE(at(position(r, "picked", "bey4 model"), -0.9, 0.1));
    // A tap beside the models keeps the pick.
    EXPECT_EQ(pick("beside"), std::make_pair(1.0, std::string("bey3")));
    EXPECT_TRUE(at(position(r, "beside", "bey3 model"), -1.8, 0.2));
    // The keyboard's focus walks onto the models; Enter picks the focused one.
    EXPECT_EQ(field(snapshotObject(r, "focus", "Main Camera"), "focused")->asString(), "bey4");
    EXPECT_EQ(pick("keyboard pick"), std::make_pair(2.0, std::string("bey4")));
    // The line under the models names the pick, which the lift alone hardly shows.
    auto hint = [&](const char* label) { return field(snapshotObject(r, label, "regionalselect"), "hint")->asString(); };
    EXPECT_EQ(hint("picked"), "Opponent: Wendibrax. Now press Play");
    EXPECT_EQ(hint("keyboard pick"), "Opponent: Tolgarune. Now press Play");
    EXPECT_TRUE(at(position(r, "keyboard pick", "bey4 model"), -0.9, 0.2));
    EXPECT_TRUE(at(position(r, "keyboard pick", "bey3 model"), -1.8, 0.1));
    // With a pick, Play starts the regional arena.
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"career2", "regionalarena"}));
}

TEST(CareerScenario, AWinOnTheSecondRegionalPageWritesItsOwnKey) {
    Value r = runScenarioReport("career_regional_second.json");
    EXPECT_EQ(count(toasts(r), "Duel won: 2 - 1"), 1);
    EXPECT_EQ(storeInt(r, "b5r2"), 1);
    EXPECT_EQ(storeValue(r, "b5r1"), nullptr);
    EXPECT_TRUE(activeIn(r, "back on the page", "won5"));
    EXPECT_FALSE(activeIn(r, "back on the page", "won8"));
    EXPECT_FALSE(activeIn(r, "back on the page", "Lock"));
    const Value* c = snapshotObject(r, "back on the page", "tournament controller2(Clone)");
    ASSERT_TRUE(c);
    EXPECT_EQ(field(c, "rt")->asString(), "rt2");
}

TEST(CareerScenario, ARegionalWinIsOnDiskBeforeTheGameGoesOn) {
    // The win must survive the game being killed right after it: the test kills the game the
    // moment it reports the win stored, then starts it again on the same store file.
    fs::path dir = fs::temp_directory_path() / ("korvalin-career-kill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string storeFile = (dir / "store.db").string();
    // No earlier wins, so no gold is collected (and saved) after this win; the page then idles.
    const std::string scenario =
        tempFile("career_kill.json", variant("career_regional_gold.json", "{}", "Next", R"({"wait": 200000})"));
    const fs::path log = dir / "log.txt";
    pid_t pid = spawnKorvalin({"--headless", "--scenario", scenario, "--store", storeFile, "--report", (dir / "r.json").string()}, log);
    ASSERT_GT(pid, 0);
    bool stored = false, exited = false;
    int st = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);  // a hang guard only
    while (!stored && !exited && std::chrono::steady_clock::now() < deadline) {
        stored = readFile(log).find("regional win stored: b8r1") != std::string::npos;
        exited = !stored && waitpid(pid, &st, WNOHANG) == pid;
        if (!stored && !exited) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
    }
    ASSERT_TRUE(stored) << readFile(log);
    EXPECT_TRUE(WIFSIGNALED(st)) << "the game ended by itself before it could be killed";

    // Started again: the page shows the opponent beaten, and the bracket has nothing of the match.
    const std::string again = tempFile("career_again.json",
                                       R"json({"scene": "career2", "steps": [{"wait": 1.5}, {"snapshot": "again", "objects": ["won8", "won7", "tournament controller2(Clone)"]}]})json");
    RunResult run;
    std::vector<std::string> a2 = {"--headless", "--scenario", again, "--store", storeFile, "--report", (dir / "r2.json").string()};
    run = runKorvalin(a2);
    ASSERT_EQ(run.status, 0) << run.err;
    Value r2 = engine::json::parse(readFile(dir / "r2.json"));
    EXPECT_EQ(storeInt(r2, "b8r1"), 1);
    EXPECT_TRUE(activeIn(r2, "again", "won8"));
    EXPECT_FALSE(activeIn(r2, "again", "won7"));
    const Value* c = snapshotObject(r2, "again", "tournament controller2(Clone)");
    ASSERT_TRUE(c);
    EXPECT_EQ(field(c, "opponent")->asString(), "");
    fs::remove_all(dir);
}

// ---------------------------------------------------------------- pages

TEST(CareerScenario, LockedPagesStayLockedAndTheirButtonGoesBack) {
    Value r = runScenarioReport("career_locks.json");
    EXPECT_TRUE(activeIn(r, "career4", "Lock"));
    EXPECT_TRUE(activeIn(r, "career3", "Lock"));
    EXPECT_TRUE(missingIn(r, "career2", "Lock"));  // the first regional page has no lock
    // Play behind the lock starts nothing; each Go back walks one page back.
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"career4", "career3", "career2"}));
    // On the regional page Play waits for a picked opponent.
    EXPECT_EQ(toasts(r), (std::vector<std::string>{"Select an opponent top first"}));
    EXPECT_FALSE(field(snapshotObject(r, "no pick", "Main Camera"), "canload")->asBool());
}

TEST(CareerScenario, TheKeyboardAloneWalksThePages) {
    std::string log;
    Value r = runWithLog((fs::path(KORVALIN_SOURCE_DIR) / "tests/scenarios/files/career_keyboard.json").string(), log);
    auto focused = [&](const char* label) {
        const Value* f = field(snapshotObject(r, label, "Main Camera"), "focused");
        return f ? f->asString() : std::string();
    };
    EXPECT_EQ(focused("page 1 focus"), "Next");
    EXPECT_EQ(focused("page 2 focus"), "Next");
    EXPECT_TRUE(activeIn(r, "locked page", "Lock"));
    EXPECT_EQ(focused("page 2 back"), "Previous");
    std::vector<std::string> s = scenes(r);
    ASSERT_GE(s.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 5),
              (std::vector<std::string>{"career", "career2", "career3", "career2", "career"}));
    // Escape leaves for the main menu (a warning while that screen is not in this build).
    const bool menu = count(s, "mainmenu2") == 1 || log.find("no scene named 'mainmenu2'") != std::string::npos;
    EXPECT_TRUE(menu);
}

namespace {

TEST(CareerScenario, ExitFromATournamentRoundsPauseGoesBackToItsPageAndTheNextTournamentStartsClean) {
    RunResult run;
    Value r = runScenarioReport("career_pause_exit.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"career", "tournamentarena", "career", "tournamentarena"}));
    EXPECT_TRUE(missingIn(r, "back on the page", "3roundc(Clone)")) << "the duel's series ended with the exit";
    // The page made a fresh controller: no match drawn, nothing played.
    const Value* fresh = snapshotObject(r, "back on the page", "tournament controller(Clone)");
    ASSERT_NE(field(fresh, "roundplaying"), nullptr);
    EXPECT_FALSE(field(fresh, "roundplaying")->asBool());
    EXPECT_EQ(field(fresh, "played")->asNumber(), 0);
    EXPECT_TRUE(activeIn(r, "back on the page", "Play"));
    // And it plays: the next Play starts a first match with a fresh series.
    const Value* series = snapshotObject(r, "again", "3roundc(Clone)");
    ASSERT_NE(field(series, "playerpoints"), nullptr);
    EXPECT_EQ(field(series, "playerpoints")->asNumber(), 0);
    EXPECT_EQ(field(series, "aipoints")->asNumber(), 0);
}

}  // namespace

namespace {

TEST(CareerScenario, ATournamentArenaOpenedWithoutATournamentDrawsItsOwnStadiumAndOpponent) {
    RunResult run;
    Value alone = runScenarioReport("career_arena_alone.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    const Value* drawn = field(snapshotObject(alone, "opened", "tournamentarenaalone"), "drawn");
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(drawn->asNumber(), 1);
    EXPECT_LE(drawn->asNumber(), 7);
    EXPECT_TRUE(activeIn(alone, "opened", "AITop")) << "an opponent to play against";
    // With a tournament running its controller draws, and the arena leaves it alone.
    Value played = runScenarioReport("career_pause_exit.json");
    EXPECT_EQ(field(snapshotObject(played, "again", "tournamentarenaalone"), "drawn")->asNumber(), 0);
}

}  // namespace

TEST(CareerScenario, ATournamentDuelHasTheBattleHudOfEveryArena) {
    Value r = runScenarioReport("career_hud.json");
    auto text = [&](const char* label, const char* name) { return textIn(r, label, "Battle HUD", name); };
    EXPECT_EQ(text("countdown", "hint"), "Pull the launcher!") << "the duel tells the player to pull";
    // The unpulled top loses its round: the result comes up alone, on its panel.
    ASSERT_TRUE(activeIn(r, "result", "Lose"));
    const Value* hud = snapshotObject(r, "result", "Battle HUD");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->find("fields")->find("result shown")->asBool(), true);
    EXPECT_EQ(text("result", "countdown"), "");
}
