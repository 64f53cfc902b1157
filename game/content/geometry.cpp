/*
 * Makes flat outlines and turns shapes with holes into triangle lists. triangulate() copies and
 * orients the loops, splices each hole into the outline through a two-way bridge, then cuts off
 * ears until a triangle is left. While it works, loops are lists of indices into one shared point
 * array, so bridge ends can appear twice without new points. The side tests rest on one cross
 * product, whose meaning depends on the outline running counter-clockwise and the holes clockwise.
 */
#include "game/content/geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace game::content {

using engine::kDeg2Rad;
using engine::kPi;
using engine::Vector2;

namespace {

// Twice the signed area of triangle o, a, b: positive when b lies left of the line from o to a,
// zero when all three are in line.
double cross(Vector2 o, Vector2 a, Vector2 b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

bool samePoint(Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) < 1e-7f && std::fabs(a.y - b.y) < 1e-7f; }

// True when the open segments cross at a single interior point of both.
bool properlyCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // Each pair tells on which sides of one line the other segment's ends lie. Both pairs need
    // opposite strict signs, so a shared end or a mere touch does not count.
    double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// A point touching the segment's interior also blocks a bridge (it would pinch the polygon).
bool onSegment(Vector2 p, Vector2 a, Vector2 b) {
    if (std::fabs(cross(a, b, p)) > 1e-12) return false;
    return std::min(a.x, b.x) - 1e-7f <= p.x && p.x <= std::max(a.x, b.x) + 1e-7f &&
           std::min(a.y, b.y) - 1e-7f <= p.y && p.y <= std::max(a.y, b.y) + 1e-7f;
}

bool insideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Counter-clockwise triangle; points on an edge count as inside, so no ear is cut across them.
    return cross(a, b, p) >= -1e-12 && cross(b, c, p) >= -1e-12 && cross(c, a, p) >= -1e-12;
}

// Is the direction to m inside the polygon's corner at index i of a counter-clockwise loop?
bool inCorner(const std::vector<Vector2>& pts, const std::vector<uint32_t>& poly, size_t i, Vector2 m) {
    size_t n = poly.size();
    Vector2 p = pts[poly[(i + n - 1) % n]], v = pts[poly[i]], q = pts[poly[(i + 1) % n]];
    bool leftIn = cross(p, v, m) > 0, leftOut = cross(v, q, m) > 0;
    // At a convex corner m must be left of both edges. At a reflex corner the inside spans more
    // than half a turn, so being left of either one is enough.
    if (cross(p, v, q) > 0) return leftIn && leftOut;
    return leftIn || leftOut;
}

// Joins a hole to poly by a bridge walked once each way, leaving a single loop. Vertices are tried
// from the nearest outwards, and the first that faces the hole with a clear line is taken. poly
// must not be empty, and pending holds the holes not yet joined, which the bridge must not cut.
void bridgeHole(std::vector<Vector2>& pts, std::vector<uint32_t>& poly, const std::vector<uint32_t>& hole,
                const std::vector<std::vector<uint32_t>>& pending) {
    // The hole's rightmost point sees the outline without crossing anything nearer.
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (pts[hole[i]].x > pts[hole[mi]].x) mi = i;
    Vector2 m = pts[hole[mi]];

    auto blocked = [&](Vector2 v, uint32_t vid) {
        auto edgeBlocks = [&](uint32_t a, uint32_t b) {
            // Edges that meet the bridge at its own ends are left out by index. This also covers
            // both copies of a vertex doubled by an earlier bridge.
            if (a == vid || b == vid || a == hole[mi] || b == hole[mi]) return false;
            Vector2 pa = pts[a], pb = pts[b];
            if (properlyCross(m, v, pa, pb)) return true;
            // Testing pa alone is enough, because each vertex of a closed loop starts an edge of
            // that loop.
            return (!samePoint(pa, v) && !samePoint(pa, m) && onSegment(pa, m, v));
        };
        for (size_t i = 0; i < poly.size(); ++i)
            if (edgeBlocks(poly[i], poly[(i + 1) % poly.size()])) return true;
        // The hole itself too: a bridge must not cut back across the hole it starts from.
        for (size_t i = 0; i < hole.size(); ++i)
            if (edgeBlocks(hole[i], hole[(i + 1) % hole.size()])) return true;
        for (const auto& h : pending)
            for (size_t i = 0; i < h.size(); ++i)
                if (edgeBlocks(h[i], h[(i + 1) % h.size()])) return true;
        return false;
    };

    std::vector<size_t> order(poly.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        Vector2 da = pts[poly[a]] - m, db = pts[poly[b]] - m;
        return da.x * da.x + da.y * da.y < db.x * db.x + db.y * db.y;
    });
    size_t at = order.front();
    for (size_t i : order) {
        if (inCorner(pts, poly, i, m) && !blocked(pts[poly[i]], poly[i])) {
            at = i;
            break;
        }
    }

    // With poly 0 1 2 3, at = 1, hole 4 5 6 7 and mi = 2 the result is 0 1 6 7 4 5 6 1 2 3. The
    // repeated 6 and 1 form the way back, hence the + 2.
    std::vector<uint32_t> merged;
    merged.reserve(poly.size() + hole.size() + 2);
    merged.insert(merged.end(), poly.begin(), poly.begin() + long(at) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
    merged.push_back(poly[at]);
    merged.insert(merged.end(), poly.begin() + long(at) + 1, poly.end());
    poly.swap(merged);
}

}  // namespace

