#include "game/content/stadiums.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "game/content/meshes.h"

namespace game::content {

using engine::kDeg2Rad;
using engine::kPi;
using engine::Mesh;

namespace {

Color grey(float v) { return {v, v, v, 1}; }

// Floors take a picture from above, so the texture lies flat however steep the wall is.
void planarUvs(Mesh& m, float halfX, float halfZ) {
    // The rim half-sizes map to 0..1, so the lip and skirt fall slightly outside: x = 7.85 with
    // halfX = 7 gives u = 1.06. Both half-sizes must be non-zero.
    m.uvs.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i)
        m.uvs[i] = {m.positions[i].x / (2 * halfX) + 0.5f, m.positions[i].z / (2 * halfZ) + 0.5f};
}

// Both terms reach 1 at u = 1, so the wall ends at wallHeight whatever the mix. With the default
// parameters u = 0.5 gives 2 * (0.3 * 0.25 + 0.7 * 0.03125) = 0.19, which shows how late the steep
// term takes over.
float wallCurve(const BowlParams& s, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return s.wallHeight * (s.curve * u * u + (1 - s.curve) * std::pow(u, s.steepness));
}

}  // namespace

// Takes the unscaled radius, so a caller with a stretched bowl must divide out scaleX and scaleZ
// first. Radii past the rim get the rim's height on a smooth bowl and the last tread's height on a
// terraced one.
float bowlHeight(const BowlParams& s, float r) {
    if (r <= s.floorRadius) return 0;
    // The lower limit avoids a division by zero when the flat floor reaches the rim.
    float u = (r - s.floorRadius) / std::max(s.rimRadius - s.floorRadius, 1e-3f);
    if (s.terraces <= 0) return wallCurve(s, u);
    // Terraced floors stay flat across each ring at the height of its inner edge.
    float ring = std::min(std::floor(u * float(s.terraces)), float(s.terraces - 1));
    // With five terraces u = 0.5 falls in ring 2 and takes the height at 0.4. The min above keeps
    // u = 1 in ring 4 instead of opening a sixth ring.
    return wallCurve(s, ring / float(s.terraces));
}

namespace {

// The bowl's profile: underside and outer skirt, then over the rim and down the inside towards
// the middle; upperFirst and upperLast receive where the upper surface starts and ends in it.
std::vector<Vector2> bowlProfile(const BowlParams& s, std::vector<Color>* shades, size_t* upperFirst, size_t* upperLast) {
    std::vector<Vector2> prof;
    auto add = [&](float r, float y, float tone) {
        prof.push_back({r, y});
        if (shades) shades->push_back(grey(tone));
    };
    const float rim = s.rimRadius, top = s.wallHeight, outer = rim + s.rimWidth + 0.25f;
    const float inner = std::max(s.centreHole, 0.0f), bottom = -s.thickness;

    // Underside and outer skirt, then over the rim and down the inside towards the middle.
    add(inner, bottom, 0.5f);
    add(outer - 0.1f, bottom, 0.5f);
    add(outer, bottom + 0.1f, 0.55f);
    add(rim + s.rimWidth, top - 0.06f, 0.65f);
    add(rim + s.rimWidth - 0.06f, top + 0.08f, 0.75f);
    add(rim + 0.04f, top + 0.08f, 0.75f);
    add(rim, top, 0.85f);

    const float wallStart = std::max(s.floorRadius, inner);
    if (s.terraces > 0) {
        const int T = s.terraces;
        const float span = rim - wallStart;
        for (int i = T - 1; i >= 0; --i) {
            float rOut = wallStart + span * float(i + 1) / float(T), rIn = wallStart + span * float(i) / float(T);
            float y = wallCurve(s, float(i) / float(T));
            // Riser at the outer edge, then the ring's flat tread in a few steps.
            float riser = std::min(0.08f, (rOut - rIn) * 0.2f);
            add(rOut - riser, y, 0.9f);
            for (int k = 1; k <= 4; ++k) add(rOut - riser - (rOut - riser - rIn) * float(k) / 4.0f, y, i % 2 == 0 ? 0.95f : 1.0f);
        }
    } else {
        for (int i = 1; i <= s.radialSteps; ++i) {
            float r = rim - (rim - wallStart) * float(i) / float(s.radialSteps);
            add(r, bowlHeight(s, r), engine::mathf::lerp(0.85f, 1.0f, float(i) / float(s.radialSteps)));
        }
    }
    if (wallStart > inner) {
        const int flatSteps = std::max(4, s.radialSteps / 3);
        for (int i = 1; i <= flatSteps; ++i) add(wallStart - (wallStart - inner) * float(i) / float(flatSteps), 0, 1.0f);
    }
    *upperFirst = 2;
    *upperLast = prof.size() - 1;
    if (inner > 0) add(inner, bottom, 0.5f);  // the hole's wall closes the loop
    return prof;
}

}  // namespace

