/*
 * Evaluates, measures and edits a path kept as a flat list of points. A position query reads one
 * cubic or walks the straight segments between anchors, scaling `t` by a cached total.
 * `SetControlPoint` snaps, moves, refreshes that total and then applies the handle rule, while
 * shifts, turns and mirrors of the whole path write the points directly.
 */
#include "level/bezier_spline_raw.h"

#include <cmath>
#include <numbers>

#include "core/math_extends.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

void BezierSplineRaw::Loop(bool value) {
    loop = value;
    if (!value) return;
    // The mode is copied first because `SetControlPoint` ends by enforcing the handle rule, which
    // is given the modes. The first anchor is handed its own place, so without snapping the call
    // only serves to apply the loop.
    modes.back() = modes.front();
    SetControlPoint(0, points[0], false);
}

engine::Vector3 BezierSplineRaw::GetPoint(float t) {
    if (!lineMode) {
        bezier_path::CurveAt at = bezier_path::curveAt(points.size(), t);
        currentNode = at.curve;
        const engine::Vector3* p = &points[at.first];
        return Bezier::GetPoint(p[0], p[1], p[2], p[3], at.local);
    }
    if (totalDistanceLine == 0) recomputeTotal();
    float d = totalDistanceLine * t;
    std::size_t count = points.size();
    std::size_t b = 3;
    float seg = 0;
    for (; b < count; b += 3) {
        seg = engine::Vector3::distance(points[b], points[b - 3]);
        if (d <= seg) {
            currentNode = static_cast<int>(b / 3) - 1;
            break;
        }
        // The last segment is not subtracted, so `d` stays measured from its start and may exceed
        // its length. With segments of 3 and 4 and t = 1.5, `d` goes from 10.5 to 7.5, and 7.5 / 4
        // = 1.875 lands beyond the last anchor.
        if (b + 1 < count) d -= seg;
    }
    // Past the end: the rest of the way runs on along the last segment.
    if (b >= count) b = count - 1;
    // A segment between equal anchors has no direction to run along: its start.
    if (seg == 0) return points[b - 3];
    return points[b - 3] + (points[b] - points[b - 3]) * (d / seg);
}

engine::Vector3 BezierSplineRaw::GetVelocity(float t) const {
    bezier_path::CurveAt at = bezier_path::curveAt(points.size(), t);
    const engine::Vector3* p = &points[at.first];
    return Bezier::GetFirstDerivative(p[0], p[1], p[2], p[3], at.local);
}

float BezierSplineRaw::totalLength() {
    float length = 0;
    engine::Vector3 last = GetPoint(0);
    for (int k = 0; k <= 100; ++k) {
        engine::Vector3 p = GetPoint(static_cast<float>(k) * 0.01f);
        length += engine::Vector3::distance(p, last);
        last = p;
    }
    return length;
}

void BezierSplineRaw::SetControlPoint(int index, engine::Vector3 point, bool noDealtaMainNode) {
    auto i = static_cast<std::size_t>(index);
    if (snap) {
        // Truncation snaps toward zero: with a step of 0.5, 1.3 becomes 1.0 and -1.3 becomes -1.0.
        if (snapGrid.x != 0) point.x = snapGrid.x * std::trunc(point.x / snapGrid.x);
        if (snapGrid.y != 0) point.y = snapGrid.y * std::trunc(point.y / snapGrid.y);
    }
    engine::Vector3 delta = noDealtaMainNode ? engine::Vector3::zero() : point - points[i];
    bezier_path::movePoint(points, loop, i, point, delta);
    recomputeTotal();
    if (!noDealtaMainNode) EnforceMode(index);
}

void BezierSplineRaw::SetControlPointMode(int index, BezierControlPointMode mode) {
    // Points 2, 3 and 4 share entry 1. On a loop the two end anchors are one, so a mode set at
    // either end is copied to the other.
    std::size_t m = static_cast<std::size_t>((index + 1) / 3);
    modes[m] = mode;
    if (loop) {
        if (index <= 1)
            modes.back() = mode;
        else if (m == modes.size() - 1)
            modes.front() = mode;
    }
    EnforceMode(index);
}

void BezierSplineRaw::EnforceMode(int index) {
    bezier_path::enforceMode(points, modes, loop, static_cast<std::size_t>(index));
}

void BezierSplineRaw::AddCurve() {
    engine::Vector3 last = points.back();
    for (int k = 1; k <= 3; ++k) points.push_back({last.x + static_cast<float>(k), last.y, last.z});
    modes.push_back(modes.back());
    // When 4 points have grown to 7 this is index 3, the old last anchor, which has just gained an
    // out-handle.
    EnforceMode(static_cast<int>(points.size()) - 4);
    if (loop) {
        points.back() = points.front();
        modes.back() = modes.front();
        EnforceMode(0);
    }
}

void BezierSplineRaw::AddCurveWithPoint(engine::Vector3 newPoint) {
    int count = ControlPointCount();
    // The anchor moves first because it drags its in-handle, which is overwritten below. With 7
    // points, 6 is the moved anchor, 3 the one before it, and 4 and 5 the handles between.
    SetControlPoint(count - 1, newPoint, false);
    engine::Vector3 a = points[static_cast<std::size_t>(count - 4)];
    points[static_cast<std::size_t>(count - 2)] =
        VectorExtension::changeDestinationByDirection(newPoint, a, 1);
    points[static_cast<std::size_t>(count - 3)] =
        VectorExtension::changeDestinationByDirection(a, newPoint, 1);
    recomputeTotal();
}

void BezierSplineRaw::deleteLast() {
    // Below two curves the path would lose its only curve and no evaluation could read it.
    if (points.size() < 7) return;
    points.resize(points.size() - 3);
}

void BezierSplineRaw::setDelta(engine::Vector2 pDelta) {
    for (engine::Vector3& p : points) p += engine::Vector3{pDelta.x, pDelta.y, 0};
}

// A direction of (1, 0) gives -90 degrees and (0, 1) gives 0. The turned points also take the
// first point's z.
void BezierSplineRaw::rotation(engine::Vector2 pDirection) {
    // Signed, counter-clockwise positive: a direction right of up turns the path right.
    float a = std::atan2(-pDirection.x, pDirection.y) * static_cast<float>(180.0 / std::numbers::pi);
    engine::Vector3 origin = points[0];
    for (std::size_t i = 1; i < points.size(); ++i) {
        engine::Vector2 turned = VectorExtension::Rotate((points[i] - origin).xy(), a);
        points[i] = {origin.x + turned.x, origin.y + turned.y, origin.z};
    }
}

void BezierSplineRaw::inverseTransform(const engine::Transform& transform) {
    for (engine::Vector3& p : points) p = transform.transformPoint(p);
}

void BezierSplineRaw::FlipX() {
    float x0 = points[0].x;
    // With the first point at x = 1, a point at 4 lands on -2. Distances do not change, so the
    // cached total still holds.
    for (std::size_t i = 1; i < points.size(); ++i) points[i].x = 2 * x0 - points[i].x;
}

void BezierSplineRaw::recomputeTotal() {
    totalDistanceLine = bezier_path::straightTotal(points);
}

}  // namespace VexaEngine::Space
