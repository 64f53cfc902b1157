// The market played end to end: the real binary, headless, driven by the scenario files.
#include <gtest/gtest.h>

#include <string>

#include "run_korvalin.h"

using namespace testing_support;
using engine::json::Value;

namespace {

std::string typed(const Value* v) { return v ? engine::json::dump(*v) : "absent"; }

// The named object of a snapshot step.


std::string field(const Value& report, const std::string& label, const std::string& name, const std::string& f) {
    const Value* o = snapshotObject(report, label, name);
    const Value* fields = o ? o->find("fields") : nullptr;
    const Value* v = fields ? fields->find(f) : nullptr;
    return v ? engine::json::dump(*v) : "absent";
}

TEST(MarketScenario, BuyingAnAttackRingWithTheMouse) {
    Value r = runScenarioReport("market_buy_mouse.json");
    EXPECT_TRUE(activeIn(r, "dialog open", "BuyDialog"));
    EXPECT_EQ(field(r, "dialog open", "BuyDialog", "price"), "200");
    // Two clicks on "Yes" buy once.
    EXPECT_EQ(typed(storeValue(r, "Attack5")), R"({"int":1})");
    EXPECT_EQ(typed(storeValue(r, "Exp")), R"({"int":300})");
    EXPECT_EQ(field(r, "after buying", "BuyDialog", "purchases"), "1");
    EXPECT_FALSE(activeIn(r, "after buying", "BuyDialog"));
    EXPECT_EQ(field(r, "after buying", "Offer Attack5", "owned"), "true");
    EXPECT_EQ(field(r, "after buying", "Exp", "exp"), "300");
    auto toasts = eventsOfKind(r, "toast");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->find("text")->asString(), "Dorvafen Crown is yours");
}

TEST(MarketScenario, TheNoticeWhenExpIsShort) {
    Value r = runScenarioReport("market_short.json");
    EXPECT_TRUE(activeIn(r, "notice", "NEE"));
    EXPECT_FALSE(activeIn(r, "notice", "BuyDialog"));
    EXPECT_FALSE(activeIn(r, "closed", "NEE"));
    EXPECT_EQ(typed(storeValue(r, "Exp")), R"({"int":100})");
    EXPECT_EQ(storeValue(r, "Attack5"), nullptr);
}

TEST(MarketScenario, KeyboardAloneSwitchesShelvesAndBuys) {
    Value r = runScenarioReport("market_keyboard.json");
    EXPECT_EQ(field(r, "bases", "Market", "openShelf"), R"("Base")");
    EXPECT_TRUE(activeIn(r, "bases", "BaseShelf"));
    EXPECT_EQ(field(r, "chips", "Market", "openShelf"), R"("Chip")");
    EXPECT_TRUE(activeIn(r, "chips", "ChipShelf"));
    EXPECT_FALSE(activeIn(r, "chips", "BaseShelf"));
    EXPECT_EQ(field(r, "walked", "Market", "focus"), R"("Offer Chip7")");
    EXPECT_EQ(typed(storeValue(r, "Chip7")), R"({"int":1})");
    const Value* exp = storeValue(r, "Exp");
    ASSERT_NE(exp, nullptr);
    const int price = int(snapshotObject(r, "walked", "Offer Chip7")->find("fields")->find("partPrice")->asNumber());
    EXPECT_EQ(typed(exp), R"({"int":)" + std::to_string(1000 - price) + "}");
    // Escape closed the shelf and left the market on screen.
    EXPECT_FALSE(activeIn(r, "closed", "ChipShelf"));
    EXPECT_EQ(r.find("scene")->asString(), "market");
}

