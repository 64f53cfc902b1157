/*
 * Builds meshes either by spinning a profile round the y axis or by pulling a flat shape up along
 * y; most of the simple solids go through these two routes. Vertices are added through one helper
 * that keeps positions, normals, uvs and colours the same length. Triangles are wound so that the
 * cross product of their first two edges points outward, which relies on profiles and loops having
 * the solid on their left. Places that should look sharp get separate vertices with their own
 * normals. The quaternion helpers stand apart from the mesh code.
 */
#include "game/content/meshes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game::content {

using engine::kDeg2Rad;
using engine::kPi;
using engine::Mesh;

// A quaternion holds half the angle: 90 degrees gives the sine and cosine of 45, about 0.707 each.
// The axis is normalised so that the result has unit length, which rotated() needs.
Quaternion axisAngle(Vector3 axis, float degrees) {
    Vector3 a = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    return Quaternion::raw(a.x * s, a.y * s, a.z * s, std::cos(h));
}

// Rotating by the result equals rotated(then, rotated(first, v)), so swapping the arguments gives
// a different turn in general.
Quaternion combine(Quaternion first, Quaternion then) {
    // then * first: the Hamilton product, written out to stay within this file.
    const Quaternion& a = then;
    const Quaternion& b = first;
    return Quaternion::raw(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                           a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Gives the same as multiplying v between q and its inverse, with two cross products. This holds
// for unit quaternions.
Vector3 rotated(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
}

namespace {

// Points to the right of travel, which is away from the solid for a counter-clockwise outline, a
// clockwise hole or a profile going up the outside: a step along (0, 1) gives (1, 0). Steps too
// short to have a direction give zero.
Vector2 normal2(Vector2 from, Vector2 to) {
    Vector2 d = to - from;
    float l = d.magnitude();
    return l > 1e-9f ? Vector2{d.y / l, -d.x / l} : Vector2{0, 0};
}

Vector2 normalized2(Vector2 v) {
    float l = v.magnitude();
    return l > 1e-9f ? v / l : Vector2{0, 0};
}

float dot2(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

void tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

uint32_t vert(Mesh& m, Vector3 p, Vector3 n, Vector2 uv, Color c) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(c);
    return uint32_t(m.positions.size() - 1);
}

// Drops repeated points, which would make zero-length profile steps.
std::vector<Vector2> cleaned(const std::vector<Vector2>& in) {
    std::vector<Vector2> out;
    for (const Vector2& p : in)
        if (out.empty() || (p - out.back()).magnitude() > 1e-6f) out.push_back(p);
    return out;
}

// A flat four-cornered face; corners are given in order around the face and the winding is
// chosen so that the face looks along `normal`.
void quad(Mesh& m, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal, Color c) {
    uint32_t a = vert(m, p0, normal, {0, 0}, c), b = vert(m, p1, normal, {1, 0}, c), cc = vert(m, p2, normal, {1, 1}, c),
             d = vert(m, p3, normal, {0, 1}, c);
    // When the corners run the other way round the normal, the last two of each triangle are
    // swapped, so box() can use one corner order for opposite faces.
    if (Vector3::dot(Vector3::cross(p1 - p0, p2 - p0), normal) >= 0) {
        tri(m, a, b, cc);
        tri(m, a, cc, d);
    } else {
        tri(m, a, cc, b);
        tri(m, a, d, cc);
    }
}

}  // namespace

// Spins a profile whose x is the radius and y the height. It should go up the outside, because its
// direction decides which side faces out. Each point gets one ring of vertices, or two at a
// crease, and neighbouring rings are then joined. Fewer than two distinct points give an empty
// mesh.
MeshPtr lathe(const std::vector<Vector2>& rawProfile, const LatheOptions& o) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "lathe";
    const std::vector<Vector2> prof = cleaned(rawProfile);
    const size_t pn = prof.size();
    if (pn < 2) return mesh;
    const int N = std::max(o.segments, 3);
    const float crease = std::cos(o.creaseDegrees * kDeg2Rad);
    // A flat facet's middle is nearer the axis than its corners by this factor, 0.866 for six
    // segments, so the facet is steeper than the profile. facetNormal() reduces the vertical part
    // to match.
    const float facetShrink = o.faceted ? std::cos(kPi / float(N)) : 1.0f;

    std::vector<float> along(pn, 0);
    for (size_t j = 1; j < pn; ++j) along[j] = along[j - 1] + (prof[j] - prof[j - 1]).magnitude();
    const float total = std::max(along.back(), 1e-6f);

    auto colorAt = [&](size_t j) { return j < o.pointColors.size() ? o.pointColors[j] : o.color; };
    auto angle = [&](float k) { return o.startDegrees * kDeg2Rad + 2 * kPi * k / float(N); };
    auto position = [&](Vector2 p, float a) {
        return Vector3{o.scaleX * p.x * std::cos(a), p.y, o.scaleZ * p.x * std::sin(a)};
    };
    // Normals of a stretched surface follow the inverse stretch.
    auto smoothNormal = [&](Vector2 n, float a) {
        return Vector3{n.x * std::cos(a) / o.scaleX, n.y, n.x * std::sin(a) / o.scaleZ}.normalized();
    };
    auto facetNormal = [&](Vector2 n, int k) {
        Vector3 a = position({1, 0}, angle(float(k))), b = position({1, 0}, angle(float(k + 1)));
        Vector3 chord = b - a;
        Vector3 out = Vector3{chord.z, 0, -chord.x}.normalized();
        return (out * n.x + Vector3::up() * (n.y * facetShrink)).normalized();
    };

    // A ring is one circle of vertices sharing a profile point and a normal; its first vertex
    // index is stored. Smooth rings have N + 1 columns (the last repeats the first for the uv
    // seam); faceted rings have S + 1 columns per facet, so facets keep hard edges. Quad q of a
    // ring spans columns left(q) and right(q).
    const int S = o.faceted ? std::max(o.facetSubdivisions, 1) : 1;
    const int quads = N * S;
    // Angles wrap exactly, so the seam's vertices coincide bit for bit and weld without a crack.
    auto corner = [&](Vector2 p, int k) { return position(p, angle(float(k % N))); };
    auto addRing = [&](size_t j, Vector2 n) {
        uint32_t first = uint32_t(m.positions.size());
        float v = along[j] / total;
        if (!o.faceted) {
            for (int k = 0; k <= N; ++k)
                vert(m, corner(prof[j], k), smoothNormal(n, angle(float(k % N))), {float(k) / float(N), v}, colorAt(j));
        } else {
            for (int k = 0; k < N; ++k) {
                Vector3 fn = facetNormal(n, k), a = corner(prof[j], k), b = corner(prof[j], k + 1);
                for (int e = 0; e <= S; ++e) {
                    float t = float(e) / float(S);
                    // The ends are taken as they are, because a + (b - a) * 1 may round to
                    // something other than b and open a crack to the next facet.
                    Vector3 p = e == 0 ? a : e == S ? b : a + (b - a) * t;
                    vert(m, p, fn, {(float(k) + t) / float(N), v}, colorAt(j));
                }
            }
        }
        return first;
    };
    auto left = [&](uint32_t ring, int q) {
        // Steps over the doubled column between facets: with S = 2, quad 3 is the second in facet
        // 1 and starts at column 3 + 1 = 4.
        return o.faceted ? ring + uint32_t((q / S) * (S + 1) + q % S) : ring + uint32_t(q);
    };
    auto right = [&](uint32_t ring, int q) { return left(ring, q) + 1; };

    std::vector<Vector2> segNormal(pn - 1);
    for (size_t s = 0; s + 1 < pn; ++s) segNormal[s] = normal2(prof[s], prof[s + 1]);

    // A segment starts from startRing of its first point and ends at endRing of its second. The
    // two differ at a crease, so each side keeps its own normal.
    std::vector<uint32_t> startRing(pn), endRing(pn);
    for (size_t j = 0; j < pn; ++j) {
        bool hasIn = j > 0, hasOut = j + 1 < pn;
        if (hasIn && hasOut) {
            Vector2 a = segNormal[j - 1], b = segNormal[j];
            if (dot2(a, b) < crease) {
                endRing[j] = addRing(j, a);
                startRing[j] = addRing(j, b);
            } else {
                startRing[j] = endRing[j] = addRing(j, normalized2(a + b));
            }
        } else {
            startRing[j] = endRing[j] = addRing(j, hasOut ? segNormal[j] : segNormal[j - 1]);
        }
    }

    const float onAxis = 1e-6f;
    for (size_t s = 0; s + 1 < pn; ++s) {
        uint32_t ra = startRing[s], rb = endRing[s + 1];
        bool aAxis = prof[s].x <= onAxis, bAxis = prof[s + 1].x <= onAxis;
        // A point on the axis collapses its ring to one place, so the triangle with two corners
        // there has no area and is left out. A segment with both ends on the axis adds nothing.
        if (aAxis && bAxis) continue;
        for (int q = 0; q < quads; ++q) {
            uint32_t A = left(ra, q), B = right(ra, q), C = left(rb, q), D = right(rb, q);
            if (!bAxis) tri(m, A, C, D);
            if (!aAxis) tri(m, A, D, B);
        }
    }
    return mesh;
}

// Caps come from triangulate() and walls from the loops themselves. Loops are cleaned and oriented
// first, since a repeated point would make a wall of zero width and the direction decides where
// wall normals point. An outline left with fewer than three points gives an empty mesh; such holes
// are dropped.
MeshPtr extrude(const Shape& shape, const ExtrudeOptions& o) {
    auto mesh = std::make_shared<Mesh>();
    Mesh& m = *mesh;
    m.name = "extrusion";
    Shape s;
    s.outer = cleaned(shape.outer);
    if (s.outer.size() > 1 && (s.outer.front() - s.outer.back()).magnitude() < 1e-6f) s.outer.pop_back();
    if (s.outer.size() < 3) return mesh;
    makeCounterClockwise(s.outer);
    for (const Outline& h : shape.holes) {
        Outline c = cleaned(h);
        if (c.size() > 1 && (c.front() - c.back()).magnitude() < 1e-6f) c.pop_back();
        if (c.size() < 3) continue;
        makeClockwise(c);
        s.holes.push_back(std::move(c));
    }

    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vector2& p : s.outer) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};

    if (o.caps) {
        std::vector<Vector2> pts;
        std::vector<uint32_t> tris = triangulate(s, pts);
        for (int side = 0; side < 2; ++side) {
            float y = side == 0 ? o.top : o.bottom;
            Vector3 n = side == 0 ? Vector3::up() : Vector3::down();
            uint32_t first = uint32_t(m.positions.size());
            for (const Vector2& p : pts)
                vert(m, {p.x, y, p.y}, n, {(p.x - lo.x) / span.x, (p.y - lo.y) / span.y}, o.color);
            // Counter-clockwise from above is clockwise from below; the top cap turns round.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                if (side == 0)
                    tri(m, first + tris[i], first + tris[i + 2], first + tris[i + 1]);
                else
                    tri(m, first + tris[i], first + tris[i + 1], first + tris[i + 2]);
            }
        }
    }

    const float crease = std::cos(o.creaseDegrees * kDeg2Rad);
    const float height = o.top - o.bottom;
    auto wall = [&](const Outline& loop) {
        const size_t n = loop.size();
        std::vector<Vector2> en(n);
        for (size_t i = 0; i < n; ++i) en[i] = normal2(loop[i], loop[(i + 1) % n]);
        // Wall uvs are in lengths, unlike the caps' 0 to 1: u is the distance walked round the
        // loop and v the height.
        std::vector<float> along(n + 1, 0);
        for (size_t i = 0; i < n; ++i) along[i + 1] = along[i] + (loop[(i + 1) % n] - loop[i]).magnitude();
        auto column = [&](size_t i, Vector2 nrm, float u) {
            Vector2 p = loop[i % n];
            Vector3 n3{nrm.x, 0, nrm.y};
            uint32_t b = vert(m, {p.x, o.bottom, p.y}, n3, {u, 0}, o.sideColor);
            vert(m, {p.x, o.top, p.y}, n3, {u, height}, o.sideColor);
            return b;  // bottom; top is b + 1
        };
        // Wall i runs from startCol[i] to endCol[i + 1]. The extra end is there because the last
        // wall returns to point 0 with u equal to the full perimeter, while the first wall starts
        // there with 0.
        std::vector<uint32_t> startCol(n), endCol(n + 1);
        for (size_t i = 0; i <= n; ++i) {
            Vector2 in = en[(i + n - 1) % n], out = en[i % n];
            bool sharp = dot2(in, out) < crease;
            if (i == n) {  // closing column: same place as the first, its own u
                endCol[n] = column(0, sharp ? in : normalized2(in + out), along[n]);
                continue;
            }
            if (i == 0) {
                startCol[0] = column(0, sharp ? out : normalized2(in + out), 0);
                continue;
            }
            if (sharp) {
                endCol[i] = column(i, in, along[i]);
                startCol[i] = column(i, out, along[i]);
            } else {
                startCol[i] = endCol[i] = column(i, normalized2(in + out), along[i]);
            }
        }
        for (size_t i = 0; i < n; ++i) {
            uint32_t A = startCol[i], C = A + 1, B = endCol[i + 1], D = B + 1;
            tri(m, A, C, D);
            tri(m, A, D, B);
        }
    };
    wall(s.outer);
    for (const Outline& h : s.holes) wall(h);
    return mesh;
}