engine::RevolvedSurface bowlSurface(const BowlParams& s) {
    size_t first = 0, last = 0;
    const std::vector<Vector2> prof = bowlProfile(s, nullptr, &first, &last);
    engine::RevolvedSurface out;
    for (size_t i = last + 1; i-- > first;)
        if (out.profile.empty() || prof[i].x > out.profile.back().x) out.profile.push_back(prof[i]);
    // A round bowl's mesh is a polygon of `segments` sides: the solid keeps its flat faces, whose
    // creases the tops run over.
    out.sides = s.sides > 0 ? s.sides : s.segments;
    out.startDegrees = s.startDegrees;
    out.scaleX = s.scaleX;
    out.scaleZ = s.scaleZ;
    out.bottom = -s.thickness;
    return out;
}

engine::MeshPtr bowl(const BowlParams& s) {
    std::vector<Color> shade;
    size_t first = 0, last = 0;
    const std::vector<Vector2> prof = bowlProfile(s, &shade, &first, &last);
    LatheOptions lo{.segments = s.sides > 0 ? s.sides : s.segments,
                    .creaseDegrees = 30,
                    .faceted = s.sides > 0,
                    .facetSubdivisions = s.sides > 0 ? std::max(1, s.segments / s.sides) : 1,
                    .startDegrees = s.startDegrees,
                    .scaleX = s.scaleX,
                    .scaleZ = s.scaleZ};
    lo.pointColors = shade;
    auto m = lathe(prof, lo);
    planarUvs(*m, s.rimRadius * s.scaleX, s.rimRadius * s.scaleZ);
    m->name = "bowl";
    return m;
}

engine::MeshPtr catcherRing(float r0, float r1, float y, float thickness, float scaleX, float scaleZ) {
    // The first point is repeated at the end to close the rectangle, which gives the ring its
    // inner wall.
    auto m = lathe({{r0, y - thickness}, {r1, y - thickness}, {r1, y}, {r0, y}, {r0, y - thickness}},
                   {.segments = 96, .creaseDegrees = 30, .scaleX = scaleX, .scaleZ = scaleZ});
    m->name = "catcher";
    return m;
}

engine::RevolvedSurface catcherSurface(float r0, float r1, float y, float thickness, float scaleX, float scaleZ) {
    engine::RevolvedSurface out;
    out.profile = {{r0, y}, {r1, y}};
    out.scaleX = scaleX;
    out.scaleZ = scaleZ;
    out.bottom = y - thickness;
    return out;
}

