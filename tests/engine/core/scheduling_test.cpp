/*
 * Checks what runs over time: invocations by name, coroutine routines, and the clock with its time
 * scale and fixed step. Behaviours count calls or stamp the game time, and tests advance the world
 * in small steps and compare the results. Both invocations and routines belong to a behaviour and
 * end when its object is deactivated or destroyed. Tolerances of about one step allow for work
 * that falls due between two frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

struct Counter : Behaviour {
    int checks = 0, accels = 0;
    std::vector<double> times;
    // Stamps scaled game time, not real time.
    void check() { ++checks; times.push_back(world().time().time); }
    void accel() { ++accels; }
    const Invocables& invocables() const override {
        return invocablesOf<Counter>({{"check", &Counter::check}, {"accel", &Counter::accel}});
    }
};

// Cancels the "accel" invocations on another object's behaviour by name.
struct Canceller : Behaviour {
    Ref<Counter> target;
    void cancel() { target->cancelInvoke("accel"); }
    const Invocables& invocables() const override { return invocablesOf<Canceller>({{"cancel", &Canceller::cancel}}); }
};

struct Waiter : Behaviour {
    std::vector<double> stamps;
    bool finished = false;
    Routine inner() {
        co_await waitSeconds(0.5);
        stamps.push_back(world().time().time);
    }
    Routine run() {
        // Comes before the first wait, so this stamp shows that starting a routine runs it at
        // once.
        stamps.push_back(world().time().time);
        co_await waitSeconds(1.0);
        stamps.push_back(world().time().time);
        // Resumes only after inner has finished, so inner's stamp is already in the list.
        co_await inner();
        // Counts real time, unlike the waits above.
        co_await waitRealtime(0.2);
        stamps.push_back(world().time().time);
        finished = true;
    }
};

}  // namespace

TEST(Invocations, RepeatingRunsAtFirstDelayThenEveryInterval) {
    World w;
    auto& c = w.create("c").add<Counter>();
    c.invokeRepeating("check", 0.5f, 0.25f);
    w.advance(1.5, 0.01);
    ASSERT_EQ(c.checks, 5);  // 0.5, 0.75, 1.0, 1.25, 1.5
    // A call runs in the first frame that reaches its due time, so it can be one 0.01 s step late.
    EXPECT_NEAR(c.times[0], 0.5, 0.011);
    EXPECT_NEAR(c.times[4], 1.5, 0.011);
}

TEST(Invocations, AnotherBehaviourCancelsByNameOnly) {
    World w;
    auto& c = w.create("top").add<Counter>();
    auto& k = w.create("outcome").add<Canceller>();
    k.target = &c;
    c.invokeRepeating("accel", 0, 0.1f);
    c.invokeRepeating("check", 0, 0.1f);
    // Halfway between the repeats at 0.5 and 0.6, so rounding of the steps cannot change the count
    // of 6.
    k.invoke("cancel", 0.55f);
    w.advance(1.0, 0.01);
    EXPECT_EQ(c.accels, 6);   // 0, .1, .2, .3, .4, .5
    // A lower bound, because the call due at exactly 1.0 may or may not fall within the last step.
    EXPECT_GE(c.checks, 10);  // untouched
    EXPECT_FALSE(c.isInvoking("accel"));
    EXPECT_TRUE(c.isInvoking("check"));
}

TEST(Invocations, StopWithInactiveOrDestroyedObject) {
    World w;
    GameObject& a = w.create("a");
    auto& ca = a.add<Counter>();
    GameObject& b = w.create("b");
    auto& cb = b.add<Counter>();
    ca.invokeRepeating("check", 0, 0.1f);
    cb.invokeRepeating("check", 0, 0.1f);
    w.advance(0.25, 0.01);
    int seen = ca.checks;
    a.setActive(false);
    w.destroy(b);
    w.advance(0.5, 0.01);
    EXPECT_EQ(ca.checks, seen);
    // Both entries are removed, not merely paused.
    EXPECT_EQ(w.invocationCount(), 0u);
}

TEST(Routines, WaitInScaledTimeAndAwaitOtherRoutines) {
    World w;
    auto& r = w.create("r").add<Waiter>();
    r.startRoutine(r.run());
    ASSERT_EQ(r.stamps.size(), 1u);  // ran at once to its first wait
    w.time().timeScale = 0.5f;  // scaled waits take twice the real time
    // A 1.0 s wait at half speed takes 200 frames of 0.01 s: 198 frames reach only 0.99, and four
    // more reach 1.01.
    for (int i = 0; i < 198; ++i) w.frame(0.01);
    EXPECT_EQ(r.stamps.size(), 1u);
    for (int i = 0; i < 4; ++i) w.frame(0.01);
    ASSERT_EQ(r.stamps.size(), 2u);
    EXPECT_NEAR(r.stamps[1], 1.0, 0.011);
    w.time().timeScale = 1.0f;
    // Covers inner's 0.5 s wait with two spare steps; the real-time wait then begins.
    w.advance(0.52, 0.01);
    ASSERT_EQ(r.stamps.size(), 3u);
    EXPECT_NEAR(r.stamps[2] - r.stamps[1], 0.5, 0.021);
    w.time().timeScale = 0.1f;  // real-time wait ignores the scale
    // 0.25 s of real time but only 0.025 s of game time, so a scaled wait of 0.2 s would still be
    // pending.
    for (int i = 0; i < 25; ++i) w.frame(0.01);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routines, StopWithTheirObjectAndOnRequest) {
    World w;
    GameObject& a = w.create("a");
    auto& ra = a.add<Waiter>();
    ra.startRoutine(ra.run());
    GameObject& b = w.create("b");
    auto& rb = b.add<Waiter>();
    rb.startRoutine(rb.run());
    auto& rc = w.create("c").add<Waiter>();
    RoutineId id = rc.startRoutine(rc.run());
    // Shorter than the first wait of 1.0 s, so all three routines are suspended with one stamp
    // each.
    w.advance(0.5, 0.01);
    a.setActive(false);
    w.destroy(b);
    rc.stopRoutine(id);
    w.advance(0.1, 0.01);
    EXPECT_EQ(w.routineCount(), 0u);
    // Activating the object again does not revive its routine, so no second stamp appears in the
    // next 3 s.
    a.setActive(true);
    w.advance(3.0, 0.01);
    EXPECT_EQ(ra.stamps.size(), 1u);
    EXPECT_EQ(rc.stamps.size(), 1u);
}

TEST(Time, ScaleScalesFramesAndFixedStepsAndIsCapped) {
    struct Fixed : Behaviour {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    World w;
    auto& f = w.create("f").add<Fixed>();
    w.time().fixedDeltaTime = 0.033f;
    w.advance(3.3, 1.0 / 60);
    // 3.3 s divided by 0.033 s is 100 steps, give or take one for rounding.
    EXPECT_NEAR(f.n, 100, 1);
    f.n = 0;
    w.time().timeScale = 0.01f;
    w.time().fixedDeltaTime = 0.00033f;  // pause: slowed time with a matching step
    for (int i = 0; i < 60; ++i) w.frame(1.0 / 60);
    // The 0.01 s divided by 0.00033 s is about 30 steps.
    EXPECT_NEAR(f.n, 30, 1);  // 0.01 s of game time
    w.time().timeScale = 1;
    w.time().fixedDeltaTime = 0.033f;
    double before = w.time().time;
    w.frame(5.0);  // a long stall simulates at most 0.333 s
    EXPECT_NEAR(w.time().time - before, 0.333, 1e-6);
}
