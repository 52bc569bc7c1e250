/*
 * Implements the vector and quaternion operations that need roots or trigonometry. Angles come in
 * and go out in degrees and are turned into radians, usually halved, for the quaternion parts. The
 * rotation builders feed one another: lookRotation falls back on fromToRotation, which uses
 * angleAxis for opposite directions, and rotateTowards measures with angle before it calls slerp.
 * Rotating a vector, slerp and eulerAngles expect unit quaternions and do not normalise their
 * input first.
 */
#include "engine/util/vector.h"

#include <algorithm>

#include "engine/util/mathf.h"
#include "engine/util/quaternion.h"

namespace engine {

float Vector2::angle(Vector2 a, Vector2 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero-length vector has no direction; returning 0 here avoids dividing by zero.
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    return std::acos(mathf::clamp(dot(a, b) / denom, -1.0f, 1.0f)) * mathf::Rad2Deg;
}

Vector2 Vector2::moveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when `maxDelta` is negative: without it, equal points would divide by
    // a distance of 0.
    if (dist <= maxDelta || dist == 0) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0) return target;
    return current + d / dist * maxDelta;
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * mathf::Deg2Rad * 0.5f, hy = yDeg * mathf::Deg2Rad * 0.5f,
          hz = zDeg * mathf::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    // In a product the right-hand rotation acts first, so this order turns about z, then x, then
    // y. eulerAngles() undoes exactly this order, so change both together.
    return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion holds the sine and cosine of half the angle: 90 degrees about z gives (0, 0,
    // 0.7071, 0.7071).
    float h = deg * mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product vanishes, so a half turn about some perpendicular
    // axis is used. The second cross product serves when `a` itself runs along x.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross({1, 0, 0}, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross({0, 1, 0}, a);
        return angleAxis(180, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product's length is the sine of the angle, and with 1 + cosine as w, normalising
    // yields the half angle without trigonometry. From x to y, (0, 0, 1, 1) becomes (0, 0, 0.7071,
    // 0.7071).
    return Quaternion{c.x, c.y, c.z, 1 + d}.normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 x = Vector3::cross(up, f);
    // With `up` parallel to `f`, or zero, there is no sideways axis to build the frame from.
    if (x.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);
    x = x.normalized();
    Vector3 y = Vector3::cross(f, x);
    // Columns x, y, f of the rotation matrix to a quaternion.
    float m00 = x.x, m01 = y.x, m02 = f.x;
    float m10 = x.y, m11 = y.y, m12 = f.y;
    float m20 = x.z, m21 = y.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace is 4w² - 1, so `s` is 4w. When that could be near zero, the branches below take
    // the largest diagonal entry instead, which keeps the divisor well away from zero. The
    // identity matrix has trace 3, so s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    t = mathf::clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(th) almost zero, so a straight blend, normalised afterwards,
    // replaces the division by it.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float full = angle(from, to);
    // Avoids dividing by zero when the rotations already agree.
    if (full == 0) return to;
    // With 90 degrees to go and a bound of 30, t is 1/3. slerp clamps a negative t to 0, which
    // keeps `from`.
    return slerp(from, to, std::min(1.0f, maxDegrees / full));
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as one rotation, so the result lies in 0 to 180. Angles
    // under roughly 0.16 degrees are reported as 0.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * mathf::Rad2Deg;
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    // Gives the same result as q * v * inverse(q) for a unit quaternion, with less work. For 90
    // degrees about z and v = (1, 0, 0), t is (0, 1.414, 0), and the sum below is (1, 0, 0) + (0,
    // 1, 0) + (-1, 0, 0) = (0, 1, 0).
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of euler(): rotation order z, x, y.
    float sinx = 2 * (w * x - y * z);
    sinx = mathf::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x at about ±90 degrees, y and z turn about the same line and cannot be told apart, so z
    // is set to 0 and y takes the whole turn.
    if (std::fabs(sinx) > 0.99999f) {
        ex = std::copysign(mathf::Pi / 2, sinx);
        ey = std::atan2(2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * -1.0f;
        ez = 0;
    } else {
        ex = std::asin(sinx);
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    }
    auto wrap = [](float r) {
        float d = r * mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // Tiny negative noise would otherwise show as almost 360; -90 still becomes 270.
        if (d >= 360.0f - 1e-4f) d = 0;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