engine::MeshPtr honeycombFloor(float radius, float tileRadius, float gap, float height) {
    auto floor = std::make_shared<Mesh>();
    floor->name = "honeycomb";
    // Neighbouring centres lie sqrt(3) * cell apart, which works out as the tile's flat-to-flat
    // width plus gap. Radius 0.42 and gap 0.06 give a pitch of 0.787 for tiles 0.727 wide.
    const float cell = tileRadius + gap / std::sqrt(3.0f);
    const int reach = int(std::ceil(radius / cell)) + 1;
    const std::array<float, 3> tones{1.0f, 0.82f, 0.91f};
    std::array<engine::MeshPtr, 3> tiles;
    for (size_t i = 0; i < 3; ++i) tiles[i] = hexagonTile(tileRadius, height, grey(tones[i]));
    for (int col = -reach; col <= reach; ++col) {
        for (int row = -reach; row <= reach; ++row) {
            float x = 1.5f * cell * float(col);
            // Odd columns shift by half a row. col & 1 is also 1 for negative odd columns, where
            // col % 2 would give -1.
            float z = std::sqrt(3.0f) * cell * (float(row) + 0.5f * float(col & 1));
            // Drops a tile as soon as its corner circle would cross the disk, so the paving ends
            // in a ragged edge inside radius.
            if (std::sqrt(x * x + z * z) + tileRadius > radius) continue;
            // Three tones in a pattern where no two neighbours match.
            int q = col, r = row - (col - (col & 1)) / 2;
            // In these axial coordinates a step to a neighbour changes q - r by 1 or 2 either way,
            // never by a multiple of 3, so the tones differ. The second modulo lifts negative
            // remainders: -1 becomes 2.
            int tone = ((q - r) % 3 + 3) % 3;
            floor->append(*tiles[size_t(tone)], {x, 0, z});
        }
    }
    return floor;
}

std::vector<Vector3> gridPositions(int n, float spacing) {
    std::vector<Vector3> out;
    // Centres the grid: 12 cells of 1.033 start at -5.68 and end at +5.68.
    float first = -spacing * float(n - 1) * 0.5f;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) out.push_back({first + spacing * float(col), 0, first + spacing * float(row)});
    return out;
}

engine::MeshPtr launcher() {
    auto m = std::make_shared<Mesh>();
    m->name = "launcher";
    // The claw ring sits round the top's attack ring.
    auto ring = lathe({{0.56f, 0.40f}, {0.68f, 0.40f}, {0.70f, 0.42f}, {0.70f, 0.58f}, {0.68f, 0.60f}, {0.56f, 0.60f},
                       {0.56f, 0.40f}},
                      {.segments = 48, .creaseDegrees = 30, .color = grey(1)});
    m->append(*ring);
    for (int i = 0; i < 3; ++i) {
        float a = 60.0f + 120.0f * float(i);
        // One rotation both places the lug and turns it, so the three keep the same attitude
        // towards the axis.
        Quaternion q = axisAngle(Vector3::up(), a);
        Vector3 at = rotated(q, {0.55f, 0.5f, 0});
        m->append(*box({0.1f, 0.16f, 0.06f}, grey(0.8f)), at, q);
    }
    m->append(*box({0.8f, 0.1f, 0.16f}, grey(0.7f)), {-1.05f, 0.5f, 0});
    m->append(*box({0.34f, 0.24f, 0.3f}, grey(0.85f)), {-1.5f, 0.5f, 0});
    auto grip = cylinder(0.085f, 0.5f, 20, grey(0.35f));
    m->append(*grip, {-1.55f, -0.05f, 0}, axisAngle(Vector3::forward(), -12));
    return m;
}

engine::MeshPtr ripcord(float length) {
    Outline o{{0, -0.04f}, {length, -0.04f}, {length, -0.15f}, {length + 0.08f, -0.15f}, {length + 0.08f, 0.15f},
              {length, 0.15f}, {length, 0.04f}};
    const float pitch = 0.05f;
    // Walks back from the handle, adding a peak and a valley per tooth. Stopping above half a
    // pitch keeps rounding drift from producing a valley on top of the closing point at x = 0.
    for (float x = length - pitch; x > pitch * 0.5f; x -= pitch) {
        o.push_back({x + pitch * 0.5f, 0.065f});
        o.push_back({x, 0.04f});
    }
    o.push_back({0, 0.04f});
    auto m = extrude({o, {}}, {.bottom = -0.01f, .top = 0.01f, .creaseDegrees = 30});
    m->name = "ripcord";
    return m;
}

StadiumStyle stadiumStyle(int number) {
    // The cast below relies on the enumerators standing in stadium order from 0.
    if (number < 1 || number > kStadiumCount) throw std::out_of_range("stadium " + std::to_string(number) + " outside 1..8");
    return StadiumStyle(number - 1);
}

