/*
 * Turns parameter structs into the meshes of four parts, all centred on the y axis. Each builder
 * lathes a radius-height profile or extrudes an outline with holes, then appends smaller pieces
 * such as blades, a hub or an emblem to that mesh. Blades and fins are outlined once along +x and
 * dealt round the axis by appendRound. Heights are absolute, so the default parts stack without
 * being moved: base body up to 0.3, disk 0.3 to 0.38, ring 0.36 to 0.5, chip 0.47 to 0.53.
 */
#include "game/content/part_shapes.h"

#include <algorithm>
#include <cmath>

namespace game::content {

using engine::kDeg2Rad;
using engine::kPi;
using engine::Mesh;

namespace {

// Angle of a blade's centre line at fraction t of its length.
float bladeAngle(const BladeParams& b, float t) {
    // attackRing's tilt works t back out of a vertex radius, which can lie past either end, for
    // instance at the point beyond the tip.
    t = std::clamp(t, 0.0f, 1.0f);
    // The fourth power keeps the hook near the tip: sweep 15 with hook 35 turns 7.5 + 2.2 degrees
    // halfway out, but 15 + 35 = 50 at the tip.
    return -(b.sweepDegrees * t + b.hookDegrees * t * t * t * t) * kDeg2Rad;
}

// Outline of one blade seen from above, lying along +x; it trails towards -z as it reaches out.
Outline bladeOutline(const BladeParams& b, float rootRadius) {
    const int steps = 10;
    auto centre = [&](float t) {
        float r = rootRadius + (b.tipRadius - rootRadius) * t;
        return std::pair{r, bladeAngle(b, t)};
    };
    auto halfWidth = [&](float t) {
        // Pointed blades narrow fast near the tip; round ones keep their width to the end.
        float taper = engine::mathf::lerp(t, std::pow(t, 0.6f), b.sharpness);
        return 0.5f * engine::mathf::lerp(b.rootWidth, b.tipWidth, taper);
    };
    auto at = [](float r, float phi) { return Vector2{r * std::cos(phi), r * std::sin(phi)}; };

    Outline right, left;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        auto [r, phi] = centre(t);
        // Widths are lengths, so dividing by the radius turns them into angles. The lower limit on
        // r avoids a division by zero for a blade rooted at the centre.
        float dphi = halfWidth(t) / std::max(r, 1e-3f);
        right.push_back(at(r, phi - dphi));
        left.push_back(at(r, phi + dphi));
    }
    Outline o = right;
    auto [rt, phit] = centre(1);
    float w = halfWidth(1);
    // Both endings reach past tipRadius. Tip radius 0.53, width 0.06 and sharpness 1 put the point
    // at 0.53 + 0.03 * 2.2 = 0.596; a round tip ends half its width beyond.
    if (b.sharpness >= 0.5f) {
        // A point beyond the tip, pulled back along the trailing side.
        o.push_back(at(rt + w * (0.6f + 1.6f * b.sharpness), phit - 0.5f * w / rt));
    } else {
        // A round cap: a half circle about the tip centre, bulging outwards.
        Vector2 c = at(rt, phit);
        Vector2 radial{std::cos(phit), std::sin(phit)}, tangent{-std::sin(phit), std::cos(phit)};
        // Runs from -60 to 60 degrees; the ends at -90 and 90 are already the last points of the
        // two edges.
        for (int i = 1; i < 6; ++i) {
            float a = -kPi / 2 + kPi * float(i) / 6.0f;
            o.push_back(c + radial * (w * std::cos(a)) + tangent * (w * std::sin(a)));
        }
    }
    for (int i = steps; i >= 0; --i) o.push_back(left[size_t(i)]);
    return o;
}

// Appends count copies at even steps, so 4 copies with phase 0 sit at 0, 90, 180 and 270 degrees.
// Callers keep offset on the y axis, where it suits every copy. A count of 0 adds nothing.
void appendRound(Mesh& into, const MeshPtr& part, int count, float phaseDeg, Quaternion local, Vector3 offset) {
    for (int i = 0; i < count; ++i) {
        Quaternion around = axisAngle(Vector3::up(), phaseDeg + 360.0f * float(i) / float(count));
        into.append(*part, offset, combine(local, around));
    }
}

}  // namespace

