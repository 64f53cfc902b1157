/*
 * Runs the game on scenario files and checks what it leaves behind. Two tests read the JSON report
 * of a named scenario and compare its final store entries, each rendered by typed() with its type
 * tag, so an int 1 and a float 1 count as different. The third writes broken scenarios to
 * temporary files, starts the program headless on each and looks only at the exit status and
 * stderr.
 */
#include <gtest/gtest.h>

#include <string>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

// {"int": 1} and the like, as the report prints store values.
std::string typed(const Value* v) { return v ? engine::json::dump(*v) : "absent"; }

}  // namespace

TEST(StartupScenario, EmptyStoreGetsFirstStartDefaultsAndFreeParts) {
    Value report = runScenarioReport("first_start.json");
    EXPECT_EQ(report.find("scene")->asString(), "title");
    // The low resolution is the full one divided by 1.5 with the fraction dropped: 1280 / 1.5 =
    // 853.3 gives 853, and 720 / 1.5 gives exactly 480.
    const std::pair<const char*, const char*> expected[] = {
        {"MusicVolume", R"({"float":0.7})"}, {"Trails", R"({"int":1})"},       {"Vibration", R"({"int":0})"},
        {"HQGraphics", R"({"int":1})"},      {"AutoCalibrate", R"({"int":1})"}, {"Width", R"({"int":1280})"},
        {"Height", R"({"int":720})"},        {"WidthLow", R"({"int":853})"},    {"HeightLow", R"({"int":480})"},
        {"AttackState", R"({"int":1})"},     {"BaseState", R"({"int":1})"},     {"DiskState", R"({"int":1})"},
        {"ChipState", R"({"int":1})"},       {"Arcade", R"({"int":1})"},        {"32Bit", R"({"int":1})"},
        {"Vignetting", R"({"int":1})"},      {"SelectedTop", R"({"string":"Top1"})"},
        {"Sensitivity", R"({"float":1})"},   {"RiC0", R"({"int":1})"},
    };
    // A missing key renders as "absent", so it fails as a readable mismatch instead of
    // dereferencing null.
    for (auto& [key, value] : expected) EXPECT_EQ(typed(storeValue(report, key)), value) << key;
    for (const char* kind : {"Top", "Attack", "Base", "Chip", "Disk"}) {
        for (int n = 1; n <= 15; ++n) {
            std::string key = kind + std::to_string(n);
            // Parts 1 to 3 of each kind are owned from the start. For 4 to 15 the key itself must
            // be missing: one stored as 0 would fail too.
            if (n <= 3) EXPECT_EQ(typed(storeValue(report, key)), R"({"int":1})") << key;
            else EXPECT_EQ(storeValue(report, key), nullptr) << key;
        }
    }
    // Progress keys stay absent until the game writes them.
    for (const char* key : {"Exp", "Wins", "Matches Played", "LowRes", "Music", "GPG"})
        EXPECT_EQ(storeValue(report, key), nullptr) << key;
}

TEST(StartupScenario, EarlierKeysAreMigratedAndRetiredOnesRemoved) {
    Value report = runScenarioReport("migrations.json");
    // Dropping the fraction matters here: 400 / 1.5 = 266.7 must be stored as 266, where rounding
    // would give 267.
    const std::pair<const char*, const char*> expected[] = {
        {"Attack4", R"({"int":1})"},       // DgSattack
        {"Base8", R"({"int":1})"},         // WBbase
        {"Top7", R"({"int":1})"},          // bey7, whatever its value
        {"Top5", R"({"int":1})"},          // all four parts of 5 owned
        {"Arcade", R"({"int":1})"},        // forced at every start
        {"Vignetting", R"({"int":1})"},
        {"MusicVolume", R"({"float":0.25})"},  // an existing choice is kept
        {"HeightLow", R"({"int":266})"},   // 400 / 1.5
        {"WidthLow", R"({"int":533})"},
    };
    for (auto& [key, value] : expected) EXPECT_EQ(typed(storeValue(report, key)), value) << key;
    for (const char* key : {"LowRes", "ap", "unlocked", "Top6", "Chip10"})
        EXPECT_EQ(storeValue(report, key), nullptr) << key;
}

TEST(StartupScenario, BadFilesAreRefusedWithLineAndFieldAndStatus2) {
    struct Case {
        const char* text;
        const char* mustSay;
    } cases[] = {
        {"{\n \"scene\": \"title\",\n \"steps\": [\n  {\"wait\": -1}\n ]\n}", ":4: step 1 (\"wait\")"},
        {"{\n \"steps\": [ {\"wait\": 1},\n  {\"jump\": 2} ]\n}", ":3: step 2: unknown step \"jump\""},
        {"{\n \"store\": {\"Exp\": {\"int\": 1.5}}\n}", ":2:"},
        {"{\n \"scene\": \"nowhere\"\n}", "no scene named \"nowhere\""},
        {"{\n \"steps\": [ {\"tap\": \"Missing\"} ]\n}", ":2: step 1 (\"tap\"): no active object named \"Missing\""},
        {"{ \"scene\": \"title\", ", ":1:"},
        {"{\n \"seed\": 1,\n \"frames\": 3\n}", ":3: scenario: unknown field \"frames\""},
        {"{\n \"steps\": [ {\"wait\": 1, \"until\": 3} ]\n}", ":2: step 1 (\"wait\") \"until\""},
        {"{\n \"scene\": \"title\",\n \"steps\": [ {\"wait\": 2, \"until\": \"Nowhere\"} ]\n}",
         ":3: step 1 (\"wait\"): no active object named \"Nowhere\" within 2 s"},
    };
    int i = 0;
    for (auto& c : cases) {
        // The counter gives each case its own file, bad0.json onwards.
        std::string file = tempFile("bad" + std::to_string(i++) + ".json", c.text);
        RunResult r = runKorvalin({"--headless", "--scenario", file});
        EXPECT_EQ(r.status, 2) << c.text;
        // Matching a fragment leaves the temporary path and the rest of the message free to vary.
        EXPECT_NE(r.err.find(c.mustSay), std::string::npos) << "stderr: " << r.err << "\nfor: " << c.text;
    }
}
