/*
 * Prices the offers, lists what each shelf shows and carries out purchases against the store. A
 * part ID serves both as the offer's identity and as its store key, where any nonzero value means
 * owned. purchase takes the balance from readExp and the keys to grant from ownershipKeys, and
 * writes only after every check has passed. The price comes from the caller; partPrice is not
 * consulted again at that point.
 */
#include "game/market/purchase.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "game/content/parts.h"
#include "game/state/keys.h"

namespace game::market {

namespace {

// Families 4..15 of an attack ring, base or weight disk; the first three are granted.
constexpr int kPartPrices[16] = {0, 0, 0, 0, 150, 200, 250, 300, 350, 400, 500, 600, 700, 800, 900, 1000};
// Indexed by cord number, so cord 2 costs 600. If kCordCount grows, this table and kCordNames need
// new entries: missing ones would silently become 0 and null.
constexpr int kCordPrices[parts::kCordCount] = {0, 300, 600, 1000};
// A chip with a special attack carries a premium over a plain one.
constexpr int kSpecialChipPremium = 250;
const char* const kCordNames[parts::kCordCount] = {"Starter Cord", "Braided Cord", "Steel Cord", "Titan Cord"};

// Also keeps n inside kPartPrices, whose last index is 15, so raising kFamilies above that needs a
// longer table.
bool validFamily(int n) { return n >= 1 && n <= parts::kFamilies; }

// n of prefix + n, with n in decimal without leading zeros.
std::optional<int> numberAfter(std::string_view text, std::string_view prefix) {
    if (text.size() <= prefix.size() || text.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view digits = text.substr(prefix.size());
    // "Attack7" gives 7, while "Attack07" and "Attack123" are refused. The ID is used as a store
    // key, so each part must have just one spelling.
    if (digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Trailing text such as "1x" stops the parse early and is refused. A minus sign does parse,
    // "-5" giving -5, so callers check the range themselves.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

int roundTo50(double v) { return int(std::lround(v / 50.0)) * 50; }

int ringPrice(int n) { return validFamily(n) ? kPartPrices[n] : 0; }
int chipPrice(int n) {
    if (!validFamily(n) || n <= 3) return 0;
    // Family 4 gives 150 * 0.6 = 90, rounded to 100, or 350 with a special attack.
    return roundTo50(kPartPrices[n] * 0.6) + (parts::chipHasSpecialAttack(n) ? kSpecialChipPremium : 0);
}

parts::Ratings meanRatings(int n) {
    const parts::Family& f = parts::family(n);
    // Dividing by 3.0 keeps the fraction for rounding: 1, 2 and 2 give 2, where integer division
    // would give 1.
    auto mean = [](int a, int b, int c) { return int(std::lround((a + b + c) / 3.0)); };
    return {mean(f.ring.ratings.attack, f.disk.ratings.attack, f.base.ratings.attack),
            mean(f.ring.ratings.defence, f.disk.ratings.defence, f.base.ratings.defence),
            mean(f.ring.ratings.endurance, f.disk.ratings.endurance, f.base.ratings.endurance)};
}

}  // namespace

// The index is a family from 1, but for cords a number from 0. Out-of-range values give 0, the
// same as a free part, so 0 does not prove that an offer exists.
int partPrice(Shelf shelf, int index) {
    switch (shelf) {
        case Shelf::AttackRings:
        case Shelf::Bases:
        case Shelf::WeightDisks: return ringPrice(index);
        case Shelf::Chips: return chipPrice(index);
        case Shelf::Cords: return index >= 0 && index < parts::kCordCount ? kCordPrices[index] : 0;
        // For tops, family 4 with a plain chip gives (150 * 3 + 100) * 0.85 = 467.5, rounded to
        // 450, against 550 for the parts.
        case Shelf::Tops:
            // A complete top is cheaper than its four parts bought one by one.
            return validFamily(index) && index > 3
                       ? roundTo50((ringPrice(index) * 3 + chipPrice(index)) * 0.85)
                       : 0;
    }
    return 0;
}

std::vector<OfferInfo> shelfOffers(Shelf shelf) {
    std::vector<OfferInfo> out;
    using content::PartKind;
    if (shelf == Shelf::Cords) {
        // Cord 2 gets the ratings {0, 0, 3}: only endurance is used.
        for (int c = 0; c < parts::kCordCount; ++c)
            out.push_back({keys::cordKey(c), partPrice(shelf, c), {0, 0, c + 1}, kCordNames[c]});
        return out;
    }
    for (int n = 1; n <= parts::kFamilies; ++n) {
        OfferInfo o;
        o.price = partPrice(shelf, n);
        switch (shelf) {
            case Shelf::AttackRings:
                o.partID = keys::attackKey(n);
                o.ratings = parts::partStats(PartKind::AttackRing, n).ratings;
                o.label = content::partDisplayName(PartKind::AttackRing, n);
                break;
            case Shelf::Bases:
                o.partID = keys::baseKey(n);
                o.ratings = parts::partStats(PartKind::Base, n).ratings;
                o.label = content::partDisplayName(PartKind::Base, n);
                break;
            case Shelf::WeightDisks:
                o.partID = keys::diskKey(n);
                o.ratings = parts::partStats(PartKind::WeightDisk, n).ratings;
                o.label = content::partDisplayName(PartKind::WeightDisk, n);
                break;
            case Shelf::Chips:
                o.partID = keys::chipKey(n);
                o.ratings = {0, 0, 0};  // chips add nothing to the body; shelves show no stars
                o.label = content::partDisplayName(PartKind::Chip, n);
                break;
            case Shelf::Tops:
                o.partID = keys::topKey(n);
                o.ratings = meanRatings(n);
                o.label = content::topDisplayName(n);
                break;
            case Shelf::Cords: break;
        }
        out.push_back(std::move(o));
    }
    return out;
}

std::optional<int> cordNumber(std::string_view partID) {
    // Cord 0 is valid, so callers must test the optional and not the number.
    auto c = numberAfter(partID, "RiC");
    if (c && *c >= 0 && *c < parts::kCordCount) return c;
    return std::nullopt;
}

// "Top5" yields its own key and those of ring, base, chip and disk 5; other offers yield just
// themselves. An empty list means there is no such offer.
std::vector<std::string> ownershipKeys(std::string_view partID) {
    if (auto n = numberAfter(partID, "Top"); n && validFamily(*n))
        return {keys::topKey(*n), keys::attackKey(*n), keys::baseKey(*n), keys::chipKey(*n), keys::diskKey(*n)};
    for (const char* prefix : {"Attack", "Base", "Chip", "Disk"})
        if (auto n = numberAfter(partID, prefix); n && validFamily(*n)) return {std::string(partID)};
    if (cordNumber(partID)) return {std::string(partID)};
    return {};
}

int32_t readExp(engine::Store& store, bool* repaired) {
    if (repaired) *repaired = false;
    std::optional<engine::StoreValue> v = store.get(keys::kExp);
    // A missing key is an ordinary empty balance, not damage, so nothing is written.
    if (!v) return 0;
    if (v->type() == engine::StoreType::Int) {
        int32_t exp = std::get<int32_t>(v->v);
        if (exp >= 0) return exp;
        engine::log::warn("market: \"Exp\" held " + std::to_string(exp) + "; repaired to 0");
    } else {
        engine::log::warn("market: \"Exp\" held a " + std::string(engine::storeTypeName(v->type())) +
                          " instead of an int; repaired to 0");
    }
    // Changed in the store but not saved; repaired tells the caller that a save is due.
    store.setInt(keys::kExp, 0);
    if (repaired) *repaired = true;
    return 0;
}

bool owned(const engine::Store& store, std::string_view partID) { return store.getInt(partID) != 0; }

Purchase purchase(engine::Store& store, std::string_view partID, int32_t price) {
    Purchase p;
    bool repaired = false;
    // Both start equal, so a refused purchase reports an unchanged balance.
    p.expBefore = p.expAfter = readExp(store, &repaired);
    const std::vector<std::string> keys = ownershipKeys(partID);
    // A negative price must be refused, because subtracting it would raise the balance.
    if (keys.empty() || price < 0) {
        p.outcome = Outcome::NotAnOffer;
    } else if (owned(store, partID)) {
        p.outcome = Outcome::AlreadyOwned;
    } else if (p.expBefore < price) {
        p.outcome = Outcome::NotEnoughExp;
    } else {
        // A top may include parts already owned; writing 1 again leaves them owned.
        for (const std::string& k : keys) store.setInt(k, 1);
        p.expAfter = p.expBefore - price;
        store.setInt(keys::kExp, p.expAfter);
        p.outcome = Outcome::Bought;
        // One save covers the keys, the balance and any repair.
        store.save();
        return p;
    }
    // A refused purchase still has to save a repaired balance.
    if (repaired) store.save();
    return p;
}

}  // namespace game::market