// The profile returns to its first point because the ring never meets the axis. Its outer wall
// rises only while top - bottom exceeds bevel + 0.045; the defaults give 0.14 against 0.065.
MeshPtr attackRing(const RingParams& s) {
    const float b = s.bottom, t = s.top, ri = s.innerRadius, ro = s.outerRadius, e = s.bevel;
    // Closed annulus: bottom, bevelled outer edge, top, inner wall back down.
    // Closed annulus: bottom, bevelled outer wall, a top sloping up towards the middle, and the
    // inner wall back down.
    std::vector<Vector2> prof{{ri, b},
                              {ro - e, b},
                              {ro, b + e},
                              {ro, t - 0.045f},
                              {ro - e, t - 0.035f},
                              {ri + 0.035f, t},
                              {ri, t - 0.01f},
                              {ri, b}};
    auto ring = lathe(prof, {.segments = s.segments, .creaseDegrees = 30});
    ring->name = "attack ring";

    if (s.blades.count > 0) {
        const BladeParams& bl = s.blades;
        // The root starts at least 0.02 inside the band's outer edge, so the blade grows out of
        // the ring without a gap.
        Shape shape{bladeOutline(bl, std::min(bl.rootRadius, ro - 0.02f)), {}};
        float h = std::min(bl.thickness, t - b);
        auto blade = extrude(shape, {.bottom = -h / 2, .top = h / 2, .creaseDegrees = 40});
        if (bl.tiltDegrees != 0) {
            // Tilt slopes the blade across its width along the whole curve, so the leading edge
            // dips below the trailing one the same way at root and tip.
            const float root = std::min(bl.rootRadius, ro - 0.02f), slope = std::tan(bl.tiltDegrees * kDeg2Rad);
            // This must run while the blade still lies along +x, the only position bladeAngle
            // describes. across is the signed arc length from the centre line: points on the line
            // keep their height, and an 8 degree tilt moves a point 0.1 away by about 0.014.
            for (Vector3& p : blade->positions) {
                float r = std::hypot(p.x, p.z);
                float centreAngle = bladeAngle(bl, (r - root) / std::max(bl.tipRadius - root, 1e-3f));
                float across = (std::atan2(p.z, p.x) - centreAngle) * r;
                p.y += slope * across;
            }
            blade->recalculateNormals();
        }
        appendRound(*ring, blade, bl.count, bl.phaseDegrees, Quaternion{}, {0, (b + t) * 0.5f, 0});
    }
    return ring;
}

