// Rotations. The game turns things about the view axis (z) almost everywhere.
#pragma once
#include "engine/util/vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
    /// Rotation of `deg` degrees about `axis`.
    static Quaternion angleAxis(float deg, Vector3 axis);
    /// Rotation that turns `from` onto `to`.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    /// Rotation whose forward axis (+z) points along `forward` and whose up axis leans towards `up`; the
    /// identity for a zero `forward`, and the shortest turn onto `forward` when it runs along `up`.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    /// `from` turned towards `to` by at most `maxDegrees` (the whole way when that is enough); a bound of 0
    /// or less leaves it as it is.
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    /// Angle between two rotations in degrees.
    static float angle(Quaternion a, Quaternion b);
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    bool operator==(const Quaternion& o) const { return dot(*this, o) > 1.0f - 1e-6f; }
};

}  // namespace engine
