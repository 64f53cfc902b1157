/*
 * Checks how points and special energy grow, how the energy bar shows them, and what a clash
 * between tops pays. Each fixture builds a counter in a small world, runs one frame so that it
 * starts, and then either calls it directly or lets time advance. The energy, the score and the
 * attack flag are static in StateManager and outlive a test's world. Starting a counter clears the
 * attack flag, so tests that need an attack running set it after the first frame.
 */
#include "game/battle/score.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/state/state_manager.h"
#include "tests/game/arcade/arcade_fixture.h"

namespace {

using game::StateManager;

class ScoreCounter : public game::testing::ArcadeWorld {};

// Counts the physics steps, to tie the bar's slow fill to them.
struct StepCounter : engine::Behaviour {
    // Tests set this back to zero together with the energy, so that both count from the same
    // moment.
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// The width is the full width times energy over 100, raised to 5 when smaller: 200 at 2.5 gives
// exactly 5, at 3 gives 6, and 150 at 33 keeps its half pixel as 49.5.
TEST(EnergyBar, WidthNeverFallsBelowFivePixelsNorExceedsTheFullBar) {
    struct Case {
        int32_t full;
        float energy;
        float width;
    } cases[] = {
        {200, 1, 5},    // 2 pixels would vanish; the bar keeps a visible sliver
        {200, 0, 5},
        {200, 2.5f, 5},
        {200, 3, 6},
        {200, 50, 100},
        {200, 100, 200},
        {150, 33, 49.5f},
        {3, 100, 5},    // a bar laid out narrower than the sliver still shows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "full " << c.full << " energy " << c.energy);
        EXPECT_FLOAT_EQ(game::score::barWidth(c.full, c.energy), c.width);
    }
}

TEST_F(ScoreCounter, UpdateEnergyClampsToZeroAndAHundredAndArmsTheAttackWhenFull) {
    game::score& s = counter(true, 200);
    // The counter finds its bar when it starts, so a frame has to run before the energy is
    // changed.
    world.frame(1.0 / 60);  // start
    struct Case {
        float from, add, energy;
        bool arms;
    } cases[] = {
        {0, 150, 100, true},
        {3, -5, 0, false},
        {50, 10, 60, false},
        {99.99f, 0.035f, 100, true},
        {100, -0.01f, 99.99f, false},
        {100, 0, 100, true},  // a full bar offers the attack again
        {0, -1, 0, false},
    };
    // No time passes between the cases, so the slow fill adds nothing: 99.99 + 0.035 goes past the
    // top and is held at 100 by the call alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.add);
        StateManager::specialEnergy = c.from;
        // The count runs on through all cases, so each one looks at its own increase.
        int before = attack->activations;
        s.UpdateEnergy(c.add);
        EXPECT_FLOAT_EQ(StateManager::specialEnergy, c.energy);
        EXPECT_EQ(attack->activations - before, c.arms ? 1 : 0);
        EXPECT_FLOAT_EQ(bar->pixelInset.width, game::score::barWidth(200, c.energy));
        // Only the width follows the energy; the bar's left edge and height stay as laid out.
        EXPECT_FLOAT_EQ(bar->pixelInset.x, 20);
        EXPECT_FLOAT_EQ(bar->pixelInset.height, 12);
    }
}

TEST_F(ScoreCounter, BarPulsesWhileFullAndDimsOnceDrainedToFive) {
    game::score& s = counter(true, 200);
    world.frame(1.0 / 60);
    EXPECT_EQ(s.energyFull, 200);
    EXPECT_EQ(s.energyBar.get(), bar);
    EXPECT_EQ(s.energyAnim.get(), pulse);

    // Just 0.01 short of full, less than the 0.035 that one physics step adds.
    StateManager::specialEnergy = 99.99f;
    world.advance(0.1);  // the slow fill tops the bar up
    EXPECT_FLOAT_EQ(StateManager::specialEnergy, 100);
    EXPECT_TRUE(pulse->isPlaying());
    int armed = attack->activations;
    EXPECT_GE(armed, 1);
    world.advance(0.2);
    EXPECT_GT(attack->activations, armed) << "offered on every step while full";

    StateManager::specialAttack = true;  // the attack runs: the bar drains
    world.advance(0.1);
    EXPECT_LT(StateManager::specialEnergy, 100);
    EXPECT_TRUE(pulse->isPlaying()) << "keeps pulsing while the attack spends the energy";
    // The drain so far is a few steps of 0.01, which leaves a little under 6, still above the
    // limit of 5 where the pulse stops. Taking 1 more crosses it.
    s.UpdateEnergy(-94.0f);  // what the attack itself spends
    EXPECT_GT(StateManager::specialEnergy, 5);
    EXPECT_TRUE(pulse->isPlaying());
    s.UpdateEnergy(-1.0f);
    EXPECT_LE(StateManager::specialEnergy, 5);
    EXPECT_FALSE(pulse->isPlaying());
    // The pulse must give back the colour the fixture laid out, not the one it had reached when it
    // stopped.
    EXPECT_FLOAT_EQ(bar->color.a, 0.51f);
    EXPECT_FLOAT_EQ(bar->color.r, 0.2f);
    EXPECT_FLOAT_EQ(bar->color.b, 1.0f);
    EXPECT_FLOAT_EQ(bar->pixelInset.width, game::score::barWidth(200, StateManager::specialEnergy));
}

TEST_F(ScoreCounter, EnergyFillsByAStepShareAndDrainsWhileAnAttackRuns) {
    // Set before the counter starts, to show that starting clears it.
    StateManager::specialAttack = true;
    StateManager::specialEnergy = 40;
    counter(true, 200);
    StepCounter* probe = build("steps", [](engine::GameObject& o) { o.add<StepCounter>(); }).getComponent<StepCounter>();
    world.frame(1.0 / 60);
    EXPECT_FALSE(StateManager::specialAttack) << "a run starts without an attack";
    StateManager::specialEnergy = 0;
    probe->steps = 0;
    world.advance(3.0);
    // The fill is tied to physics steps and not to seconds, so the expected value uses the counted
    // steps.
    EXPECT_NEAR(StateManager::specialEnergy, 0.035f * float(probe->steps), 1e-3f);
    EXPECT_GT(probe->steps, 80);

    StateManager::specialAttack = true;
    // The energy at this moment, far from a full bar; the drain of 0.01 a step is measured from
    // here.
    float full = StateManager::specialEnergy;
    probe->steps = 0;
    world.advance(1.0);
    EXPECT_NEAR(StateManager::specialEnergy, full - 0.01f * float(probe->steps), 1e-3f);
}

TEST_F(ScoreCounter, WithoutAChipAttackTheEnergyStays) {
    counter(false, 200);
    world.advance(2.0);
    EXPECT_EQ(StateManager::specialEnergy, 0);
    // Zero energy would have shrunk the bar to 5 if the counter had resized it.
    EXPECT_FLOAT_EQ(bar->pixelInset.width, 200) << "the bar is not touched";
}

TEST_F(ScoreCounter, WithoutABarTheEnergyIsCountedAndTheAttackStillOffered) {
    // The default width of 0 builds no bar, so energyBar stays empty and UpdateEnergy has to do
    // without it.
    game::score& s = counter(true);
    world.frame(1.0 / 60);
    EXPECT_FALSE(s.energyBar);
    s.UpdateEnergy(150);
    EXPECT_EQ(StateManager::specialEnergy, 100);
    EXPECT_EQ(attack->activations, 1);
}

TEST_F(ScoreCounter, PointsStartAfterFiveAndAHalfSecondsAtTwoAndAHalfPerSecond) {
    game::score& s = counter(false);
    // Stops 0.05 s before the first point, and the next advance ends 0.05 s after it, so frame
    // rounding cannot move the point across the check. The score starts at 0.2, and the label
    // shows it without its fraction: 1.2 reads as 1.
    world.advance(5.45);
    EXPECT_FLOAT_EQ(s.score_, 0.2f);
    EXPECT_EQ(label->text, "");
    world.advance(0.1);  // 5.55 s: the first point
    EXPECT_EQ(label->text, "Score: 1");
    EXPECT_FLOAT_EQ(StateManager::score, s.score_);
    world.advance(4.0);  // 9.55 s: points at 5.5, 5.9, ..., 9.5
    EXPECT_EQ(label->text, "Score: 11");
    EXPECT_FLOAT_EQ(s.score_, 11.2f);

    // Added points reach the label and StateManager within the call, with no frame in between.
    s.UpdateScore(31);
    EXPECT_EQ(label->text, "Score: 42");
    EXPECT_FLOAT_EQ(StateManager::score, 42.2f);
}

TEST_F(ScoreCounter, FinishedFreezesTheScore) {
    game::score& s = counter(false);
    world.advance(6.0);
    s.UpdateScore(100);
    s.finished();
    const float frozen = s.score_;
    const std::string shown = label->text;
    s.UpdateScore(500);
    // Long enough for about a dozen more points, had the repeating call gone on.
    world.advance(5.0);
    EXPECT_TRUE(s.end);
    EXPECT_EQ(s.score_, frozen);
    EXPECT_EQ(StateManager::score, frozen);
    EXPECT_EQ(label->text, shown);
    // The repeating call itself is cancelled, not just ignored.
    EXPECT_FALSE(s.isInvoking("cscore"));
}

TEST_F(ScoreCounter, FinishedCanBeInvokedByName) {
    game::score& s = counter(false);
    world.frame(1.0 / 60);
    // Called by its name as text, so renaming the method must keep this string in step. It fires
    // shortly after 6 s, before the third point at 6.3: 0.2 + 2 = 2.2.
    s.invoke("finished", 6.0f);
    world.advance(7.0);
    EXPECT_TRUE(s.end);
    EXPECT_FLOAT_EQ(s.score_, 2.2f) << "points at 5.5 and 5.9 only";
}

}  // namespace