MeshPtr weightDisk(const DiskParams& s) {
    Shape shape;
    shape.outer = lobedCircle(s.radius, s.lobes, s.lobeDepth, s.segments, s.lobeSharpness);
    if (s.centreHole > 0) shape.holes.push_back(circle({0, 0}, s.centreHole, 32));
    for (int i = 0; i < s.holes; ++i) {
        float a = (s.holePhaseDegrees + 360.0f * float(i) / float(s.holes));
        Vector2 c{s.holeOrbit * std::cos(a * kDeg2Rad), s.holeOrbit * std::sin(a * kDeg2Rad)};
        switch (s.holeShape) {
        case HoleShape::Circle: shape.holes.push_back(circle(c, s.holeSize, 20)); break;
        // Dividing by the orbit turns a length into an angle, so holeOrbit must not be 0. Size
        // 0.04 at orbit 0.27 gives about 13.6 degrees each way.
        case HoleShape::Slot: {
            // Slots run round the disk, so they read as a wheel's spokes between them.
            float span = s.holeSize * 1.6f / s.holeOrbit * engine::kRad2Deg;
            Vector2 p0{s.holeOrbit * std::cos((a - span) * kDeg2Rad), s.holeOrbit * std::sin((a - span) * kDeg2Rad)};
            Vector2 p1{s.holeOrbit * std::cos((a + span) * kDeg2Rad), s.holeOrbit * std::sin((a + span) * kDeg2Rad)};
            shape.holes.push_back(slot(p0, p1, s.holeSize * 0.7f, 8));
            break;
        }
        case HoleShape::Crescent: {
            // Each hole opens over 80% of its share of the circle: with 3 holes the span is 48
            // degrees each way, 96 of every 120.
            float span = 0.8f * 180.0f / float(std::max(s.holes, 1));
            shape.holes.push_back(arcSlot(s.holeOrbit - s.holeSize, s.holeOrbit + s.holeSize, a - span, a + span, 14));
            break;
        }
        case HoleShape::Triangle:
            shape.holes.push_back(transformed(regularPolygon({0, 0}, s.holeSize * 1.3f, 3, 0), c, a));
            break;
        }
    }
    auto disk = extrude(shape, {.bottom = s.bottom, .top = s.top, .creaseDegrees = 40});
    // The hub shares the hole's radius, so the opening stays clear. By default it spans 0.29 to
    // 0.40, and its outer radius of 0.12 fits inside the ring's 0.17.
    if (s.centreHole > 0 && s.hubHeight > 0) {
        // Collar round the shaft hole, slightly proud of the plate so the disk reads as machined.
        float r0 = s.centreHole, r1 = s.centreHole + 0.045f, y0 = s.bottom - s.hubHeight * 0.5f, y1 = s.top + s.hubHeight;
        auto hub = lathe({{r0, y0}, {r1, y0}, {r1, y1 - 0.008f}, {r1 - 0.008f, y1}, {r0, y1}, {r0, y0}},
                         {.segments = 32, .creaseDegrees = 30, .color = Color{0.8f, 0.8f, 0.8f, 1}});
        disk->append(*hub);
    }
    disk->name = "weight disk";
    return disk;
}

