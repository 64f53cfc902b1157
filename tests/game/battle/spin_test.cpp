/*
 * Checks how a top measures its spin, draws its launch torque, steers and launches, by running it
 * in a small physics world. A test typically fills the store and the scripted input, builds a top
 * and lets a frame pass so that the top's start runs. Then it either advances time and lets the
 * timed operations act, or calls one operation directly and works out the force from the change in
 * velocity. Looped cases share one world and empty it in between, but the store keeps its values,
 * so a case has to set or delete the keys it depends on.
 */
#include "game/battle/spin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "game/state/keys.h"
#include "tests/game/modes/games_fixture.h"

namespace {

using engine::Vector3;
namespace keys = game::keys;

// Sets its body's spin every frame before the timed operations read it, so a measure can be
// placed exactly whatever the solver does to it in between.
struct HoldSpin : engine::Component {
    Vector3 w;
    void update() override { getComponent<engine::Rigidbody>()->setAngularVelocity(w); }
};

class SpinTest : public game::testing::GamesWorld {
protected:
    // The sensitivity of 1 leaves the steering gains unscaled unless a test stores another value.
    SpinTest() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(input);
        store.setFloat(keys::kSensitivity, 1);
    }

    // A free top: no gravity, drag or floor, so only the top's own operations move it.
    game::spin& top(bool ai = false, float mass = 1.75f) {
        // Filled in by the builder below. AI is set in there too, so it is already in place when
        // the first frame runs the top's start.
        game::spin* s = nullptr;
        build(ai ? "AITop" : "PlayerTop", [&](engine::GameObject& o) {
            o.add<engine::SphereCollider>();
            auto& rb = o.add<engine::Rigidbody>();
            rb.setUseGravity(false);
            rb.setAngularDrag(0);
            rb.setMass(mass);
            s = &o.add<game::spin>();
            s->AI = ai;
        });
        return *s;
    }
    engine::Rigidbody& body(game::spin& s) { return *s.getComponent<engine::Rigidbody>(); }
    void clear() {
        for (engine::GameObject* o : world.allObjects()) world.destroyImmediate(*o);
    }
    // The frame is exactly one fixed step long, which is what lets forceOfOneStep divide by
    // fixedDeltaTime.
    void step() { world.frame(double(world.time().fixedDeltaTime)); }
    // The force that produced the velocity change of one fixed step.
    Vector3 forceOfOneStep(game::spin& s, void (game::spin::*op)()) {
        engine::Rigidbody& rb = body(s);
        Vector3 before = rb.velocity();
        (s.*op)();
        step();
        // F = m * dv / dt. With no gravity or drag on the top, the whole change in velocity comes
        // from the operation, as long as no timed push falls in the same step.
        return (rb.velocity() - before) * (rb.mass() / world.time().fixedDeltaTime);
    }

    // Initialised before the constructor's body runs, so it can be added to the world there. The
    // tests keep this handle to script tilt and axes.
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
};

void expectNear(Vector3 got, Vector3 want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(SpinTest, TheLaunchCordSetsTheSpinCapOfEveryTop) {
    struct Case {
        int cord;  // -1: absent
        float cap;
        int highest;
    };
    // The highest speed is the cap squared over 15 without its fraction: 314 gives 98596 / 15 =
    // 6573, and 330 gives 108900 / 15 = 7260. Values outside 1 to 3, such as 7 and -5, get the
    // same cap as an absent key.
    const Case cases[] = {{-1, 314, 6573}, {0, 314, 6573}, {1, 319, 6784}, {2, 324, 6998},
                          {3, 330, 7260},  {7, 314, 6573}, {-5, 314, 6573}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cord);
        clear();
        if (c.cord == -1) store.deleteKey(keys::kRCord);
        else store.setInt(keys::kRCord, c.cord);
        for (bool ai : {false, true}) {
            game::spin& s = top(ai);
            step();
            EXPECT_EQ(body(s).maxAngularVelocity(), c.cap);
            body(s).setAngularVelocity({0, 1000, 0});  // far beyond any cap
            world.advance(0.2);
            EXPECT_LE(s.speed, c.highest);
            // The margin of one leaves room for a spin slightly under the cap at the moment it is
            // measured.
            EXPECT_GE(s.speed, c.highest - 1) << "the cap, not less";
        }
    }
}

