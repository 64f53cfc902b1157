/*
 * Provides the value types for positions, rotations, colours, rays and rectangles, with scalar
 * helpers for blending and wrapping. They are plain structs with public fields, and their
 * operators return new values except for the compound assignments on Vector3. The blend functions
 * clamp t to 0..1, so they never extrapolate. Quaternion relies on unit length: its public
 * constructor normalises, whereas raw leaves that duty to the caller. Equality is exact for each
 * type that defines it, so computed results are better compared by distance or angle.
 */
#pragma once
// Vectors, quaternions and colours with the engine's conventions: Y up, left-handed, +Z forward,
// Euler angles in degrees applied Z, then X, then Y; read-back angles lie in [0, 360).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // Index 0 is x and 1 is y; any other index reaches z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero, which avoids a division by zero. angleAxis
        // and lookRotation test for that zero to detect a missing direction.
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: cross(up, forward) is right, and cross(forward, up) is
    // left.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
    // Multiplies component by component, unlike dot, which sums the products.
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
    static float angle(Vector3 from, Vector3 to);  // degrees, 0..180
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// The default value is the identity, w = 1, and not four zeros, which would be no rotation at all.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    // Normalises: a rotation is always a unit quaternion.
    Quaternion(float x_, float y_, float z_, float w_);

    static constexpr Quaternion identity() { return {}; }
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quaternion angleAxis(float deg, Vector3 axis);
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static float angle(Quaternion a, Quaternion b);  // degrees
    // For unit quaternions this is the cosine of half the angle between them. A negative result
    // means the two lie on opposite signs, so lerp and slerp flip one and angle takes the absolute
    // value.
    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    // Negating the vector part inverts a unit quaternion only; one of another length would also
    // need dividing by its squared length.
    Quaternion inverse() const { return raw(-x, -y, -z, w); }
    Vector3 eulerAngles() const;  // degrees, each in [0, 360)
    // Compares components, so q and -q differ here although they turn alike; angle reports 0 for
    // them.
    bool operator==(const Quaternion&) const = default;

    // Builds without normalising (for values known to be unit length).
    static constexpr Quaternion raw(float x, float y, float z, float w) {
        // Fills the fields one by one because the four-argument constructor would normalise. That
        // also keeps this function constexpr.
        Quaternion q;
        q.x = x; q.y = y; q.z = z; q.w = w;
        return q;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Scales alpha along with the colour channels. Neither this nor the sum clamps, so channels
    // may leave 0..1 until Color32::from limits them.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static Color lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A colour with 8-bit channels, as particle systems store it.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 from(Color c) {
        // Clamps before scaling, as a value outside 0..255 would not fit the byte. Rounding goes
        // to the nearest step: 0.5 becomes 127.5 and then 128, where truncation would give 127.
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    // Dividing by 255 maps 255 to exactly 1, and passing the result to from gives the same bytes
    // again.
    Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;
};

// A half-line from origin along direction (unit length).
struct Ray {
    Vector3 origin, direction;
    // distance is a true length only while direction has length 1; a negative one gives a point
    // behind the origin.
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool contains(Vector2 p) const {
        // The lower edges belong to the rectangle and the upper ones do not, so a point on the
        // border of two adjoining rectangles is in just one. With x = 0 and width = 10, 0 is
        // inside and 10 is outside; a zero width or height contains nothing.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

namespace mathf {
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// At t = 1 the sum can differ from b by rounding, so don't test for arrival with ==.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float moveTowards(float current, float target, float maxDelta) {
    // Returns target itself once it is within reach, so steps of 4 from 0 to 10 give 4, 8, 10 and
    // don't swing around the goal.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// floor rounds down for negative t as well, so the result wraps upwards where fmod would stay
// negative: repeat(-1, 5) is 4. length must not be zero.
inline float repeat(float t, float length) { return t - std::floor(t / length) * length; }
inline float pingPong(float t, float length) {
    // One full swing there and back takes twice the length. With length 3, t = 4 stays 4 and gives
    // 3 - |4 - 3| = 2, already on the way back.
    t = repeat(t, length * 2);
    return length - std::fabs(t - length);
}
// Angle difference in degrees, in [-180, 180].
inline float deltaAngle(float current, float target) {
    // Wrapping to one turn first makes the result independent of extra turns. From 350 to 10 the
    // difference of -340 becomes 20; from 10 to 350 it is 340 and then -20. Exactly half a turn
    // comes out as 180.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// velocity is state that the caller keeps: pass the same variable on each step, starting from 0
// for a body at rest. With the infinite default for maxSpeed the distance clamp has no effect.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
}  // namespace mathf

}  // namespace engine