// The energy the player's top earns by clashing with opponents in a regular match.
class ClashEnergy : public game::testing::ArcadeWorld {
protected:
    // The counter of a chip with an attack, and the player's top it pays for.
    game::EnergyOnHit* earnerIfAny(float perHit) {
        engine::Rigidbody& top = body("PlayerTop", {0, 0, 0});
        top.gameObject().tag = "Player";
        game::score& s = counter(true, 200);
        // Has to be set before the frame below: the EnergyOnHit component is not added here but
        // appears on the top when the counter starts, depending on this value.
        s.energyPerHit = perHit;
        world.frame(1.0 / 60);
        player = &top;
        return top.gameObject().getComponent<game::EnergyOnHit>();
    }
    game::EnergyOnHit& earner(float perHit = game::score::kEnergyPerHit) {
        game::EnergyOnHit* e = earnerIfAny(perHit);
        EXPECT_NE(e, nullptr);
        return *e;
    }

    // A bare object without a body: the contact reports are made by hand and need just its tag.
    engine::GameObject& other(const std::string& tag) {
        engine::GameObject& o = build("Other " + tag, [](engine::GameObject&) {});
        o.tag = tag;
        return o;
    }

    // The energy one contact report pays.
    float paid(game::EnergyOnHit& e, engine::GameObject& with, engine::Vector3 relative) {
        // Fills in a contact report and hands it over directly. No physics step runs in between,
        // so the difference in energy is the hit's alone.
        engine::Collision c;
        c.gameObject = &with;
        c.relativeVelocity = relative;
        const float before = StateManager::specialEnergy;
        e.onCollisionEnter(c);
        return StateManager::specialEnergy - before;
    }