TEST_F(SpinTest, SpeedIsTheSquaredSpinOverFifteenAndShowsOnTheLabelFromTheStart) {
    game::spin& s = top();
    // Has to exist before the first step, or the top's lookup by name would find nothing.
    auto& label = world.create("GUI Text1").add<engine::ScreenText>();
    label.text = "";
    s.mp = true;  // found by name at start
    step();
    EXPECT_EQ(s.speed, 0);
    EXPECT_EQ(label.text, "0") << "a resting top reads 0 from the first check";
    // 20^2 + 308^2 + 1^2 = 95265, so all three axes count. The length is about 308.7, under the
    // lowest cap of 314, so the body keeps this spin unclamped.
    body(s).setAngularVelocity({20, 308, 1});  // 95265 / 15
    world.advance(0.16);
    EXPECT_EQ(s.speed, 6351);
    EXPECT_EQ(label.text, "6351");
    EXPECT_EQ(game::spin::measure({0, 1, 0}), 0);
    // Squaring drops the sign: 900 / 15 = 60 for a top turning the other way. The line above shows
    // the fraction dropped, 1 / 15 giving 0.
    EXPECT_EQ(game::spin::measure({0, -30, 0}), 60);
}

TEST_F(SpinTest, AComputerTopDrawsItsLaunchTorqueFromTheTablePlusTenToNinetyNine) {
    int lowest = 1000, highest = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        clear();
        // Seeded before the top is made, because the draw happens in its first step. Fixed seeds
        // make the 300 draws the same on every run.
        world.random().setSeed(seed);
        game::spin& s = top(true);
        step();
        const int v = s.spinvelocity;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // The entry that was drawn is not known here, so any entry that leaves a remainder of 10
        // to 99 will do.
        bool fromTable = std::any_of(std::begin(game::spin::kLaunchTable), std::end(game::spin::kLaunchTable),
                                     [&](int t) { return v - t >= 10 && v - t <= 99; });
        EXPECT_TRUE(fromTable) << v;
        // With 10 to 99 added, the limits 110 and 679 correspond to table entries from 100 to 580.
        ASSERT_GE(v, 110);
        ASSERT_LE(v, 679);
    }
    EXPECT_LT(lowest, 200) << "the weakest entry is drawn too";
    EXPECT_GT(highest, 600);
    clear();
    game::spin& player = top(false);
    step();
    EXPECT_EQ(player.spinvelocity, 500) << "the player's top waits for the launcher's value";
}

