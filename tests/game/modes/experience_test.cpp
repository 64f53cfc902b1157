/*
 * Builds small components that show statistics or react to stored counters, each on an object
 * inside a StoreWorld, and checks what ends up on screen or in the store. In the display tests a
 * number is written to the store, the component reads it at its own moment as the world advances,
 * and the result lands in the text component on the same object. The reward test goes the other
 * way, from object to store. Values that a component reads at its start have to be stored before
 * its object is built and the world is stepped.
 */
#include "game/modes/experience.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/ui/controls.h"
#include "game/state/keys.h"
#include "tests/game/state/store_fixture.h"

namespace {

using game::testing::StoreWorld;
using StatisticsDisplays = StoreWorld;

}  // namespace

TEST_F(StatisticsDisplays, ExperienceDisplaysFollowTheStoreOnTheirOwnRhythm) {
    store.setInt(game::keys::kExp, 120);
    auto& menuExp = build("Exp", [](engine::GameObject& o) {
        o.add<engine::ScreenText>();
        o.add<game::exp>();
    });
    auto& kitExp = build("Exp1", [](engine::GameObject& o) {
        o.add<engine::ui::TextLabel>();
        o.add<game::exp1>();
    });
    const auto& menuText = menuExp.getComponent<engine::ScreenText>()->text;
    const auto& kitText = kitExp.getComponent<engine::ui::TextLabel>()->text;

    // Both components have been in the world for the same 0.4 s, yet one text is still empty: exp
    // waits while exp1 does not. The next step reaches 0.55 s, just past the 0.5 s mark.
    world.advance(0.4);
    EXPECT_EQ(menuText, "") << "first refresh after 0.5 s";
    EXPECT_EQ(kitText, "120") << "exp1 refreshes at once, without a prefix";
    world.advance(0.15);
    EXPECT_EQ(menuText, "Wins: 120");
    EXPECT_EQ(menuExp.getComponent<game::exp>()->exp_, 120);

    store.setInt(game::keys::kExp, 75);
    // The store already holds 75, but nothing pushes it to the texts. Neither component refreshes
    // between 0.55 s and 1.95 s, so both still show 120. The two steps enclose the 2 s mark
    // closely, and a refresh outside that 0.1 s window breaks a check.
    world.advance(1.4);  // 1.95 s
    EXPECT_EQ(menuText, "Wins: 120");
    EXPECT_EQ(kitText, "120");
    world.advance(0.1);  // 2.05 s: both refreshed
    EXPECT_EQ(menuText, "Wins: 75");
    EXPECT_EQ(kitText, "75");
}

TEST_F(StatisticsDisplays, StatisticsLabelsShowTheCountersAtStart) {
    store.setInt(game::keys::kWins, 3);
    store.setInt(game::keys::kMatchesPlayed, 7);
    auto& w = build("Wins", [](engine::GameObject& o) {
        o.add<engine::ScreenText>();
        o.add<game::wins>();
    });
    auto& m = build("Matches", [](engine::GameObject& o) {
        o.add<engine::ScreenText>();
        // The prefix is replaced before the component starts and is joined to the number as it
        // stands, so its trailing blank is needed to get "Played 7".
        o.add<game::matches_played>().prefix = "Played ";
    });
    world.frame(1.0 / 60);
    EXPECT_EQ(w.getComponent<engine::ScreenText>()->text, "Wins: 3");
    EXPECT_EQ(m.getComponent<engine::ScreenText>()->text, "Played 7");
    EXPECT_EQ(m.getComponent<game::matches_played>()->matches, 7);
}

