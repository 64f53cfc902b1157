// The market screen as a player uses it: tabs, offers, the dialog, the notice, cords, dragging,
// the keyboard, and "Back" to where the player came from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/physics/rigidbody.h"
#include "game/modes/experience.h"
#include "game/market/market.h"
#include "tests/game/market/market_fixture.h"

namespace game::testing {
namespace {

using engine::Key;

// Gives the suite its name and adds nothing to MarketWorld. Tests fill the store before open(),
// because the market reads and mends the balance as it loads.
class Market : public MarketWorld {};

TEST_F(Market, BuyingAnAttackRingWithEnoughExp) {
    store.setInt("Exp", 500);
    open();
    tapOn("AttackRing");
    EXPECT_TRUE(shown("AttackShelf"));
    tapOn("Offer Attack5");
    ASSERT_TRUE(shown("BuyDialog"));
    // The label must carry the price that is then taken: 500 - 200 leaves 300.
    EXPECT_EQ(world.find("cost")->getComponent<expcost>()->exp, 200);
    EXPECT_TRUE(world.find("AttackShelf")->getComponent<engine::Rigidbody>()->isKinematic()) << "the shelf is frozen";
    tap(onScreen("Yes"));
    EXPECT_EQ(store.getInt("Attack5"), 1);
    EXPECT_EQ(store.getInt("Exp"), 300);
    // Nothing may be left waiting to be written once Yes is pressed, or closing the game at this
    // point could lose the purchase.
    EXPECT_EQ(store.pendingChanges(), 0u);
    world.advance(0.25);
    EXPECT_FALSE(shown("BuyDialog")) << "the dialog closes 0.2 s after Yes";
    // Makes 0.6 s since Yes, time for the dialog to close and for the offer, the shelf and the
    // balance on screen to catch up.
    world.advance(0.35);
    engine::Transform* mark = world.find("Offer Attack5")->transform().find("Owned");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->gameObject().activeInHierarchy()) << "the offer shows its mark";
    EXPECT_FALSE(world.find("Offer Attack5")->transform().find("Price")->gameObject().activeSelf());
    EXPECT_FALSE(world.find("AttackShelf")->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(world.find("Exp")->getComponent<exp1>()->exp, 300) << "the balance on screen follows";
}

TEST_F(Market, ShortOfExpShowsTheNoticeAndWritesNothing) {
    store.setInt("Exp", 100);
    open();
    tapOn("AttackRing");
    tapOn("Offer Attack5");
    // With 100 of the 200 needed, the question is never asked; the notice appears in its place
    // with a price label of its own, "cost2".
    EXPECT_FALSE(shown("BuyDialog"));
    ASSERT_TRUE(shown("NEE"));
    EXPECT_EQ(world.find("cost2")->getComponent<expcost>()->exp, 200);
    EXPECT_EQ(store.getInt("Attack5"), 0);
    EXPECT_EQ(store.getInt("Exp"), 100);
    tapOn("OK");
    EXPECT_FALSE(shown("NEE"));
}

TEST_F(Market, ASecondYesOrAClickAndEnterInOneFrameBuyOnce) {
    store.setInt("Exp", 1000);
    open();
    tapOn("AttackRing");
    tapOn("Offer Attack5");
    ASSERT_TRUE(shown("BuyDialog"));
    // A mouse press and Enter on the focused "Yes" in the same frame, then another click on "Yes"
    // while the dialog is still closing.
    input->scripted().setKey(Key::Enter, true);
    // The four events are queued in an overlapping order, with Enter still down when the pointer
    // goes down, before a single frame runs. Both ways of saying Yes thus reach the dialog
    // together.
    input->scripted().pointerDown(onScreen("Yes"));
    input->scripted().setKey(Key::Enter, false);
    input->scripted().pointerUp(onScreen("Yes"));
    world.frame(1.0 / 60);
    world.frame(1.0 / 60);
    tap(onScreen("Yes"));
    // One purchase leaves 1000 - 200 = 800; a second would leave 600. The counter below confirms
    // it from the dialog's side, and the lookup includes inactive objects because the dialog may
    // have closed by then.
    EXPECT_EQ(store.getInt("Exp"), 800);
    EXPECT_EQ(world.findIncludingInactive("BuyDialog")->getComponent<buypart>()->purchases, 1);
}

TEST_F(Market, NoClosesTheDialogWithoutBuying) {
    store.setInt("Exp", 1000);
    open();
    tapOn("Base");
    tapOn("Offer Base4");
    ASSERT_TRUE(shown("BuyDialog"));
    tap(onScreen("No"));
    // Longer than the 0.2 s the dialog takes to close.
    world.advance(0.3);
    EXPECT_FALSE(shown("BuyDialog"));
    EXPECT_EQ(store.getInt("Base4"), 0);
    EXPECT_EQ(store.getInt("Exp"), 1000);
    // And a later "Yes" cannot buy what was declined.
    world.findIncludingInactive("BuyDialog")->getComponent<buypart>()->confirm();
    EXPECT_EQ(store.getInt("Exp"), 1000);
}

TEST_F(Market, APrebuiltTopWritesItsFiveKeys) {
    store.setInt("Exp", 5000);
    open();
    tapOn("Prebuilt");
    tapOn("Offer Top4");
    ASSERT_TRUE(shown("BuyDialog"));
    // Read from the open dialog before Yes, so the test holds whatever the top costs, as long as
    // 5000 covers it.
    const int price = world.find("cost")->getComponent<expcost>()->exp;
    tap(onScreen("Yes"));
    // The top's own key comes with its four parts, so each part counts as owned by itself as well.
    for (const char* k : {"Top4", "Attack4", "Base4", "Chip4", "Disk4"}) EXPECT_EQ(store.getInt(k), 1) << k;
    EXPECT_EQ(store.getInt("Exp"), 5000 - price);
}

TEST_F(Market, AnOwnedCordIsPutInUseAndANewOneIsBoughtFirst) {
    store.setInt("Exp", 1000);
    // Marks cord 2 as owned from the start. RiC keys record ownership, while RCord holds the
    // number of the cord in use.
    store.setInt("RiC2", 1);
    open();
    tapOn("Cord");
    tapOn("Cylinder RiC2");
    EXPECT_FALSE(shown("BuyDialog"));
    EXPECT_EQ(store.getInt("RCord"), 2);
    tapOn("Cylinder RiC1");
    ASSERT_TRUE(shown("BuyDialog"));
    EXPECT_EQ(store.getInt("RCord"), 2) << "a cord not owned is not put in use";
    tap(onScreen("Yes"));
    world.advance(0.3);
    EXPECT_EQ(store.getInt("RiC1"), 1);
    // The same tap that opened the dialog before now selects the cord, since it is owned; RCord
    // goes from 2 to 1.
    tapOn("Cylinder RiC1");
    EXPECT_EQ(store.getInt("RCord"), 1);
}

TEST_F(Market, ADragAlongTheShelfScrollsItAndIsNoClick) {
    store.setInt("Exp", 1000);
    open();
    tapOn("AttackRing");
    engine::Transform& shelf = world.find("AttackShelf")->transform();
    const float before = shelf.position().x;
    const engine::Vector2 from = onScreen("Offer Attack6");
    // Starts on an offer on purpose: if the release counted as a click, the dialog or the notice
    // would open.
    drag(from, from + engine::Vector2{-500, 0}, 20);
    world.advance(1.0);
    EXPECT_LT(shelf.position().x, before - 1.0f) << "the shelf follows the drag to the left";
    EXPECT_FALSE(shown("BuyDialog")) << "a drag is no click";
    EXPECT_FALSE(shown("NEE"));
    // It stops at its limits.
    const float y = from.y;
    // Eight drags of 700 pixels push the shelf further than it can go, so where it rests is
    // decided by the limit and not by the drags.
    for (int i = 0; i < 8; ++i) {
        drag({1000, y}, {300, y}, 10);
        world.advance(0.5);
    }
    const float limit = world.find("AttackShelf")->getComponent<market::movelimiter2>()->mxpos;
    // Scrolling left lowers x, so mxpos is the smallest value allowed. The shelf may not pass it
    // by more than 0.01 and must come to rest within 0.5 of it.
    EXPECT_GE(shelf.position().x, limit - 0.01f);
    EXPECT_NEAR(shelf.position().x, limit, 0.5f);
    // The last offer is then on screen.
    engine::Vector2 last = onScreen("Offer Attack15");
    EXPECT_GT(last.x, 0);
    EXPECT_LT(last.x, 1280);
}

TEST_F(Market, TheWheelScrollsTheOpenShelf) {
    open();
    tapOn("Chip");
    engine::Transform& shelf = world.find("ChipShelf")->transform();
    const engine::Vector2 over = onScreen("Offer Chip2");
    // The wheel is turned for 0.05 s and then set back to 0, like one short flick; the following
    // second lets the shelf glide. The pointer is placed over an offer so that the wheel applies
    // to this shelf.
    input->scripted().setAxis("Mouse ScrollWheel", -1);
    input->scripted().pointerMove(over);
    world.advance(0.05);
    input->scripted().setAxis("Mouse ScrollWheel", 0);
    input->scripted().pointerMove(over);
    world.advance(1.0);
    EXPECT_LT(shelf.position().x, -0.5f);
}

TEST_F(Market, TheKeyboardAloneSwitchesShelvesAndBuys) {
    store.setInt("Exp", 1000);
    open();
    EXPECT_EQ(focused(), "AttackRing");
    key(Key::Right);
    EXPECT_EQ(focused(), "Base");
    key(Key::Enter);
    EXPECT_TRUE(shown("BaseShelf"));
    // Opening a shelf moves the focus from its tab to its first offer, so the walk below needs no
    // extra key.
    EXPECT_EQ(focused(), "Offer Base1");
    // Walk to the eleventh base: the shelf scrolls it into view.
    for (int i = 0; i < 10; ++i) {
        // Ten steps lead from Base1 to Base11. The pause after each lets the shelf scroll before
        // the next key.
        key(Key::Right);
        world.advance(0.3);
    }
    EXPECT_EQ(focused(), "Offer Base11");
    engine::Vector2 at = onScreen("Offer Base11");
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 1280);
    key(Key::Enter);
    ASSERT_TRUE(shown("BuyDialog"));
    EXPECT_EQ(focused(), "Yes");
    key(Key::Enter);
    world.advance(0.3);
    EXPECT_EQ(store.getInt("Base11"), 1);
    EXPECT_EQ(store.getInt("Exp"), 400);
    // Once the dialog has closed, the focus returns to the offer that opened it and not to the
    // start of the shelf.
    EXPECT_EQ(focused(), "Offer Base11");
    // Escape closes the shelf, then leaves the market.
    key(Key::Up);
    key(Key::Escape);
    EXPECT_FALSE(shown("BaseShelf"));
    key(Key::Escape);
    world.advance(0.1);
    EXPECT_EQ(world.activeScene(), "mainmenu2");
}

TEST_F(Market, TabWalksOnlyTheButtonsOnScreen) {
    open();
    tapOn("Cord");
    std::set<std::string> seen;
    // Thirty presses go round the expected twelve buttons more than twice, so a button missing
    // from the set was skipped, not just unreached.
    for (int i = 0; i < 30; ++i) {
        key(Key::Tab);
        seen.insert(focused());
        EXPECT_TRUE(shown(focused())) << focused() << " has the focus but is hidden";
    }
    // Six tabs, "Back", "Cross" and the four cords.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_TRUE(seen.count("Cylinder RiC3"));
}

TEST_F(Market, BackLeadsWhereThePlayerCameFrom) {
    // The flag is set before the scene loads and used up on the way out, so a later visit from the
    // menu is not sent to the workshop.
    open(true);
    tapOn("Back");
    world.advance(0.1);
    EXPECT_EQ(world.activeScene(), "workshop");
    EXPECT_FALSE(MarketEntry::fromWorkshop) << "the flag is consumed";
    open(false);
    tapOn("Back");
    world.advance(0.1);
    EXPECT_EQ(world.activeScene(), "mainmenu2");
}

TEST_F(Market, ABadBalanceIsMendedOnArrival) {
    store.setString("Exp", "lots");
    open();
    // Compares the stored value with its type: the text must have been replaced by the number 0,
    // not just read as 0. The next line checks that the repair has been written out.
    EXPECT_EQ(store.get("Exp"), engine::StoreValue{0});
    EXPECT_EQ(store.pendingChanges(), 0u);
    tapOn("AttackRing");
    tapOn("Offer Attack4");
    // A mended balance behaves like an ordinary empty one: the offer is refused with the notice
    // and its key stays 0.
    EXPECT_TRUE(shown("NEE"));
    EXPECT_EQ(store.getInt("Attack4"), 0);
}

TEST_F(Market, TheEventOfferNeedsGoldAnd1200Exp) {
    struct Case {
        int exp, gold;
        bool bought;
        // The offer asks for a balance of 1200 but takes 800, so 1200 leaves 400. The first case
        // has 1000, enough for the price, and is still refused; the last has plenty of exp but no
        // gold.
        int expAfter;
    } cases[] = {{1000, 1, false, 1000}, {1200, 1, true, 400}, {5000, 0, false, 5000}};
    for (const Case& c : cases) {
        store.setInt("Exp", c.exp);
        store.setInt("rt1", c.gold);
        // The cases share one store, so the purchase of the second would otherwise make the third
        // start with the event already bought.
        store.deleteKey("Event1");
        open();
        tapOn("Event Yes");
        EXPECT_EQ(store.getInt("Event1"), c.bought ? 1 : 0) << c.exp;
        EXPECT_EQ(store.getInt("Exp"), c.expAfter) << c.exp;
        // The offer disappears exactly when it was bought; after a refusal it must still be found
        // on the screen.
        EXPECT_EQ(world.find("EventOffer") == nullptr, c.bought) << c.exp;
    }
}

}  // namespace
}  // namespace game::testing