// Down from a tab opens its shelf and lands on its first offer, never on "Back" below; Down from
// an offer is plain movement and reopens nothing.
TEST(MarketScenario, DownFromATabGoesIntoItsShelf) {
    Value r = runScenarioReport("market_down_from_tabs.json");
    EXPECT_EQ(field(r, "on bases tab", "Market", "focus"), R"("Base")");
    EXPECT_EQ(field(r, "bases", "Market", "openShelf"), R"("Base")");
    EXPECT_TRUE(activeIn(r, "bases", "BaseShelf"));
    const std::string offer = field(r, "bases", "Market", "focus");
    EXPECT_EQ(offer.rfind("\"Offer Base", 0), 0u) << offer;
    // From the chips tab, with the bases' shelf still open: the chips' shelf, not a base.
    EXPECT_EQ(field(r, "on chips tab", "Market", "focus"), R"("Chip")");
    EXPECT_EQ(field(r, "chips", "Market", "openShelf"), R"("Chip")");
    EXPECT_TRUE(activeIn(r, "chips", "ChipShelf"));
    EXPECT_FALSE(activeIn(r, "chips", "BaseShelf"));
    EXPECT_EQ(field(r, "chips", "Market", "focus").rfind("\"Offer Chip", 0), 0u);
    EXPECT_EQ(field(r, "walked on", "Market", "openShelf"), R"("Chip")");
    EXPECT_TRUE(activeIn(r, "walked on", "ChipShelf"));
}

TEST(MarketScenario, APrebuiltTopAndTheCords) {
    Value r = runScenarioReport("market_top_and_cords.json");
    for (const char* k : {"Top4", "Attack4", "Base4", "Chip4", "Disk4"}) EXPECT_EQ(typed(storeValue(r, k)), R"({"int":1})") << k;
    // A cord not owned opens the dialog and stays out of use; "No" buys nothing.
    EXPECT_TRUE(activeIn(r, "cord dialog", "BuyDialog"));
    EXPECT_EQ(storeValue(r, "RiC1"), nullptr);
    // The owned one is put in use.
    EXPECT_EQ(typed(storeValue(r, "RCord")), R"({"int":2})");
    EXPECT_FALSE(activeIn(r, "cord in use", "BuyDialog"));
}

TEST(MarketScenario, ADragScrollsTheShelfAndIsNoClick) {
    Value r = runScenarioReport("market_drag.json");
    const Value* before = snapshotObject(r, "before", "DiskShelf");
    const Value* after = snapshotObject(r, "after", "DiskShelf");
    ASSERT_TRUE(before && after);
    EXPECT_LT(after->find("position")->asArray()[0].asNumber(), before->find("position")->asArray()[0].asNumber() - 2);
    EXPECT_FALSE(activeIn(r, "after", "BuyDialog"));
    EXPECT_FALSE(activeIn(r, "after", "NEE"));
    EXPECT_EQ(typed(storeValue(r, "Exp")), R"({"int":5000})");
}

TEST(MarketScenario, TheEventOfferWantsTwelveHundredExp) {
    Value r = runScenarioReport("market_event.json");
    EXPECT_EQ(typed(storeValue(r, "Event1")), R"({"int":1})");
    EXPECT_EQ(typed(storeValue(r, "Exp")), R"({"int":400})");
    auto logs = eventsOfKind(r, "log");
    int bought = 0;
    for (const Value* e : logs) bought += e->find("text")->asString() == "bought";
    EXPECT_EQ(bought, 1);
}

// Entered from the main menu, "Back" goes to the main menu. (Until that screen is in the scene
// table the game logs that it has no such scene, which still names where "Back" led.)
TEST(MarketScenario, BackFromTheMainMenusMarketLeadsToTheMainMenu) {
    RunResult run;
    Value r = runScenarioReport("market_back.json", &run);
    bool loaded = false;
    for (const Value* e : eventsOfKind(r, "scene")) loaded |= e->find("name")->asString() == "mainmenu2";
    const std::string log = run.out + run.err;
    EXPECT_TRUE(loaded || log.find("no scene named 'mainmenu2'") != std::string::npos) << log;
    EXPECT_EQ(log.find("no scene named 'workshop'"), std::string::npos);
}

}  // namespace
