// Contacts against a solid of revolution in closed form. A lathed stadium is thousands of
// triangles, and a top's rim lying on one meets dozens of them, each an exact convex test; the
// surface itself is a profile of a few dozen segments, so a shape finds the few parts it can touch
// by their radii and meets each with one or two support-point look-ups: the point of the shape
// furthest into the surface along the surface's normal there, and the distance of that point from
// the surface's tangent plane. Corners where the profile turns down (a step's nose, a rim) take the
// normal between those of their two sides that keeps the shape furthest away.
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics_detail {

namespace {

constexpr btScalar kTwoPi = btScalar(6.283185307179586);
// A point a hair beyond a segment's end still counts as on it, so no contact drops out where two
// segments meet.
constexpr btScalar kEndTolerance = btScalar(1e-3);

struct Place {
    btScalar xs = 0, zs = 0;  // unstretched
    btScalar rho = 0;         // radius in the profile (the polygon's radius on flat sides)
    btScalar gx = 1, gz = 0;  // how fast rho grows along x and z
    btScalar ux = 1, uz = 0;  // unstretched direction in which rho grows
    int facet = -1;
};

}  // namespace

std::shared_ptr<const RevolvedShape> RevolvedShape::make(const RevolvedSurface& s) {
    const auto& p = s.profile;
    if (p.size() < 2 || !(s.scaleX > 0) || !(s.scaleZ > 0)) return nullptr;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y) || p[i].x < 0) return nullptr;
        if (i > 0 && !(p[i].x > p[i - 1].x)) return nullptr;
    }
    auto out = std::make_shared<RevolvedShape>();
    out->sides = s.sides >= 3 ? s.sides : 0;
    if (out->sides) {
        out->sector = kTwoPi / btScalar(out->sides);
        out->start = btScalar(s.startDegrees) * btScalar(SIMD_PI / 180);
        out->apothem = std::cos(out->sector / 2);
    }
    out->scaleX = s.scaleX;
    out->scaleZ = s.scaleZ;
    out->bottom = s.bottom;
    out->top = p[0].y;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        Segment sg;
        sg.r0 = p[i].x;
        sg.r1 = p[i + 1].x;
        sg.y0 = p[i].y;
        sg.y1 = p[i + 1].y;
        const btScalar dr = sg.r1 - sg.r0, dy = sg.y1 - sg.y0, len = std::sqrt(dr * dr + dy * dy);
        sg.slope = dy / dr;
        sg.nr = -dy / len;
        sg.ny = dr / len;
        sg.cornerAtStart = i == 0;  // the profile's ends are corners; the rest are marked below
        sg.cornerAtEnd = i + 2 == p.size();
        out->segments.push_back(sg);
        out->top = std::max(out->top, sg.y1);
    }
    auto& segs = out->segments;
    auto corner = [&](btScalar r, btScalar y, btScalar ar, btScalar ay, btScalar br, btScalar by, int sideA, int sideB) {
        out->corners.push_back({r, y, ar, ay, br, by, sideA, sideB});
        if (sideA >= 0) out->segments[size_t(sideA)].cornerAtEnd = true;
        if (sideB >= 0) out->segments[size_t(sideB)].cornerAtStart = true;
    };
    const int last = int(segs.size()) - 1;
    if (p[0].x > 0) corner(p[0].x, p[0].y, -1, 0, segs[0].nr, segs[0].ny, -1, 0);  // a hole's edge
    for (int i = 1; i <= last; ++i) {
        const Segment &a = segs[size_t(i - 1)], &b = segs[size_t(i)];
        if (a.nr * b.ny - a.ny * b.nr < btScalar(-1e-4)) corner(b.r0, b.y0, a.nr, a.ny, b.nr, b.ny, i - 1, i);
    }
    corner(segs.back().r1, segs.back().y1, segs.back().nr, segs.back().ny, 1, 0, last, -1);  // the outer edge
    return out;
}