// Sums the cross products of successive points, wrapping from last to first. A unit square gives 2
// or -2 by direction, and an empty outline 0.
float signedArea2(const Outline& o) {
    double a = 0;
    for (size_t i = 0, n = o.size(); i < n; ++i) {
        const Vector2& p = o[i];
        const Vector2& q = o[(i + 1) % n];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return float(a);
}

// Absolute values make the direction of each loop irrelevant. The result holds for holes that lie
// inside the outline and do not overlap.
float area(const Shape& s) {
    float a = std::fabs(signedArea2(s.outer)) * 0.5f;
    for (const Outline& h : s.holes) a -= std::fabs(signedArea2(h)) * 0.5f;
    return a;
}

void makeCounterClockwise(Outline& o) {
    if (signedArea2(o) < 0) std::reverse(o.begin(), o.end());
}

void makeClockwise(Outline& o) {
    if (signedArea2(o) > 0) std::reverse(o.begin(), o.end());
}

// An outline with fewer than three points gives no triangles and leaves pts empty; holes that
// small are skipped and add no points. Loops are stored in their corrected direction, so pts can
// run opposite to the input. A square with a square hole becomes a loop of 10 entries and 8
// triangles.
std::vector<uint32_t> triangulate(const Shape& shape, std::vector<Vector2>& pts) {
    pts.clear();
    std::vector<uint32_t> tris;
    if (shape.outer.size() < 3) return tris;

    Outline outer = shape.outer;
    makeCounterClockwise(outer);
    std::vector<uint32_t> poly;
    for (const Vector2& p : outer) {
        poly.push_back(uint32_t(pts.size()));
        pts.push_back(p);
    }
    std::vector<std::vector<uint32_t>> holes;
    for (Outline h : shape.holes) {
        if (h.size() < 3) continue;
        makeClockwise(h);
        std::vector<uint32_t> ids;
        for (const Vector2& p : h) {
            ids.push_back(uint32_t(pts.size()));
            pts.push_back(p);
        }
        holes.push_back(std::move(ids));
    }
    // Bridging from the right keeps each bridge clear of holes that are still to come.
    auto maxX = [&](const std::vector<uint32_t>& h) {
        float m = -INFINITY;
        for (uint32_t id : h) m = std::max(m, pts[id].x);
        return m;
    };
    std::sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) { return maxX(a) > maxX(b); });
    for (size_t i = 0; i < holes.size(); ++i) {
        std::vector<std::vector<uint32_t>> pending(holes.begin() + long(i) + 1, holes.end());
        bridgeHole(pts, poly, holes[i], pending);
    }

    // Each pass removes one vertex or leaves the loop, so the cutting ends even for an outline
    // that crosses itself.
    size_t cursor = 0;
    while (poly.size() > 3) {
        const size_t n = poly.size();
        bool clipped = false;
        for (size_t step = 0; step < n && !clipped; ++step) {
            size_t i = (cursor + step) % n;
            uint32_t a = poly[(i + n - 1) % n], b = poly[i], c = poly[(i + 1) % n];
            Vector2 pa = pts[a], pb = pts[b], pc = pts[c];
            if (cross(pa, pb, pc) <= 1e-12) continue;
            bool ear = true;
            for (size_t j = 0; j < n && ear; ++j) {
                uint32_t id = poly[j];
                if (id == a || id == b || id == c) continue;
                Vector2 p = pts[id];
                if (samePoint(p, pa) || samePoint(p, pb) || samePoint(p, pc)) continue;
                if (insideTriangle(p, pa, pb, pc)) ear = false;
            }
            if (!ear) continue;
            tris.insert(tris.end(), {a, b, c});
            poly.erase(poly.begin() + long(i));
            // After the erase, index i is the vertex that followed the cut one. With n = 5 and i =
            // 4 it wraps to 0.
            cursor = i % poly.size();
            clipped = true;
        }
        if (clipped) continue;
        // No ear: drop a vertex that encloses no area (collinear or a zero-width spike); if there
        // is none the outline crosses itself, so cut the flattest convex corner to make progress.
        size_t pick = n;
        double best = INFINITY;
        for (size_t i = 0; i < n; ++i) {
            double c = cross(pts[poly[(i + n - 1) % n]], pts[poly[i]], pts[poly[(i + 1) % n]]);
            if (std::fabs(c) <= 1e-12) {
                pick = i;
                best = -1;
                break;
            }
            if (c > 0 && c < best) {
                best = c;
                pick = i;
            }
        }
        if (pick == n) break;
        // best is -1 for a flat corner, which is removed without a triangle.
        if (best >= 0) tris.insert(tris.end(), {poly[(pick + n - 1) % n], poly[pick], poly[(pick + 1) % n]});
        poly.erase(poly.begin() + long(pick));
    }
    if (poly.size() == 3 && cross(pts[poly[0]], pts[poly[1]], pts[poly[2]]) > 1e-12)
        tris.insert(tris.end(), {poly[0], poly[1], poly[2]});
    return tris;
}

