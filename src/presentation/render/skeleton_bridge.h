// Glue between the game's objects and the two animation systems: skeleton events forwarded to a hook
// and to the object's behaviour tree, skins set by name, an animator state that leaves itself after a
// number of plays, and a boolean animator parameter set from a hook.
#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/graph/owner.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {

using EventSkeleton = engine::EventHook<engine::SkeletonTrackEntry&, const engine::SkeletonEvent&>;

class VexaSkeletonAnimator : public engine::Component {
public:
    engine::Ref<engine::SkeletonAnimation> skeleton;
    EventSkeleton onEvent;
    engine::Ref<engine::graph::BehaviourTreeOwner> behavior;

    ~VexaSkeletonAnimator() override;
    /// Subscribes to `skeleton` (the object's own when not set); the component does it when created,
    /// callers that set `skeleton` later call it again.
    void bind();
    void runAnimation(int layer, const std::string& nameAnim, bool isLoop);
    void setTrigger(const std::string& pTrigger);
    void HandleEvent(engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e);

protected:
    void awake() override;

private:
    engine::Ref<engine::SkeletonAnimation> bound_;
    std::uint64_t subscription_ = 0;
};

class SkeletonSupport {
public:
    static void setSkin(engine::SkeletonMecanim& skeleton, const std::string& pSkin) {
        skeleton.setSkin(pSkin);
    }
};

class AnimatorSetBool : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;
    std::string _param;

    void setParameter(const std::string& pParam) { _param = pParam; }
    void setBool(bool pBool);

protected:
    void start() override;
};

}  // namespace VexaEngine::Space

/// Counts the plays of an animator state and writes the reset state after enough of them. It lives at the top
/// level: the weapons' animation record of the same name belongs to the game's namespace.
class AnimationMachine : public engine::StateBehaviourOf<AnimationMachine> {
public:
    bool _isLoopForever = false;
    int _loopTime = 0;
    int _resetState = 0;
    int _currentloop = 0;
    float _currentSClip = 0;

    void onStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override { _currentloop = 0; }
    void onStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& info,
                     int layerIndex) override;
    void onStateExit(engine::Animator&, const engine::AnimatorStateInfo& info, int) override {
        _currentSClip = info.normalizedTime;
    }
};
