// Scalar helpers in the float precision the game computes in.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::mathf {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// The smallest positive float, about 1.4e-45, not the rounding step near 1 that
// numeric_limits::epsilon() gives.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

constexpr float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where `v` lies between `a` and `b`, clamped to [0, 1]; 0 when `a` equals `b`.
constexpr float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
// The tolerance is a millionth of the larger magnitude, about 0.001 near 1000. The tiny floor lets
// 0 equal 0, which the strict comparison would otherwise refuse.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
// floor rounds down, so negative input wraps upwards: repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding at either end.
inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Rises to `length` and falls back: with length 3, t = 4 stays 4 in the doubled range and gives 3
// - |4 - 3| = 2.
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2);
    return length - std::fabs(t - length);
}
// Lands exactly on the target instead of stepping past it. A negative `maxDelta` moves away.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// Shortest signed difference between two angles in degrees.
inline float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. An exact half turn comes
    // out as +180.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
// In the default rounding mode halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give
// 2.
inline int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline int floorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

}  // namespace engine::mathf
