/*
 * Drives the chip 10 attack in the loaded arena with scripted taps and checks its timeline frame
 * by frame. The fixture launches the tops, fills the bar and requires the armed attack object; a
 * strike then returns the game time of firing, and the tests measure from that moment. The charge
 * lasts about 2 s, the blast sphere is gone by about 3 s, and the attack object itself by about 10
 * s.
 */
#include "game/parts/attacks/attack10.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/parts/attacks/scene_light.h"
#include "tests/game/attacks/arena_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::StateManager;

class ShockWave : public game::testing::ArenaWorld {
protected:
    void SetUp() override {
        // The parts of family 3 with chip 10: with family 1's a computer top can stand sunk into
        // the cube floor, where no blast moves it (the cube stadium's fault, not the attack's).
        for (const char* key : {game::keys::kAttackState, game::keys::kDiskState, game::keys::kBaseState}) store.setInt(key, 3);
        // The part keys must be stored before this call: load puts 1 into a part key that is still
        // missing, and the parts are chosen as the scene comes up.
        load(10);
        launchPlayer();
        fillBar();
        ASSERT_NE(attack(), nullptr);
    }
    // Looks the attack up afresh at each call, so after the object is removed the tests get null
    // rather than a stale pointer.
    game::Attack10* attack() {
        engine::GameObject* o = world.find("Attack10(Clone)");
        return o ? o->getComponent<game::Attack10>() : nullptr;
    }
    // Taps and returns the game time of the frame in which the tap fired.
    double strike() {
        const Vector2 at = onScreen("PlayerTop") + Vector2{120, -60};
        input->scripted().pointerDown(at);
        input->scripted().pointerUp(at);
        // Stops at the first frame that shows the charge, so the returned time is at most one
        // frame late. If nothing fires, it gives up after 5 frames and still returns a time, which
        // is why tests assert charged() where it matters.
        for (int i = 0; i < 5 && !charged(); ++i) world.frame(1.0 / 60);
        return world.time().time;
    }
    bool charged() { return attack() && attack()->effect && attack()->effect->activeSelf(); }
    // Moves in whole frames, so it can overshoot t by up to one frame, about 0.017 s; the time
    // windows in the tests leave room for that.
    void until(double t) {
        while (world.time().time < t) world.frame(1.0 / 60);
    }
    // Both objects must exist, as the lookups are not checked here; callers test for a removed top
    // first.
    float horizontalDistance(const char* a, const char* b) {
        Vector3 d = world.find(a)->transform().position() - world.find(b)->transform().position();
        d.y = 0;
        return d.magnitude();
    }
};

TEST_F(ShockWave, TheTapSpendsTheWholeBarAtOnce) {
    // A 280 pixel drag is not a tap, so the bar must stay full before the real strike is made.
    drag(onScreen("PlayerTop") + Vector2{120, -60}, onScreen("PlayerTop") + Vector2{400, -60});
    EXPECT_FALSE(charged());
    EXPECT_GT(StateManager::specialEnergy, 99);
    strike();
    ASSERT_TRUE(charged());
    EXPECT_FLOAT_EQ(StateManager::specialEnergy, 0);
    EXPECT_EQ(StateManager::heightLimit, 4);
    EXPECT_TRUE(playing("Attack10(Clone)", "ChargeBlast"));
}

TEST_F(ShockWave, TheSphereGrowsToFifteenThreeSecondsAfterTheTapAndIsThenRemoved) {
    const double t0 = strike();
    ASSERT_TRUE(charged());
    until(t0 + 1.95);
    ASSERT_NE(attack()->exploderCollider.get(), nullptr);
    EXPECT_LT(attack()->exploderCollider->radius(), 0.05f);
    until(t0 + 2.5);
    EXPECT_GT(attack()->exploderCollider->radius(), 10.0f);
    EXPECT_LT(attack()->exploderCollider->radius(), 15.0f);
    float last = 0;
    // The radius is read before each frame, so last keeps the final size after the collider is
    // gone. The 3.2 s bound ends the loop even if the collider stays.
    while (attack()->exploderCollider && world.time().time < t0 + 3.2) {
        last = attack()->exploderCollider->radius();
        world.frame(1.0 / 60);
    }
    EXPECT_FLOAT_EQ(last, 15.0f);
    EXPECT_EQ(attack()->exploderCollider.get(), nullptr);
    EXPECT_GE(world.time().time, t0 + 3.0);
    EXPECT_LT(world.time().time, t0 + 3.1);
}

