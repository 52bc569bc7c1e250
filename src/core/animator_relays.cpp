/*
 * Passes animation triggers between animators, skeletons, event hooks and listener components.
 * AnimatorTriggerReceive takes events in and fans them out to the hook of that name, the owner's
 * listeners and optionally the nearest listener in its parents. SpaceAnimator goes the other way,
 * turning a trigger name into animator triggers and hooks, and AnimatorEvent sets one named bool.
 */
#include "core/animator_relays.h"

#include "combat/character.h"

#include "engine/reflect/reflect.h"

namespace VexaEngine::Tools {

// The subscription members are not copied, so a copy never removes its source's listener; it
// subscribes for itself in awake.
AnimatorTriggerReceive::AnimatorTriggerReceive(const AnimatorTriggerReceive& other)
    : Component(other),
      _onTrigger(other._onTrigger),
      _charOwner(other._charOwner),
      triggerNearestParrent(other.triggerNearestParrent),
      skeleton(other.skeleton) {}

void AnimatorTriggerReceive::trigger(const engine::AnimationEvent& pEvent) {
    // A hook or listener may destroy this component, so the reference is tested after those calls
    // before any member is touched again.
    engine::Ref<AnimatorTriggerReceive> self(this);
    if (auto it = _onTrigger.find(pEvent.stringParameter); it != _onTrigger.end()) {
        it->second.invoke();
        if (!self) return;
    }
    if (_charOwner) {
        // Listeners are gathered first, because one of them may add or remove components on the
        // owner. One destroyed meanwhile reads as null and is skipped.
        std::vector<engine::Ref<engine::Component>> listeners;
        for (auto& c : _charOwner->sceneObject().components())
            if (c->alive() && dynamic_cast<IListenerTriggerAnimator*>(c.get())) listeners.emplace_back(c.get());
        for (auto& l : listeners) {
            if (auto* listener = dynamic_cast<IListenerTriggerAnimator*>(l.get())) listener->TriggerFromAnimator(pEvent);
            if (!self) return;
        }
    }
    if (triggerNearestParrent)
        if (auto* nearest = getComponentInParent<IListenerTriggerAnimator>()) nearest->TriggerFromAnimator(pEvent);
}

// Wraps the text in an otherwise default event, so string callers and skeleton events take the
// same path.
void AnimatorTriggerReceive::trigger(const std::string& pEvent) {
    engine::AnimationEvent e;
    e.stringParameter = pEvent;
    trigger(e);
}

void AnimatorTriggerReceive::HandleEvent(engine::SkeletonTrackEntry&, const engine::SkeletonEvent& e) {
    trigger(e.data.stringValue);
}

void AnimatorTriggerReceive::TriggerSelf(const std::string& pTrigger) {
    if (auto* animator = getComponent<engine::Animator>()) animator->setTrigger(pTrigger);
}

void AnimatorTriggerReceive::awake() {
    if (!skeleton) return;
    // Remembers the skeleton actually subscribed to, so onDestroy unsubscribes from the right one
    // even if the public field has changed since.
    subscribed_ = skeleton;
    subscription_ = skeleton->addEventListener(
        [self = engine::Ref<AnimatorTriggerReceive>(this)](engine::SkeletonTrackEntry& entry,
                                                          const engine::SkeletonEvent& e) {
            if (self) self->HandleEvent(entry, e);
        });
}

void AnimatorTriggerReceive::onDestroy() {
    // The skeleton may outlive this component.
    if (subscribed_) subscribed_->removeEventListener(subscription_);
    subscribed_.reset();
}

}  // namespace VexaEngine::Tools

void SpaceAnimator::SetTrigger(const std::string& pString) {
    bool matched = false;
    // A hook may change the entries; walk them by index.
    for (std::size_t i = 0; i < triggerInfos.size(); ++i) {
        if (triggerInfos[i]._trigger != pString) continue;
        matched = true;
        // Read before any hook runs, since a hook may alter the entry.
        const TargetTrigger target = triggerInfos[i].targetTrigger;
        if (target == TargetTrigger::EventHook) {
            triggerInfos[i]._onTrigger.invoke();
        } else if (target == TargetTrigger::Animator && model) {
            model->setTrigger(pString);
        } else {
            // Both, or an animator entry without a model.
            if (model) model->setTrigger(pString);
            triggerInfos[i]._onTrigger.invoke();
        }
    }
    // The bare trigger goes to the model only when no entry claimed it; an entry set to EventHook
    // therefore keeps its trigger away from the animator.
    if (!matched && model) model->setTrigger(pString);
}

void AnimatorEvent::start() { _animator = getComponent<engine::Animator>(); }

void AnimatorEvent::setBool(bool pBool) {
    // Without an animator the call does nothing, and the value is not kept for later.
    if (_animator) _animator->setBool(nameParameter, pBool);
}

namespace {
using VexaEngine::Tools::AnimatorTriggerReceive;
const bool registered = [] {
    using namespace engine::reflect;
    define<AnimatorTriggerReceive>("VexaEngine::Tools::AnimatorTriggerReceive")
        .field("_onTrigger", &AnimatorTriggerReceive::_onTrigger)
        .field("_charOwner", &AnimatorTriggerReceive::_charOwner)
        .field("triggerNearestParrent", &AnimatorTriggerReceive::triggerNearestParrent)
        .field("skeleton", &AnimatorTriggerReceive::skeleton)
        .method("trigger", static_cast<void (AnimatorTriggerReceive::*)(const engine::AnimationEvent&)>(
                               &AnimatorTriggerReceive::trigger))
        .method("trigger",
                static_cast<void (AnimatorTriggerReceive::*)(const std::string&)>(&AnimatorTriggerReceive::trigger))
        .method("TriggerSelf", &AnimatorTriggerReceive::TriggerSelf);
    // Described before SpaceAnimator, whose triggerInfos holds these records.
    define<TriggerControl>("TriggerControl")
        .field("_trigger", &TriggerControl::_trigger)
        .field("targetTrigger", &TriggerControl::targetTrigger)
        .field("_onTrigger", &TriggerControl::_onTrigger);
    define<SpaceAnimator>("SpaceAnimator")
        .field("model", &SpaceAnimator::model)
        .field("triggerInfos", &SpaceAnimator::triggerInfos)
        .method("SetTrigger", &SpaceAnimator::SetTrigger);
    define<AnimatorEvent>("AnimatorEvent")
        .field("_animator", &AnimatorEvent::_animator)
        .field("nameParameter", &AnimatorEvent::nameParameter)
        .property("NameParameter", &AnimatorEvent::NameParameter, &AnimatorEvent::setNameParameter)
        .method("setBool", &AnimatorEvent::setBool);
    return true;
}();
}  // namespace
