/*
 * Index arithmetic for cubic Bezier curves chained in one flat point list. Every third point is an
 * anchor with handles between, and neighbouring curves share an anchor, so n curves take 3n + 1
 * points. The editing functions change the caller's list in place and, on a loop, treat the first
 * and last points as one anchor.
 */
#include "level/bezier.h"

namespace VexaEngine::Space::bezier_path {

// Needs at least 4 points. With 7 points and t = 0.75, s is 1.5: curve 1, starting at point 3,
// half way along.
CurveAt curveAt(std::size_t pointCount, float t) {
    CurveAt at;
    int curves = static_cast<int>((pointCount - 1) / 3);
    // The end needs its own case: scaling t = 1 would select a curve one past the last.
    if (t >= 1) {
        at.first = pointCount - 4;
        at.local = 1;
        at.curve = curves - 1;
        return at;
    }
    float s = (t < 0 ? 0 : t) * static_cast<float>(curves);
    at.curve = static_cast<int>(s);
    at.local = s - static_cast<float>(at.curve);
    at.first = static_cast<std::size_t>(at.curve) * 3;
    return at;
}

float straightTotal(const std::vector<engine::Vector3>& points) {
    // Sums the straight distances between anchors, ignoring handles; fewer than 4 points give 0.
    float total = 0;
    for (std::size_t b = 3; b < points.size(); b += 3)
        total += engine::Vector3::distance(points[b], points[b - 3]);
    return total;
}

void movePoint(std::vector<engine::Vector3>& points, bool loop, std::size_t index, engine::Vector3 point,
               engine::Vector3 delta) {
    std::size_t count = points.size();
    // Moving an anchor carries its handles along by `delta`, preserving the shape around it.
    if (index % 3 == 0) {
        if (loop && index == 0) {
            points[1] += delta;
            points[count - 2] += delta;
            points[count - 1] = point;
        } else if (loop && index == count - 1) {
            points[0] = point;
            points[1] += delta;
            points[index - 1] += delta;
        } else {
            if (index > 0) points[index - 1] += delta;
            if (index + 1 < count) points[index + 1] += delta;
        }
    }
    points[index] = point;
}

void enforceMode(std::vector<engine::Vector3>& points, const std::vector<BezierControlPointMode>& modes,
                 bool loop, std::size_t index) {
    std::size_t count = points.size();
    // An anchor and its two handles share a mode: indices 2, 3 and 4 all give 1.
    std::size_t m = (index + 1) / 3;
    if (m >= modes.size() || count < 4) return;
    BezierControlPointMode mode = modes[m];
    if (mode == BezierControlPointMode::Free) return;
    // The end anchors of an open path have just one handle, so nothing lies opposite to adjust.
    if (!loop && (index <= 1 || index == count - 2)) return;
    if (index == count - 1) return;

    std::size_t middle = m * 3, fixed, enforced;
    // A handle after its anchor stays put and the one before follows; otherwise the roles swap.
    // Indices past either end wrap round the loop.
    if (middle < index) {
        fixed = middle + 1 >= count ? 1 : middle + 1;
        enforced = m == 0 ? count - 2 : middle - 1;
    } else {
        fixed = m == 0 ? count - 2 : middle - 1;
        enforced = middle + 1 >= count ? 1 : middle + 1;
    }
    // On one axis, with anchor 5, fixed handle 3 and the other at 9, mirroring moves the latter to
    // 7; Aligned keeps its distance of 4, so it stays at 9.
    engine::Vector3 tangent = points[middle] - points[fixed];
    if (mode == BezierControlPointMode::Aligned) {
        // A handle sitting on its anchor gives no direction to align with: the other handle stays.
        engine::Vector3 direction = tangent.normalized();
        if (direction.sqrMagnitude() == 0) return;
        tangent = direction * engine::Vector3::distance(points[middle], points[enforced]);
    }
    points[enforced] = points[middle] + tangent;
}

}  // namespace VexaEngine::Space::bezier_path
