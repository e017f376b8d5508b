/*
 * Provides the arithmetic for positions, colours, rectangles and transforms as plain values that
 * own nothing and share no state. Transforms are built with TRS, chained with operator*, where the
 * right-hand matrix acts first, and then applied to points or vectors; Inverse maps back the other
 * way. To2D reduces a 3D transform to its x and y part. The interpolation helpers do not clamp
 * their parameter, so callers that need a bounded result pass it through Clamp01 first.
 */
#pragma once
// Small value types of the engine: 2D/3D vectors in board units, RGBA colours in 0..1, rectangles
// and a 2D affine matrix. Angles are in degrees unless a name says radians.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pinfall {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares the floats exactly, with no tolerance, so two results reached by different sums may
    // differ.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: (3, 4) gives 25, to be held against a squared
    // distance, not against 5.
    constexpr float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector too short to have a usable direction gives (0, 0) instead of a division by
        // nearly zero, so callers cannot count on unit length.
        return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z part of the 3D cross product. With y up it is positive when b lies counterclockwise
    // from a: (1, 0) and (0, 1) give 1, and swapped they give -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // Multiplies axis by axis, unlike operator*, which takes one factor for all three.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Color {
    // A default colour is opaque white, which leaves another colour unchanged under operator*.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is kept and nothing is clamped, so k above 1 can push channels past 1.
    constexpr Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
    // Tints channel by channel, alpha included: two colours of alpha 0.5 give 0.25.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA"; anything else gives white.
    static Color FromHex(const char* hex);
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // Transparent black, so a Lerp from here to an opaque colour brightens the channels as well as
    // fading in.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y is the minimum corner
    // All four edges count as inside, so a point on the border between two touching rectangles is
    // in both. A negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// Row-major 2D affine: [a b tx; c d ty].
struct Affine2 {
    // The default is the identity. Fields are declared row by row, and the brace initialisers rely
    // on that order: tx comes third, before c.
    float a = 1, b = 0, tx = 0, c = 0, d = 1, ty = 0;
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Leaves out the translation, as suits directions and offsets, which do not move with the
    // origin.
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // The product applies o first, then this matrix. Translation (5, 0) times Scaling (2, 2) takes
    // (1, 1) to (7, 2); the other way round it gives (12, 2).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    // The signed factor by which areas grow: negative when the matrix mirrors, zero when it
    // flattens the plane and cannot be inverted.
    constexpr float Determinant() const { return a * d - b * c; }
    Affine2 Inverse() const;
    static Affine2 TRS(Vec2 t, float degrees, Vec2 s);
    static constexpr Affine2 Translation(Vec2 t) { return {1, 0, t.x, 0, 1, t.y}; }
    static constexpr Affine2 Scaling(Vec2 s) { return {s.x, 0, 0, 0, s.y, 0}; }
};

// Row-major 3D affine used for the transform hierarchy (3x4; the last row is implied 0 0 0 1).
struct Affine3 {
    // Three rows of the identity; column 3 holds the translation.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vec3 Apply(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vec3 ApplyVector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Affine3 operator*(const Affine3& o) const {
        Affine3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
                // The implied last row of o is 0 0 0 1, so this matrix's translation enters column
                // 3 alone.
                if (j == 3) v += m[i][3];
                r.m[i][j] = v;
            }
        }
        return r;
    }
    // Gives the identity when the determinant is nearly zero, for instance when one axis is scaled
    // to 0.
    Affine3 Inverse() const;
    Vec3 Translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    // Projection on the board plane (x, y), dropping depth.
    Affine2 To2D() const { return {m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3]}; }
    // Euler angles in degrees, rotation applied about z, then x, then y.
    static Affine3 TRS(Vec3 t, Vec3 eulerDegrees, Vec3 s);
};

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0. The result is not clamped: 25 between 10
    // and 20 gives 1.5.
    return a == b ? 0.0f : (v - a) / (b - a);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lets callers test for arrival with ==.
    // With a step of 3 towards 10, 0 becomes 3 and 9 becomes 10. maxDelta must not be negative, or
    // the value moves away.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Smallest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace pinfall
