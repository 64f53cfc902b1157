// The desktop's own behaviour around a match: the window going to the background.
#include <gtest/gtest.h>

#include <string>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

const Value* object(const Value& report, const std::string& label, const std::string& name) {
    for (const Value* e : eventsOfKind(report, "snapshot")) {
        if (e->find("label")->asString() != label) continue;
        for (auto& o : e->find("objects")->asArray())
            if (o.find("name")->asString() == name) return &o;
    }
    return nullptr;
}

bool pausedAt(const Value& report, const std::string& label) {
    const Value* cam = object(report, label, "Main Camera");
    const Value* f = cam ? cam->find("fields") : nullptr;
    const Value* p = f ? f->find("paused") : nullptr;
    return p && p->asBool();
}

}  // namespace

TEST(DesktopScenario, LosingFocusDuringAMatchOpensThePauseAndNothingElse) {
    RunResult run;
    Value r = runScenarioReport("focus_lost_pauses.json", &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(pausedAt(r, "in the background"));
    // A second loss does not close the pause it opened.
    EXPECT_TRUE(pausedAt(r, "lost again while paused"));
    EXPECT_FALSE(pausedAt(r, "resumed"));
    // Once the match is decided there is nothing to pause.
    const Value* lose = object(r, "decided", "Lose");
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->find("active")->asBool());
    EXPECT_FALSE(pausedAt(r, "decided"));
}