MeshPtr base(const BaseParams& s) {
    std::vector<Vector2> prof;
    std::vector<Color> shades;
    const Color tipC{s.tipShade, s.tipShade, s.tipShade, 1}, bodyC = Color::white();
    // Fills both lists together, because lathe expects one colour per profile point.
    auto add = [&](float r, float y, const Color& c) {
        prof.push_back({r, y});
        shades.push_back(c);
    };
    const float tr = s.tipRadius, th = s.tipHeight;
    switch (s.tip) {
    case TipKind::Sharp:
        add(0, 0, tipC);
        add(tr, th * 0.8f, tipC);
        break;
    case TipKind::Needle:
        add(0, 0, tipC);
        add(tr * 0.3f, th * 0.6f, tipC);
        add(tr, th * 0.85f, tipC);
        break;
    case TipKind::Flat:
        add(0, 0, tipC);
        add(tr, 0, tipC);
        add(tr + 0.008f, 0.008f, tipC);
        add(tr + 0.008f, th * 0.7f, tipC);
        break;
    case TipKind::Ball:
    case TipKind::WideBall: {
        // The arc runs from the axis to (r, r), and the closing point must lie above that: radius
        // 0.07 widened to 0.105 closes at 0.1155, not at 0.08.
        float r = s.tip == TipKind::WideBall ? tr * 1.5f : tr;
        for (int i = 0; i <= 8; ++i) {
            float a = kPi * 0.5f * float(i) / 8.0f;
            add(r * std::sin(a), r * (1 - std::cos(a)), tipC);
        }
        add(r, std::max(th * 0.8f, r * 1.1f), tipC);
        break;
    }
    case TipKind::SemiFlat:
    case TipKind::RubberWide: {
        float r = s.tip == TipKind::RubberWide ? tr * 2.0f : tr;
        // The rounding ends at height r / 2, which must not pass 0.7 * tipHeight or the next point
        // would turn back down.
        float flat = r * 0.5f, round = r - flat;
        add(0, 0, tipC);
        for (int i = 0; i <= 6; ++i) {
            float a = kPi * 0.5f * float(i) / 6.0f;
            add(flat + round * std::sin(a), round * (1 - std::cos(a)), tipC);
        }
        add(r, th * 0.7f, tipC);
        break;
    }
    }
    // Body: a collar holding the tip, a conical underside, a flat top where the disk sits.
    float tipTop = prof.back().y, tipR = prof.back().x;
    // Never below the tip just built: with tipHeight 0.1 a Needle keeps its 0.085, while a Flat
    // tip at 0.07 is continued up to 0.08.
    float collarY = std::max(tipTop, th * 0.8f);
    float collarR = std::max(tipR + 0.025f, s.bodyRadius * 0.32f);
    add(tipR, collarY, bodyC);
    add(collarR, collarY, bodyC);
    add(collarR, collarY + 0.02f, bodyC);
    add(s.bodyRadius * 0.62f, collarY + (s.top - collarY) * 0.45f, bodyC);
    add(s.bodyRadius * 0.9f, s.top - 0.065f, bodyC);
    add(s.bodyRadius, s.top - 0.045f, bodyC);
    add(s.bodyRadius, s.top - 0.015f, bodyC);
    add(s.bodyRadius - 0.015f, s.top, bodyC);
    add(0.09f, s.top, bodyC);
    add(0.07f, s.top + 0.015f, bodyC);  // shaft stub the disk and ring slide onto
    add(0, s.top + 0.015f, bodyC);

    // One lathe call makes tip and body, so a polygonal body gets a polygonal tip too.
    LatheOptions lo{.segments = s.sides > 0 ? s.sides : s.segments, .creaseDegrees = 28, .faceted = s.sides > 0};
    lo.pointColors = shades;
    auto mesh = lathe(prof, lo);

    if (s.fins > 0) {
        // Roots start at 0.7 of the body radius and sit just below the top, where the body is
        // widest, so they stay buried in it.
        BladeParams fin{.count = s.fins,
                      .rootRadius = s.bodyRadius * 0.7f,
                      .tipRadius = s.bodyRadius + s.finLength,
                      .rootWidth = 0.07f,
                      .tipWidth = 0.03f,
                      .sweepDegrees = s.finSweepDegrees,
                      .sharpness = 0.7f,
                      .thickness = 0.035f};
        Shape shape{bladeOutline(fin, fin.rootRadius), {}};
        auto blade = extrude(shape, {.bottom = -fin.thickness / 2, .top = fin.thickness / 2, .creaseDegrees = 40});
        appendRound(*mesh, blade, fin.count, 0, Quaternion{}, {0, s.top - 0.045f, 0});
    }
    mesh->name = "base";
    return mesh;
}

MeshPtr chip(const ChipParams& s) {
    const float b = s.bottom, t = s.top, r = s.radius, e = 0.012f;
    const Color bodyC{s.bodyShade, s.bodyShade, s.bodyShade, 1};
    auto mesh = lathe({{0, b}, {r - e, b}, {r, b + e}, {r, t - e}, {r - e, t}, {0, t}},
                      {.segments = 48, .creaseDegrees = 30, .color = bodyC});

    Shape emblem;
    float inner = s.emblemRadius * s.innerRatio;
    emblem.outer = star({0, 0}, s.emblemRadius, inner, s.points, s.rotationDegrees, s.roundness);
    // Measured from the valley radius, so a ratio below 1 stays within it: 0.11 * 0.5 * 0.5 =
    // 0.0275.
    if (s.windowRatio > 0) emblem.holes.push_back(circle({0, 0}, inner * s.windowRatio, 24));
    // Sinking the emblem by 0.004 keeps its underside from lying exactly in the chip's top face.
    mesh->append(*extrude(emblem, {.bottom = t - 0.004f, .top = t + s.emblemHeight, .creaseDegrees = 40}));

    if (s.rimRing) {
        Shape rim{circle({0, 0}, r - 0.006f, 48), {circle({0, 0}, r - 0.022f, 48)}};
        Color rimC{0.85f, 0.85f, 0.85f, 1};
        mesh->append(*extrude(rim, {.bottom = t - 0.004f, .top = t + s.emblemHeight * 0.6f, .creaseDegrees = 40,
                                    .color = rimC, .sideColor = rimC}));
    }
    mesh->name = "chip";
    return mesh;
}

}  // namespace game::content