TEST_F(ShockWave, OpponentsWithinReachAreThrownAway) {
    const double t0 = strike();
    until(t0 + 1.95);
    // Distances are taken at 1.95 s, while the sphere is still below 0.05, so later growth in them
    // comes after the blast starts.
    std::map<std::string, float> before;
    for (const char* n : {"AITop1", "AITop2", "AITop3"})
        if (world.find(n)) before[n] = horizontalDistance(n, "PlayerTop");
    ASSERT_FALSE(before.empty());
    until(t0 + 2.5);
    int thrown = 0;
    for (auto& [name, d] : before) {
        // A top farther than 12 is not judged. One at 5, say, must be beyond 6 by 2.5 s.
        if (d > 12) continue;
        engine::GameObject* o = world.find(name);
        if (!o) {
            ++thrown;  // removed after falling out
            continue;
        }
        EXPECT_GT(horizontalDistance(name.c_str(), "PlayerTop"), d + 1.0f) << name;
        thrown += horizontalDistance(name.c_str(), "PlayerTop") > d + 1.0f ? 1 : 0;
    }
    // Without this the test would pass when every opponent stood out of reach.
    EXPECT_GT(thrown, 0);
}

TEST_F(ShockWave, TheViewTremblesWhileChargingAndTimeSlowsAtTheReleaseThenBothReturn) {
    engine::Camera* cam = engine::Camera::main();
    const double t0 = strike();
    bool trembled = false;
    while (world.time().time < t0 + 1.9) {
        world.frame(1.0 / 60);
        const engine::Rect r = cam->rect;
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x, game::Attack10::kShake);
        EXPECT_FLOAT_EQ(r.x, r.y);
        // The view's origin and size move together: at x = 0 the width is 1 - kShake, at x =
        // kShake it is the full 1, so the right edge stays within the screen up to x = kShake / 2.
        EXPECT_NEAR(r.width, 1 - game::Attack10::kShake + r.x, 1e-5f);
        trembled = trembled || r.x > 0;
    }
    EXPECT_TRUE(trembled);
    float slowest = 1;
    while (world.time().time < t0 + 3.2) {
        world.frame(1.0 / 60);
        slowest = std::min(slowest, world.time().timeScale);
    }
    EXPECT_LT(slowest, 0.5f);
    EXPECT_GE(slowest, game::Attack10::kSlowMotion - 1e-4f);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(cam->rect, (engine::Rect{0, 0, 1, 1}));
}

TEST_F(ShockWave, TheLightFlashesAndSettlesBack) {
    engine::Light& light = *world.find(game::kMainLightObject)->getComponent<engine::Light>();
    // The resting value is read before the tap, since the flash changes the light itself.
    const float rest = attack()->defaultLightIntensity;
    const double t0 = strike();
    float brightest = 0;
    while (world.time().time < t0 + 2.6) {
        world.frame(1.0 / 60);
        brightest = std::max(brightest, light.intensity);
    }
    EXPECT_NEAR(brightest, game::Attack10::kFlash, 0.01f);
    EXPECT_FLOAT_EQ(light.intensity, rest);
}

TEST_F(ShockWave, ItEndsTenSecondsAfterTheTapWithTheHeightLimitBackAtThree) {
    const double t0 = strike();
    until(t0 + 9.9);
    ASSERT_NE(attack(), nullptr);
    EXPECT_TRUE(StateManager::specialAttack);
    EXPECT_EQ(StateManager::heightLimit, 4);
    until(t0 + 10.05);
    EXPECT_EQ(attack(), nullptr);
    EXPECT_FALSE(StateManager::specialAttack);
    EXPECT_EQ(StateManager::heightLimit, 3);
    // The bar fills again from nothing.
    world.advance(1);
    EXPECT_GT(StateManager::specialEnergy, 0.9f);
}

TEST_F(ShockWave, RemovedWhileTimeIsSlowItPutsTimeAndTheViewBack) {
    const double t0 = strike();
    until(t0 + 2.05);
    // Makes sure the removal really falls inside the slow phase; otherwise the checks below would
    // prove nothing.
    ASSERT_LT(world.time().timeScale, 1.0f);
    world.destroy(attack()->gameObject());
    world.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(engine::Camera::main()->rect, (engine::Rect{0, 0, 1, 1}));
}

}  // namespace