MeshPtr box(Vector3 size, Color color) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "box";
    Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            // u and v are the next two axes in turn, so u cross v points along the positive axis;
            // for the negative side quad() flips the triangles. Faces share no vertices, which
            // makes 24 in all.
            Vector3 n{}, u{}, v{};
            n[axis] = float(sign);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vector3 c = Vector3::scale(n, h);
            Vector3 du = Vector3::scale(u, h), dv = Vector3::scale(v, h);
            quad(*mesh, c - du - dv, c + du - dv, c + du + dv, c - du + dv, n, color);
        }
    }
    return mesh;
}

MeshPtr cube(float size, Color color) {
    auto m = box({size, size, size}, color);
    m->name = "cube";
    return m;
}

MeshPtr hexagonTile(float radius, float height, Color color) {
    Shape s{regularPolygon({0, 0}, radius, 6, 0), {}};
    // Neighbouring sides of a hexagon turn by 60 degrees, above the limit of 20, so the upright
    // edges stay sharp.
    auto m = extrude(s, {.bottom = 0, .top = height, .creaseDegrees = 20, .color = color, .sideColor = color});
    m->name = "hexagon tile";
    return m;
}

MeshPtr cylinder(float radius, float height, int segments, Color color) {
    // The profile starts and ends on the axis, so the same lathe pass closes the bottom and top
    // with disks.
    auto m = lathe({{0, 0}, {radius, 0}, {radius, height}, {0, height}}, {.segments = segments, .color = color});
    m->name = "cylinder";
    return m;
}

