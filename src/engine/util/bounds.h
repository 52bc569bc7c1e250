// Axis-aligned boxes: what a renderer or a widget covers, as a centre and half sizes.
#pragma once
#include <algorithm>

#include "engine/util/vector.h"

namespace engine {

struct Bounds {
    Vector3 center;
    /// Half the size along each axis; never negative.
    Vector3 extents;

    constexpr Bounds() = default;
    /// The box of that centre and full size (negative sizes count as their size).
    constexpr Bounds(Vector3 centerPoint, Vector3 size)
        : center(centerPoint), extents(abs(size.x) / 2, abs(size.y) / 2, abs(size.z) / 2) {}
    /// The box spanning both corners, in whichever order they come.
    static constexpr Bounds minMax(Vector3 a, Vector3 b) {
        Bounds out;
        out.setMinMax(a, b);
        return out;
    }

    constexpr Vector3 size() const { return extents * 2; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void setMinMax(Vector3 a, Vector3 b) {
        Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
        Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
        center = (lo + hi) / 2;
        extents = (hi - lo) / 2;
    }

    /// Grows the box to hold the point.
    constexpr void encapsulate(Vector3 point) {
        Vector3 lo = min(), hi = max();
        setMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
                  {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
    }
    /// Grows the box to hold the other box.
    constexpr void encapsulate(const Bounds& other) {
        encapsulate(other.min());
        encapsulate(other.max());
    }

    constexpr bool operator==(const Bounds&) const = default;

private:
    static constexpr float abs(float v) { return v < 0 ? -v : v; }
};

}  // namespace engine
