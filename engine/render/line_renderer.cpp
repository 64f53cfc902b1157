/*
 * Stores the points of lines and trails and turns both into strip points with width and colour. A
 * line blends by point index, a trail by point age. The trail's lateUpdate drops old points and
 * records new ones in time order, which stripOf then reads.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void LineRenderer::setPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) points_[size_t(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const {
    return index >= 0 && index < positionCount() ? points_[size_t(index)] : Vector3{};
}

std::vector<Vector3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return points_;
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (const Vector3& p : points_) out.push_back(transform().transformPoint(p));
    return out;
}

void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::lateUpdate() {
    // Points are appended in time order, so the oldest is in front and expiry can stop at the
    // first one still young enough.
    const double now = world().time().time;
    while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
    // Expiry has already run, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vector3 p = transform().position();
    if (points_.empty() || Vector3::distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, now});
}

std::vector<StripPoint> stripOf(const LineRenderer& line) {
    std::vector<Vector3> pts = line.worldPositions();
    std::vector<StripPoint> out;
    out.reserve(pts.size());
    // The divisor stays 1 for a single point, avoiding 0/0. With five points it is 4, so the
    // second point gets t = 0.25, however far apart they lie.
    const float last = pts.size() > 1 ? float(pts.size() - 1) : 1.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
        float t = float(i) / last;
        out.push_back({pts[i], mathf::lerp(line.startWidth, line.endWidth, t),
                       Color::lerp(line.startColor, line.endColor, t)});
    }
    return out;
}

std::vector<StripPoint> stripOf(const TrailRenderer& trail, double now) {
    std::vector<StripPoint> out;
    // A lifetime of zero must leave here, since the age below divides by it.
    if (trail.points().empty() || trail.time <= 0) return out;
    out.reserve(trail.points().size() + 1);
    // Width and colour follow each point's age: the head is the start value, a point about to
    // expire the end value.
    auto at = [&](Vector3 p, double born) {
        float age = mathf::clamp01(float((now - born) / trail.time));
        out.push_back({p, mathf::lerp(trail.startWidth, trail.endWidth, age),
                       Color::lerp(trail.startColor, trail.endColor, age)});
    };
    for (const auto& p : trail.points()) at(p.position, p.born);
    Vector3 head = trail.transform().position();
    // The object may have moved less than minVertexDistance since the last point, so its current
    // position closes the gap with age 0. The threshold avoids a segment of no length.
    if (trail.emitting && Vector3::distance(head, trail.points().back().position) > 1e-4f) at(head, now);
    return out;
}

}  // namespace engine
