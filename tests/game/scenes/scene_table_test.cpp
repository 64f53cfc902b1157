// Every scene the code or a scenario loads by name, and every template it instances by name, is a
// line of the scene table; the table itself has no gaps and no name twice.
#include "game/scenes/scene_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Use {
    std::string name, where;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every match of the pattern's first group in the files under dir with one of the extensions,
// named by file:line.
std::vector<Use> uses(const fs::path& dir, const std::set<std::string>& exts, const std::regex& pattern) {
    std::vector<Use> out;
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
        if (!f.is_regular_file() || !exts.count(f.path().extension().string())) continue;
        // Comments show examples, not loads: they are blanked (keeping the line count).
        const std::string text = std::regex_replace(slurp(f.path()), std::regex("//[^\n]*"), "");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
            auto line = 1 + std::count(text.begin(), text.begin() + it->position(), '\n');
            out.push_back({(*it)[1].str(), fs::relative(f.path(), KORVALIN_SOURCE_DIR).string() + ":" + std::to_string(line)});
        }
    }
    return out;
}

// Scenes the game already leads to that are still being built. Take a name off as soon as its
// scene is in the table; the list is meant to end up empty.
const std::set<std::string> kNotYetBuilt{};

std::set<std::string> sceneNames() {
    std::set<std::string> names;
    for (const auto& e : game::sceneTable()) names.insert(e.name);
    return names;
}

TEST(SceneTable, TheListOfScenesStillToBuildHoldsNoBuiltScene) {
    for (const auto& e : game::sceneTable()) EXPECT_FALSE(kNotYetBuilt.count(e.name)) << e.name << " is built: take it off the list";
}

const fs::path kSource{KORVALIN_SOURCE_DIR};

TEST(SceneTable, BuildIndicesRunWithoutGapsFromTheTitle) {
    auto table = game::sceneTable();
    ASSERT_FALSE(table.empty());
    EXPECT_STREQ(table[0].name, "title");
    std::set<std::string> seen;
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].buildIndex, int(i)) << table[i].name;
        EXPECT_TRUE(seen.insert(table[i].name).second) << table[i].name << " twice";
    }
}

// Scene names in game code: literals passed to loadScene, and literals given to a field or
// variable whose name says it holds a scene ("basescene", "nextScene", ...).
TEST(SceneTable, EverySceneTheGameLoadsIsInTheTable) {
    const auto names = sceneNames();
    const std::set<std::string> code{".cpp", ".h"};
    std::vector<Use> all = uses(kSource / "game", code, std::regex(R"re(loadScene\(\s*"([^"]+)\")re"));
    for (auto& u : uses(kSource / "game", code, std::regex(R"re(\b[A-Za-z_]*[Ss]cene\s*(?:=|\{)\s*"([^"]+)\")re")))
        all.push_back(u);
    for (const Use& u : all) EXPECT_TRUE(names.count(u.name) || kNotYetBuilt.count(u.name)) << u.where << ": scene \"" << u.name << "\" is not in the table";
}

TEST(SceneTable, EverySceneAScenarioLoadsIsInTheTable) {
    const auto names = sceneNames();
    const fs::path files = kSource / "tests" / "scenarios" / "files";
    if (!fs::exists(files)) GTEST_SKIP() << "no scenario files";
    for (const Use& u : uses(files, {".json"}, std::regex(R"re("(?:scene|load)"\s*:\s*"([^"]+)\")re")))
        EXPECT_TRUE(names.count(u.name)) << u.where << ": scene \"" << u.name << "\" is not in the table";
}

TEST(SceneTable, EveryTemplateTheGameInstancesIsInTheTable) {
    std::set<std::string> names;
    for (const auto& e : game::templateTable()) EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
    for (const Use& u : uses(kSource / "game", {".cpp", ".h"}, std::regex(R"re(Template\{\s*"([^"]+)\")re")))
        EXPECT_TRUE(names.count(u.name)) << u.where << ": template \"" << u.name << "\" is not in the table";
}

}  // namespace
