/*
 * Tests the fireball attack at two levels. The first fixture plays the real arena with chip 2 and
 * checks what input does: taps, drags, the fire button, the energy spent, the prompt and the
 * light. The second builds a bare world with a floor and two bodies, throws a fireball template
 * straight down and checks the burst, its effect on layers and the ball's lifetime, with no camera
 * or attack object involved.
 */
#include "game/parts/attacks/attack2.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/screen.h"
#include "game/scenes/scene_table.h"
#include "engine/tween/tween.h"
#include "game/battle/spin.h"
#include "game/parts/attacks/fireball.h"
#include "game/parts/attacks/scene_light.h"
#include "game/scenes/attack_templates.h"
#include "game/scenes/tops.h"
#include "tests/game/attacks/arena_fixture.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using game::Attack2;
using game::StateManager;

// Compares colours per channel with a tolerance of 0.005, a little over one step of 255, because
// tweened values need not land exactly; alpha is ignored.
bool near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.005f && std::fabs(a.g - b.g) < 0.005f && std::fabs(a.b - b.b) < 0.005f;
}

class Fireballs : public game::testing::ArenaWorld {
protected:
    void SetUp() override {
        load(2);
        launchPlayer();
        fillBar();
        ASSERT_NE(attack(), nullptr);
    }
    Attack2* attack() {
        engine::GameObject* o = world.find("Attack2(Clone)");
        return o ? o->getComponent<Attack2>() : nullptr;
    }
    // Counts the balls still in the world, not the shots fired. Six taps take 12 frames, 0.2 s,
    // far less than a ball's life, so in the tests here the two agree.
    int fireballs() {
        int n = 0;
        for (engine::GameObject* o : world.allObjects()) n += o->name == "Fireball(Clone)" ? 1 : 0;
        return n;
    }
    // A spot on the cube floor beside the player's top.
    Vector2 floorSpot() { return onScreen("PlayerTop") + Vector2{160, 40}; }
    // Needs the loaded scene to hold the main light; the result is dereferenced unchecked.
    engine::Light& light() { return *world.find(game::kMainLightObject)->getComponent<engine::Light>(); }
};

TEST_F(Fireballs, SixHitsHurlSixFireballsAndEndTheAttack) {
    EXPECT_EQ(StateManager::heightLimit, Attack2::kHeightLimit);
    for (int shot = 1; shot <= 6; ++shot) {
        SCOPED_TRACE(testing::Message() << "shot " << shot);
        ASSERT_NE(attack(), nullptr);
        // Read anew for each shot, so the slow drain of earlier frames does not add up: 100 goes
        // to about 82, 64, 46, 28, 10, and the sixth is clamped at 0.
        const float before = StateManager::specialEnergy;
        tap(floorSpot());
        EXPECT_EQ(fireballs(), shot);
        // 18 a shot, and the slow drain of the frames the tap took.
        EXPECT_NEAR(StateManager::specialEnergy, std::max(0.0f, before - 18), 0.05f);
    }
    // 100 - 5 * 18 = 10 after the fifth; the sixth takes it to 5 or less and ends it.
    EXPECT_EQ(attack(), nullptr);
    EXPECT_FALSE(StateManager::specialAttack);
    EXPECT_EQ(StateManager::heightLimit, 3);
    // The slow fill takes over again.
    const float after = StateManager::specialEnergy;
    // One second of filling must bring at least 0.9, which shows that the drain has stopped.
    world.advance(1);
    EXPECT_GT(StateManager::specialEnergy, after + 0.9f);
}

TEST_F(Fireballs, EachShotFliesFromAboveTheCameraTowardsThePointTapped) {
    engine::Camera* cam = engine::Camera::main();
    const Vector2 spot = floorSpot();
    engine::RaycastHit hit;
    // The same pick the attack class offers finds the target point first; without a hit there
    // would be no direction to compare.
    ASSERT_TRUE(game::AttackBehaviour::pick(cam, spot, hit));
    input->scripted().pointerDown(spot);
    input->scripted().pointerUp(spot);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    engine::GameObject* ball = world.find("Fireball(Clone)");
    ASSERT_NE(ball, nullptr);
    const Vector3 aim = (hit.point - cam->transform().position()).normalized();
    world.advance(0.05);  // the impulse is given at the next physics step
    const Vector3 v = ball->getComponent<engine::Rigidbody>()->velocity();
    // A dot product of 0.98 allows about 11 degrees between the flight and the line from the
    // camera to the point.
    EXPECT_GT(Vector3::dot(v.normalized(), aim), 0.98f);
    EXPECT_NEAR(v.magnitude(), 100.0f, 6.0f);  // impulse 100 on a body of mass 1, less gravity and drag
}

