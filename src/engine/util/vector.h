// Small value types for positions, directions and sizes in world units.
#pragma once
#include <cmath>

namespace engine {

// A plain value, copied freely: the binary operators return new vectors, and only the compound
// assignments change the one they are called on.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float px, float py) : x(px), y(py) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // The divisor is not tested: dividing by 0 gives infinities or NaN, so check a length before
    // dividing by it, as normalized() does.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly, with no tolerance. Positions reached by different arithmetic
    // can differ in the last bits, so compare a distance with a small bound for those.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing lengths, but the bound must be squared too: (3, 4)
    // gives 25, to be held against 5 * 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; zero for a (near) zero vector.
    Vector2 normalized() const {
        // (3, 4) has length 5 and gives (0.6, 0.8). At a length of 1e-5 or less the result is
        // exactly zero, so a caller can test for a missing direction.
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    // Positive when the vectors point less than 90 degrees apart, 0 when perpendicular, negative
    // beyond that.
    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // `t` outside 0 to 1 runs on past the ends: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
        // Holding `t` in [0, 1] keeps the result between the two ends; t = 1.5 gives the same as t
        // = 1.
        return lerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    /// Unsigned angle between the two vectors in degrees.
    static float angle(Vector2 a, Vector2 b);
    /// Moves `current` towards `target` by at most `maxDelta`.
    static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDelta);
};

// Lets the factor stand on the left as well; the member operator only covers vector * number.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Follows the same value rules as Vector2, with exact equality and unchecked division. The two
// types convert into each other, with z as the part gained or lost.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz = 0) : x(px), y(py), z(pz) {}
    // Deliberately implicit, so a flat position can be passed wherever a Vector3 is taken; it
    // lands at z = 0. The way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 xy() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    // The axis that lookRotation turns onto the wanted direction.
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vector3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        // Uses the same cut-off as Vector2. lookRotation relies on getting an exact zero for a
        // missing direction, so keep that result if the threshold changes.
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    // Multiplies component by component and returns a vector; dot() adds up the same products to a
    // single number.
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. Order matters: x cross y is
    // +z, y cross x is -z, so swapping arguments in the rotation code would reverse the turn.
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
        return lerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    // Steps along the straight line in all three axes, so a difference in z uses up part of
    // `maxDelta`. Within reach it returns `target` itself, so an equality test against the target
    // then succeeds.
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Only storage and exact comparison; it has no arithmetic of its own.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

/// Integer grid position.
struct Vector2Int {
    // Whole numbers, so equality is free of the rounding concerns of the float vectors.
    int x = 0, y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

}  // namespace engine
