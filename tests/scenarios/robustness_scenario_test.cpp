// Input from outside that used to hang, corrupt or leak: a wait with time stopped, bytes that are
// not UTF-8 in the store, terminal escapes in a scene name, a report that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/json.h"
#include "tests/scenarios/run_korvalin.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(Robustness, AWaitWithTimeStoppedStillEnds) {
    const std::string file = tempFile("stopped.json",
                                      R"({"scene": "title", "steps": [{"timescale": 0}, {"wait": 1}, {"timescale": 1}, {"wait": 0.5}]})");
    const std::string report = file + ".report.json";
    RunResult r = runKorvalin({"--headless", "--scenario", file, "--report", report});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NEAR(engine::json::parse(text).find("time")->asNumber(), 0.5, 0.02) << "only the running time counts";
}

TEST(Robustness, BytesThatAreNotUtf8ComeOutAsReplacementCharacters) {
    // A stored text with a stray byte and a cut-off sequence, as an old or damaged store may hold.
    const std::string file = tempFile("bytes.json", std::string(R"({"scene": "title", "store": {"Name": {"string": "a)") +
                                                        "\xff" + "b\xc3" + R"("}}, "steps": [{"wait": 0.1}]})");
    const std::string report = file + ".report.json";
    RunResult r = runKorvalin({"--headless", "--scenario", file, "--report", report});
    if (r.status == 2) GTEST_SKIP() << "the scenario reader refuses such text itself: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    engine::json::Value v = engine::json::parse(text);  // throws on invalid JSON
    EXPECT_EQ(v.find("store")->find("Name")->find("string")->asString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(Robustness, ASceneNameIsEchoedWithItsControlCharactersEscaped) {
    RunResult r = runKorvalin({"--headless", "--scene", "evil\x1b[31m\xff"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_NE(r.err.find("evil\\x1B[31m\\xFF"), std::string::npos) << r.err;
}

TEST(Robustness, AReportThatCannotBeWrittenFailsAndLeavesNothingBehind) {
    const std::string file = tempFile("short.json", R"({"scene": "title", "steps": [{"wait": 0.1}]})");
    const fs::path blocked = fs::path(file).parent_path() / "a-folder-in-the-way";
    fs::create_directories(blocked / "inside");
    RunResult r = runKorvalin({"--headless", "--scenario", file, "--report", blocked.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("report"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(blocked.string() + ".tmp"));
    EXPECT_TRUE(fs::is_directory(blocked / "inside")) << "what was there is untouched";
}

}  // namespace

namespace {

// A scenario can end in a picture of where it got to (the README's pictures of windows that need
// input first come from this), drawn without a display on SDL's offscreen driver.
TEST(ScenarioPicture, TheEndOfAScenarioIsDrawnIntoAPng) {
    const std::string file = tempFile("picture.json", R"({"scene": "stadiumselect", "steps": [{"wait": 0.5}, {"tap": "Arena3"}, {"wait": 0.2}]})");
    const std::string png = file + ".png";
    RunResult r = runKorvalin({"--headless", "--scenario", file, "--screenshot", png});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 20000u) << "a real picture, not an empty frame";
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace
