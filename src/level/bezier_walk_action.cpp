#include "level/bezier_walk_action.h"

#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

std::shared_ptr<BezierWalkAction> BezierWalkAction::create(std::shared_ptr<BezierSplineRaw> pSpline,
                                                           float pUnit, bool pCalculByTime) {
    auto a = std::make_shared<BezierWalkAction>();
    a->spline = std::move(pSpline);
    // An explicit start, so that every run of a looping walk begins at the path's start again.
    a->setFrom(0);
    a->setTo(1, pUnit, pCalculByTime);
    return a;
}

BezierWalkAction& BezierWalkAction::setNodeEvent(std::function<void(int)> pEvent) {
    onNodeMoveEvent = std::move(pEvent);
    return *this;
}

void BezierWalkAction::setUpAction(RootMotionController* pRoot) {
    VexaFloatAction::setUpAction(pRoot);
    // A speed of 0 or less has already left the duration at 0: the walk ends at once, at the path's end.
    if (!_calculByTime && _unit > 0 && spline) _time = spline->totalLength() / _unit;
}

void BezierWalkAction::extendCallBack(engine::SceneObject* pObject) {
    VexaFloatAction::extendCallBack(pObject);
    if (!pObject || !spline) return;
    pObject->transform().setLocalPosition(spline->GetPoint(_current));
    if (spline->currentNode == currentNode) return;
    currentNode = spline->currentNode;
    if (onNodeMoveEvent) onNodeMoveEvent(currentNode);
}

}  // namespace VexaEngine::Space
