// Contracts between code that meets only through names: an invocation name must be in the table
// of the class it is sent to, and a store key must be read and written with the type its schema
// gives it. Both are checked over the game's sources, so a typo fails here instead of silently
// doing nothing in a match.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
const fs::path kSource{KORVALIN_SOURCE_DIR};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class F>
void eachSource(F&& f) {
    for (const auto& e : fs::recursive_directory_iterator(kSource / "game")) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) f(e.path(), slurp(e.path()));
    }
}

int lineOf(const std::string& text, std::ptrdiff_t at) { return 1 + int(std::count(text.begin(), text.begin() + at, '\n')); }

TEST(Contracts, EveryInvocationNameIsInATableOfItsReceiver) {
    // Names in the tables: {"name", &Class::operation}, per file and over all files.
    const std::regex entry(R"re(\{\s*"([A-Za-z0-9_ ]+)"\s*,\s*&)re");
    const std::regex call(R"re((->|\.)?\b(?:invoke|invokeRepeating|cancelInvoke|isInvoking)\(\s*"([^"]+)")re");
    std::map<fs::path, std::set<std::string>> ownTables;
    std::set<std::string> anyTable;
    eachSource([&](const fs::path& p, const std::string& text) {
        if (text.find("invocablesOf<") == std::string::npos) return;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
            ownTables[p.stem()].insert((*it)[1]);
            anyTable.insert((*it)[1]);
        }
    });
    eachSource([&](const fs::path& p, const std::string& text) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
            const bool other = (*it)[1].matched;  // sent to another behaviour
            const std::string name = (*it)[2];
            const bool found = other ? anyTable.count(name) > 0 : ownTables[p.stem()].count(name) > 0;
            EXPECT_TRUE(found) << fs::relative(p, kSource).string() << ":" << lineOf(text, it->position()) << ": \""
                               << name << "\" is in no invocation table" << (other ? "" : " of this file");
        }
    });
}

TEST(Contracts, EveryStoreKeyIsUsedWithTheTypeItsSchemaGives) {
    // The schema: kName = "Key";  // (i) ...   in game/state/keys.h
    const std::string schema = slurp(kSource / "game" / "state" / "keys.h");
    const std::regex decl(R"re(\b(k[A-Za-z0-9]+)\s*=\s*"[^"]*";\s*//\s*\(([ifs])\))re");
    std::map<std::string, char> typeOf;
    for (auto it = std::sregex_iterator(schema.begin(), schema.end(), decl); it != std::sregex_iterator(); ++it)
        typeOf[(*it)[1]] = (*it)[2].str()[0];
    ASSERT_GT(typeOf.size(), 30u) << "the schema's type tags were not found";

    const std::regex use(R"re(\b(?:get|set)(Int|Float|String)\(\s*keys::(k[A-Za-z0-9]+)\b)re");
    eachSource([&](const fs::path& p, const std::string& text) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), use); it != std::sregex_iterator(); ++it) {
            const std::string key = (*it)[2];
            auto t = typeOf.find(key);
            if (t == typeOf.end()) continue;  // a key without a tag: families, leftovers
            const char used = char(std::tolower((*it)[1].str()[0]));
            EXPECT_EQ(used, t->second) << fs::relative(p, kSource).string() << ":" << lineOf(text, it->position())
                                       << ": " << key << " is (" << t->second << ") in the schema";
        }
    });
}

}  // namespace
