/*
 * Pins down the order in which a world calls behaviour hooks, and how activation, disabling and
 * destruction change it. A Recorder on an object appends a string per hook to a log owned by the
 * test body, and the tests step frames by hand and compare that log. The recorder reaches the log
 * through a raw pointer, so a hook shows up only once that pointer is set, and the log has to be
 * declared before the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Recorder : Behaviour {
    // Hooks that run while this is null leave no trace.
    std::vector<std::string>* log = nullptr;
    std::string id;
    void put(const std::string& s) {
        if (log) log->push_back(id + s);
    }
    void awake() override { put("awake"); }
    void onEnable() override { put("enable"); }
    void start() override { put("start"); }
    void fixedUpdate() override { put("fixed"); }
    void update() override { put("update"); }
    void lateUpdate() override { put("late"); }
    void onDisable() override { put("disable"); }
    void onDestroy() override { put("destroy"); }
    void onGui() override { put("gui"); }
    void tick() { put("invoke"); }
    // Waits before it logs, so a routine started ahead of the first frame logs for the first time
    // in the second one.
    Routine routine() {
        for (;;) {
            co_await nextFrame();
            put("routine");
        }
    }
    // Gives invoke and invokeRepeating the string name under which they find the member function.
    const Invocables& invocables() const override { return invocablesOf<Recorder>({{"tick", &Recorder::tick}}); }
};

}  // namespace

TEST(FrameOrder, OneFrameCallsHooksInTheContractOrder) {
    std::vector<std::string> log;  // outlives the world, which logs its shutdown
    World w;
    GameObject& o = w.create("a");
    auto& r = o.add<Recorder>();
    r.log = &log;
    // Due at 0 and at 0.02 s; frames of about 0.0167 s end at 0.0167 and 0.0333, so each of the
    // two frames gets one call.
    r.invokeRepeating("tick", 0, 0.02f);
    r.startRoutine(r.routine());
    // A fixed step as long as the frame gives exactly one fixed update per frame.
    w.time().fixedDeltaTime = 1.0f / 60.0f;
    w.frame(1.0 / 60.0);
    // Awake and enable ran inside add, when the log pointer was still null.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "fixed", "update", "invoke", "late", "gui"}));
    log.clear();
    w.frame(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed", "update", "invoke", "routine", "late", "gui"}));
}

TEST(FrameOrder, BuildDefersAwakeUntilFieldsAreSet) {
    std::vector<std::string> log;  // outlives the world, which logs its shutdown
    World w;
    w.build([&] {
        GameObject& o = w.create("a");
        auto& r = o.add<Recorder>();
        r.log = &log;  // set after add, as a scene builder does
        r.id = "a.";
    });
    // No start entry, because that hook waits for a frame and none has run.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"}));
}

TEST(FrameOrder, InactiveObjectsGetNoHooksAndAwakeWaitsForActivation) {
    std::vector<std::string> log;  // outlives the world, which logs its shutdown
    World w;
    GameObject* o = nullptr;
    w.build([&] {
        o = &w.create("a");
        // Still inside build, so the object is inactive before awake could run.
        o->setActive(false);
        o->add<Recorder>().log = &log;
    });
    w.frame(0.1);
    EXPECT_TRUE(log.empty());
    o->setActive(true);
    w.frame(1.0 / 60);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "awake");
    EXPECT_EQ(log[1], "enable");
    EXPECT_EQ(log[2], "start");
    log.clear();
    o->setActive(false);
    // The disable hook runs inside setActive, without a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"disable"}));
}

TEST(FrameOrder, DisabledBehaviourGetsNoUpdatesButKeepsItsInvocations) {
    std::vector<std::string> log;  // outlives the world, which logs its shutdown
    World w;
    GameObject& o = w.create("a");
    auto& r = o.add<Recorder>();
    r.log = &log;
    w.frame(0.02);
    r.invoke("tick", 0.05f);
    r.setEnabled(false);
    // Also drops the entry that setEnabled just logged, leaving only what happens while disabled.
    log.clear();
    w.advance(0.1, 0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"invoke"}));
}

TEST(FrameOrder, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    std::vector<std::string> log;  // outlives the world, which logs its shutdown
    World w;
    GameObject& parent = w.create("parent");
    GameObject& child = w.create("child", &parent);
    auto& rc = child.add<Recorder>();
    rc.log = &log;
    rc.id = "c.";
    w.frame(0.02);
    log.clear();
    // Only schedules the removal; the child goes with its parent when the next frame ends.
    w.destroy(parent);
    EXPECT_NE(w.find("child"), nullptr);  // still there during this frame
    w.frame(0.02);
    EXPECT_EQ(w.find("parent"), nullptr);
    EXPECT_EQ(w.find("child"), nullptr);
    EXPECT_EQ(log.back(), "c.destroy");

    GameObject& late = w.create("late");
    // Turns false once the object is gone, where the plain reference would dangle.
    Ref<GameObject> ref(&late);
    w.destroy(late, 0.5f);
    // 0.4 s falls short of the 0.5 s delay; the further 0.2 s passes it.
    w.advance(0.4, 0.02);
    EXPECT_TRUE(ref);
    w.advance(0.2, 0.02);
    EXPECT_FALSE(ref);
}
