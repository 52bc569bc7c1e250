/*
 * Connects skeleton and animator playback to the game's hooks and behaviour trees. A skeleton's
 * events arrive through one subscription, go to the hook first and then to the tree on the same
 * object. The animator part sets a boolean parameter, and ends a state after a number of plays.
 */
#include "presentation/render/skeleton_bridge.h"

#include "engine/runtime/runtime.h"
#include "presentation/actions/root_motion_controller.h"

namespace VexaEngine::Space {

VexaSkeletonAnimator::~VexaSkeletonAnimator() {
    if (bound_ && subscription_) bound_->removeEventListener(subscription_);
}

void VexaSkeletonAnimator::awake() {
    bind();
    if (auto* b = getComponent<engine::graph::BehaviourTreeOwner>()) behavior = b;
}

void VexaSkeletonAnimator::bind() {
    if (!skeleton)
        if (auto* s = getComponent<engine::SkeletonAnimation>()) skeleton = s;
    // A repeated call for the same skeleton ends here, so its events are not delivered twice.
    if (bound_ == skeleton && subscription_) return;
    // The old skeleton must be released before bound_ is overwritten, as the token is valid for
    // that one only.
    if (bound_ && subscription_) bound_->removeEventListener(subscription_);
    bound_ = skeleton;
    subscription_ = 0;
    if (!bound_) return;
    engine::Ref<VexaSkeletonAnimator> self(*this);
    subscription_ =
        bound_->addEventListener([self](engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e) {
            if (self) self->HandleEvent(entry, e);
        });
}

void VexaSkeletonAnimator::runAnimation(int layer, const std::string& nameAnim, bool isLoop) {
    if (skeleton) skeleton->setAnimation(layer, nameAnim, isLoop);
}

void VexaSkeletonAnimator::setTrigger(const std::string& pTrigger) {
    // The event name is fixed; the trigger's name travels as the event's value.
    if (behavior) behavior->sendEvent("SetTrigger", std::any(pTrigger));
}

void VexaSkeletonAnimator::HandleEvent(engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e) {
    onEvent.invoke(entry, e);
    // The event's own string becomes the name of the tree event, and the string in its data
    // becomes the value.
    if (behavior) behavior->sendEvent(e.stringValue, std::any(e.data.stringValue));
}

void AnimatorSetBool::start() {
    if (auto* a = getComponent<engine::Animator>()) _animator = a;
}

void AnimatorSetBool::setBool(bool pBool) {
    if (_animator) _animator->setBool(_param, pBool);
}

}  // namespace VexaEngine::Space

void AnimationMachine::onStateMove(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    // A state without a clip has no length to count plays by.
    if (info.length <= 0) return;
    // Looks one frame ahead, to act before the clip runs out: with a 0.5 s clip and a 0.02 s frame
    // the step is 0.04, so 0.95 waits and 0.97 counts.
    if (info.normalizedTime + engine::Time::deltaTime() / info.length < 1) return;
    ++_currentloop;
    if (_currentloop < _loopTime) return;
    animator.setInteger("state", _resetState);
    if (auto* runner = animator.getComponent<RootMotionController>())
        runner->enableRootMotion = TypeRoot::NONE;
}
