// What attract mode counts as the player's input, and the store it plays on.
#include "game/ui/menu/attract.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "tests/game/state/store_fixture.h"

namespace {

class Attract : public game::testing::StoreWorld {
protected:
    Attract() { world.addModule(input); }
    // A test that stops at a failed ASSERT may leave the copy installed. Ending twice is harmless,
    // and this runs before the base class uninstalls the store.
    ~Attract() override { game::endAttractStore(); }
    std::shared_ptr<engine::Input> input = std::make_shared<engine::Input>();
};

TEST_F(Attract, WritesGoToTheCopyAndThePlayersStoreComesBackUntouched) {
    store.setInt("Stopped", 3);
    game::beginAttractStore();
    game::beginAttractStore();  // a second call keeps the same copy
    // An ASSERT, since the writes below would otherwise land in the player's own store.
    ASSERT_NE(&engine::store(), &store);
    EXPECT_EQ(engine::store().getInt("Stopped"), 3);  // the copy starts as the player's
    engine::store().setInt("Stopped", 9);
    engine::store().setInt("Wins", 1);
    game::endAttractStore();
    game::endAttractStore();
    EXPECT_EQ(&engine::store(), &store);
    EXPECT_EQ(store.getInt("Stopped"), 3);
    EXPECT_FALSE(store.hasKey("Wins"));
}

TEST_F(Attract, PadsPluggedInAndStickDriftAreNotInputButPressesAre) {
    auto& s = input->scripted();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool input;
    };
    // The same axis appears twice: 0.2 must be ignored and 0.9 must count, so the threshold lies
    // between them.
    const Case cases[] = {
        {"pad plugged in", [&] { s.setButton("Pad1 Connected", true); }, false},
        {"stick drift", [&] { s.setAxis("Pad1 Horizontal", 0.2f); }, false},
        {"stick pushed", [&] { s.setAxis("Pad1 Horizontal", 0.9f); }, true},
        {"pad button", [&] { s.pressButton("Pad1 Button a"); }, true},
        {"a key", [&] { s.pressButton("Key J"); }, true},
        {"escape", [&] { s.pressKey(engine::Key::Escape); }, true},
        {"mouse",
         [&] {
             s.pointerDown({10, 10});
         },
         true},
    };
    // The cases share one world, and the pad connected by the first stays connected for the
    // others.
    for (const Case& c : cases) {
        c.act();
        world.frame(1.0 / 60);
        EXPECT_EQ(game::anyPlayerInput(), c.input) << c.what;
        // Let go of everything before the next case.
        s.setAxis("Pad1 Horizontal", 0);
        s.pointerUp();
        // Idle frames keep one case's press or release from being counted in the next.
        for (int i = 0; i < 4; ++i) world.frame(1.0 / 60);
    }
}

}  // namespace
