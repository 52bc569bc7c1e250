// The path action: walks a `BezierSplineRaw` from start to end by duration or by speed, writing the
// runner's local position and telling which curve or segment it has reached.
//     auto walk = BezierWalkAction::create(path, 2, false);   // 2 path units a second
//     walk->setNodeEvent([](int node) { ... });
//     RootMotionController::runAction(&leader, {walk});
#pragma once
#include <functional>
#include <memory>

#include "level/bezier_spline_raw.h"
#include "presentation/actions/value_actions.h"

namespace VexaEngine::Space {

class BezierWalkAction : public VexaCustomAction::VexaFloatAction {
public:
    /// The path walked, shared with its owner.
    std::shared_ptr<BezierSplineRaw> spline;
    /// Told the index of each new curve or segment reached.
    std::function<void(int)> onNodeMoveEvent;
    /// The last index reported.
    int currentNode = -1;

    /// A walk from 0 to 1 along `pSpline`: `pUnit` seconds when `pCalculByTime`, else path units a second.
    static std::shared_ptr<BezierWalkAction> create(std::shared_ptr<BezierSplineRaw> pSpline, float pUnit,
                                                    bool pCalculByTime);
    BezierWalkAction& setNodeEvent(std::function<void(int)> pEvent);

    void extendCallBack(engine::SceneObject* pObject) override;
    /// By speed, the duration becomes the path's length over the speed.
    void setUpAction(RootMotionController* pRoot) override;
};

}  // namespace VexaEngine::Space
