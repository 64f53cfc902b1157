/*
 * Checks the spin gauge in two stages: first the plain function that maps a measure and a
 * reference to a picture number, then the component as it refreshes over time. The component tests
 * set the speed of a top without a body and compare the texture on screen with the gauge's list of
 * frames. The reference is taken at the launch or, without one, at 5.5 s, and it then stays fixed.
 */
#include "game/battle/healthbar.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/state/store_fixture.h"

namespace {

TEST(Gauge, PicksTheBandOfTheMeasureAgainstTheReference) {
    struct Case {
        int s, a, picture;  // -1: the picture stays
    };
    // Picture k needs a measure strictly between (99 - k) and (100 - k) percent of the reference.
    // 4930 of 5000 is 98.6 %, giving 1; 4900 is exactly 98 %, on an edge, so the picture stays.
    // Only an exact match gives 0, and a measure of 0 gives 100 even when the reference is 0 too.
    const Case cases[] = {
        {5000, 5000, 0},  {4960, 5000, -1}, {4950, 5000, -1}, {4930, 5000, 1},  {4900, 5000, -1},
        {4899, 5000, 2},  {2500, 5000, -1}, {2499, 5000, 50}, {49, 5000, 99},   {50, 5000, -1},
        {1, 5000, 99},    {0, 5000, 100},   {5100, 5000, -1}, {0, 0, 100},      {5000, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::healthbar::pictureFor(c.s, c.a), c.picture) << "s=" << c.s << " a=" << c.a;
}

class GaugeTest : public game::testing::StoreWorld {};

TEST_F(GaugeTest, TakesItsReferenceAtFiveAndAHalfSecondsAndStepsDownAsTheSpinFalls) {
    // The watched top has no body, so its measure is whatever the test sets.
    game::spin* top = nullptr;
    build("Top", [&](engine::GameObject& o) { top = &o.add<game::spin>(); });
    game::healthbar* gauge = nullptr;
    engine::ScreenTexture* picture = nullptr;
    build("Gauge", [&](engine::GameObject& o) {
        picture = &o.add<engine::ScreenTexture>();
        gauge = &o.add<game::healthbar>();
        // There are 101 pictures, from 0 for full to 100 for empty. Each is a separate texture
        // object, so comparing pointers tells which one is shown.
        for (int i = 0; i <= 100; ++i) gauge->frames.push_back(std::make_shared<engine::Texture>());
        gauge->spin_ = top;
    });
    auto shows = [&](int k) { return picture->texture == gauge->frames[size_t(k)]; };

    world.frame(1.0 / 60);
    EXPECT_TRUE(shows(100)) << "before the reference a resting top reads empty";
    top->speed = 5000;
    world.advance(1);
    EXPECT_TRUE(shows(100)) << "a spinning top matches no band yet";
    world.advance(4.8);  // 5.8 s: the first refresh after the reference
    EXPECT_EQ(gauge->originalspeed, 5000);
    EXPECT_TRUE(shows(0));

    struct Step {
        int speed, picture;
    };
    // 4960, 5100 and 4900 match no band, so picture 1 from the first step has to survive all
    // three.
    for (Step st : {Step{4930, 1}, Step{4960, 1}, Step{5100, 1}, Step{4900, 1}, Step{49, 99}, Step{0, 100}}) {
        top->speed = st.speed;
        // Long enough for the gauge to refresh at least once after each change of speed.
        world.advance(0.31);
        EXPECT_TRUE(shows(st.picture)) << st.speed << " shows " << gauge->shown;
    }
    top->speed = 7000;  // spin gained later never raises the reference
    world.advance(6);
    EXPECT_EQ(gauge->originalspeed, 5000);
}

TEST_F(GaugeTest, IsFullFromTheLaunchAndKeepsThatReference) {
    game::spin* top = nullptr;
    build("Top", [&](engine::GameObject& o) { top = &o.add<game::spin>(); });
    game::healthbar* gauge = nullptr;
    engine::ScreenTexture* picture = nullptr;
    build("Gauge", [&](engine::GameObject& o) {
        picture = &o.add<engine::ScreenTexture>();
        gauge = &o.add<game::healthbar>();
        for (int i = 0; i <= 100; ++i) gauge->frames.push_back(std::make_shared<engine::Texture>());
        gauge->spin_ = top;
    });
    world.advance(3.2);
    // Raising the launch count is what makes the gauge take its reference now, well before 5.5 s.
    top->launches = 1;  // launched at 3.2 s
    top->speed = 6000;
    world.advance(0.35);
    EXPECT_EQ(gauge->originalspeed, 6000);
    EXPECT_EQ(picture->texture, gauge->frames[0]) << "full right after the launch";
    top->speed = 5000;
    // The clock reaches about 6.05 s, so a second reference taken at 5.5 s would have shown up as
    // 5000.
    world.advance(2.5);  // past 5.5 s
    EXPECT_EQ(gauge->originalspeed, 6000) << "the launch reference stands";
    EXPECT_EQ(picture->texture, gauge->frames[16]) << "5000 of 6000 lies between 0.83 and 0.84 of it";
}

}  // namespace
