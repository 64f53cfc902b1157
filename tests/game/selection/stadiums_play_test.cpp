// Every stadium of the game, regular and arcade, plays from a good pull to a decided match: the
// tops stand on its floor, the launch spins the player's top up, and the match ends in a win or
// a loss (regular) or the run's results (arcade) within a few minutes of game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "game/battle/spin.h"
#include "game/scenes/arenas/stadium_table.h"
#include "tests/game/attacks/arena_fixture.h"

namespace game::testing {
namespace {

struct PlayCase {
    std::string scene;
    bool arcade;
};

std::vector<PlayCase> everyStadium() {
    std::vector<PlayCase> cases;
    for (const scenes::StadiumEntry& e : scenes::stadiumTable()) {
        cases.push_back({e.regularScene, false});
        cases.push_back({e.arcadeScene, true});
    }
    return cases;
}

class EveryStadium : public ArenaWorld, public ::testing::WithParamInterface<PlayCase> {
protected:
    // At 2.8 s, once the countdown has freed the launcher, a quick pull of it 480 pixels to the
    // right in a ninth of a second; then the opponents' launch.
    void pull() {
        world.advance(0.8);
        const engine::Vector2 from = onScreen("Launcher");
        const engine::Vector2 to = from + engine::Vector2{480, 0};
        input->scripted().pointerDown(from);
        for (int i = 1; i <= 7; ++i) input->scripted().pointerMove(from + (to - from) * (float(i) / 7));
        input->scripted().pointerUp(to);
        world.advance(3.0);
    }
    bool decided(bool arcade) {
        // The immediate-mode results, or the retained result panel where a stadium has it.
        if (arcade) return world.find(scenes::kArcadeResults) || world.find("ScorePanel");
        return world.find("Win") || world.find("Lose");
    }
};

TEST_P(EveryStadium, PlaysFromAGoodPullToADecision) {
    const PlayCase& c = GetParam();
    load(1, c.scene);
    ASSERT_EQ(world.activeScene(), c.scene);

    engine::GameObject* player = world.find("PlayerTop");
    ASSERT_NE(player, nullptr);
    // Standing in the bowl, not fallen through it while the countdown runs.
    world.advance(2.0);
    EXPECT_GT(player->transform().position().y, -0.8f) << "the player's top fell through the floor";

    pull();
    ASSERT_FALSE(decided(c.arcade)) << "decided before the match was played";
    auto* s = player->getComponent<spin>();
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->spinvelocity, 400) << "the pull did not spin the top up";
    EXPECT_GT(s->speed, 1500) << "the top is not spinning on the floor";

    double t = 0;
    while (!decided(c.arcade) && t < 240) {
        world.advance(1.0);
        t += 1;
    }
    EXPECT_TRUE(decided(c.arcade)) << c.scene << " still undecided after " << t << " s";
    EXPECT_EQ(world.activeScene(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(Stadiums, EveryStadium, ::testing::ValuesIn(everyStadium()),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                             std::string n = info.param.scene;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

class MovingParts : public ArenaWorld {};

// The rotor pit's centre turns at its own pace; the sea rises and falls about where it lies.
TEST_F(MovingParts, TheRotorCentreTurnsAndTheSeaSwells) {
    load(1, "arena5");
    engine::Transform* found = world.find("Rotator")->transform().find("centre");
    ASSERT_NE(found, nullptr);
    engine::GameObject* centre = &found->gameObject();
    world.advance(0.5);
    const float before = centre->transform().rotation().eulerAngles().y;
    world.advance(1.0);
    float turned = centre->transform().rotation().eulerAngles().y - before;
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 40.0f, 4.0f);

    load(1, "sea stadium");
    engine::GameObject* water = world.find("Water");
    ASSERT_NE(water, nullptr);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 40; ++i) {
        world.advance(0.1);
        low = std::min(low, water->transform().position().y);
        high = std::max(high, water->transform().position().y);
    }
    EXPECT_GT(high - low, 0.05f);
    EXPECT_LT(high - low, 0.2f);
}

}  // namespace
}  // namespace game::testing
