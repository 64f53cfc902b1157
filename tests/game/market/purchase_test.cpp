// Purchases as store data: the balance, the ownership keys and one save per purchase.
#include "game/market/purchase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;
using engine::Store;
using engine::StoreValue;
using game::market::Outcome;
using game::market::Shelf;

// Checks purchases at three levels: a table of single purchases run against real store files, a
// run of purchases on one in-memory store, and the price list itself. Each table row gives the
// store before the purchase, the offer and price asked, and what must be true afterwards. The file
// test closes the store and opens it again, so its last checks read what was saved and not what
// was in memory. The price test needs no store and ties the shelves to the ownership keys that a
// purchase would write.
struct Case {
    const char* what;
    std::optional<StoreValue> exp;  // the stored "Exp"; empty: absent
    const char* alreadyOwned;       // a key that reads 1 before the purchase, or nullptr
    const char* partID;
    int price;
    Outcome outcome;
    int expAfter;
    std::vector<const char*> ownedAfter;
    std::vector<const char*> notOwnedAfter;
};

const Case kCases[] = {
    {"enough", StoreValue{500}, nullptr, "Attack5", 400, Outcome::Bought, 100, {"Attack5"}, {"Top5", "Base5"}},
    {"exactly enough", StoreValue{400}, nullptr, "Attack5", 400, Outcome::Bought, 0, {"Attack5"}, {}},
    {"short", StoreValue{500}, nullptr, "Attack5", 600, Outcome::NotEnoughExp, 500, {}, {"Attack5"}},
    {"owned", StoreValue{500}, "Attack5", "Attack5", 400, Outcome::AlreadyOwned, 500, {"Attack5"}, {}},
    {"absent Exp", std::nullopt, nullptr, "Chip4", 1, Outcome::NotEnoughExp, 0, {}, {"Chip4"}},
    {"negative Exp", StoreValue{-300}, nullptr, "Attack5", 100, Outcome::NotEnoughExp, 0, {}, {"Attack5"}},
    {"float Exp", StoreValue{900.0f}, nullptr, "Attack5", 100, Outcome::NotEnoughExp, 0, {}, {"Attack5"}},
    {"text Exp", StoreValue{std::string("9999")}, nullptr, "Attack5", 100, Outcome::NotEnoughExp, 0, {}, {"Attack5"}},
    {"free with bad Exp", StoreValue{-1}, nullptr, "Disk4", 0, Outcome::Bought, 0, {"Disk4"}, {}},
    {"top writes five", StoreValue{3000}, nullptr, "Top9", 1200, Outcome::Bought, 1800,
     {"Top9", "Attack9", "Base9", "Chip9", "Disk9"}, {"Top8", "Attack10"}},
    {"top with a part owned", StoreValue{3000}, "Base9", "Top9", 1200, Outcome::Bought, 1800,
     {"Top9", "Attack9", "Base9", "Chip9", "Disk9"}, {}},
    {"cord", StoreValue{700}, nullptr, "RiC2", 600, Outcome::Bought, 100, {"RiC2"}, {"RCord"}},
    {"no such family", StoreValue{700}, nullptr, "Attack16", 10, Outcome::NotAnOffer, 700, {}, {"Attack16"}},
    {"no such cord", StoreValue{700}, nullptr, "RiC4", 10, Outcome::NotAnOffer, 700, {}, {"RiC4"}},
    {"not a key of ours", StoreValue{700}, nullptr, "Wins", 10, Outcome::NotAnOffer, 700, {}, {}},
    {"leading zero", StoreValue{700}, nullptr, "Attack05", 10, Outcome::NotAnOffer, 700, {}, {"Attack05"}},
    {"negative price", StoreValue{700}, nullptr, "Attack6", -50, Outcome::NotAnOffer, 700, {}, {"Attack6"}},
};

class StoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test runs that go on at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("korvalin_market_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Every case against a store file: what the next start reads back is exactly what the purchase
// left, with nothing pending (one save carried it all), and a bad balance reads back mended.
TEST_F(StoreFile, PurchasesWriteAllTheirKeysAndTheBalanceInOneSave) {
    int i = 0;
    for (const Case& c : kCases) {
        // A new file per row, so that no balance or owned key carries over to the next one.
        const fs::path path = dir / ("store" + std::to_string(i++) + ".db");
        {
            Store s(path);
            // An absent Exp is left unwritten instead of stored as 0, and set keeps the row's own
            // type, which is how a float or a text gets into the file.
            if (c.exp) s.set("Exp", *c.exp);
            if (c.alreadyOwned) s.setInt(c.alreadyOwned, 1);
            // A bystander key: it must still read 3 at the end, also in the row that tries to buy
            // "Wins" itself, where a purchase that took any key would have made it 1.
            s.setInt("Wins", 3);
            ASSERT_TRUE(s.save());
            game::market::Purchase p = game::market::purchase(s, c.partID, c.price);
            EXPECT_EQ(p.outcome, c.outcome) << c.what;
            EXPECT_EQ(p.expAfter, c.expAfter) << c.what;
            EXPECT_EQ(s.pendingChanges(), 0u) << c.what << ": the purchase left changes unsaved";
            // Nothing is pending, so what the file holds now is what a kill would leave.
            s.close();
        }
        Store after(path);
        // The type is tested first because std::get throws when the variant holds another type. So
        // 900.0f is bad by its type, and -300 is an int but bad by its sign.
        const bool expWasBad = c.exp && (c.exp->type() != engine::StoreType::Int || std::get<int32_t>(c.exp->v) < 0);
        // After a sale or a mended balance the file must hold an int equal to expAfter, so the
        // text "9999" reads back as int 0. In the other rows the stored value must be the very one
        // put in.
        if (c.outcome == Outcome::Bought || expWasBad) {
            ASSERT_TRUE(after.get("Exp")) << c.what;
            EXPECT_EQ(*after.get("Exp"), StoreValue{c.expAfter}) << c.what;
        } else if (c.exp) {
            EXPECT_EQ(*after.get("Exp"), *c.exp) << c.what;
        }
        for (const char* k : c.ownedAfter) EXPECT_EQ(after.getInt(k), 1) << c.what << ": " << k;
        // A key that was never written is expected to read 0 too, so this does not tell an absent
        // key from a stored 0.
        for (const char* k : c.notOwnedAfter) EXPECT_EQ(after.getInt(k), 0) << c.what << ": " << k;
        EXPECT_EQ(after.getInt("Wins"), 3) << c.what;
    }
}

TEST(MarketPurchase, ABalanceNeverGoesBelowZeroOverManyPurchases) {
    Store s;
    s.setInt("Exp", 1000);
    int bought = 0;
    for (int n = 4; n <= 15; ++n)
        if (game::market::purchase(s, "Attack" + std::to_string(n), 300).outcome == Outcome::Bought) ++bought;
    // Attack4, Attack5 and Attack6 take the balance from 1000 to 700, 400 and 100; the nine offers
    // after them cost more than the 100 left and are refused.
    EXPECT_EQ(bought, 3);
    EXPECT_EQ(s.getInt("Exp"), 100);
    // Buying the same again costs nothing more.
    EXPECT_EQ(game::market::purchase(s, "Attack4", 0).outcome, Outcome::AlreadyOwned);
    EXPECT_EQ(s.getInt("Exp"), 100);
}

TEST(MarketPurchase, OwnershipKeysOfEveryKindOfOffer) {
    using V = std::vector<std::string>;
    EXPECT_EQ(game::market::ownershipKeys("Top9"), (V{"Top9", "Attack9", "Base9", "Chip9", "Disk9"}));
    EXPECT_EQ(game::market::ownershipKeys("Top15"), (V{"Top15", "Attack15", "Base15", "Chip15", "Disk15"}));
    EXPECT_EQ(game::market::ownershipKeys("Chip10"), (V{"Chip10"}));
    EXPECT_EQ(game::market::ownershipKeys("RiC3"), (V{"RiC3"}));
    // Near misses that must give no keys: nothing or no number after the prefix, a number outside
    // the range, wrong case, a sign, trailing text, a space, and a store key that is not an offer.
    for (const char* bad : {"", "Top", "Top0", "Top16", "top9", "RiC", "RiC-1", "Attack1x", "Exp", "Disk 4"})
        EXPECT_TRUE(game::market::ownershipKeys(bad).empty()) << bad;
}

// The economy: 50 Exp a won round.
TEST(MarketPrices, AFirstPartTakesAFewWinsAndTheBestTopIsALongGoal) {
    // Starts above any expected price, so that the first paid offer replaces it; if every offer
    // were free, it would stay there and fail the upper bound below.
    int cheapest = 1 << 30, dearestTop = 0;
    for (int s = 0; s < game::market::kShelfCount; ++s) {
        auto offers = game::market::shelfOffers(Shelf(s));
        ASSERT_EQ(offers.size(), Shelf(s) == Shelf::Cords ? 4u : 15u);
        for (size_t i = 0; i < offers.size(); ++i) {
            const auto& o = offers[i];
            EXPECT_FALSE(game::market::ownershipKeys(o.partID).empty()) << o.partID;
            EXPECT_FALSE(o.label.empty()) << o.partID;
            EXPECT_GE(o.price, 0) << o.partID;
            if (o.price > 0) cheapest = std::min(cheapest, o.price);
            if (Shelf(s) == Shelf::Tops) dearestTop = std::max(dearestTop, o.price);
            // The granted starter items are free; the rest are not.
            const bool starter = Shelf(s) == Shelf::Cords ? i == 0 : i < 3;
            // Checked both ways: a starter with a price fails, and so does a later item that is
            // free. Starters are the first cord and the first three offers of every other shelf.
            EXPECT_EQ(o.price == 0, starter) << o.partID;
        }
    }
    // At 50 Exp a win, the cheapest paid offer may cost at most 200, which is four wins, and the
    // dearest top must cost at least 2000, which is forty.
    EXPECT_LE(cheapest, 4 * 50);
    EXPECT_GE(dearestTop, 40 * 50);
    EXPECT_EQ(dearestTop, game::market::partPrice(Shelf::Tops, 15));
    // A top costs less than its parts bought one by one.
    for (int n = 4; n <= 15; ++n) {
        int parts = game::market::partPrice(Shelf::AttackRings, n) + game::market::partPrice(Shelf::Bases, n) +
                    game::market::partPrice(Shelf::WeightDisks, n) + game::market::partPrice(Shelf::Chips, n);
        // The comparison is strict, so the loop starts at 4: families 1 to 3 are free, and 0 is
        // not less than 0.
        EXPECT_LT(game::market::partPrice(Shelf::Tops, n), parts) << n;
    }
}

}  // namespace