TEST_F(SpinTest, SteeringForcesScaleWithMassAndSensitivity) {
    struct Case {
        const char* what;
        void (game::spin::*op)();
        float mass, sensitivity;
        Vector3 accel;            // device tilt in g
        float touchx, touchz;     // joystick deflection
        float horizontal, vertical;  // key axes
        float calibrateX, calibrateY;
        Vector3 force;
    };
    // At mass 3.5 a tilt of 0.5 gives 0.5 * 1.4 * 276 = 193.2; at half the mass the factor is 138,
    // so 0.25 gives 48.3. Calibration X is taken off and Y is added: (0.7 - 0.1) * 276 = 165.6 and
    // 0.2 * 276 = 55.2. Touch has a factor of 200 and keys 180 at this mass, so a full key at
    // sensitivity 1.5 gives 270. Device y and the vertical axis push along world z.
    const Case cases[] = {
        {"tilt sideways", &game::spin::accel, 3.5f, 1, {0.5f, 0, -1}, 0, 0, 0, 0, 0, 0, {193.2f, 0, 0}},
        {"tilt forward, light top", &game::spin::accel, 1.75f, 1, {0, 0.25f, -1}, 0, 0, 0, 0, 0, 0, {0, 0, 48.3f}},
        {"tilt, double gain", &game::spin::accel, 1.75f, 2, {-0.5f, 0.5f, -1}, 0, 0, 0, 0, 0, 0, {-193.2f, 0, 193.2f}},
        // Calibration is neither scaled by 1.4 nor by the gain.
        {"tilt, calibrated", &game::spin::accel, 3.5f, 1, {0.5f, 0, -1}, 0, 0, 0, 0, 0.1f, 0.2f, {165.6f, 0, 55.2f}},
        {"touch", &game::spin::touch, 3.5f, 1, {}, 0.5f, -0.3f, 0, 0, 0, 0, {100, 0, -60}},
        {"touch, no gain", &game::spin::touch, 3.5f, 0, {}, 0.5f, -0.3f, 0, 0, 0, 0, {0, 0, 0}},
        {"keys", &game::spin::kbrd, 3.5f, 1.5f, {}, 0, 0, 1, -0.5f, 0, 0, {270, 0, -135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        store.setFloat(keys::kSensitivity, c.sensitivity);
        store.setFloat(keys::kCalibrateX, c.calibrateX);
        store.setFloat(keys::kCalibrateY, c.calibrateY);
        input->scripted().setAcceleration(c.accel);
        input->scripted().setAxis("Horizontal", c.horizontal);
        input->scripted().setAxis("Vertical", c.vertical);
        game::spin& s = top(false, c.mass);
        world.advance(0.85);  // the calibration is read at 0.8 s
        s.touchx = c.touchx;
        s.touchz = c.touchz;
        // Keys held long enough to have leaned in fully.
        s.keyx = c.horizontal;
        s.keyz = c.vertical;
        expectNear(forceOfOneStep(s, c.op), c.force, 0.05f);
    }
}

TEST_F(SpinTest, KeySteeringLeansInAndOutOverThreeTenthsOfASecond) {
    store.setFloat(keys::kSensitivity, 1);
    game::spin& s = top(false, 1.75f);
    world.advance(0.85);
    EXPECT_TRUE(s.isInvoking("kbrd")) << "the player's top steers by the named axes";
    // kbrd runs every tenth: a held key pushes a third, two thirds, then all of the key gain (90).
    input->scripted().setAxis("Horizontal", 1);
    step();  // the axis is read from the next frame on
    // Each direct call moves the lean by one third, whatever time has passed: 30, 60, 90. The
    // fourth call shows that it stops at 90.
    for (float share : {1 / 3.0f, 2 / 3.0f, 1.0f, 1.0f}) expectNear(forceOfOneStep(s, &game::spin::kbrd), {90 * share, 0, 0}, 0.05f);
    input->scripted().setAxis("Horizontal", 0);
    input->scripted().setAxis("Vertical", -1);
    step();
    // Letting go leans out as fast while the other axis leans in.
    expectNear(forceOfOneStep(s, &game::spin::kbrd), {60, 0, -30}, 0.05f);
    expectNear(forceOfOneStep(s, &game::spin::kbrd), {30, 0, -60}, 0.05f);
    expectNear(forceOfOneStep(s, &game::spin::kbrd), {0, 0, -90}, 0.05f);

    game::spin& ai = top(true, 1.75f);
    // Well past the 0.85 s after which the player's top was already steering by keys.
    world.advance(1.1);
    EXPECT_FALSE(ai.isInvoking("kbrd")) << "computer tops never steer by the player's keys";
}

TEST_F(SpinTest, TiltPushesEveryTenthOfASecondFromFiveSecondsAfterStart) {
    input->scripted().setAcceleration({0.5f, 0, -1});
    game::spin& s = top(false, 3.5f);
    // Velocity gained per push, F * dt / m, using the force of the sideways tilt case above with
    // the same mass and sensitivity.
    const float oneStep = 193.2f * world.time().fixedDeltaTime / 3.5f;
    world.advance(4.95);
    EXPECT_EQ(body(s).velocity().x, 0.0f);
    world.advance(0.32);  // 5.27 s: pushes at 5.0, 5.1 and 5.2
    EXPECT_NEAR(body(s).velocity().x, 3 * oneStep, 1e-3f);
}

TEST_F(SpinTest, TouchControlAboveZeroSteersByTouchOtherwiseByTilt) {
    struct Case {
        int stored;  // -1: absent
        bool touch;
    };
    for (Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.stored);
        clear();
        if (c.stored < 0) store.deleteKey(keys::kTouchControl);
        else store.setInt(keys::kTouchControl, c.stored);
        game::spin& s = top();
        step();
        EXPECT_EQ(s.touchcontrol, c.touch);
        EXPECT_EQ(s.isInvoking("touch"), c.touch);
        EXPECT_EQ(s.isInvoking("accel"), !c.touch);
        // The speed check runs under either kind of steering.
        EXPECT_TRUE(s.isInvoking("check"));
    }
}

TEST_F(SpinTest, AComputerTopNeverSteersByThePlayersInput) {
    input->scripted().setAcceleration({0.8f, 0.8f, -1});
    for (int touch : {0, 2}) {
        SCOPED_TRACE(touch);
        clear();
        store.setInt(keys::kTouchControl, touch);
        game::spin& ai = top(true);
        // Full deflection on the computer's top as well, so that it stays still because it does
        // not steer, not for want of input.
        ai.touchx = ai.touchz = 1;
        game::spin& player = top(false);
        player.touchx = player.touchz = 1;
        world.advance(1.1);
        EXPECT_FALSE(ai.isInvoking("accel"));
        EXPECT_FALSE(ai.isInvoking("touch"));
        EXPECT_TRUE(player.isInvoking(touch ? "touch" : "accel"));
        // Brings the total to 6.1 s, beyond the 5 s at which tilt starts to push.
        world.advance(5);
        EXPECT_EQ(body(ai).velocity(), Vector3::zero());
        EXPECT_GT(body(player).velocity().magnitude(), 1.0f);
    }
}

TEST_F(SpinTest, OnlyALaunchAboveSixThousandThreeHundredFiftyShowsTheExtraSpeed) {
    struct Case {
        Vector3 spinAfterLaunch;
        int speed;
        bool extra;
    };
    // Integer components give exact squares: 19^2 + 308^2 + 5^2 = 95250 = 6350 * 15.
    for (Case c : {Case{{19, 308, 5}, 6350, false}, Case{{20, 308, 1}, 6351, true}}) {
        SCOPED_TRACE(c.speed);
        clear();
        // Drops what earlier cases reported, so the unlocks counted below belong to this case
        // alone.
        clearEvents();
        game::spin& s = top();
        engine::GameObject& extra = world.create("ExtraSpeed");
        extra.setActive(false);
        s.extraspeed = &extra;
        step();
        // No launch torque, so the held spin alone decides what the launch check measures.
        s.spinvelocity = 0;
        s.spin_();
        s.gameObject().add<HoldSpin>().w = c.spinAfterLaunch;
        world.advance(0.25);
        // Stops here if the measure is off, since the results below mean nothing unless the speed
        // sits exactly on its side of the limit.
        ASSERT_EQ(s.speed, c.speed) << "the measure the launch check saw";
        EXPECT_EQ(extra.activeSelf(), c.extra);
        std::vector<std::string> ids = unlocks();
        bool reported = std::count(ids.begin(), ids.end(), "achievement_speeding_ticket") > 0;
        EXPECT_EQ(reported, c.extra);
    }
}

TEST_F(SpinTest, TheLaunchFreesTheTopAndTurnsItAboutItsOwnUpAxis) {
    game::spin& s = top();
    engine::Rigidbody& rb = body(s);
    // A kinematic body ignores torque, so the launch must release it before the spin can take
    // effect.
    rb.setKinematic(true);
    rb.transform().setEulerAngles({90, 0, 0});  // lying on its side: own up is world -z
    step();
    s.spinvelocity = 40;
    s.spin_();
    EXPECT_FALSE(rb.isKinematic());
    step();
    Vector3 w = rb.angularVelocity();
    // Checked first, because the direction of a spin near zero says nothing.
    EXPECT_GT(w.magnitude(), 0.1f);
    // An angle near 0 fixes the sense of the turn as well as the axis; a spin the other way round
    // would be half a turn off.
    EXPECT_NEAR(Vector3::angle(w, rb.transform().up()), 0.0f, 1.0f);
}

}  // namespace
