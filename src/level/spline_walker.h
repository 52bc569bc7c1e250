// Walks its object along a scene `BezierSpline` over a duration: once, looping or back and forth, through an
// easing curve, optionally turning along the path. Started and stopped by authored event hooks.
#pragma once
#include "core/event_relays.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/util/animation_curve.h"
#include "level/bezier_spline.h"

namespace VexaEngine::Space {

enum class SplineWalkerMode : int { Once = 0, Loop = 1, PingPong = 2 };

class SplineWalker : public engine::Component {
public:
    /// The object turned along the path; the walker's own when unset.
    engine::Ref<engine::SceneObject> model;
    engine::Ref<BezierSpline> spline;
    /// Seconds for one pass.
    float duration = 0;
    bool lookForward = false;
    /// The path's local positions are added to the start position instead of going to world space.
    bool isLocal = false;
    bool isFlip = false;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    /// Maps the pass progress to the path parameter; by default the walk runs from the path's end to its
    /// start.
    engine::AnimationCurve curve{{{0, 1, 0, 0}, {1, 0, 0, 0}}};
    float progress = 0;
    bool goingForward = true;
    /// World position when the walk started.
    engine::Vector3 startPoint;
    /// Walked every frame.
    bool moving = false;
    /// `Movement` may step.
    bool enableMove = true;
    engine::EventHook<> onStart;
    engine::EventHook<> onComplete;
    /// Given the progress every frame.
    EventOnRunTime onUpdate;

    engine::Transform& Model();
    bool IsFlip() const { return isFlip; }
    void IsFlip(bool value) { isFlip = value; }

    /// From the start: walked every frame when `isUpdate`, else one `Movement` call at a time.
    void startMove(bool isUpdate);
    void stopMove();
    /// Back to the start position.
    void restart();
    /// Back to the start position, idle, progress 0.
    void onRevie();
    /// One step for an outside driver: the end of a pass is handled before the object is placed, and the
    /// walker looks along the path in 3D.
    void Movement();
    void setSpline(BezierSpline* pSpline) { spline = pSpline; }
    void flipp() { isFlip = !isFlip; }

protected:
    void update() override;

private:
    /// Progress moved on by a frame; false when the walk cannot run (no spline, or no positive duration,
    /// which ends the walk at the path's end).
    bool advance(float dt);
    void place();
    void finishAtOnce();
    /// What the end of a forward pass does by mode: loop round, turn back, or stop at the end.
    void turnAtEnd();
    engine::Ref<engine::SceneObject> cachedModel_;
};

}  // namespace VexaEngine::Space
