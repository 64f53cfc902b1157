#pragma once
// Stadium models and the props around a match: bowls with their own character, the catcher ring
// round a bowl, the launcher and its ripcord.
//
// Scale: a bowl is about 15 units across (the oval 18 by 12.5) with the middle of its floor at
// y = 0 and its rim 2 to 2.6 units up; tops (about 1 unit across, see parts.h) stand on the floor
// with their tip at y = 0. The cube pit is the exception: its cubes are the floor (a cube of edge
// cubeSize centred at its resting height of -0.1 tops out near y = 0.38), the pit's own floor
// lies at y = -0.6 below them and the walls rise from the cubes' resting faces.
// The catcher ring lies below and outside the rim, where a top that flies out lands.
#include <string>
#include <vector>

#include "engine/physics/types.h"
#include "engine/render/mesh.h"
#include "game/content/look.h"

namespace game::content {

enum class StadiumStyle {
    Classic,   // stadium 1: a smooth round bowl
    Deep,      // stadium 2: a smaller, steeper bowl
    Terraced,  // stadium 3: the floor climbs in rings
    Oval,      // stadium 4: stretched along x
    Rotator,   // stadium 5: the middle of the floor is a separate, turning platform
    HexaComb,  // stadium 6: a sea-floor bowl paved with hexagon tiles
    Droid,     // stadium 7: a faceted machine bowl with bolts round the rim
    Cubes,     // stadium 8: a square pit whose floor is a grid of cubes
};
inline constexpr int kStadiumCount = 8;

// Stadium 1..8 of the stadium selection; throws std::out_of_range otherwise.
StadiumStyle stadiumStyle(int number);
std::string stadiumDisplayName(StadiumStyle style);

struct StadiumPiece {
    std::string name;  // "bowl", "centre", "tiles", "trim", "catcher"
    engine::MeshPtr mesh;
    SurfaceLook look;
    bool collides = true;   // solid for the tops (the catcher is a trigger volume instead)
    bool moving = false;    // the scene turns it (the rotating platform)
    // The same solid in closed form, for the lathed pieces (the terraced bowl has none: its steps
    // are not met alike). The catcher ring collides as it; the bowls keep their triangles.
    std::shared_ptr<const engine::RevolvedSurface> surface;
};

struct StadiumModel {
    StadiumStyle style = StadiumStyle::Classic;
    std::vector<StadiumPiece> pieces;
    float rimRadiusX = 7, rimRadiusZ = 7;  // inner edge of the rim
    float rimHeight = 2;                    // height of the rim above the floor's middle
    float floorRadius = 0;                  // radius of the flat (or tiled) middle, 0 if curved
    // Cube stadium only: where each floor cube stands (y = 0, the cubes animate their height),
    // in sweep order, and the cube edge length.
    std::vector<engine::Vector3> cubePositions;
    float cubeSize = 0;
    const StadiumPiece* piece(const std::string& name) const;
};

// Built once per style and then served from a cache; meshes are shared, copy before editing.
const StadiumModel& stadium(StadiumStyle style);

// The shape of a lathed bowl.
struct BowlParams {
    float rimRadius = 7;
    float wallHeight = 2;
    float floorRadius = 0;     // flat middle; 0: the whole floor is one curve
    float curve = 0.3f;        // share of the gentle square term in the wall's rise
    float steepness = 5;       // power of the steep term that forms the wall
    int terraces = 0;          // floor rings stepping up towards the rim
    float rimWidth = 0.6f;
    float thickness = 0.5f;    // below the floor's middle
    float centreHole = 0;      // radius of a hole in the middle (for a separate platform)
    int sides = 0;             // 0: round; otherwise a polygonal bowl
    float startDegrees = 0;
    float scaleX = 1, scaleZ = 1;
    int segments = 96;
    int radialSteps = 28;
};
engine::MeshPtr bowl(const BowlParams& params);
// The bowl's upper surface (floor, wall, rim and outer skirt) as the solid it bounds.
engine::RevolvedSurface bowlSurface(const BowlParams& params);
// Height of the bowl's inner surface at radius r (in the unstretched profile).
float bowlHeight(const BowlParams& params, float r);

// A flat ring from r0 to r1 around the y axis at height y, `thickness` deep.
engine::MeshPtr catcherRing(float innerRadius, float outerRadius, float y, float thickness = 0.1f,
                            float scaleX = 1, float scaleZ = 1);
engine::RevolvedSurface catcherSurface(float innerRadius, float outerRadius, float y, float thickness = 0.1f,
                                       float scaleX = 1, float scaleZ = 1);
// Hexagon tiles (pointy side on x) covering a disk of `radius`, standing on y = 0.
engine::MeshPtr honeycombFloor(float radius, float tileRadius, float gap, float height);
// Centres of an n x n grid of cells `spacing` apart, centred on the origin, row by row.
std::vector<engine::Vector3> gridPositions(int n, float spacing);

// The launcher the top waits in: a claw ring round the top at the origin, an arm reaching
// back along -x to a grip. About 1.6 units long.
engine::MeshPtr launcher();
// A toothed ripcord strip along +x from the origin, `length` long.
engine::MeshPtr ripcord(float length = 1.6f);

}  // namespace game::content
