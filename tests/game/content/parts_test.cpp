/*
 * Walks the family numbers from 1 to kFamilyCount against the entries of kPartKinds and checks
 * what the part catalogue returns for each pairing. A pairing must give its expected model name, a
 * closed mesh that fits its slot in the assembled top, and a display name that no other pairing
 * has. Two helpers boil a mesh down to one number, a hash or a horizontal reach, for the tests to
 * compare. Uniqueness is tested by filling sets: a duplicate leaves the set too small and fails
 * the count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "game/content/parts.h"
#include "tests/game/content/mesh_checks.h"

using namespace game::content;
using content_test::closed;
using content_test::wellFormed;
using engine::Vector3;

namespace {

// Folds the bits of the positions into one number with xor and multiply steps in the style of FNV.
// Order counts, so the same points listed differently give another hash. Indices play no part: two
// meshes that differ only in their triangles hash alike.
uint64_t geometryHash(const engine::Mesh& m) {
    uint64_t h = 1469598103934665603ull;
    auto mixIn = [&](float f) {
        uint32_t bits;
        // Copying the bytes yields the exact float bits without breaking the aliasing rules.
        std::memcpy(&bits, &f, 4);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (const Vector3& p : m.positions) {
        mixIn(p.x);
        mixIn(p.y);
        mixIn(p.z);
    }
    return h;
}

// Largest distance of a vertex from the y axis, with its height ignored: x 0.3 and z 0.4 give 0.5.
// An empty mesh gives 0.
float reach(const engine::Mesh& m) {
    float r = 0;
    for (const Vector3& p : m.positions) r = std::max(r, std::hypot(p.x, p.z));
    return r;
}

}  // namespace

// The arena scenes find the part models by these names.
TEST(PartModels, NamesFollowTheSceneScheme) {
    // The three tables are read at n - 1, so the order of the entries is the family numbering and
    // each table needs an entry for every family. Ring and base names follow no rule and are
    // spelled out. Disk and chip names are built from the abbreviation: n = 4 gives "DgSdisk" and
    // "DgSchip".
    const char* rings[] = {"KDattack",        "objCylinder01",   "MDattack",        "objCylinder002",  "Tube01",
                           "BSattack",        "DcSattack",       "objBox001",       "tobjCylinder002", "fobjCylinder001",
                           "aobjBox003",      "bobjCylinder001", "sobjCylinder001", "KiDattack",       "WAattack"};
    const char* bases[] = {"Base_1",          "objBase_2",  "Base_03",         "Object01",          "Line01",
                           "Base_3",          "objCylinder05", "objobjCylinder002", "tobjCylinder001", "fobjBase_1",
                           "aobjCylinder001", "bobjBase_2", "sobjCylinder003", "KiDbase",           "WAbase"};
    const char* abbreviations[] = {"KD", "BK", "MD", "DgS", "DF", "BS", "DcS", "WB", "TG", "FL", "AB", "BT", "SB", "KiD", "WA"};
    std::set<std::string> all;
    for (int n = 1; n <= kFamilyCount; ++n) {
        std::string abbr = abbreviations[n - 1];
        EXPECT_EQ(familyAbbreviation(n), abbr);
        EXPECT_EQ(partModelName(PartKind::AttackRing, n), rings[n - 1]);
        EXPECT_EQ(partModelName(PartKind::WeightDisk, n), abbr + "disk");
        EXPECT_EQ(partModelName(PartKind::Base, n), bases[n - 1]);
        EXPECT_EQ(partModelName(PartKind::Chip, n), abbr + "chip");
        for (PartKind k : kPartKinds) {
            all.insert(partModelName(k, n));
            EXPECT_EQ(partModel(k, n).mesh->name, partModelName(k, n));
        }
    }
    // 15 families times 4 kinds. The set spans all kinds, so a ring sharing its name with a base
    // would also show up here.
    EXPECT_EQ(all.size(), 60u) << "every model needs a name of its own";
    // 0 and 16 lie just outside the valid range 1 to 15.
    for (int bad : {0, 16, -1}) {
        EXPECT_THROW(partModelName(PartKind::Chip, bad), std::out_of_range);
        EXPECT_THROW(partModel(PartKind::Base, bad), std::out_of_range);
        EXPECT_THROW(topDisplayName(bad), std::out_of_range);
    }
}

TEST(PartModels, EveryModelIsSoundSizedForItsPlaceAndServedOnce) {
    for (int n = 1; n <= kFamilyCount; ++n) {
        for (PartKind k : kPartKinds) {
            SCOPED_TRACE(partModelName(k, n));
            PartModel m = partModel(k, n);
            ASSERT_TRUE(m.mesh);
            EXPECT_TRUE(wellFormed(*m.mesh));
            EXPECT_TRUE(closed(*m.mesh)) << "its pieces are closed solids";
            EXPECT_GE(m.mesh->triangleCount(), 200u);
            EXPECT_LE(m.mesh->triangleCount(), 3000u);
            EXPECT_EQ(partModel(k, n).mesh, m.mesh);  // cached, not rebuilt

            Vector3 lo, hi;
            m.mesh->bounds(lo, hi);
            float r = reach(*m.mesh);
            // Heights are compared with top_layout directly, so each part must be modelled at its
            // final place in the top and not around its own origin.
            switch (k) {
            case PartKind::Base:
                EXPECT_NEAR(lo.y, top_layout::kTipY, 1e-5f) << "the tip touches the ground";
                EXPECT_NEAR(hi.y, top_layout::kBaseTop, 0.02f);
                EXPECT_LT(r, top_layout::kRadius);
                break;
            case PartKind::WeightDisk:
                EXPECT_GE(lo.y, top_layout::kDiskBottom - 0.02f);
                EXPECT_LE(hi.y, top_layout::kDiskTop + 0.03f);
                EXPECT_LE(r, top_layout::kRadius);
                break;
            case PartKind::AttackRing:
                EXPECT_GE(lo.y, top_layout::kDiskBottom);
                EXPECT_LE(hi.y, top_layout::kHeight);
                EXPECT_GT(r, 0.4f);
                EXPECT_LT(r, 0.6f);
                break;
            case PartKind::Chip:
                EXPECT_GE(lo.y, top_layout::kChipBottom - 1e-4f);
                EXPECT_LE(hi.y, top_layout::kHeight);
                EXPECT_LT(r, 0.17f);  // sits inside the ring's band
                break;
            }
        }
    }
}

TEST(PartModels, FamiliesDifferInShapeAndColour) {
    for (PartKind k : kPartKinds) {
        std::set<uint64_t> shapes;
        // One set per kind: two families may not share the same vertices for the same kind of
        // part.
        for (int n = 1; n <= kFamilyCount; ++n) shapes.insert(geometryHash(*partModel(k, n).mesh));
        EXPECT_EQ(shapes.size(), size_t(kFamilyCount)) << partKindName(k);
    }
    std::set<std::tuple<int, int, int>> primaries;
    for (int n = 1; n <= kFamilyCount; ++n) {
        engine::Color c = familyColors(n).primary;
        // Truncating to steps of 1/20 makes near-equal colours collide: red 0.52 and 0.54 both
        // become 10, while 0.56 becomes 11.
        primaries.insert({int(c.r * 20), int(c.g * 20), int(c.b * 20)});
        // The ring wears the family's main colour, so a top is recognisable at a glance.
        EXPECT_EQ(partModel(PartKind::AttackRing, n).look.color, c);
    }
    EXPECT_EQ(primaries.size(), size_t(kFamilyCount));
}

TEST(PartModels, DisplayNamesAreDistinct) {
    std::set<std::string> tops, parts;
    for (int n = 1; n <= kFamilyCount; ++n) {
        std::string top = topDisplayName(n);
        EXPECT_FALSE(top.empty());
        tops.insert(top);
        for (PartKind k : kPartKinds) {
            std::string p = partDisplayName(k, n);
            EXPECT_NE(p.find(top), std::string::npos) << p << " should carry its top's name";
            parts.insert(p);
        }
    }
    // Written as plain numbers, so a new family or kind means changing these two lines as well.
    EXPECT_EQ(tops.size(), 15u);
    EXPECT_EQ(parts.size(), 60u);
}
