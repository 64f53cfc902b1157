#pragma once
// What the market sells and how a purchase changes the store.
//
// Money is data: a purchase checks ownership and the balance, then writes every ownership key of
// the offer (a prebuilt top is its own key and the keys of its four parts) and the new "Exp", and
// saves once. The store commits a save as one transaction, so a crash leaves either the old state
// or the new one: never Exp spent without the part, never a part for free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/parts/catalogue.h"

namespace engine {
class Store;
}

namespace game::market {

enum class Shelf { AttackRings, Bases, Chips, WeightDisks, Cords, Tops };
inline constexpr int kShelfCount = 6;

// An offer as a shelf shows it.
struct OfferInfo {
    std::string partID;  // ownership key: "Attack5", "Top9", "RiC2", ...
    int price = 0;       // Exp
    parts::Ratings ratings;
    std::string label;   // the name shown under the model
};

// Prices: a first part costs three wins (50 Exp a win); the fifteenth family's top is a long-term
// goal. Families 1..3 and cord 0 are granted at the first start and cost nothing.
int partPrice(Shelf shelf, int index);
// Every offer of a shelf, in the order the shelf shows them.
std::vector<OfferInfo> shelfOffers(Shelf shelf);

// The keys a purchase of partID writes: itself, and for "Top" + n the four part keys of family n.
// Empty for a text that names no offer of the market.
std::vector<std::string> ownershipKeys(std::string_view partID);
// The cord number of "RiC" + c, if partID is one.
std::optional<int> cordNumber(std::string_view partID);

// The balance as the market can safely use it. An "Exp" that is negative or not an int counts as
// 0; it is rewritten as the int 0 (kept pending for the next save) and the repair is logged.
// `repaired` (when given) tells whether it was.
int32_t readExp(engine::Store& store, bool* repaired = nullptr);

enum class Outcome { Bought, NotEnoughExp, AlreadyOwned, NotAnOffer };

struct Purchase {
    Outcome outcome = Outcome::NotAnOffer;
    int32_t expBefore = 0;
    int32_t expAfter = 0;
};

bool owned(const engine::Store& store, std::string_view partID);
// Buys partID at price: on success writes its ownership keys and the new balance and saves once.
// A negative price is no offer. Whatever the outcome, nothing else is written, except the repair
// of a bad balance (which the same save carries).
Purchase purchase(engine::Store& store, std::string_view partID, int32_t price);

}  // namespace game::market