// Keyboard and pad players release the attack with the Special Attack button: the shot flies at
// the opponent nearest the player's top. The mouse's own press of the button is no second shot.
TEST_F(Fireballs, TheSpecialAttackButtonHurlsAtTheNearestOpponent) {
    engine::GameObject* player = world.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    engine::GameObject* nearest = nullptr;
    // Finds the expected target independently of the attack: active objects with a spin component,
    // the player's excluded, compared by squared distance, which orders them as the distance
    // would.
    for (engine::GameObject* o : world.allObjects())
        if (o != player && o->activeInHierarchy() && o->getComponent<game::spin>() &&
            (!nearest || (o->transform().position() - player->transform().position()).sqrMagnitude() <
                             (nearest->transform().position() - player->transform().position()).sqrMagnitude()))
            nearest = o;
    ASSERT_NE(nearest, nullptr) << "the arena has an opponent";
    engine::Camera* cam = engine::Camera::main();
    // Taken before the button is pressed. The opponent may move during the two frames that follow,
    // and the 0.97 below leaves about 14 degrees.
    const Vector3 aim = (nearest->transform().position() - cam->transform().position()).normalized();

    input->scripted().pressButton(Attack2::kFireButton);
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    ASSERT_EQ(fireballs(), 1);
    engine::GameObject* ball = world.find("Fireball(Clone)");
    world.advance(0.05);
    const Vector3 v = ball->getComponent<engine::Rigidbody>()->velocity();
    EXPECT_GT(Vector3::dot(v.normalized(), aim), 0.97f);

    // A mouse click presses the button too: it fires once, where it was made.
    tap(floorSpot());
    // One ball from the button and one from the click make 2; if the click counted as both tap and
    // button press there would be 3.
    EXPECT_EQ(fireballs(), 2);
}

// The prompt names the key and the pad button, as the player bound them, beside the tap.
TEST_F(Fireballs, ThePromptNamesTheBoundKeyAndPadButton) {
    engine::GameObject* hint = attack()->hint.get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getComponent<engine::ScreenText>()->text,
              "TAP THE STADIUM TO HURL FIREBALLS\nOR PRESS LEFT CTRL / PAD A");

    engine::KeyBindings keys = engine::KeyBindings::defaults();
    ASSERT_EQ(keys.rebind("Fire1", "F"), engine::KeyBindings::Result::Bound);
    input->setKeyBindings(keys);
    engine::PadBindings pad = engine::PadBindings::defaults();
    ASSERT_EQ(pad.rebind("Fire1", "rightshoulder"), engine::PadBindings::Result::Bound);
    input->setPadBindings(pad);
    // The scene is loaded again after rebinding, so the text below belongs to a newly armed
    // attack. The launch and the filled bar have to be repeated for it to appear.
    load(2);
    launchPlayer();
    fillBar();
    ASSERT_NE(attack(), nullptr);
    EXPECT_EQ(attack()->hint->getComponent<engine::ScreenText>()->text,
              "TAP THE STADIUM TO HURL FIREBALLS\nOR PRESS F / PAD RIGHT SHOULDER");
}

TEST_F(Fireballs, ATapAtEmptySkyCostsNothingAndFiresNothing) {
    engine::Camera* cam = engine::Camera::main();
    const engine::Quaternion down = cam->transform().rotation();
    cam->transform().setRotation(engine::Quaternion::euler(-50, 0, 0));  // looking up into the sky
    const float before = StateManager::specialEnergy;
    tap({640, 500});
    EXPECT_EQ(fireballs(), 0);
    EXPECT_NEAR(StateManager::specialEnergy, before, 0.05f);
    ASSERT_NE(attack(), nullptr);
    EXPECT_EQ(attack()->shots, 0);

    // The camera must look down again before floorSpot is called, because that projects the top
    // through the camera. The shot that follows shows that the missed tap left the attack usable.
    cam->transform().setRotation(down);
    tap(floorSpot());
    EXPECT_EQ(fireballs(), 1);
}

TEST_F(Fireballs, ADragOrATouchFromTheScreenEdgeNeverFires) {
    drag(floorSpot(), floorSpot() + Vector2{300, 0});
    // At x = 0 the touch lies on the very edge of the screen.
    tap({0, 300});
    EXPECT_EQ(fireballs(), 0);
    EXPECT_EQ(attack()->shots, 0);
}

TEST_F(Fireballs, TheLightTakesAWarmTintFlashesWithEveryShotAndReturnsAtTheEnd) {
    // A copy of the colour, so it can still be compared after the attack has ended.
    const Color day = attack()->defaultLightColor;
    world.advance(1.0);  // the tint takes 0.8 s
    EXPECT_TRUE(near(light().color, Attack2::kTint));
    tap(floorSpot());
    world.advance(0.1);
    EXPECT_TRUE(near(light().color, day)) << "flash";
    world.advance(0.5);
    EXPECT_TRUE(near(light().color, Attack2::kTint)) << "back to the tint";
    // Ends the attack directly instead of spending the bar, which leaves just the light's return
    // to check.
    attack()->EndAttack();
    world.advance(1.0);
    EXPECT_TRUE(near(light().color, day));
}

