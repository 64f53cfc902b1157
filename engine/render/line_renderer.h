#pragma once
// Lines through a list of points and trails left behind moving objects, drawn as strips that
// face the camera. Both keep their points on the CPU.
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
public:
    bool useWorldSpace = true;   // otherwise the points are in the object's local space
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    MaterialPtr material;        // texture and blend; none: plain alpha-blended colour

    int positionCount() const { return static_cast<int>(points_.size()); }
    void setPositionCount(int n) { points_.resize(static_cast<size_t>(std::max(0, n))); }
    // Out-of-range indices are ignored.
    void setPosition(int index, Vector3 p);
    Vector3 getPosition(int index) const;
    void setPositions(const std::vector<Vector3>& points) { points_ = points; }
    const std::vector<Vector3>& positions() const { return points_; }
    // The points in world space.
    std::vector<Vector3> worldPositions() const;

private:
    std::vector<Vector3> points_;
};

class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        double born;  // scaled game time
    };

    float time = 0.5f;              // seconds a point lives
    float startWidth = 0.2f, endWidth = 0.0f;   // at the head (newest) and tail (oldest)
    Color startColor = Color::white(), endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.05f;
    bool emitting = true;
    MaterialPtr material;

    void clear() { points_.clear(); }
    const std::deque<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }

    void onEnable() override;
    void lateUpdate() override;

private:
    std::deque<Point> points_;
};

// One strip vertex pair: the centre line with width and colour, for drawing lines and trails.
struct StripPoint {
    Vector3 position;
    float width;
    Color color;
};
std::vector<StripPoint> stripOf(const LineRenderer& line);
// The trail from its oldest to its newest point, ending at the object's current position.
std::vector<StripPoint> stripOf(const TrailRenderer& trail, double now);

}  // namespace engine
