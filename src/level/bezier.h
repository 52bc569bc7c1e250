// The cubic Bezier formulas every path of the game is read with, and the handle rule of a path's anchors.
#pragma once
#include <vector>

#include "engine/util/vector.h"

namespace VexaEngine::Space {

/// How an anchor's two handles follow each other when one of them (or the anchor) is edited.
enum class BezierControlPointMode : int { Free = 0, Aligned = 1, Mirrored = 2 };

class Bezier {
public:
    /// The cubic at `t`; `t` is not clamped, so the curve runs on beyond its ends.
    static engine::Vector3 GetPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t) {
        float u = 1 - t;
        return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    }
    /// The cubic's first derivative at `t` clamped to [0, 1].
    static engine::Vector3 GetFirstDerivative(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                              engine::Vector3 p3, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        float u = 1 - t;
        return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
    }
};

/// What the component path and the plain path share: picking the curve for a parameter, the straight
/// total, and the anchor and handle edits. Points 3k are anchors; 3k + 1 and 3k + 2 their handles.
namespace bezier_path {

/// The curve a parameter falls on: its first point index, local parameter and curve index. At t >= 1 the
/// last curve at 1; otherwise every curve takes an equal share of t clamped to [0, 1].
struct CurveAt {
    std::size_t first = 0;
    float local = 0;
    int curve = 0;
};
CurveAt curveAt(std::size_t pointCount, float t);
/// The sum of the straight distances between consecutive anchors.
float straightTotal(const std::vector<engine::Vector3>& points);
/// An anchor drags its handles by `delta` (on a loop the first and last anchors are one); then the point
/// takes `point`.
void movePoint(std::vector<engine::Vector3>& points, bool loop, std::size_t index, engine::Vector3 point,
               engine::Vector3 delta);
/// Applies the handle rule of the anchor that `index` belongs to, after that point was edited.
void enforceMode(std::vector<engine::Vector3>& points, const std::vector<BezierControlPointMode>& modes,
                 bool loop, std::size_t index);

}  // namespace bezier_path

}  // namespace VexaEngine::Space
