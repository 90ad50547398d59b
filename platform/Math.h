// Small value types of the engine: vectors, colours, boxes, rotations and angle helpers.
// Everything is 32-bit float, because the stations count progress in floats and their frame
// counts depend on float rounding.
#pragma once

#include <algorithm>
#include <cmath>

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2& o) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    bool operator==(const Vec3& o) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Steps a point toward a target by at most maxDelta, landing exactly on it at the end.
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxDelta) {
        Vec3 d = to - from;
        float len = d.length();
        if (len <= maxDelta || len == 0.0f) return to;
        return from + d / len * maxDelta;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color& o) const = default;
    static Color lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
                p.a + (q.a - p.a) * t};
    }
};

// An axis-aligned world box.
struct Aabb {
    Vec3 min, max;
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool intersects(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

namespace math {
constexpr float Rad2Deg = 57.29578f;
constexpr float Deg2Rad = 0.017453292f;

inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }
// An angle brought into [0, 360).
inline float repeat360(float a) {
    float r = a - std::floor(a / 360.0f) * 360.0f;
    return r >= 360.0f ? 0.0f : r;
}
// Signed shortest difference from a to b, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = repeat360(b - a);
    return d > 180.0f ? d - 360.0f : d;
}
// A pixel coordinate or size from a float, clamped far beyond any screen and with NaN as 0: a
// size at the scene limits, scaled by its parents, may not fit an int.
inline int toPixel(double v) {
    constexpr double kLimit = 1 << 28;
    return v != v ? 0 : static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
}  // namespace math

// A rotation. The game reads and writes rotations as Euler angles in degrees (z for tilting,
// y = 180 for mirroring); the quaternion keeps composition with parents exact.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float deg);
    // Applied z first, then x, then y, so that a y turn mirrors an already tilted sprite.
    static Quat euler(Vec3 deg);
    Vec3 toEuler() const;  // each angle in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 rotate(Vec3 v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
};

// Affine transform (rotation, scale, translation) as a 3x4 matrix.
struct Affine {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static Affine trs(Vec3 t, Quat r, Vec3 s);
    Affine operator*(const Affine& o) const;
    Vec3 apply(Vec3 p) const;
    Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    Affine inverse() const;
    // The local point that this transform carries to `world`. An axis the transform has
    // collapsed (a scale of 0, as a sheet flattened to (x, y, 0)) says nothing about that
    // coordinate, so it keeps its value from `keep`; with every axis collapsed, or no inverse
    // at all, the answer is `keep` itself: the placement stays rather than jumping to the origin.
    Vec3 toLocal(Vec3 world, Vec3 keep) const;
};
