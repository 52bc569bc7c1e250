/*
 * Evaluates and edits a path held in local space, leaving the curve choice, the anchor moves and
 * the handle rule to the `bezier_path` functions. An edit refreshes the cached straight total by
 * which later straight-mode queries scale `t`.
 */
#include "level/bezier_spline.h"

namespace VexaEngine::Space {

engine::Vector3 BezierSpline::GetPoint(float t, bool local, bool flip) {
    engine::Vector3 p;
    if (!lineMode) {
        bezier_path::CurveAt at = bezier_path::curveAt(points.size(), t);
        const engine::Vector3* q = &points[at.first];
        p = Bezier::GetPoint(q[0], q[1], q[2], q[3], at.local);
    } else {
        // A total authored as 0 would hold the walker at the start for ever.
        if (totalDistanceLine == 0) totalDistanceLine = bezier_path::straightTotal(points);
        // Anchors 3 and 4 units apart give a total of 7, so t = 0.5 asks for 3.5: the first
        // segment is passed and the second is read at (3.5 - 3) / 4 = 0.125.
        float d = totalDistanceLine * t, acc = 0;
        // Past the last segment (rounding at t = 1 included) the walker stays on the last anchor.
        p = points.back();
        for (std::size_t b = 3; b < points.size(); b += 3) {
            float seg = engine::Vector3::distance(points[b], points[b - 3]);
            if (acc + seg >= d) {
                p = engine::Vector3::lerp(points[b - 3], points[b], seg > 0 ? (d - acc) / seg : 0);
                break;
            }
            acc += seg;
        }
    }
    if (flip) p.x = -p.x;
    return local ? p : transform().transformPoint(p);
}

engine::Vector3 BezierSpline::GetVelocity(float t) const {
    bezier_path::CurveAt at = bezier_path::curveAt(points.size(), t);
    const engine::Vector3* q = &points[at.first];
    engine::Vector3 d = Bezier::GetFirstDerivative(q[0], q[1], q[2], q[3], at.local);
    // Subtracting the position cancels the translation that `transformPoint` adds, leaving the
    // derivative only rotated and scaled.
    return transform().transformPoint(d) - transform().position();
}

void BezierSpline::SetControlPoint(int index, engine::Vector3 point) {
    auto i = static_cast<std::size_t>(index);
    bezier_path::movePoint(points, loop, i, point, point - points[i]);
    totalDistanceLine = bezier_path::straightTotal(points);
    EnforceMode(index);
}

void BezierSpline::EnforceMode(int index) {
    bezier_path::enforceMode(points, modes, loop, static_cast<std::size_t>(index));
}

}  // namespace VexaEngine::Space
