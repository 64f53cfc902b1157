/*
 * Turns a part kind and a 1-based catalogue index into a mesh, a surface look and the names that
 * go with them. One table of shape parameters and colours drives it: an index passes a range
 * check, then the kind selects which parameters, colour and builder apply. Meshes go through two
 * stores, a map in memory guarded by a mutex and the disk cache behind it, so the shape code runs
 * when neither can supply the mesh. The table, the two object-name lists and the noun list are
 * matched by position, so their orders must stay in step with the index and with PartKind.
 */
#include "game/content/parts.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "game/content/mesh_cache.h"
#include "game/content/part_shapes.h"

namespace game::content {

using engine::Color;

namespace {

// One family: its names, its colours and the shape language its four parts share.
struct Family {
    // Prefix of the disk and chip model names, as in "DgSdisk"; ring and base names come from the
    // lists further down instead.
    const char* abbreviation;
    const char* topName;
    // The part kind picks one of these: primary for the ring, metal for the disk, secondary for
    // the base, accent for the chip.
    FamilyColors colors;
    // No table entry sets bottom or top here or in the three structs below, so the heights are the
    // defaults in part_shapes.h. Those equal the top_layout numbers in parts.h, and the parts stop
    // stacking if one side is changed alone.
    RingParams ring;
    DiskParams disk;
    BaseParams base;
    // The chip radius stays at its default of 0.15 throughout the table, which leaves 0.02 of room
    // inside the ring's default inner radius of 0.17.
    ChipParams chip;
};

// Puts a band round a set of blades. The default outer radius of 0.31 is narrower than the 0.34 in
// RingParams, yet still beyond the 0.28 where the blades start, so their roots sit 0.03 inside the
// band. A bandOuter below the blades' rootRadius would leave them starting outside it.
RingParams ringWith(BladeParams blades, float bandOuter = 0.31f) {
    RingParams r;
    r.blades = blades;
    r.outerRadius = bandOuter;
    return r;
}

// Names are our own inventions: made-up words, one per family.
const std::array<Family, kFamilyCount>& families() {
    // Built on the first call, and C++ runs that initialisation once even if several threads
    // arrive together. The table is const and stays put afterwards, which is what lets other
    // functions hand out references and pointers into it. Entry 0 belongs to index 1. Fields an
    // entry leaves out keep the defaults of part_shapes.h, so the blades of KD, which name no
    // tipRadius, reach 0.5.
    static const std::array<Family, kFamilyCount> table{{
        {"KD", "Kesradine",
         {{0.86f, 0.12f, 0.10f, 1}, {0.95f, 0.74f, 0.20f, 1}, {0.97f, 0.97f, 0.97f, 1}, {0.76f, 0.77f, 0.82f, 1}},
         // three broad, round-tipped blades
         ringWith({.count = 3, .rootWidth = 0.22f, .tipWidth = 0.13f, .sweepDegrees = 25, .sharpness = 0.2f,
                   .tiltDegrees = 8}),
         {.holes = 3, .holeSize = 0.055f},
         {.tip = TipKind::Flat, .tipRadius = 0.07f},
         {.points = 3, .innerRatio = 0.35f}},
        {"BK", "Brovekka",
         {{0.05f, 0.62f, 0.62f, 1}, {0.80f, 0.82f, 0.86f, 1}, {0.98f, 0.86f, 0.15f, 1}, {0.72f, 0.74f, 0.78f, 1}},
         // six hooked fins
         ringWith({.count = 6, .tipRadius = 0.48f, .rootWidth = 0.13f, .tipWidth = 0.06f, .sweepDegrees = 15,
                   .hookDegrees = 35, .sharpness = 0.8f}),
         {.holes = 6, .holeSize = 0.035f, .holePhaseDegrees = 30},
         {.tip = TipKind::Sharp, .fins = 6, .finLength = 0.04f},
         {.points = 6, .innerRatio = 0.5f, .roundness = 0.6f, .windowRatio = 0.5f}},
        {"MD", "Mulvadry",
         {{0.50f, 0.20f, 0.76f, 1}, {0.95f, 0.95f, 0.97f, 1}, {0.98f, 0.50f, 0.75f, 1}, {0.45f, 0.46f, 0.52f, 1}},
         // four crescents curling round the ring
         ringWith({.count = 4, .rootWidth = 0.17f, .tipWidth = 0.08f, .sweepDegrees = 45, .hookDegrees = 10,
                   .sharpness = 0.6f, .tiltDegrees = 15}),
         {.holes = 4, .holeShape = HoleShape::Slot, .holeSize = 0.04f, .holePhaseDegrees = 45},
         {.tip = TipKind::Ball, .tipRadius = 0.06f},
         {.points = 4, .innerRatio = 0.3f, .rotationDegrees = 45}},
        {"DgS", "Dagusquel",
         {{0.10f, 0.45f, 0.20f, 1}, {0.62f, 0.90f, 0.20f, 1}, {0.12f, 0.12f, 0.12f, 1}, {0.70f, 0.72f, 0.66f, 1}},
         // two long sickles
         ringWith({.count = 2, .tipRadius = 0.53f, .rootWidth = 0.22f, .tipWidth = 0.06f, .sweepDegrees = 70,
                   .hookDegrees = 20, .sharpness = 1.0f, .tiltDegrees = 10}),
         {.lobes = 2, .lobeDepth = 0.05f, .holes = 2, .holeShape = HoleShape::Crescent, .holeSize = 0.04f,
          .holePhaseDegrees = 90},
         {.tip = TipKind::SemiFlat, .tipRadius = 0.06f, .sides = 6},
         {.points = 2, .innerRatio = 0.3f}},
        {"DF", "Dorvafen",
         {{0.96f, 0.50f, 0.10f, 1}, {0.16f, 0.16f, 0.18f, 1}, {0.99f, 0.88f, 0.20f, 1}, {0.80f, 0.58f, 0.32f, 1}},
         // eight short saw teeth
         ringWith({.count = 8, .tipRadius = 0.44f, .rootWidth = 0.08f, .tipWidth = 0.02f, .sweepDegrees = 10,
                   .sharpness = 1.0f}),
         {.holes = 8, .holeSize = 0.03f, .holeOrbit = 0.30f},
         {.tip = TipKind::RubberWide, .tipRadius = 0.07f, .tipShade = 0.22f},
         {.points = 8, .innerRatio = 0.7f}},
        {"BS", "Belstrova",
         {{0.10f, 0.16f, 0.52f, 1}, {0.20f, 0.80f, 0.95f, 1}, {0.85f, 0.87f, 0.90f, 1}, {0.74f, 0.76f, 0.84f, 1}},
         // five straight spikes
         ringWith({.count = 5, .tipRadius = 0.52f, .rootWidth = 0.09f, .tipWidth = 0.01f, .sweepDegrees = 0,
                   .sharpness = 1.0f}),
         {.lobes = 5, .lobeDepth = 0.05f, .lobeSharpness = 3, .holes = 5, .holeShape = HoleShape::Triangle,
          .holeSize = 0.04f},
         {.tip = TipKind::Needle, .tipRadius = 0.05f, .fins = 5, .finLength = 0.05f, .finSweepDegrees = 0},
         {.points = 5, .innerRatio = 0.45f}},
        {"DcS", "Decosmira",
         {{0.66f, 0.05f, 0.15f, 1}, {0.14f, 0.12f, 0.14f, 1}, {0.96f, 0.78f, 0.25f, 1}, {0.55f, 0.50f, 0.52f, 1}},
         // three swept scythes
         ringWith({.count = 3, .rootWidth = 0.18f, .tipWidth = 0.04f, .sweepDegrees = 55, .hookDegrees = 25,
                   .sharpness = 0.9f, .tiltDegrees = 12}),
         {.holes = 3, .holeShape = HoleShape::Crescent, .holeSize = 0.035f},
         {.tip = TipKind::SemiFlat, .tipRadius = 0.05f, .tipHeight = 0.13f, .fins = 3, .finLength = 0.06f,
          .finSweepDegrees = 45},
         {.points = 3, .innerRatio = 0.45f, .roundness = 0.5f, .windowRatio = 0.5f}},
        {"WB", "Wendibrax",
         {{0.96f, 0.80f, 0.10f, 1}, {0.45f, 0.28f, 0.12f, 1}, {0.90f, 0.20f, 0.15f, 1}, {0.90f, 0.76f, 0.40f, 1}},
         // four square bumpers for defence
         ringWith({.count = 4, .tipRadius = 0.46f, .rootWidth = 0.20f, .tipWidth = 0.20f, .sweepDegrees = 0,
                   .sharpness = 0.0f, .thickness = 0.09f}),
         {.radius = 0.45f, .lobes = 4, .lobeDepth = 0.02f, .holes = 4, .holeSize = 0.03f, .holePhaseDegrees = 45},
         {.tip = TipKind::WideBall, .tipRadius = 0.07f},
         {.points = 4, .innerRatio = 0.55f, .roundness = 1.0f}},
        {"TG", "Tolgarune",
         {{0.82f, 0.46f, 0.26f, 1}, {0.28f, 0.29f, 0.32f, 1}, {0.15f, 0.72f, 0.70f, 1}, {0.84f, 0.56f, 0.38f, 1}},
         // seven blunt gear teeth
         ringWith({.count = 7, .tipRadius = 0.44f, .rootWidth = 0.09f, .tipWidth = 0.07f, .sweepDegrees = 0,
                   .sharpness = 0.1f}),
         {.lobes = 14, .lobeDepth = 0.015f, .lobeSharpness = 4, .holes = 7, .holeSize = 0.03f},
         {.tip = TipKind::Flat, .tipRadius = 0.06f, .sides = 8},
         {.points = 7, .innerRatio = 0.75f, .roundness = 0.3f, .windowRatio = 0.6f}},
        {"FL", "Fenlorix",
         {{1.00f, 0.32f, 0.05f, 1}, {0.99f, 0.86f, 0.18f, 1}, {0.98f, 0.56f, 0.10f, 1}, {0.86f, 0.62f, 0.30f, 1}},
         // four flames licking forwards
         ringWith({.count = 4, .tipRadius = 0.5f, .rootWidth = 0.16f, .tipWidth = 0.04f, .sweepDegrees = 35,
                   .hookDegrees = -15, .sharpness = 0.7f, .tiltDegrees = 20}),
         {.lobes = 4, .lobeDepth = 0.06f, .lobeSharpness = 2, .holes = 4, .holeShape = HoleShape::Triangle,
          .holeSize = 0.04f, .holePhaseDegrees = 45},
         {.tip = TipKind::Sharp, .tipRadius = 0.055f, .tipHeight = 0.11f},
         {.points = 9, .innerRatio = 0.6f, .roundness = 0.2f}},
        {"AB", "Ambrevok",
         {{0.45f, 0.70f, 0.96f, 1}, {0.96f, 0.97f, 0.99f, 1}, {0.12f, 0.18f, 0.45f, 1}, {0.82f, 0.86f, 0.92f, 1}},
         // six smooth round bumps
         ringWith({.count = 6, .tipRadius = 0.42f, .rootWidth = 0.12f, .tipWidth = 0.12f, .sweepDegrees = 0,
                   .sharpness = 0.0f, .thickness = 0.08f}),
         {.lobes = 6, .lobeDepth = 0.04f, .lobeSharpness = 1.5f, .holes = 6, .holeSize = 0.025f},
         {.tip = TipKind::Ball, .tipRadius = 0.08f},
         {.points = 6, .innerRatio = 0.45f, .roundness = 1.0f}},
        {"BT", "Bortalune",
         {{0.86f, 0.15f, 0.60f, 1}, {0.55f, 0.56f, 0.60f, 1}, {0.97f, 0.97f, 0.97f, 1}, {0.66f, 0.66f, 0.70f, 1}},
         // three hammer heads, wider at the tip
         ringWith({.count = 3, .tipRadius = 0.47f, .rootWidth = 0.10f, .tipWidth = 0.22f, .sweepDegrees = 10, .sharpness = 0.0f}),
         {.lobes = 3, .lobeDepth = 0.05f, .holes = 3, .holeSize = 0.06f, .holePhaseDegrees = 60},
         {.tip = TipKind::Flat, .tipRadius = 0.12f, .tipShade = 0.25f},
         {.points = 3, .innerRatio = 0.5f, .windowRatio = 0.45f, .rotationDegrees = 30}},
        {"SB", "Sivbrenna",
         {{0.13f, 0.13f, 0.15f, 1}, {0.80f, 0.82f, 0.86f, 1}, {0.90f, 0.12f, 0.12f, 1}, {0.60f, 0.62f, 0.66f, 1}},
         // ten needle spikes
         ringWith({.count = 10, .tipRadius = 0.46f, .rootWidth = 0.06f, .tipWidth = 0.01f, .sweepDegrees = 20,
                   .sharpness = 1.0f, .tiltDegrees = 5}),
         {.holes = 10, .holeSize = 0.025f, .holeOrbit = 0.3f},
         {.tip = TipKind::Needle, .tipRadius = 0.045f, .sides = 10},
         {.points = 10, .innerRatio = 0.55f}},
        {"KiD", "Kirundel",
         {{0.95f, 0.95f, 0.96f, 1}, {0.88f, 0.12f, 0.16f, 1}, {0.15f, 0.35f, 0.90f, 1}, {0.78f, 0.80f, 0.86f, 1}},
         // two broad wings
         ringWith({.count = 2, .tipRadius = 0.52f, .rootWidth = 0.30f, .tipWidth = 0.10f, .sweepDegrees = 30,
                   .sharpness = 0.4f, .tiltDegrees = 18, .thickness = 0.05f}),
         {.lobes = 2, .lobeDepth = 0.04f, .holes = 2, .holeSize = 0.07f, .holePhaseDegrees = 90},
         {.tip = TipKind::SemiFlat, .tipRadius = 0.08f, .fins = 2, .finLength = 0.07f, .finSweepDegrees = 30},
         {.points = 4, .innerRatio = 0.2f, .windowRatio = 0.0f, .rotationDegrees = 0}},
        {"WA", "Wyrnasta",
         {{0.10f, 0.36f, 0.86f, 1}, {0.20f, 0.86f, 0.80f, 1}, {0.97f, 0.97f, 0.99f, 1}, {0.70f, 0.80f, 0.88f, 1}},
         // five curling waves
         ringWith({.count = 5, .rootWidth = 0.16f, .tipWidth = 0.08f, .sweepDegrees = 50, .hookDegrees = -20,
                   .sharpness = 0.3f, .tiltDegrees = 10}),
         {.holes = 5, .holeShape = HoleShape::Crescent, .holeSize = 0.03f},
         {.tip = TipKind::RubberWide, .tipRadius = 0.06f, .tipShade = 0.2f},
         {.points = 5, .innerRatio = 0.5f, .roundness = 0.8f, .windowRatio = 0.4f}},
    }};
    return table;
}

// The lookup the index-taking functions here go through, so that a bad index ends in the same
// exception for all of them.
const Family& family(int index) {
    // The check has to come before the subtraction: index 0 would turn into the largest size_t and
    // read far outside the array. The message spells out 15, so it must be edited along with
    // kFamilyCount.
    if (index < 1 || index > kFamilyCount) throw std::out_of_range("part index " + std::to_string(index) + " outside 1..15");
    return families()[size_t(index - 1)];
}

// Attack rings and bases carry the object names the arena scenes have always used for them.
constexpr std::array<const char*, kFamilyCount> kRingNames{
    "KDattack",        "objCylinder01",   "MDattack",   "objCylinder002",  "Tube01",
    "BSattack",        "DcSattack",       "objBox001",  "tobjCylinder002", "fobjCylinder001",
    "aobjBox003",      "bobjCylinder001", "sobjCylinder001", "KiDattack",  "WAattack"};
// Same order as the families table, so entry 0 is the base of index 1. If kFamilyCount grows
// without a new name here and in kRingNames, the array is padded with a null pointer, and
// partModelName would then build a string from null.
constexpr std::array<const char*, kFamilyCount> kBaseNames{
    "Base_1",          "objBase_2",       "Base_03",    "Object01",        "Line01",
    "Base_3",          "objCylinder05",   "objobjCylinder002", "tobjCylinder001", "fobjBase_1",
    "aobjCylinder001", "bobjBase_2",      "sobjCylinder003", "KiDbase",    "WAbase"};

// Scales the three colour channels without clamping and sets alpha to 1, whatever alpha the input
// had.
Color scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, 1}; }
// Blends from a to b: at t = 0.5 the KD metal (0.76, 0.77, 0.82) goes halfway to white, giving the
// highlight (0.88, 0.885, 0.91) for its disk.
Color mixed(Color a, Color b, float t) { return Color::lerp(a, b, t); }