// A fireball thrown at a floor, with bodies on both sides of where it lands.
class FireBallBurst : public ::testing::Test {
protected:
    // The floor is 1 thick and centred at -0.5, so its top is at 0 and the 0.6 cubes centred at
    // 0.3 rest on it. Both bodies stand 1.2 from the landing point, on opposite sides, so a
    // difference in how they are thrown comes from their layers and not from distance.
    FireBallBurst() {
        world.addModule(std::make_shared<engine::PhysicsWorld>());
        world.addModule(std::make_shared<engine::Tweens>());
        world.addModule(std::make_shared<engine::Audio>());
        game::registerTemplates(world);
        world.build([&] {
            engine::GameObject& floor = world.create("Floor");
            floor.add<engine::BoxCollider>().setSize({40, 1, 40});
            floor.transform().setPosition({0, -0.5f, 0});
        });
        opponent = &body("Opponent", {1.2f, 0.3f, 0}, game::scenes::kLayerAITop);
        player = &body("Player", {-1.2f, 0.3f, 0}, 0);
    }
    engine::Rigidbody& body(const char* name, Vector3 at, int layer) {
        engine::Rigidbody* rb = nullptr;
        world.build([&] {
            engine::GameObject& o = world.create(name);
            o.layer = layer;
            o.transform().setPosition(at);
            o.add<engine::BoxCollider>().setSize({0.6f, 0.6f, 0.6f});
            rb = &o.add<engine::Rigidbody>();
        });
        return *rb;
    }
    // speed is positive downwards. The ball starts midway between the two bodies, at x = 0.
    game::FireBall& throwAt(float speed, float height = 0.9f) {
        engine::GameObject* ball = world.instantiate("Fireball", {0, height, 0}, engine::Quaternion::identity());
        ball->getComponent<engine::Rigidbody>()->setVelocity({0, -speed, 0});
        return *ball->getComponent<game::FireBall>();
    }

    engine::World world;
    // Both bodies belong to world; these pointers are set in the constructor.
    engine::Rigidbody* opponent = nullptr;
    engine::Rigidbody* player = nullptr;
};

TEST_F(FireBallBurst, AHardHitBurstsAndBlowsOpponentsAwayButNotThePlayer) {
    world.advance(0.5);  // the bodies settle
    // At 12 the ball covers its 0.9 of height in at most 0.075 s, so the burst falls well inside
    // the 0.15 s that follow.
    game::FireBall& ball = throwAt(12);
    world.advance(0.15);
    EXPECT_EQ(ball.bursts, 1);
    EXPECT_TRUE(ball.burstAudio->isPlaying());
    EXPECT_GE(ball.burstAudio->pitch, game::FireBall::kPitchLow);
    EXPECT_LE(ball.burstAudio->pitch, game::FireBall::kPitchHigh);
    EXPECT_TRUE(ball.fireBurst->particleCount() > 0);
    EXPECT_TRUE(ball.fragments->particleCount() > 0);
    EXPECT_GT(opponent->velocity().x, 2.0f);  // thrown away from the burst
    EXPECT_GT(opponent->velocity().y, 0.5f);  // and up
    EXPECT_LT(player->velocity().magnitude(), 0.5f);
}

TEST_F(FireBallBurst, ASoftLandingDoesNothing) {
    world.advance(0.5);
    // Falling adds to the squared speed, so the low start matters as much as the low speed.
    game::FireBall& ball = throwAt(2.5f, 0.32f);  // from just above the floor: 6.25 squared, below 10
    world.advance(0.5);
    EXPECT_EQ(ball.bursts, 0);
    EXPECT_EQ(ball.fireBurst->particleCount(), 0);
    EXPECT_LT(opponent->velocity().magnitude(), 0.5f);
}

TEST_F(FireBallBurst, ItStopsTrailingASecondBeforeItsClipEndsAndThenGoes) {
    // Dropped at z = 20, away from both bodies.
    engine::GameObject* ball = world.instantiate("Fireball", {0, 5, 20}, engine::Quaternion::identity());
    auto& fb = *ball->getComponent<game::FireBall>();
    world.advance(2.9);
    EXPECT_TRUE(fb.fireTrail->isPlaying());
    world.advance(0.2);
    EXPECT_FALSE(fb.fireTrail->isPlaying());
    EXPECT_NE(world.find("Fireball(Clone)"), nullptr);
    world.advance(1.0);
    // Looked up by name, because fb must not be used once the ball is destroyed.
    EXPECT_EQ(world.find("Fireball(Clone)"), nullptr);
}

}  // namespace
