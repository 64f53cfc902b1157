/*
 * Builds the store keys of the numbered families by joining a prefix and a decimal number, and
 * maps a part kind to its ownership or selection key. The number is used as given except in
 * partAbbreviation, whose empty answer also makes legacyPartKey return an empty key. These strings
 * are the stored names, so altering a prefix cuts off values already saved.
 */
#include "game/state/keys.h"

#include <array>

namespace game::keys {

namespace {
// Position is the catalogue index minus one, so reordering entries ties the earlier ownership keys
// to different parts.
constexpr std::array<std::string_view, 15> kAbbreviations = {
    "KD", "BK", "MD", "DgS", "DF", "BS", "DcS", "WB", "TG", "FL", "AB", "BT", "SB", "KiD", "WA"};

std::string numbered(std::string_view prefix, int n) {
    std::string k(prefix);
    k += std::to_string(n);
    return k;
}
}  // namespace

std::string topKey(int n) { return numbered("Top", n); }
std::string attackKey(int n) { return numbered("Attack", n); }
std::string baseKey(int n) { return numbered("Base", n); }
std::string chipKey(int n) { return numbered("Chip", n); }
std::string diskKey(int n) { return numbered("Disk", n); }

std::string partKey(PartKind kind, int n) {
    switch (kind) {
        case PartKind::Attack: return attackKey(n);
        case PartKind::Disk: return diskKey(n);
        case PartKind::Base: return baseKey(n);
        case PartKind::Chip: return chipKey(n);
    }
    return {};
}

const char* selectionKey(PartKind kind) {
    switch (kind) {
        case PartKind::Attack: return kAttackState;
        case PartKind::Disk: return kDiskState;
        case PartKind::Base: return kBaseState;
        case PartKind::Chip: return kChipState;
    }
    // A value outside the enumeration still gets a usable key here, whereas partKey returns an
    // empty one.
    return kAttackState;
}

std::string cordKey(int c) { return numbered("RiC", c); }
std::string scircleKey(int n) { return numbered("SCircle", n); }
std::string beyKey(int n) { return numbered("bey", n); }
// Built in two steps: slot 3 of tournament 2 gives "b3", then "b3r2".
std::string beatenKey(int slot, int tournament) { return numbered(numbered("b", slot) + "r", tournament); }
std::string goldKey(int tournament) { return numbered("rt", tournament); }

std::string_view partAbbreviation(int n) {
    if (n < 1 || n > static_cast<int>(kAbbreviations.size())) return {};
    return kAbbreviations[static_cast<size_t>(n - 1)];
}

std::string legacyPartKey(PartKind kind, int n) {
    std::string_view abbr = partAbbreviation(n);
    if (abbr.empty()) return {};
    std::string k(abbr);
    switch (kind) {
        case PartKind::Attack: return k + "attack";
        case PartKind::Base: return k + "base";
        case PartKind::Chip: return k + "chip";
        case PartKind::Disk: return {};
    }
    return {};
}

}  // namespace game::keys
