// A path of cubic Bezier curves as plain data: stored in wave steps, projectiles and weapon paths, walked by
// the path action. Read as smooth curves or, in straight-segment mode (the default), as the polyline through
// its anchors at constant speed. Points are in the space of whoever walks the path.
#pragma once
#include <vector>

#include "engine/util/vector.h"
#include "level/bezier.h"

namespace engine {
class Transform;
}

namespace VexaEngine::Space {

class BezierSplineRaw {
public:
    /// Point 3k is anchor k; 3k + 1 and 3k + 2 are the out-handle of anchor k and the in-handle of k + 1.
    std::vector<engine::Vector3> points{{0, 3, 0}, {0, 2.5f, 0}, {0, 0.5f, 0}, {0, 0, 0}};
    /// Point i uses entry (i + 1) / 3: an anchor and its two handles share one.
    std::vector<BezierControlPointMode> modes{4, BezierControlPointMode::Free};
    bool loop = false;
    bool lineMode = true;
    bool relative = true;
    bool snap = false;
    /// Snapping step per axis; 0 leaves that axis free.
    engine::Vector2 snapGrid;
    /// Cached sum of the straight distances between anchors; 0 until computed.
    float totalDistanceLine = 0;
    /// Curve or segment on which the last position query fell.
    int currentNode = 0;
    /// The point selected in an editor; nothing at run time reads it.
    static inline int slectedIndexx = -1;

    bool Loop() const { return loop; }
    /// Closing the path gives its last anchor the first one's place and mode.
    void Loop(bool value);
    bool LineMode() const { return lineMode; }
    void LineMode(bool value) { lineMode = value; }
    bool Snap() const { return snap; }
    void Snap(bool value) { snap = value; }
    engine::Vector2 SnapGrid() const { return snapGrid; }
    void SnapGrid(engine::Vector2 value) { snapGrid = value; }
    bool Relative() const { return relative; }
    void Relative(bool value) { relative = value; }
    int ControlPointCount() const { return static_cast<int>(points.size()); }
    int CurveCount() const { return static_cast<int>((points.size() - 1) / 3); }

    /// The position at `t` (0 start, 1 end; straight mode runs on past both ends); sets `currentNode`.
    engine::Vector3 GetPoint(float t);
    /// The first derivative at `t` clamped to [0, 1], on the curves whatever the mode.
    engine::Vector3 GetVelocity(float t) const;
    /// The unit velocity; zero where the velocity is zero.
    engine::Vector3 GetDirection(float t) const { return GetVelocity(t).normalized(); }
    /// The length a walker covers: 100 chords of `GetPoint` (exact in straight mode). Leaves `currentNode` on
    /// the last curve or segment.
    float totalLength();

    engine::Vector3 GetControlPoint(int index) const { return points[static_cast<std::size_t>(index)]; }
    /// Moves a point (snapped when `snap` is on). An anchor drags its handles and the handle rule applies,
    /// unless `noDealtaMainNode`, which moves the anchor alone.
    void SetControlPoint(int index, engine::Vector3 point, bool noDealtaMainNode);
    BezierControlPointMode GetControlPointMode(int index) const {
        return modes[static_cast<std::size_t>((index + 1) / 3)];
    }
    void SetControlPointMode(int index, BezierControlPointMode mode);
    void EnforceMode(int index);

    /// Appends a straight curve of three 1-unit steps along +x from the last point.
    void AddCurve();
    /// Moves the last anchor to `newPoint` and lays the last curve's handles on the chord to it.
    void AddCurveWithPoint(engine::Vector3 newPoint);
    /// Drops the last curve; a path of one curve is kept whole.
    void deleteLast();
    void setDelta(engine::Vector2 pDelta);
    /// Turns the path about its first point by the signed angle from up (0, 1) to `pDirection`.
    void rotation(engine::Vector2 pDirection);
    /// Every point to world space through `transform`, in place.
    void inverseTransform(const engine::Transform& transform);
    /// Mirrors the path across the vertical line through its first point.
    void FlipX();

private:
    void recomputeTotal();
};

}  // namespace VexaEngine::Space
