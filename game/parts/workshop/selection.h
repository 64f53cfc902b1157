#pragma once
// The rules behind the workshop's choice of parts, kept apart from the screen so that the market
// and tests can use them too: what counts as owned, the walk to the next owned part, and reading
// a stored selection that may have been damaged.
#include <optional>
#include <string>

#include "game/state/keys.h"

namespace game::workshop {

using keys::PartKind;

inline constexpr int kParts = 15;  // parts per kind, and prebuilt tops

// Ownership reads 1 exactly; anything else (absent, 0, a stray number, a text) is not owned.
bool ownsPart(PartKind kind, int n);
bool ownsTop(int n);
// A selection may name a part the player owns, or a part of a prebuilt top the player owns (a top
// granted without its part keys still puts its parts on the top).
bool selectable(PartKind kind, int n);

// The next owned part after `index`, in catalogue order, wrapping from the last part to the first.
// Tests each of the `count` parts at most once, so a store without any owned part of the kind ends
// the walk: the result is then empty.
std::optional<int> nextOwned(PartKind kind, int index, int count = kParts);

// The stored selection of a kind. A value outside 1..count, or one the player may not select, is
// repaired to the first owned part (1 when nothing at all is owned), written back and logged.
int readSelection(PartKind kind, int count = kParts);

// The prebuilt top number named by an entry of the top row ("Top6" gives 6); empty for any name
// that is not "Top" followed by a decimal number 1..15.
std::optional<int> topEntryNumber(const std::string& name);

// "Attack ring", "Weight disk", ... for log lines and labels.
const char* kindLabel(PartKind kind);

}  // namespace game::workshop