int RevolvedShape::contacts(const btConvexShape& convex, const btTransform& t, btScalar reach, Hit* out) const {
    btVector3 mn, mx;
    convex.getAabb(t, mn, mx);
    if (segments.empty() || mn.y() > top + reach || mx.y() < bottom) return 0;

    // Where a point lies: in a given flat side (facet >= 0), or the one it is over (facet -1).
    auto place = [this](btScalar x, btScalar z, int facet) {
        Place pl;
        pl.xs = x / scaleX;
        pl.zs = z / scaleZ;
        if (!sides) {
            pl.rho = std::sqrt(pl.xs * pl.xs + pl.zs * pl.zs);
            if (pl.rho > btScalar(1e-7)) {
                pl.ux = pl.xs / pl.rho;
                pl.uz = pl.zs / pl.rho;
            }
            pl.gx = pl.ux / scaleX;
            pl.gz = pl.uz / scaleZ;
            return pl;
        }
        if (facet < 0) {
            btScalar a = std::atan2(pl.zs, pl.xs) - start;
            a -= kTwoPi * std::floor(a / kTwoPi);
            facet = std::min(int(a / sector), sides - 1);
        }
        const btScalar mid = start + (btScalar(facet) + btScalar(0.5)) * sector;
        pl.facet = facet;
        pl.ux = std::cos(mid);
        pl.uz = std::sin(mid);
        pl.rho = (pl.xs * pl.ux + pl.zs * pl.uz) / apothem;
        pl.gx = pl.ux / (apothem * scaleX);
        pl.gz = pl.uz / (apothem * scaleZ);
        return pl;
    };
    // A place on the many-sided surface seen as round (for segments too flat for their sides to
    // matter): the circle's radius and direction.
    auto roundPlace = [this](Place pl) {
        if (!sides) return pl;
        pl.rho = std::sqrt(pl.xs * pl.xs + pl.zs * pl.zs);
        pl.ux = pl.rho > btScalar(1e-7) ? pl.xs / pl.rho : 1;
        pl.uz = pl.rho > btScalar(1e-7) ? pl.zs / pl.rho : 0;
        pl.gx = pl.ux / scaleX;
        pl.gz = pl.uz / scaleZ;
        pl.facet = -1;
        return pl;
    };
    auto normalAt = [](btScalar nr, btScalar ny, const Place& pl) {
        btVector3 n(nr * pl.gx, ny, nr * pl.gz);
        return n.normalized();
    };
    auto support = [&](const btVector3& dir) { return t(convex.localGetSupportingVertex(dir * t.getBasis())); };
    // The point on the ring of radius r (in the profile) nearest the place.
    auto ringPoint = [this](const Place& pl, btScalar r, btScalar y) {
        btScalar xs, zs;
        if (!sides) {
            xs = pl.ux * r;
            zs = pl.uz * r;
        } else {
            const btScalar move = (r - pl.rho) * apothem;
            xs = pl.xs + pl.ux * move;
            zs = pl.zs + pl.uz * move;
        }
        return btVector3(xs * scaleX, y, zs * scaleZ);
    };

    // Whether a point lies in the solid: under the surface, above the bottom.
    auto inside = [&](const btVector3& v, int facet) {
        if (v.y() < bottom) return false;
        const btScalar r = place(v.x(), v.z(), sides ? (facet >= 0 ? facet : -1) : -1).rho;
        for (const Segment& sg : segments)
            if (r >= sg.r0 && r <= sg.r1) return v.y() <= sg.y0 + (r - sg.r0) * sg.slope;
        return false;
    };

    // The radii the shape's bounds span.
    const btScalar x0 = mn.x() / scaleX, x1 = mx.x() / scaleX, z0 = mn.z() / scaleZ, z1 = mx.z() / scaleZ;
    const btScalar nx = x0 > 0 ? x0 : (x1 < 0 ? x1 : 0), nz = z0 > 0 ? z0 : (z1 < 0 ? z1 : 0);
    const btScalar fx = std::max(std::fabs(x0), std::fabs(x1)), fz = std::max(std::fabs(z0), std::fabs(z1));
    const btScalar stretch = std::max(scaleX, scaleZ);
    const btScalar lo = std::sqrt(nx * nx + nz * nz) - reach / std::min(scaleX, scaleZ);
    const btScalar hi = std::sqrt(fx * fx + fz * fz) / (sides ? apothem : 1) + reach * stretch;

    const btVector3 centre = t.getOrigin();
    // The flat sides the bounds reach over: all of them round the axis, else those between the
    // bounds' corners as seen from the axis.
    int firstFacet = 0, facetCount = 1;
    if (sides) {
        if (x0 <= 0 && x1 >= 0 && z0 <= 0 && z1 >= 0) {
            facetCount = sides;
        } else {
            const btScalar mid = std::atan2((z0 + z1) / 2, (x0 + x1) / 2);
            btScalar dmin = 0, dmax = 0;
            for (btScalar cx : {x0, x1})
                for (btScalar cz : {z0, z1}) {
                    btScalar d = std::atan2(cz, cx) - mid;
                    d -= kTwoPi * std::floor((d + btScalar(SIMD_PI)) / kTwoPi);
                    dmin = std::min(dmin, d);
                    dmax = std::max(dmax, d);
                }
            const int k0 = int(std::floor((mid + dmin - start) / sector));
            const int k1 = int(std::floor((mid + dmax - start) / sector));
            firstFacet = ((k0 % sides) + sides) % sides;
            facetCount = std::min(k1 - k0 + 1, sides);
        }
    }
    // Bounds of the shape round its centre, to pass over faces it cannot reach.
    const btScalar extent = ((mx - mn) * btScalar(0.5)).length() + reach;
    const bool round = convex.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    int count = 0;
    auto add = [&](const btVector3& n, const btVector3& p, btScalar d) {
        if (count < kMaxHits) out[count++] = {n, p, d};
    };

    // Which segments met the shape on their faces (the first few dozen, which is every stadium).
    constexpr int kTracked = 128;
    bool faceHit[kTracked] = {};
    for (size_t si = 0; si < segments.size(); ++si) {
        const Segment& sg = segments[si];
        if (sg.r1 < lo || sg.r0 > hi) continue;
        if (std::max(sg.y0, sg.y1) < mn.y() - reach) continue;  // wholly below the shape's lowest point
        // A segment so flat that its sides' normals all but agree is met as a round cone.
        const bool smooth = !sides || std::fabs(sg.nr) * sector < btScalar(1e-3);
        const int passes = smooth ? 1 : facetCount;
        for (int f = 0; f < passes; ++f) {
            const int k = smooth ? -1 : (firstFacet + f) % sides;
            Place pl = smooth ? place(centre.x(), centre.z(), -1) : place(centre.x(), centre.z(), k);
            if (smooth && sides) pl = roundPlace(pl);
            btVector3 n = normalAt(sg.nr, sg.ny, pl);
            if (!smooth) {
                // The side is a plane: pass it over when the shape's bounds stay clear of it.
                const btScalar a = start + btScalar(k) * sector;
                const btVector3 corner0(sg.r0 * std::cos(a) * scaleX, sg.y0, sg.r0 * std::sin(a) * scaleZ);
                if (n.dot(centre - corner0) > extent) continue;
            }
            btVector3 p = support(-n);
            if (smooth) {
                // The normal turns round the axis: take it where the deepest point lies, twice.
                for (int i = 0; i < 2 && std::fabs(sg.nr) > btScalar(1e-6); ++i) {
                    n = normalAt(sg.nr, sg.ny, roundPlace(place(p.x(), p.z(), -1)));
                    p = support(-n);
                }
            }
            if (p.y() < bottom) continue;
            auto at = [&](const btVector3& v) { return smooth ? roundPlace(place(v.x(), v.z(), -1)) : place(v.x(), v.z(), k); };
            auto onFace = [&](const btVector3& q) {
                const Place pq = smooth ? roundPlace(place(q.x(), q.z(), -1)) : place(q.x(), q.z(), -1);
                if (!smooth && pq.facet != k) return false;
                const btScalar rq = smooth ? pq.rho : place(q.x(), q.z(), k).rho;
                return rq >= sg.r0 - kEndTolerance && rq <= sg.r1 + kEndTolerance;
            };
            auto depth = [&](const btVector3& v) { return (v.y() - (sg.y0 + (at(v).rho - sg.r0) * sg.slope)) * n.y(); };
            btScalar d = depth(p);
            if (d >= reach) continue;
            btVector3 q = p - n * d;
            // Overlapping, the deepest point must lie inside the solid: a shape seen through it
            // from the other side (in the pit, behind the rim's outer skirt) does not touch this face.
            if (d < 0 && !inside(p, k)) continue;
            if (!onFace(q)) {
                // The shape's deepest point lies beyond an end of the face where the surface turns
                // down (over a step, past a rim): the part of the shape over the face may still
                // touch it. Lean the look-up towards the face until its point lies over the face.
                Place pq = at(p);
                if (pq.rho >= sg.r0 - kEndTolerance && pq.rho <= sg.r1 + kEndTolerance) pq = at(q);
                const btScalar inward = pq.rho < sg.r0 ? 1 : -1;
                if (!(inward > 0 ? sg.cornerAtStart : sg.cornerAtEnd)) continue;
                const btVector3 toward = btVector3(pq.gx, 0, pq.gz).normalized() * inward;
                btScalar lo = 0, hi = 4;
                bool found = false;
                btVector3 bestP = p;
                for (int i = 0; i < 10; ++i) {
                    const btScalar mid = (lo + hi) / 2;
                    const btVector3 pm = support(-n + toward * mid);
                    const btVector3 qm = pm - n * depth(pm);
                    if (onFace(qm)) {
                        hi = mid;
                        bestP = pm;
                        found = true;
                    } else {
                        lo = mid;
                    }
                }
                if (!found) continue;
                d = depth(bestP);
                if (d >= reach || (d < 0 && !inside(bestP, k))) continue;
                q = bestP - n * d;
            }
            add(n, q, d);
            if (si < size_t(kTracked)) faceHit[si] = true;
            if (round) continue;
            // A flat face lying on the surface touches it all over: four more points round the
            // first keep it from rocking on one.
            btVector3 u1, u2;
            btPlaneSpace1(n, u1, u2);
            const btVector3 dirs[4] = {u1, -u1, u2, -u2};
            for (const btVector3& side : dirs) {
                const btVector3 pi = support(-n + side * btScalar(0.15));
                if (pi.y() < bottom) continue;
                const btScalar di = (pi.y() - (sg.y0 + (at(pi).rho - sg.r0) * sg.slope)) * n.y();
                if (di >= reach) continue;
                const btVector3 qi = pi - n * di;
                if (!onFace(qi) || (di < 0 && !inside(pi, k)) || (qi - q).length2() < reach * reach) continue;
                add(n, qi, di);
            }
        }
    }

    for (const Corner& c : corners) {
        if (c.r < lo || c.r > hi || c.y < mn.y() - reach || c.y > mx.y() + reach) continue;
        for (int f = 0; f < facetCount; ++f) {
            const int k = sides ? (firstFacet + f) % sides : -1;
            Place at = place(centre.x(), centre.z(), k);
            struct Try {
                btScalar d;
                btVector3 n, v, p;
            };
            // The distance along the normal a share s of the way from side a to side b.
            auto along = [&](btScalar s) {
                btScalar nr = c.ar + (c.br - c.ar) * s, ny = c.ay + (c.by - c.ay) * s;
                const btScalar len = std::sqrt(nr * nr + ny * ny);
                const btVector3 n = normalAt(nr / len, ny / len, at);
                const btVector3 p = support(-n);
                at = place(p.x(), p.z(), k);
                const btVector3 v = ringPoint(at, c.r, c.y);
                return Try{n.dot(p - v), n, v, p};
            };
            // The normal that keeps the shape furthest from the corner (a golden-section search).
            constexpr btScalar g = btScalar(0.6180339887);
            btScalar a = 0, b = 1, s1 = b - g * (b - a), s2 = a + g * (b - a);
            Try t1 = along(s1), t2 = along(s2);
            for (int i = 0; i < 8; ++i) {
                if (t1.d > t2.d) {
                    b = s2;
                    s2 = s1;
                    t2 = t1;
                    s1 = b - g * (b - a);
                    t1 = along(s1);
                } else {
                    a = s1;
                    s1 = s2;
                    t1 = t2;
                    s2 = a + g * (b - a);
                    t2 = along(s2);
                }
            }
            const btScalar s = (a + b) / 2;
            // At either end the side's own face holds the contact, unless the shape hangs over the
            // corner beyond that face.
            auto faceHeld = [&](int side) { return side >= 0 && (side >= kTracked || faceHit[side]); };
            if ((s < btScalar(0.02) && faceHeld(c.sideA)) || (s > btScalar(0.98) && faceHeld(c.sideB))) continue;
            const Try best = along(s);
            if (best.d >= reach) continue;
            // A shape behind the corner (seen through the solid from the other side) does not
            // touch it: overlapping, its deepest point must lie inside the solid.
            if (best.d < 0 && !inside(best.p, k)) continue;
            if (sides && place(best.v.x(), best.v.z(), -1).facet != k) continue;
            add(best.n, best.v, best.d);
        }
    }
    return count;
}

}  // namespace engine::physics_detail
