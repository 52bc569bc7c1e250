// A Bezier path as a component: its points are in the object's local space, and it hands out world
// positions and directions. Walked by `SplineWalker`.
#pragma once
#include <vector>

#include "engine/object/scene_object.h"
#include "level/bezier.h"

namespace VexaEngine::Space {

class BezierSpline : public engine::Component {
public:
    std::vector<engine::Vector3> points{{0, 3, 0}, {0, 2.5f, 0}, {0, 0.5f, 0}, {0, 0, 0}};
    std::vector<BezierControlPointMode> modes{4, BezierControlPointMode::Free};
    bool loop = false;
    /// Positions run along the straight lines between anchors, at constant speed.
    bool lineMode = true;
    /// Sum of the straight distances between anchors; 0 until computed.
    float totalDistanceLine = 0;

    int CurveCount() const { return static_cast<int>((points.size() - 1) / 3); }
    /// The position at `t` in [0, 1]: x negated with `flip`, then in local space with `local`, else in world
    /// space. Straight mode holds at the ends.
    engine::Vector3 GetPoint(float t, bool local, bool flip);
    /// World-space derivative at `t` clamped to [0, 1].
    engine::Vector3 GetVelocity(float t) const;
    /// The unit world-space derivative; zero where the velocity is zero.
    engine::Vector3 GetDirection(float t) const { return GetVelocity(t).normalized(); }
    /// Moves a point; an anchor drags its handles, and the handle rule applies.
    void SetControlPoint(int index, engine::Vector3 point);
    void EnforceMode(int index);
};

}  // namespace VexaEngine::Space
