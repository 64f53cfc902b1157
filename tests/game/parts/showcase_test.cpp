// The workshop's turntables and star display.
#include "game/parts/workshop/showcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/game/state/store_fixture.h"

namespace {

using engine::Quaternion;

// Supplies scripted input on top of the store world, so a drag can be played without a real
// pointer.
class Showcase : public game::testing::StoreWorld {
protected:
    Showcase() {
        input = std::make_shared<engine::Input>();
        world.addModule(input);
    }
    std::shared_ptr<engine::Input> input;
};

TEST_F(Showcase, TheChipLockTakesTheVerticalTurnAwayEvenAtHalfATurn) {
    engine::GameObject* chip = nullptr;
    build("chip", [&](engine::GameObject& o) {
        chip = &o;
        o.add<game::chiplockworkshop>();
    });
    // At 180 degrees w and x are close to 0 and y holds nearly everything. Taking y away leaves a
    // z of about 0.087 (the sine of half the 10 degree tilt), which must be scaled back to length
    // 1 without dividing by zero.
    for (float yaw : {0.0f, 40.0f, 180.0f, 270.0f}) {
        chip->transform().setRotation(Quaternion::euler(10, yaw, 0));
        world.frame(1.0 / 60);
        Quaternion q = chip->transform().rotation();
        EXPECT_NEAR(q.y, 0, 1e-5) << yaw;
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.w)) << yaw;
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4) << yaw;
    }
}

TEST_F(Showcase, TopRotateTurnsAtItsRateAndTheTurntablesOnlyTurnWhileDragged) {
    engine::GameObject *spinning = nullptr, *turned = nullptr, *tilted = nullptr;
    build("spinning", [&](engine::GameObject& o) {
        spinning = &o;
        // In degrees per second: one second must bring the heading to 30.
        o.add<game::TopRotate>().nop = 30;
    });
    build("turned", [&](engine::GameObject& o) {
        turned = &o;
        o.add<game::objrot>().lerpSpeed = 1000;  // follow at once
    });
    build("tilted", [&](engine::GameObject& o) {
        tilted = &o;
        o.add<game::objrot_1>().lerpSpeed = 1000;
    });
    world.advance(1.0, 0.1);
    EXPECT_NEAR(spinning->transform().eulerAngles().y, 30, 0.5);
    // The mouse axes are set before the button goes down, so the next frame shows that movement
    // alone turns nothing.
    input->scripted().setAxis("Mouse X", 2);
    input->scripted().setAxis("Mouse Y", 1);
    world.frame(1.0 / 60);  // not held: nothing turns
    EXPECT_EQ(turned->transform().rotation(), Quaternion::identity());
    input->scripted().pointerDown({100, 100});
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    // The angles the turntables gather are compared, which keeps the signs clear of how Euler
    // angles are read back from a rotation.
    const auto& t = *turned->getComponent<game::objrot>();
    const auto& l = *tilted->getComponent<game::objrot_1>();
    EXPECT_LT(t.xDeg, 0);  // dragging right turns it the other way round, as a grabbed object
    EXPECT_GT(t.yDeg, 0);
    EXPECT_EQ(l.xDeg, 0);  // the tilt-only turntable keeps its heading
    EXPECT_GT(l.yDeg, 0);
}

TEST_F(Showcase, EachRatingShowsOnlyItsStarObjectAndOddValuesLeaveThemAlone) {
    game::partstats* stars = nullptr;
    build("stars", [&](engine::GameObject& o) {
        stars = &o.add<game::partstats>();
        // Index k stands for rating k + 1, so a rating of 3 shows the object at index 2.
        for (int k = 0; k < 4; ++k) {
            stars->attackstars[size_t(k)] = &world.create("a" + std::to_string(k), &o);
            stars->wdefencestars[size_t(k)] = &world.create("d" + std::to_string(k), &o);
        }
    });
    build("ring", [&](engine::GameObject& o) {
        auto& c = o.add<game::attackstatschanger>();
        // The rating is set on a separate object and has to reach the star display through the
        // partstats link.
        c.attack = 3;
        c.partstats = stars;
    });
    world.frame(1.0 / 60);
    // The second frame lets the display pick up the rating even if it was updated before the
    // changer in the first.
    world.frame(1.0 / 60);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stars->attackstars[size_t(k)]->activeSelf(), k == 2) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(stars->wdefencestars[size_t(k)]->activeSelf(), k == 0) << k;  // initial 1
    stars->wdefence = 7;  // not a rating: the objects stay as they are
    // All four are switched on first. If 7 were treated as a rating that matches none, they would
    // go dark.
    for (auto& s : stars->wdefencestars) s->setActive(true);
    world.frame(1.0 / 60);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(stars->wdefencestars[size_t(k)]->activeSelf()) << k;
}

}  // namespace
