/*
 * Implements the longer vector and quaternion operations and a damped spring. Euler angles go
 * through angleAxis, while lookRotation builds three perpendicular axes and hands them to
 * fromMatrix as matrix columns. Degenerate input has its own branches, and values are kept in
 * range before acos and asin, where rounding would otherwise yield NaN. The products assume unit
 * quaternions and do not renormalise.
 */
#include "engine/core/math.h"

namespace engine {

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // Returning target itself makes the last step land exactly: 0 to 10 in steps of 3 gives 3, 6,
    // 9, 10. The zero test matters for a negative maxDelta, which would otherwise divide zero by
    // zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

float Vector3::angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Quaternion::Quaternion(float x_, float y_, float z_, float w_) {
    float n = std::sqrt(x_ * x_ + y_ * y_ + z_ * z_ + w_ * w_);
    // Too short to give a direction, so it becomes the identity instead of dividing by almost
    // zero.
    if (n < 1e-20f) {
        x = y = z = 0;
        w = 1;
        return;
    }
    x = x_ / n; y = y_ / n; z = z_ / n; w = w_ / n;
}

// The right operand turns first: (a * b) * v equals a * (b * v).
Quaternion Quaternion::operator*(Quaternion o) const {
    return raw(w * o.x + x * o.w + y * o.z - z * o.y,
               w * o.y + y * o.w + z * o.x - x * o.z,
               w * o.z + z * o.w + x * o.y - y * o.x,
               w * o.w - x * o.x - y * o.y - z * o.z);
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2 q×(q×v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
    Vector3 a = axis.normalized();
    if (a.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the turn: 90 degrees about Y gives y = sin 45° and w = cos 45°.
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return raw(a.x * s, a.y * s, a.z * s, std::cos(h));
}

// Z first, then X, then Y: q = qy * qx * qz.
Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Arguments run row by row. Each branch takes its root from a component that is well away from
// zero, because the others are divided by it; with a positive trace, w is above one half.
Quaternion fromMatrix(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22) {
    float tr = m00 + m11 + m22;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        return Quaternion((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        return Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        return Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    return Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    float m02 = 2 * (x * z + w * y);
    float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
    float m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y), m22 = 1 - 2 * (x * x + y * y);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // Past this limit X is within about 0.26 degrees of straight up or down, where Y and Z turn
    // about the same line and cannot be told apart. euler(90, 30, 10) reads back as about (90, 20,
    // 0).
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // gimbal lock: put all of the turn into y
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::cross(up, f);
    // When up is parallel to forward the product vanishes, so another axis stands in; the 0.9 test
    // picks one that is not parallel to f.
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
    r = r.normalized();
    Vector3 u = Vector3::cross(f, r);
    return fromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors leave the turning axis open and would make the general formula below all
    // zeros. Any axis perpendicular to a will do; the second try covers a lying along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // Cross product and 1 + cosine are the half-angle quaternion times a common factor, which the
    // constructor removes. X to Y gives (0, 0, 1, 1), normalised to 90 degrees about Z.
    return Quaternion(c.x, c.y, c.z, 1.0f + d);
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping one takes the shorter way round.
    if (dot(a, b) < 0) b = raw(-b.x, -b.y, -b.z, -b.w);
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float d = dot(a, b);
    if (d < 0) { b = raw(-b.x, -b.y, -b.z, -b.w); d = -d; }
    // Near 1 the sine used as divisor below approaches zero, and a straight blend is almost the
    // same.
    if (d > 0.9995f) return lerp(a, b, t);
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees count as 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

namespace mathf {
// Critically damped spring (the well-known closed-form approximation).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the distance the spring sees, which caps the speed. The spring then heads for a
    // nearer target, while original keeps the real one.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the result has passed the goal: from 8 towards 10, a result of 10.2 is pulled back
    // to 10.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}
}  // namespace mathf

}  // namespace engine
