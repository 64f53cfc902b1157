/*
 * Answers questions about top parts from one constant table and a few fixed rules. family checks
 * the 1-based index and is the way into the table; partStats goes through it, so both throw for
 * the same bad indices. They return references to constants that live as long as the program, so a
 * caller may keep them. chipHasSpecialAttack and cordMaxAngularVelocity do not use the table and
 * accept whatever number they are given.
 */
#include "game/parts/catalogue.h"

#include <stdexcept>

namespace game::parts {

namespace {

// {ratings attack, defence, endurance}, {mass, defence level, angular drag}
constexpr PartStats S(int a, int d, int e, float mass, float def, float drag) {
    // Mass lands in the field named attack, def in defence and drag in endurance. BK's ring, S(3,
    // 1, 2, 0.40f, -5, 0.0016f), thus shows 3, 1 and 2 stars and adds 0.40 mass, defence level -5
    // and 0.0016 drag.
    return PartStats{Ratings{a, d, e}, Physical{mass, def, drag}};
}

// Attack families are heavy up top and hit back hard; defence families are heavy and soak hits;
// endurance families are light on drag and outlast. Ratings follow the physical values.
const std::array<Family, kFamilies> kCatalogue{{
    {"KD", FamilyType::Balance, S(2, 2, 2, 0.20f, 5, -0.0006f), S(2, 2, 2, 0.30f, 5, -0.0006f), S(2, 2, 2, 0.10f, 0, -0.0006f),
     {0.20f, 0.55f, 1.00f, 1}},
    {"BK", FamilyType::Attack, S(3, 1, 2, 0.40f, -5, 0.0016f), S(2, 2, 1, 0.40f, 0, 0.0016f), S(3, 1, 1, 0.20f, -5, 0.0016f),
     {1.00f, 0.35f, 0.10f, 1}},
    {"MD", FamilyType::Defence, S(1, 3, 2, 0.30f, 5, 0.0000f), S(1, 3, 2, 0.60f, 5, 0.0000f), S(2, 3, 1, 0.20f, 5, 0.0006f),
     {0.30f, 0.85f, 0.35f, 1}},
    {"DgS", FamilyType::Attack, S(4, 1, 1, 0.70f, 5, 0.0000f), S(3, 2, 1, 0.70f, 0, 0.0000f), S(3, 2, 2, 0.40f, 0, 0.0000f),
     {0.55f, 0.25f, 1.00f, 1}},
    {"DF", FamilyType::Defence, S(2, 4, 1, 0.40f, 10, 0.0006f), S(1, 4, 1, 0.80f, 10, 0.0006f), S(1, 3, 2, 0.30f, 5, 0.0000f),
     {0.85f, 0.85f, 0.20f, 1}},
    {"BS", FamilyType::Endurance, S(1, 2, 3, 0.25f, 0, -0.0006f), S(1, 2, 4, 0.40f, 0, -0.0012f), S(1, 1, 3, 0.25f, 0, -0.0006f),
     {0.15f, 0.90f, 0.85f, 1}},
    {"DcS", FamilyType::Attack, S(4, 2, 1, 0.60f, 0, 0.0035f), S(3, 1, 2, 0.40f, -5, 0.0020f), S(3, 2, 1, 0.30f, 0, 0.0025f),
     {0.45f, 0.10f, 0.60f, 1}},
    {"WB", FamilyType::Defence, S(2, 3, 2, 0.40f, 10, 0.0000f), S(2, 4, 1, 0.70f, 10, 0.0006f), S(1, 3, 2, 0.30f, 10, 0.0000f),
     {0.95f, 0.95f, 0.95f, 1}},
    {"TG", FamilyType::Endurance, S(1, 1, 4, 0.25f, -5, -0.0017f), S(1, 2, 3, 0.35f, 0, -0.0011f), S(2, 1, 4, 0.25f, 0, -0.0017f),
     {0.40f, 1.00f, 0.40f, 1}},
    {"FL", FamilyType::Attack, S(4, 1, 2, 0.40f, -5, 0.0060f), S(3, 2, 2, 0.40f, 0, 0.0050f), S(4, 1, 1, 0.20f, -5, 0.0060f),
     {1.00f, 0.55f, 0.00f, 1}},
    {"AB", FamilyType::Balance, S(3, 3, 2, 0.40f, 5, 0.0000f), S(2, 3, 3, 0.50f, 5, -0.0006f), S(3, 2, 3, 0.20f, 0, -0.0006f),
     {0.75f, 0.30f, 0.95f, 1}},
    {"BT", FamilyType::Defence, S(2, 4, 2, 0.50f, 10, 0.0000f), S(1, 4, 2, 0.80f, 10, 0.0000f), S(2, 3, 2, 0.40f, 10, 0.0000f),
     {0.55f, 0.55f, 0.60f, 1}},
    {"SB", FamilyType::Endurance, S(2, 2, 4, 0.25f, 0, -0.0012f), S(1, 2, 4, 0.35f, 0, -0.0018f), S(1, 2, 4, 0.20f, 0, -0.0012f),
     {0.30f, 0.70f, 1.00f, 1}},
    {"KiD", FamilyType::Attack, S(4, 2, 2, 0.60f, 0, 0.0000f), S(3, 3, 1, 0.60f, 5, 0.0000f), S(4, 2, 2, 0.30f, 0, 0.0000f),
     {1.00f, 0.15f, 0.45f, 1}},
    {"WA", FamilyType::Balance, S(3, 3, 3, 0.50f, 5, -0.0001f), S(3, 3, 3, 0.70f, 5, -0.0001f), S(3, 3, 3, 0.30f, 5, -0.0001f),
     {1.00f, 0.85f, 0.40f, 1}},
}};

// The member defaults stand: zero physical values, but one star in each rating. It is a named
// constant because partStats returns a reference, which must not point to a temporary.
const PartStats kNoStats{};

}  // namespace

const Family& family(int index) {
    // Tested before the subtraction, since index 0 would wrap to a huge size_t below.
    if (index < 1 || index > kFamilies) throw std::out_of_range("catalogue index " + std::to_string(index));
    return kCatalogue[size_t(index - 1)];
}

const PartStats& partStats(PartKind kind, int index) {
    // Looked up before the kind is considered, so a chip with index 16 throws too.
    const Family& f = family(index);
    switch (kind) {
        case PartKind::AttackRing: return f.ring;
        case PartKind::WeightDisk: return f.disk;
        case PartKind::Base: return f.base;
        case PartKind::Chip: return kNoStats;
    }
    // Reached by a kind that has no case above.
    return kNoStats;
}

// The type of the family does not decide this: KiD, number 14, is an attack family and gives
// false. Numbers outside the catalogue give false instead of throwing.
bool chipHasSpecialAttack(int index) { return index == 2 || index == 4 || index == 7 || index == 10; }

float cordMaxAngularVelocity(int cord) {
    switch (cord) {
        case 1: return 319;
        case 2: return 324;
        case 3: return 330;
        // Cord 0 has no case of its own and takes this value.
        default: return 314;
    }
}

}  // namespace game::parts
