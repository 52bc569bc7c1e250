/*
 * Turns elapsed time into a place on the spline: progress moves by dt / duration, the curve maps
 * it to the path parameter, and the point found there is written to the transform. Two drivers
 * share this state, the frame update gated by moving and outside Movement calls gated by
 * enableMove. startMove records the origin that local paths are added to and that restart and
 * onRevie return to.
 */
#include "level/spline_walker.h"

#include <cmath>

#include "core/math_extends.h"
#include "engine/runtime/runtime.h"

namespace VexaEngine::Space {

engine::Transform& SplineWalker::Model() {
    if (model) return model->transform();
    if (!cachedModel_) cachedModel_ = &sceneObject();
    return cachedModel_->transform();
}

void SplineWalker::startMove(bool isUpdate) {
    // goingForward is kept: a walk stopped on its way back drops below 0 on its first step and
    // turns forward there.
    progress = 0;
    enableMove = true;
    moving = isUpdate;
    startPoint = transform().position();
    onStart.invoke();
}

void SplineWalker::stopMove() {
    enableMove = false;
    moving = false;
}

void SplineWalker::restart() {
    transform().setPosition(startPoint);
}

void SplineWalker::onRevie() {
    progress = 0;
    transform().setPosition(startPoint);
    // enableMove is untouched, so Movement can still step from here.
    moving = false;
}

bool SplineWalker::advance(float dt) {
    if (!spline) return false;
    // Written negated so that a NaN duration ends here too.
    if (!(duration > 0)) {
        finishAtOnce();
        return false;
    }
    if (goingForward) {
        progress += dt / duration;
    } else {
        progress -= dt / duration;
        if (progress < 0) {
            goingForward = true;
            // Reflects the overshoot: 0.02 less a step of 0.05 gives -0.03, which becomes 0.03
            // going forward.
            progress = std::fabs(progress);
        }
    }
    return true;
}

void SplineWalker::place() {
    engine::Vector3 p = spline->GetPoint(curve.evaluate(progress), isLocal, isFlip);
    transform().setPosition(isLocal ? startPoint + p : p);
}

void SplineWalker::finishAtOnce() {
    // No time to walk in: the pass is over as soon as it starts, and the object stands at its end.
    progress = 1;
    moving = false;
    enableMove = false;
    place();
    // Comes last so that a hook calling startMove keeps the flags it sets.
    onComplete.invoke();
}

void SplineWalker::turnAtEnd() {
    switch (mode) {
        case SplineWalkerMode::Loop:
            progress -= 1;
            break;
        case SplineWalkerMode::PingPong:
            goingForward = false;
            // Mirrors the overshoot about the end: 1.04 becomes 0.96.
            progress = 2 - progress;
            break;
        case SplineWalkerMode::Once:
            progress = 1;
            moving = false;
            break;
    }
}

void SplineWalker::update() {
    if (!moving) return;
    if (!advance(engine::Time::deltaTime())) return;
    place();
    // Can exceed 1 on the frame that ends a pass, as turnAtEnd runs later.
    onUpdate.apply(progress);
    if (progress > 1) {
        // Back and forth has no end of its own to report.
        if (mode != SplineWalkerMode::PingPong) onComplete.invoke();
        turnAtEnd();
    }
    if (lookForward)
        TranformExtension::RotationDirect2D(Model(), spline->GetDirection(progress).xy(),
                                            TranformExtension::FacingDirection::RIGHT);
}

void SplineWalker::Movement() {
    if (!enableMove) return;
    if (!advance(engine::Time::deltaTime())) return;
    if (progress > 1) {
        // Unlike update, this also reports PingPong's far end.
        onComplete.invoke();
        turnAtEnd();
        // Further calls would end the same pass again and again.
        if (mode == SplineWalkerMode::Once) enableMove = false;
    }
    place();
    if (lookForward) {
        engine::Vector3 direction = spline->GetDirection(progress);
        // A zero direction gives no heading, so the last rotation stays.
        if (direction.sqrMagnitude() > 0)
            transform().setRotation(engine::Quaternion::lookRotation(direction, engine::Vector3::up()));
    }
}

}  // namespace VexaEngine::Space