TEST_F(StatisticsDisplays, CaptionShowsItsObjectWithChildrenAndLowScreensMoveTheExperienceLine) {
    auto& caption = build("Caption", [](engine::GameObject& o) {
        o.add<engine::ScreenText>();
        // Caption and child both begin switched off, so finding them active later proves that
        // expiteksti switched on the object it points to and the child as well.
        auto& child = o.world().create("Underline", &o);
        child.setActive(false);
        o.setActive(false);
    });
    build("Result", [&](engine::GameObject& o) { o.add<game::expiteksti>().object = &caption; });

    world.device().screenHeight = 329;
    auto& low = build("ExpLine", [](engine::GameObject& o) {
        o.add<engine::ScreenText>().pixelOffset = {12, 40};
        o.add<game::Small_res_exp>();
    });
    // This frame must run while the height is still 329, so that the first line starts on a low
    // screen. The second is built after the change to 330. Together they fix the limit: 329 moves
    // y from 40 to -55, 330 leaves it at 40.
    world.frame(1.0 / 60);
    world.device().screenHeight = 330;
    auto& high = build("ExpLine2", [](engine::GameObject& o) {
        o.add<engine::ScreenText>().pixelOffset = {12, 40};
        o.add<game::Small_res_exp>();
    });
    world.frame(1.0 / 60);

    EXPECT_TRUE(caption.activeSelf());
    EXPECT_TRUE(caption.transform().child(0)->gameObject().activeSelf());
    EXPECT_EQ(caption.getComponent<engine::ScreenText>()->text, "Exp Earned: ");
    EXPECT_EQ(low.getComponent<engine::ScreenText>()->pixelOffset.x, 12);
    EXPECT_EQ(low.getComponent<engine::ScreenText>()->pixelOffset.y, -55);
    EXPECT_EQ(high.getComponent<engine::ScreenText>()->pixelOffset.y, 40);
}

TEST_F(StatisticsDisplays, RewardObjectsPayAndMarkWhenTheyAppear) {
    store.setInt(game::keys::kExp, 10);
    build("Bonus", [](engine::GameObject& o) { o.add<game::getexp>().exptoset = 50; });
    build("Gold", [](engine::GameObject& o) { o.add<game::getgold>().ct = "rt2"; });
    // The gold is written and saved on creation, before the first frame.
    EXPECT_EQ(store.getInt("rt2"), 1);
    EXPECT_EQ(store.pendingChanges(), 0u);
    world.frame(1.0 / 60);
    EXPECT_EQ(store.getInt(game::keys::kExp), 60);

    // Adding 100 would give 2147483700, which is 53 above the largest 32-bit int. The sum has to
    // stop at 2147483647 rather than wrap to a negative number.
    store.setInt(game::keys::kExp, 2147483600);
    build("Bonus2", [](engine::GameObject& o) { o.add<game::getexp>().exptoset = 100; });
    world.frame(1.0 / 60);
    EXPECT_EQ(store.getInt(game::keys::kExp), 2147483647) << "experience saturates";
}

TEST_F(StatisticsDisplays, MarkersAndOffersDependOnTheirKeys) {
    struct Case {
        int value;
        bool goldShown, offerShown;
    };
    // The value 2 separates "equals 1" from "not zero": the marker shows at 1 and the offer at 0,
    // so at 2 both stay hidden.
    for (Case c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}}) {
        SCOPED_TRACE(c.value);
        store.setInt("rt1", c.value);
        store.setInt("event3", c.value);
        auto& gold = build("Gold", [](engine::GameObject& o) {
            o.add<game::smallgold>();
            o.world().create("Marker", &o).setActive(false);
        });
        auto& offer = build("Offer", [](engine::GameObject& o) {
            o.world().create("Price", &o).setActive(false);
            o.setActive(false);
        });
        build("Shelf", [&](engine::GameObject& o) {
            auto& e = o.add<game::eventunlock>();
            e.event = "event3";
            e.bte = &offer;
        });
        world.frame(1.0 / 60);
        EXPECT_EQ(gold.transform().child(0)->gameObject().activeSelf(), c.goldShown);
        EXPECT_EQ(offer.activeSelf(), c.offerShown);
        EXPECT_EQ(offer.transform().child(0)->gameObject().activeSelf(), c.offerShown);
        // The next case builds objects with these names again, so the old ones have to be gone
        // before the keys change.
        for (auto* name : {"Gold", "Offer", "Shelf"})
            world.destroyImmediate(*world.findIncludingInactive(name));
    }
}