// With equal radii, turning the ellipse just moves the first point to startDeg.
Outline circle(Vector2 c, float r, int segments, float startDeg) { return ellipse(c, r, r, segments, startDeg); }

// Points are placed on the unturned ellipse, then rotated about c. Fewer than three segments are
// raised to three, and the first point is not repeated at the end.
Outline ellipse(Vector2 c, float rx, float rz, int segments, float rotationDeg) {
    Outline o;
    segments = std::max(segments, 3);
    float rot = rotationDeg * kDeg2Rad, cr = std::cos(rot), sr = std::sin(rot);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        float x = rx * std::cos(a), z = rz * std::sin(a);
        o.push_back({c.x + x * cr - z * sr, c.y + x * sr + z * cr});
    }
    return o;
}

Outline star(Vector2 c, float outer, float inner, int points, float startDeg, float roundness) {
    Outline o;
    points = std::max(points, 2);
    // Each tip and valley gets several samples so a rounded star reads as petals.
    const int sub = roundness > 0 ? 6 : 1;
    // Five points give 10 samples when sharp, a tip and a valley in turn, and 60 when rounded.
    const int total = points * 2 * sub;
    for (int i = 0; i < total; ++i) {
        float t = float(i) / float(2 * sub);  // 0 at a tip, 0.5 at a valley, 1 at the next tip
        float a = startDeg * kDeg2Rad + 2 * kPi * float(i) / float(total);
        float phase = t - std::floor(t);
        float sharp = 1 - std::fabs(phase * 2 - 1);            // 1 at tips, 0 at valleys
        float smooth = 0.5f + 0.5f * std::cos(phase * 2 * kPi);  // rounded profile
        float k = roundness > 0 ? engine::mathf::lerp(sharp, smooth, roundness) : (i % 2 == 0 ? 1.0f : 0.0f);
        float r = inner + (outer - inner) * k;
        o.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return o;
}

// Two half circles, first round b and then round a; the straight sides are the gaps between them.
// With a equal to b the direction is 0 and the result is a circle.
Outline slot(Vector2 a, Vector2 b, float radius, int segmentsPerEnd) {
    Outline o;
    Vector2 d = b - a;
    float base = std::atan2(d.y, d.x);
    segmentsPerEnd = std::max(segmentsPerEnd, 2);
    for (int end = 0; end < 2; ++end) {
        Vector2 c = end == 0 ? b : a;
        float from = base - kPi / 2 + float(end) * kPi;
        for (int i = 0; i <= segmentsPerEnd; ++i) {
            float t = from + kPi * float(i) / float(segmentsPerEnd);
            o.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
        }
    }
    return o;
}

// Walks the outer arc forwards, the cap at toDeg, the inner arc back and the cap at fromDeg. Radii
// 2 and 4 give caps of radius 1 centred at 3, so the cut-out reaches that far beyond both angles.
Outline arcSlot(float ri, float ro, float fromDeg, float toDeg, int segments) {
    Outline o;
    segments = std::max(segments, 2);
    float a0 = fromDeg * kDeg2Rad, a1 = toDeg * kDeg2Rad;
    float rm = (ri + ro) * 0.5f, cap = (ro - ri) * 0.5f;
    // Rounded ends keep the cut-out free of sharp inner corners.
    for (int i = 0; i <= segments; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(segments);
        o.push_back({ro * std::cos(a), ro * std::sin(a)});
    }
    // The arcs already hold the cap's ends, so this adds the five points between. r goes from the
    // outer edge to the inner, and side pushes past the end.
    for (int i = 1; i < 6; ++i) {
        float t = kPi * float(i) / 6.0f;
        Vector2 c{rm * std::cos(a1), rm * std::sin(a1)};
        float r = cap * std::cos(t);
        float side = cap * std::sin(t);
        o.push_back({c.x + r * std::cos(a1) - side * std::sin(a1), c.y + r * std::sin(a1) + side * std::cos(a1)});
    }
    for (int i = segments; i >= 0; --i) {
        float a = a0 + (a1 - a0) * float(i) / float(segments);
        o.push_back({ri * std::cos(a), ri * std::sin(a)});
    }
    // Both signs are turned: this cap goes from the inner edge back to the outer and bulges away
    // from the slot's start.
    for (int i = 1; i < 6; ++i) {
        float t = kPi * float(i) / 6.0f;
        Vector2 c{rm * std::cos(a0), rm * std::sin(a0)};
        float r = -cap * std::cos(t);
        float side = -cap * std::sin(t);
        o.push_back({c.x + r * std::cos(a0) - side * std::sin(a0), c.y + r * std::sin(a0) + side * std::cos(a0)});
    }
    return o;
}

Outline lobedCircle(float radius, int lobes, float depth, int segments, float sharpness, float startDeg) {
    Outline o;
    segments = std::max(segments, 8);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * float(i) / float(segments);
        // The bump lies between 0 and 1 for a positive sharpness and peaks at startDeg and every
        // 360 / lobes degrees after it. Half height, 0.5, becomes 0.25 with a sharpness of 2,
        // which narrows the lobe.
        float bump = lobes > 0 ? std::pow(0.5f + 0.5f * std::cos(float(lobes) * (a - startDeg * kDeg2Rad)), sharpness) : 0;
        float r = radius + depth * bump;
        o.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return o;
}

Outline regularPolygon(Vector2 c, float radius, int sides, float startDeg) {
    Outline o;
    sides = std::max(sides, 3);
    for (int i = 0; i < sides; ++i) {
        float a = startDeg * kDeg2Rad + 2 * kPi * float(i) / float(sides);
        o.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return o;
}

Outline rectangle(Vector2 c, float w, float d) {
    return {{c.x - w / 2, c.y - d / 2}, {c.x + w / 2, c.y - d / 2}, {c.x + w / 2, c.y + d / 2}, {c.x - w / 2, c.y + d / 2}};
}

// Scales and turns about the origin before the offset is added, so an outline drawn round the
// origin ends up centred on offset.
Outline transformed(const Outline& o, Vector2 offset, float rotationDeg, float scale) {
    Outline r;
    r.reserve(o.size());
    float a = rotationDeg * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    for (const Vector2& p : o) r.push_back({offset.x + scale * (p.x * c - p.y * s), offset.y + scale * (p.x * s + p.y * c)});
    return r;
}

}  // namespace game::content
