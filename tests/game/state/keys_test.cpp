/*
 * Compares the store keys built from numbers and part kinds with the exact texts they must equal.
 */
#include "game/state/keys.h"

#include <gtest/gtest.h>

using namespace game::keys;

// Stores written by earlier versions hold these exact texts; a changed letter loses progress.
TEST(KeySchema, FamiliesBuildTheStoredNames) {
    struct Case { std::string got, expected; };
    // The expected names are written out in full, so a change to a shared prefix cannot alter both
    // sides at once. For legacy keys the number selects the prefix and the kind the ending: 4 with
    // Attack gives DgSattack. Combinations that have no key, such as Attack 16, give an empty
    // text.
    const Case cases[] = {
        {topKey(15), "Top15"},
        {attackKey(4), "Attack4"},
        {baseKey(1), "Base1"},
        {chipKey(10), "Chip10"},
        {diskKey(3), "Disk3"},
        {partKey(PartKind::Disk, 7), "Disk7"},
        {selectionKey(PartKind::Chip), "ChipState"},
        {cordKey(0), "RiC0"},
        {cordKey(3), "RiC3"},
        {scircleKey(7), "SCircle7"},
        {beyKey(11), "bey11"},
        {beatenKey(2, 1), "b2r1"},
        {beatenKey(8, 2), "b8r2"},
        {goldKey(2), "rt2"},
        {legacyPartKey(PartKind::Attack, 4), "DgSattack"},
        {legacyPartKey(PartKind::Base, 7), "DcSbase"},
        {legacyPartKey(PartKind::Chip, 11), "ABchip"},
        {legacyPartKey(PartKind::Attack, 14), "KiDattack"},
        {legacyPartKey(PartKind::Disk, 4), ""},  // weight disks had no per-model flags
        {legacyPartKey(PartKind::Attack, 16), ""},
        {std::string(kMatchesPlayed), "Matches Played"},
        {std::string(k32Bit), "32Bit"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}
