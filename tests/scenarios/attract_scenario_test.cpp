// Attract mode end to end: the title left alone plays demonstration matches stadium after
// stadium, books nothing to the player, and any key brings the title back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {


bool present(const Value* o) { return o && !o->find("missing"); }

double number(const Value* o, const std::string& field) {
    const Value* f = o ? o->find("fields") : nullptr;
    const Value* v = f ? f->find(field) : nullptr;
    if (v && v->isBool()) return v->asBool() ? 1 : 0;
    return v && v->isNumber() ? v->asNumber() : -1;
}

}  // namespace

TEST(AttractScenario, IdleTitlePlaysMatchesOnACopyOfTheStoreAndAKeyBringsTheTitleBack) {
    Value r = runScenarioReport("attract_idle.json");
    std::vector<std::string> scenes;
    for (const Value* e : eventsOfKind(r, "scene")) scenes.push_back(e->find("name")->asString());
    // The title, two stadiums' matches, the title again.
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes.front(), "title");
    EXPECT_EQ(scenes[1], "attract");
    EXPECT_EQ(scenes[2], "attract");
    EXPECT_EQ(scenes.back(), "title");

    EXPECT_TRUE(present(snapshotObject(r, "still title", "Attract timer")));  // 29 s: not yet
    const Value* first = snapshotObject(r, "attract", "attract");
    ASSERT_TRUE(present(first));
    EXPECT_EQ(number(first, "attractStore"), 1);
    EXPECT_TRUE(present(snapshotObject(r, "attract", "AttractTopA")));
    EXPECT_TRUE(present(snapshotObject(r, "attract", "AttractTopB")));
    const Value* next = snapshotObject(r, "next stadium", "attract");
    EXPECT_NE(number(next, "stadium"), number(first, "stadium"));
    EXPECT_EQ(number(next, "launched"), 1);

    EXPECT_TRUE(present(snapshotObject(r, "back", "Title text")));
    EXPECT_TRUE(present(snapshotObject(r, "back", "Attract timer")));
    EXPECT_FALSE(present(snapshotObject(r, "back", "attract")));

    // Nothing booked: the store ends as a title visit without the demo leaves it (the tops'
    // stop counter above all), apart from the run's own clock.
    Value base = runScenarioReport("attract_baseline.json");
    const Value* after = r.find("store");
    const Value* before = base.find("store");
    ASSERT_TRUE(after && before);
    for (const auto& [key, value] : before->asObject()) {
        if (key == "Time" || key == "LastTime") continue;
        const Value* v = after->find(key);
        EXPECT_TRUE(v && engine::json::dump(*v) == engine::json::dump(value)) << key;
    }
    EXPECT_EQ(after->asObject().size(), before->asObject().size());
    ASSERT_TRUE(storeValue(r, "Stopped"));
    EXPECT_EQ(storeValue(r, "Stopped")->find("int")->asNumber(), 3);
}