    engine::Rigidbody* player = nullptr;
};

TEST_F(ClashEnergy, AClashWithAnOpponentPaysItsShareAndNothingElseDoes) {
    struct Case {
        const char* tag;
        engine::Vector3 relative;
        bool attackRunning;
        float expected;
    };
    // The limit lies between a relative speed of 1.2 and 1.3, and the case along negative z shows
    // that neither axis nor sign matters.
    const Case cases[] = {
        {"AI", {2, 0, 0}, false, game::score::kEnergyPerHit},        // a clash with a computer top
        {"Versus", {0, 0, -1.3f}, false, game::score::kEnergyPerHit},  // a local opponent, just above the sparks' threshold
        {"AI", {1.2f, 0, 0}, false, 0},     // a touch too soft to throw sparks
        {"Untagged", {6, 0, 0}, false, 0},  // the stadium's wall
        {"AI", {6, 0, 0}, true, 0},         // an attack is running: hits must not keep it going
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.relative.x << " " << c.attackRunning);
        // Clears away the top and counter of the case before, so that the new ones are alone in
        // the world.
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
        StateManager::specialAttack = false;
        game::EnergyOnHit& e = earner();
        // Far enough below 100 that a payment is not cut short by the upper limit.
        StateManager::specialEnergy = 30;
        // Must come after earner(), whose frame starts the counter and clears the flag.
        StateManager::specialAttack = c.attackRunning;
        EXPECT_FLOAT_EQ(paid(e, other(c.tag), c.relative), c.expected);
    }
    // The last case leaves the flag set, and being static it would carry over into the next test.
    StateManager::specialAttack = false;
}

