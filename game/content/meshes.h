#pragma once
// Procedural mesh builders. Every builder returns a fresh mesh with positions, unit normals, uvs,
// vertex colours and triangles wound clockwise seen from the front (the engine is left-handed, so
// the front of triangle a, b, c is the side cross(b - a, c - a) points to). Solids made by lathe()
// and extrude() are closed: welded by position, every edge is shared by exactly two triangles.
//
// Vertex colours are grey tones (detail shading such as a darker tip or a bright emblem) unless a
// builder says otherwise; the material colour gives the hue, so one model can be recoloured.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/content/geometry.h"

namespace game::content {

using engine::Color;
using engine::MeshPtr;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Rotations built here directly, so content does not wait for anything else to be set up.
Quaternion axisAngle(Vector3 axis, float degrees);
Quaternion combine(Quaternion first, Quaternion then);  // applies `first`, then `then`
Vector3 rotated(Quaternion q, Vector3 v);

struct LatheOptions {
    int segments = 48;          // steps around the axis
    float creaseDegrees = 35;   // profile bends sharper than this get a hard edge
    bool faceted = false;       // flat sides around the axis (a polygonal solid)
    int facetSubdivisions = 1;  // columns across each flat side (finer meshes for collision)
    float startDegrees = 0;     // angle of the first segment, from +x towards +z
    float scaleX = 1, scaleZ = 1;  // stretch into an oval
    Color color = Color::white();
    std::vector<Color> pointColors;  // optional, one per profile point (overrides `color`)
};
// Revolves a profile of (radius, height) points about the y axis. A profile that runs
// counter-clockwise in the (radius, height) picture faces outwards; one that starts and ends on the
// axis (radius 0) makes a closed solid.
MeshPtr lathe(const std::vector<Vector2>& profile, const LatheOptions& options = {});

struct ExtrudeOptions {
    float bottom = 0, top = 0.1f;  // heights of the two caps
    float creaseDegrees = 35;      // outline corners sharper than this get a hard edge
    Color color = Color::white();
    Color sideColor = Color::white();
    bool caps = true;
};
// Extrudes a flat shape (with holes) along y into a prism.
MeshPtr extrude(const Shape& shape, const ExtrudeOptions& options = {});

// A box centred on the origin.
MeshPtr box(Vector3 size, Color color = Color::white());
MeshPtr cube(float size, Color color = Color::white());
// A hexagonal prism standing on y = 0 with corners at `radius` (corner to centre), a corner on +x.
MeshPtr hexagonTile(float radius, float height, Color color = Color::white());
// A closed cylinder standing on y = 0.
MeshPtr cylinder(float radius, float height, int segments = 32, Color color = Color::white());
// A sphere centred on the origin.
MeshPtr sphere(float radius, int segments = 24, Color color = Color::white());
// A ring of round cross-section about the y axis.
MeshPtr torus(float majorRadius, float minorRadius, int segments = 48, int sides = 12,
              Color color = Color::white());

// Sets every vertex colour.
void paint(engine::Mesh& mesh, Color color);

}  // namespace game::content