std::string stadiumDisplayName(StadiumStyle style) {
    switch (style) {
    case StadiumStyle::Classic: return "Ember Basin";
    case StadiumStyle::Deep: return "Deepwell";
    case StadiumStyle::Terraced: return "Terrace Ring";
    case StadiumStyle::Oval: return "Oval Drift";
    case StadiumStyle::Rotator: return "Rotor Pit";
    case StadiumStyle::HexaComb: return "Hexacomb Reef";
    case StadiumStyle::Droid: return "Droidworks";
    case StadiumStyle::Cubes: return "Marching Cubes";
    }
    return "";
}

// The pointer refers into this model's vector and is null when the style lacks the piece, as with
// "tiles" outside HexaComb.
const StadiumPiece* StadiumModel::piece(const std::string& name) const {
    for (const StadiumPiece& p : pieces)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

SurfaceLook look(Color c, float shininess = 0.5f, float reflectivity = 0.2f) {
    return {c, {0.6f, 0.6f, 0.6f, 1}, shininess, reflectivity};
}

StadiumModel build(StadiumStyle style) {
    StadiumModel st;
    st.style = style;
    BowlParams params;
    SurfaceLook bowlLook = look({0.74f, 0.78f, 0.86f, 1});
    switch (style) {
    case StadiumStyle::Classic: break;
    case StadiumStyle::Deep:
        params.rimRadius = 6.5f;
        params.wallHeight = 2.6f;
        params.curve = 0.55f;
        params.steepness = 3;
        bowlLook = look({0.25f, 0.36f, 0.72f, 1}, 0.6f, 0.3f);
        break;
    case StadiumStyle::Terraced:
        params.terraces = 5;
        params.floorRadius = 2.0f;
        params.curve = 0.6f;
        params.steepness = 3;
        bowlLook = look({0.86f, 0.70f, 0.50f, 1}, 0.3f, 0.1f);
        break;
    case StadiumStyle::Oval:
        params.scaleX = 8.0f / 7.0f;
        params.scaleZ = 5.6f / 7.0f;
        params.segments = 128;
        bowlLook = look({0.30f, 0.66f, 0.42f, 1});
        break;
    case StadiumStyle::Rotator:
        params.floorRadius = 2.6f;
        params.centreHole = 2.2f;
        bowlLook = look({0.82f, 0.56f, 0.30f, 1});
        break;
    case StadiumStyle::HexaComb:
        params.floorRadius = 4.6f;
        params.steepness = 2.5f;
        params.curve = 0.5f;
        bowlLook = look({0.18f, 0.56f, 0.68f, 1}, 0.7f, 0.35f);
        break;
    case StadiumStyle::Droid:
        params.sides = 10;
        params.startDegrees = 18;
        params.radialSteps = 40;
        bowlLook = look({0.46f, 0.49f, 0.54f, 1}, 0.8f, 0.5f);
        break;
    case StadiumStyle::Cubes:
        // A square pit: four flat walls (a four-sided lathe turned to face the axes).
        params.sides = 4;
        params.startDegrees = 45;
        params.rimRadius = 7.2f * std::sqrt(2.0f);
        params.floorRadius = 6.2f * std::sqrt(2.0f);
        params.curve = 1.0f;
        params.wallHeight = 2.2f;
        params.radialSteps = 12;
        bowlLook = look({0.30f, 0.25f, 0.46f, 1});
        break;
    }
    st.rimRadiusX = params.rimRadius * params.scaleX;
    st.rimRadiusZ = params.rimRadius * params.scaleZ;
    st.rimHeight = params.wallHeight;
    st.floorRadius = params.floorRadius;
    if (style == StadiumStyle::Cubes) {
        st.rimRadiusX = st.rimRadiusZ = 7.2f;  // half-width of the square
        st.floorRadius = 6.2f;
        const int n = 12;
        const float spacing = 2 * st.floorRadius / float(n);
        st.cubePositions = gridPositions(n, spacing);
        st.cubeSize = spacing * 0.92f;
    }

    auto bowlMesh = bowl(params);
    // The terraces' steps stay triangles: a shape wider than a step that hangs over its nose is
    // not yet met there as the triangles meet it.
    std::shared_ptr<engine::RevolvedSurface> bowlSolid;
    if (style != StadiumStyle::Terraced) bowlSolid = std::make_shared<engine::RevolvedSurface>(bowlSurface(params));
    if (style == StadiumStyle::Cubes) {
        // The cubes are the floor; the pit's own floor lies below their resting bottoms. The walls
        // rise from the cubes' resting faces: where they rose from the pit floor, a top that rode
        // up a wall dropped back into the gutter between the wall and the outer cubes.
        const float face = -0.1f + st.cubeSize * 0.5f;  // a resting cube's top
        for (Vector3& p : bowlMesh->positions) {
            const bool wall = std::max(std::fabs(p.x), std::fabs(p.z)) > st.floorRadius - 0.01f;
            p.y += wall ? face : -0.6f;
        }
        // Its closed form has no such step: the pit meets tops as its triangles alone.
        bowlSolid.reset();
    }
    st.pieces.push_back({"bowl", bowlMesh, bowlLook, true, false, bowlSolid});

    if (style == StadiumStyle::Rotator) {
        // The turning platform: a disk flush with the floor with three raised ribs to push tops.
        float r = params.centreHole - 0.04f;
        auto centre = lathe({{0, -0.3f}, {r, -0.3f}, {r, -0.02f}, {r - 0.03f, 0}, {0, 0}},
                            {.segments = 72, .creaseDegrees = 30});
        for (int i = 0; i < 3; ++i) {
            Quaternion q = axisAngle(Vector3::up(), 120.0f * float(i));
            centre->append(*box({r * 0.8f, 0.08f, 0.14f}, grey(0.8f)), rotated(q, {r * 0.5f, 0.03f, 0}), q);
        }
        centre->name = "centre";
        st.pieces.push_back({"centre", centre, look({0.36f, 0.48f, 0.70f, 1}, 0.8f, 0.5f), true, true});
    }
    if (style == StadiumStyle::HexaComb) {
        // Tiles are inlaid: they stand only a hair proud of the floor so tops glide across them.
        auto tiles = honeycombFloor(params.floorRadius - 0.05f, 0.42f, 0.06f, 0.06f);
        for (Vector3& p : tiles->positions) p.y -= 0.045f;
        st.pieces.push_back({"tiles", tiles, look({0.92f, 0.86f, 0.62f, 1}, 0.6f, 0.3f), false, false});
    }
    if (style == StadiumStyle::Droid) {
        auto trim = std::make_shared<Mesh>();
        trim->name = "trim";
        auto bolt = cylinder(0.17f, 0.1f, 16);
        for (int i = 0; i < 20; ++i) {
            float a = (18.0f + 18.0f * float(i)) * kDeg2Rad;
            float r = params.rimRadius + params.rimWidth * 0.5f;
            trim->append(*bolt, {r * std::cos(a), params.wallHeight + 0.06f, r * std::sin(a)});
        }
        st.pieces.push_back({"trim", trim, look({0.96f, 0.78f, 0.12f, 1}, 0.8f, 0.4f), false, false});
    }

    float outer = params.rimRadius + params.rimWidth + 0.25f;
    float catcherY = -params.thickness - 0.8f;
    st.pieces.push_back({"catcher",
                         catcherRing(outer + 0.1f, outer + 3.0f, catcherY, 0.1f, params.scaleX, params.scaleZ),
                         look({0.12f, 0.12f, 0.14f, 1}, 0.1f, 0.0f), false, false,
                         std::make_shared<engine::RevolvedSurface>(
                             catcherSurface(outer + 0.1f, outer + 3.0f, catcherY, 0.1f, params.scaleX, params.scaleZ))});
    return st;
}

}  // namespace

const StadiumModel& stadium(StadiumStyle style) {
    static std::mutex lock;
    static std::map<int, StadiumModel> cache;
    // Held while building, so two threads cannot build the same style twice; build() must not call
    // stadium(), as the mutex is not recursive. Map entries stay put when others are added and
    // none is erased, so returned references remain valid.
    std::lock_guard guard(lock);
    auto it = cache.find(int(style));
    if (it == cache.end()) it = cache.emplace(int(style), build(style)).first;
    return it->second;
}

}  // namespace game::content