TEST_F(ClashEnergy, TopsGrindingRimOnRimCountOneClashPerQuarterSecond) {
    game::EnergyOnHit& e = earner();
    engine::GameObject& ai = other("AI");
    EXPECT_FLOAT_EQ(paid(e, ai, {3, 0, 0}), game::score::kEnergyPerHit);
    world.advance(0.1);
    EXPECT_FLOAT_EQ(paid(e, ai, {3, 0, 0}), 0);
    // Now 0.3 s after the first paid hit but 0.2 s after the refused one: a refused hit does not
    // start the wait again.
    world.advance(0.2);
    EXPECT_FLOAT_EQ(paid(e, ai, {3, 0, 0}), game::score::kEnergyPerHit);
    EXPECT_EQ(e.hits, 2);
}

TEST_F(ClashEnergy, ARealCollisionFillsTheBarAndTwentyClashesArmTheAttack) {
    game::EnergyOnHit& e = earner();
    engine::Rigidbody& ai = body("Opponent", {1.5f, 0, 0});
    ai.gameObject().tag = "AI";
    ai.setVelocity({-4, 0, 0});
    StateManager::specialEnergy = 0;
    world.advance(1.0);
    EXPECT_EQ(e.hits, 1);
    const float perHit = game::score::kEnergyPerHit;
    EXPECT_GT(StateManager::specialEnergy, perHit) << "the clash paid on top of the slow fill";
    // At most 5 + 1.4 = 6.4, so a second paid hit, making at least 10, would fail here.
    EXPECT_LT(StateManager::specialEnergy, perHit + 0.035f * 40);

    // Twenty clashes in all: the slow fill between them makes up for nothing on its own.
    ASSERT_EQ(perHit, 5.0f);
    engine::GameObject& again = other("AI");
    // With the real collision this makes twenty hits of 5, which is 100. The 0.3 s between them is
    // longer than the quarter second in which a repeat is not paid.
    for (int i = 0; i < 19; ++i) {
        world.advance(0.3);
        paid(e, again, {3, 0, 0});
    }
    // Exact equality holds because the energy is capped at 100, whatever the slow fill added.
    EXPECT_EQ(StateManager::specialEnergy, 100);
    EXPECT_GE(attack->activations, 1);
}

TEST_F(ClashEnergy, AnArcadeRunEarnsNothingByClashing) {
    // At 0 per hit the top gets no EnergyOnHit component at all, rather than one that pays
    // nothing.
    EXPECT_EQ(earnerIfAny(0), nullptr);
}