// Raise whenever the part shapes below (or the builders they use) make other meshes: the kept
// ones in the cache folder then count as stale.
constexpr uint32_t kPartMeshVersion = 1;

// Makes one part from scratch: the look from the family's colours, the mesh through the disk
// cache. Colours go into the look and not into the mesh, so recolouring a family needs no new
// kPartMeshVersion, while changing its shape numbers does.
PartModel build(PartKind kind, const Family& f) {
    PartModel m;
    const FamilyColors& c = f.colors;
    switch (kind) {
    case PartKind::AttackRing: m.look = {c.primary, {0.9f, 0.9f, 0.9f, 1}, 0.75f, 0.35f}; break;
    case PartKind::WeightDisk:
        // Metal: a tinted highlight and a strong mirror.
        m.look = {c.metal, mixed(c.metal, Color::white(), 0.5f), 0.9f, 0.65f};
        break;
    case PartKind::Base: m.look = {c.secondary, {0.6f, 0.6f, 0.6f, 1}, 0.55f, 0.25f}; break;
    case PartKind::Chip: m.look = {c.accent, scaled(Color::white(), 0.95f), 0.85f, 0.4f}; break;
    }
    // Recovers the index from the position of f in the table: the DgS entry is 3 places from the
    // start, so its index is 4. This holds just for a reference into families(); passing a copy of
    // a Family would make the subtraction meaningless.
    const int index = int(&f - families().data()) + 1;
    // Done ahead of the mesh because it throws for a kind outside the enum, so the builder below
    // never gets as far as using a null mesh.
    const std::string name = partModelName(kind, index);
    // The key joins the numeric kind and the index, so the weight disk of index 3 is "part-1-3".
    // Reordering PartKind would make old keys point at other parts, which also calls for a new
    // version. The lambda captures locals by reference and must therefore be run before this
    // function returns.
    m.mesh = cachedMesh("part-" + std::to_string(int(kind)) + "-" + std::to_string(index), kPartMeshVersion, [&] {
        engine::MeshPtr mesh;
        switch (kind) {
        case PartKind::AttackRing: mesh = attackRing(f.ring); break;
        case PartKind::WeightDisk: mesh = weightDisk(f.disk); break;
        case PartKind::Base: mesh = base(f.base); break;
        case PartKind::Chip: mesh = chip(f.chip); break;
        }
        // The builders know shapes and not catalogue entries, so the scene's object name is
        // attached here, before the mesh is handed over to the cache.
        mesh->name = name;
        return mesh;
    });
    return m;
}

}  // namespace

