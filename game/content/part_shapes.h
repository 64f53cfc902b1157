#pragma once
// Parametric builders for the four kinds of top parts. The catalogue (parts.h) picks the
// parameters that give each family its look; these functions only know shapes.
#include "game/content/meshes.h"

namespace game::content {

// Blades are drawn along +x from the centre, then dealt out evenly round the y axis.
struct BladeParams {
    int count = 3;
    float rootRadius = 0.28f, tipRadius = 0.5f;
    float rootWidth = 0.14f, tipWidth = 0.05f;  // across the blade, in units
    float sweepDegrees = 20;   // how far the blade trails round the ring from root to tip
    float hookDegrees = 0;     // extra curl concentrated at the tip
    float sharpness = 0.5f;    // 0 round tip .. 1 pointed tip
    float tiltDegrees = 0;     // turn about the blade's own radial line (a sloped blade)
    float thickness = 0.06f;
    float phaseDegrees = 0;
};

struct RingParams {
    float innerRadius = 0.17f, outerRadius = 0.34f;
    float bottom = 0.36f, top = 0.5f;
    float bevel = 0.02f;
    int segments = 64;
    BladeParams blades;
};
MeshPtr attackRing(const RingParams& params);

enum class HoleShape { Circle, Slot, Crescent, Triangle };

struct DiskParams {
    float radius = 0.42f;
    float bottom = 0.3f, top = 0.38f;
    int segments = 96;
    int lobes = 0;               // bumps on the rim
    float lobeDepth = 0;
    float lobeSharpness = 1;
    int holes = 0;
    HoleShape holeShape = HoleShape::Circle;
    float holeSize = 0.05f;      // radius of a round hole, half-width of the others
    float holeOrbit = 0.27f;     // distance of the holes from the centre
    float holePhaseDegrees = 0;
    float centreHole = 0.075f;   // the shaft passes here
    float hubHeight = 0.02f;     // collar round the centre hole, above the plate
};
MeshPtr weightDisk(const DiskParams& params);

enum class TipKind { Flat, Sharp, Ball, SemiFlat, RubberWide, WideBall, Needle };

struct BaseParams {
    TipKind tip = TipKind::Sharp;
    float tipRadius = 0.06f;
    float tipHeight = 0.1f;
    float bodyRadius = 0.34f;
    float top = 0.3f;
    int sides = 0;               // 0: round body; otherwise a polygonal one
    int segments = 48;
    int fins = 0;                // skirt fins round the body
    float finLength = 0.06f;
    float finSweepDegrees = 25;
    float tipShade = 0.35f;      // grey tone of the tip (darker reads as rubber or metal)
};
MeshPtr base(const BaseParams& params);

// The raised picture on a chip: a star (sharp or rounded into petals), optionally with a round
// window cut through the middle, and a thin ring round the rim.
struct ChipParams {
    float radius = 0.15f;
    float bottom = 0.47f, top = 0.53f;
    int points = 5;
    float innerRatio = 0.45f;   // star valley radius over tip radius
    float roundness = 0;
    float emblemRadius = 0.11f;
    float emblemHeight = 0.018f;
    float windowRatio = 0;      // hole in the emblem, as a fraction of its valley radius
    bool rimRing = true;
    float rotationDegrees = 90;
    float bodyShade = 0.55f;
};
MeshPtr chip(const ChipParams& params);

}  // namespace game::content