MeshPtr sphere(float radius, int segments, Color color) {
    std::vector<Vector2> prof;
    int rings = std::max(segments / 2, 3);
    for (int i = 0; i <= rings; ++i) {
        float a = kPi * float(i) / float(rings);
        prof.push_back({radius * std::sin(a), -radius * std::cos(a)});
    }
    // Rounding leaves sin(pi) slightly off zero; exact zeros bring each pole's ring to one point.
    prof.front().x = prof.back().x = 0;
    auto m = lathe(prof, {.segments = segments, .creaseDegrees = 90, .color = color});
    m->name = "sphere";
    return m;
}

MeshPtr torus(float major, float minor, int segments, int sides, Color color) {
    std::vector<Vector2> prof;
    sides = std::max(sides, 3);
    for (int i = 0; i <= sides; ++i) {
        float a = 2 * kPi * float(i) / float(sides);
        prof.push_back({major + minor * std::cos(a), minor * std::sin(a)});
    }
    prof.back() = prof.front();  // the seam ring is welded by position
    // Side normals turn by 360 / sides degrees, so from five sides up a limit of 90 keeps the tube
    // smooth.
    LatheOptions lo{.segments = segments, .creaseDegrees = 90, .color = color};
    auto m = lathe(prof, lo);
    m->name = "torus";
    return m;
}

void paint(Mesh& mesh, Color color) {
    // assign() also resizes, so each vertex has a colour even if the mesh had none. The version
    // moves on with it, so code that compares versions can notice the change.
    mesh.colors.assign(mesh.positions.size(), color);
    ++mesh.version;
}

}  // namespace game::content