// The view points at a string literal in the table, so it remains valid for the whole run.
std::string_view familyAbbreviation(int index) { return family(index).abbreviation; }

// Rings and bases take their names from the fixed lists, while disks and chips are put together
// from the abbreviation, such as "KDdisk" or "WAchip". Calling family() first also checks the
// index for the two list lookups.
std::string partModelName(PartKind kind, int index) {
    const Family& f = family(index);
    switch (kind) {
    case PartKind::AttackRing: return kRingNames[size_t(index - 1)];
    case PartKind::WeightDisk: return std::string(f.abbreviation) + "disk";
    case PartKind::Base: return kBaseNames[size_t(index - 1)];
    case PartKind::Chip: return std::string(f.abbreviation) + "chip";
    }
    // Reached when an integer outside the four kinds was cast to PartKind.
    throw std::out_of_range("unknown part kind");
}

// Returns a part from the in-memory map, building it on first request. The index is checked before
// the lock is taken, so a bad one leaves the map untouched.
PartModel partModel(PartKind kind, int index) {
    const Family& f = family(index);
    static std::mutex lock;
    static std::map<std::pair<int, int>, PartModel> cache;
    // Held during the build as well, so two threads asking for the same part do not both make it;
    // requests for other parts wait too. The mutex is not recursive, so nothing under build() may
    // call partModel.
    std::lock_guard guard(lock);
    auto key = std::make_pair(int(kind), index);
    auto it = cache.find(key);
    // If build() throws, nothing has been inserted yet and the next call tries again.
    if (it == cache.end()) it = cache.emplace(key, build(kind, f)).first;
    // The struct is copied while the lock is still held, but the copy's mesh pointer refers to the
    // same mesh as the cached one.
    return it->second;
}

FamilyColors familyColors(int index) { return family(index).colors; }

std::string topDisplayName(int index) { return family(index).topName; }

// Views of string literals, so callers need not copy them. A value outside the enum gives an empty
// view here, where partModelName throws.
std::string_view partKindName(PartKind kind) {
    switch (kind) {
    case PartKind::AttackRing: return "attack ring";
    case PartKind::WeightDisk: return "weight disk";
    case PartKind::Base: return "base";
    case PartKind::Chip: return "chip";
    }
    return "";
}

std::string partDisplayName(PartKind kind, int index) {
    // Indexed by the numeric value of PartKind, so the order must follow the enum: AttackRing is 0
    // and gives "Crown", Chip is 3 and gives "Sigil".
    static constexpr std::array<const char*, 4> nouns{"Crown", "Weight", "Pivot", "Sigil"};
    // The index is checked through topDisplayName, but kind is not checked and has to be one of
    // the four enumerators.
    return topDisplayName(index) + " " + nouns[size_t(kind)];
}

}  // namespace game::content
