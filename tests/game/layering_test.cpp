// The direction of includes: engine knows no game rule; the game's leaf folders (stored state,
// generated content, effects) stand on the engine alone; only the scene builders may reach every
// folder, because a scene is where the pieces meet. A violation names the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kSource{KORVALIN_SOURCE_DIR};

struct Rule {
    const char* folder;     // whose includes are checked
    const char* forbidden;  // an include of this prefix breaks the rule...
    const char* except;     // ...unless it has this prefix ("" for none)
};

const Rule kRules[] = {
    {"engine", "game/", ""},
    {"engine", "app/", ""},
    {"game", "app/", ""},
    {"game/state", "game/", "game/state/"},
    {"game/content", "game/", "game/content/"},
    {"game/effects", "game/", "game/effects/"},
};

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

TEST(Layering, IncludesPointOneWay) {
    const std::regex include(R"re(^\s*#include\s+"([^"]+)")re");
    for (const Rule& r : kRules) {
        if (!fs::exists(kSource / r.folder)) continue;
        for (const auto& f : fs::recursive_directory_iterator(kSource / r.folder)) {
            if (!f.is_regular_file()) continue;
            std::ifstream in(f.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[1];
                const bool broken = startsWith(target, r.forbidden) && !(*r.except && startsWith(target, r.except));
                EXPECT_FALSE(broken) << fs::relative(f.path(), kSource).string() << ":" << n << " includes " << target
                                     << " (" << r.folder << " must not include " << r.forbidden << ")";
            }
        }
    }
    // Scene builders are the one place that knows every folder; nothing else builds on them.
    for (const auto& f : fs::recursive_directory_iterator(kSource / "game")) {
        if (!f.is_regular_file() || startsWith(fs::relative(f.path(), kSource).string(), "game/scenes/")) continue;
        std::ifstream in(f.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_EQ(line.find("#include \"game/scenes/"), std::string::npos)
                << fs::relative(f.path(), kSource).string() << ":" << n << " includes a scene builder";
    }
}

}  // namespace
