// The rules of local versus that are worth pinning down on their own: the held-button launch, who
// takes a round, the series toast, and which device a scripted player stands for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "game/modes/versus/versus.h"

namespace game {
namespace {

TEST(VersusRules, HeldLaunchSpansThePullLaunchersRange) {
    struct Case {
        float held;
        int32_t torque;
    } cases[] = {{0, versus::kMinTorque},   {-1, versus::kMinTorque}, {0.5f, 339},
                 {1, versus::kMaxTorque},   {5, versus::kMaxTorque}};
    // Holding for one second already gives the full torque, and five seconds add nothing. A
    // negative time counts as no hold, so a clock that runs oddly cannot give less than the
    // minimum.
    for (auto c : cases) EXPECT_EQ(versus::chargeTorque(c.held), c.torque) << c.held;
    // Longer is never weaker.
    for (float t = 0; t < 1.2f; t += 0.05f) EXPECT_LE(versus::chargeTorque(t), versus::chargeTorque(t + 0.05f));
}

TEST(VersusRules, TheLaunchKeyNamedIsTheOneThePlayerSet) {
    engine::World w;
    auto input = std::make_shared<engine::Input>();
    w.addModule(input);
    EXPECT_EQ(versus::launchKeyName("Keys1"), "Space");
    engine::KeyBindings b = engine::KeyBindings::defaults();
    // If the new key were refused, the checks below would fail for the wrong reason, so the test
    // stops here.
    ASSERT_EQ(b.rebind("Launch", "E"), engine::KeyBindings::Result::Bound);
    // The bindings were changed in a separate object; the input module knows the new key only once
    // they are handed over.
    input->setKeyBindings(b);
    EXPECT_EQ(versus::launchKeyName("Keys1"), "E");
    EXPECT_EQ(versus::launchKeyName("Keys2"), "Enter");  // the right half's is fixed
    EXPECT_EQ(versus::launchKeyName("Pad1"), "A");
}

TEST(VersusRules, TheLastTopSpinningTakesTheRound) {
    // Winners are indices from 0. With 200 and 900 still in, the round stays open; once the 200 is
    // out too, index 2 takes it.
    struct Case {
        std::vector<int32_t> speeds;
        std::vector<bool> out;
        int winner;
    } cases[] = {
        {{500, 400}, {false, false}, versus::kOpen},
        {{500, 0}, {false, true}, 0},
        {{0, 3000}, {true, false}, 1},
        {{0, 200, 900, 0}, {true, false, false, true}, versus::kOpen},
        {{0, 0, 900, 0}, {true, true, false, true}, 2},
        // Out together in one look: the faster reading lasted longer; an exact tie gives nobody.
        {{8, 3}, {true, true}, 0},
        {{0, 0}, {true, true}, versus::kNoWinner},
        // A top that fell from the stadium is out however fast it still spins.
        {{6000, 40}, {true, false}, 1},
    };
    for (auto& c : cases) {
        // A vector of bool packs its values into bits and cannot be viewed as a span, so they are
        // copied into a plain array. Only the first entries, as many as there are players, are
        // passed on.
        bool flags[4] = {};
        for (size_t i = 0; i < c.out.size(); ++i) flags[i] = c.out[i];
        EXPECT_EQ(versus::lastSpinning(c.speeds, std::span<const bool>(flags, c.out.size())), c.winner);
    }
}

TEST(VersusRules, IdleAndTiedRoundsAreReplayedButNotForEver) {
    using versus::RoundEnd;
    // One round as judged: who took it, whether it was idle, and the verdict expected at that
    // point of the series.
    struct Round {
        int winner;
        bool idle;
        RoundEnd end;
    };
    // Idle rounds and ties are counted apart. The second idle round in a row calls the match off,
    // while a series is drawn at the third tie in a row. An idle round never gives a point, even
    // when a winner is named.
    constexpr int tie = versus::kNoWinner;
    struct Case {
        const char* what;
        std::vector<Round> rounds;
    } cases[] = {
        {"nobody ever launches", {{tie, true, RoundEnd::Replay}, {tie, true, RoundEnd::CalledOff}}},
        {"an idle round's weak top scores nothing", {{0, true, RoundEnd::Replay}, {1, true, RoundEnd::CalledOff}}},
        {"a played round between idle ones starts the count again",
         {{tie, true, RoundEnd::Replay}, {0, false, RoundEnd::Point}, {tie, true, RoundEnd::Replay}}},
        {"ties in a row end the series drawn",
         {{tie, false, RoundEnd::Replay}, {tie, false, RoundEnd::Replay}, {tie, false, RoundEnd::Drawn}}},
        {"a taken round breaks a run of ties",
         {{tie, false, RoundEnd::Replay}, {tie, false, RoundEnd::Replay}, {1, false, RoundEnd::Point},
          {tie, false, RoundEnd::Replay}, {tie, false, RoundEnd::Replay}}},
        {"an idle round breaks a run of ties",
         {{tie, false, RoundEnd::Replay}, {tie, false, RoundEnd::Replay}, {tie, true, RoundEnd::Replay},
          {tie, false, RoundEnd::Replay}}},
    };
    for (auto& c : cases) {
        // The counts live here and judgeRound updates them from round to round, so every case
        // needs a fresh set and its rounds must be judged in order.
        versus::Streaks streaks;
        for (size_t i = 0; i < c.rounds.size(); ++i)
            EXPECT_EQ(versus::judgeRound(c.rounds[i].winner, c.rounds[i].idle, streaks), c.rounds[i].end)
                << c.what << ", round " << i + 1;
    }
}

TEST(VersusRules, SeriesToastPutsTheWinnerFirst) {
    int32_t two[] = {1, 2};
    // The winner is an index from 0, but the text counts from 1, so 1 reads P2. The winner's score
    // comes first and the others follow in player order.
    EXPECT_EQ(versus::seriesToast(1, two), "P2 wins the duel: 2 - 1");
    int32_t four[] = {2, 0, 1, 1};
    EXPECT_EQ(versus::seriesToast(0, four), "P1 wins the duel: 2 - 0 - 1 - 1");
    EXPECT_EQ(versus::recordKey(1), "VersusWinsBlue");
    EXPECT_EQ(versus::recordKey(3), "VersusWinsYellow");
}

TEST(VersusRules, ScriptedPlayersStandForDevices) {
    EXPECT_EQ(engine::playerDevice(1), "Keys1");
    EXPECT_EQ(engine::playerDevice(2), "Keys2");
    EXPECT_EQ(engine::playerDevice(3), "Pad1");
    EXPECT_EQ(engine::playerDevice(4), "Pad2");
    // Players are numbered from 1 here, unlike the indices above; numbers outside 1 to 4 give an
    // empty name.
    EXPECT_EQ(engine::playerDevice(0), "");
    EXPECT_EQ(engine::playerDevice(5), "");
    // A control's name is the device, a space and the action, so each device has its own set.
    EXPECT_EQ(engine::deviceControl("Pad2", "Jump"), "Pad2 Jump");
}

}  // namespace
}  // namespace game
