#pragma once
// The models of the sixty top parts: fifteen families (catalogue index 1..15, in the order KD, BK,
// MD, DgS, DF, BS, DcS, WB, TG, FL, AB, BT, SB, KiD, WA), each with an attack ring, a weight disk,
// a base and a chip, plus the names the game shows for them.
//
// Scale and stacking (the physics and the scene builders rely on these numbers):
// - A top is about 1 unit across (attack-ring blades reach a radius of 0.46 to 0.6) and stands
//   0.55 units tall; stadiums are bowls about 15 units across (12.5 to 18, see stadiums.h).
// - All four part models are built in the top's own frame: y up, the spin axis is the y axis, and
//   the tip of the base touches y = 0. Put every part model at the top object's origin with no
//   offset and they stack by themselves (measured over all fifteen families):
//       base         y 0     .. 0.315  radius 0.34-0.44 (tip at the bottom, a shaft stub on top)
//       weight disk  y 0.29  .. 0.40   radius 0.42-0.48 (a centre hole for the shaft)
//       attack ring  y 0.355 .. 0.505  band radius 0.17-0.31, blades out to 0.46-0.6
//       chip         y 0.47  .. 0.55   radius 0.15, seated inside the ring's band
// - Vertex colours are grey tones for detail (a darker tip, a bright emblem); the hue comes from
//   the material colour in PartLook, so a part can be recoloured without rebuilding its mesh.
#include <array>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"
#include "game/content/look.h"

namespace game::content {

enum class PartKind { AttackRing, WeightDisk, Base, Chip };

inline constexpr int kFamilyCount = 15;
inline constexpr std::array<PartKind, 4> kPartKinds{PartKind::AttackRing, PartKind::WeightDisk, PartKind::Base,
                                                    PartKind::Chip};

namespace top_layout {
inline constexpr float kTipY = 0.0f;
inline constexpr float kBaseTop = 0.30f;
inline constexpr float kDiskBottom = 0.30f, kDiskTop = 0.38f;
inline constexpr float kRingBottom = 0.36f, kRingTop = 0.50f;
inline constexpr float kChipBottom = 0.47f, kChipTop = 0.53f;
inline constexpr float kRadius = 0.5f;   // reach of the blades
inline constexpr float kHeight = 0.55f;  // chip emblem included
}  // namespace top_layout

using PartLook = SurfaceLook;

struct PartModel {
    engine::MeshPtr mesh;  // shared between callers: copy it before editing
    PartLook look;
};

struct FamilyColors {
    engine::Color primary, secondary, accent, metal;
};

// All functions below take a catalogue index 1..15 and throw std::out_of_range otherwise.
std::string_view familyAbbreviation(int index);
// The object name a scene gives the part's model, e.g. "KDdisk", "objCylinder01", "Base_1".
std::string partModelName(PartKind kind, int index);
// The model, built once and then served from a cache.
PartModel partModel(PartKind kind, int index);
FamilyColors familyColors(int index);
// The top's name as the game shows it (also the name of its per-top object in the arenas).
std::string topDisplayName(int index);
// E.g. "Kesradine Crown" for the attack ring of top 1.
std::string partDisplayName(PartKind kind, int index);
std::string_view partKindName(PartKind kind);  // "attack ring", "weight disk", "base", "chip"

}  // namespace game::content
