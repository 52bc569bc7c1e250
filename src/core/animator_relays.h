// Relays between animation and code: animation events (of the animator or of a skeleton) passed on to the
// character's listeners and to editor-wired hooks, a named-trigger front for a ship's animator, and a
// bool parameter set from a hook.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"

namespace VexaEngine::Space {
class Character;
}

namespace VexaEngine::Tools {

/// Implemented by components that hear the animation events relayed from a character's animator.
class IListenerTriggerAnimator {
public:
    virtual ~IListenerTriggerAnimator() = default;
    virtual bool registerListen() = 0;
    virtual void TriggerFromAnimator(const engine::AnimationEvent& pEvent) = 0;
};

class AnimatorTriggerReceive : public engine::Component {
public:
    /// Hooks by event string.
    std::map<std::string, engine::EventHook<>> _onTrigger;
    /// Every listener component on its object hears each event; may be none.
    engine::Ref<VexaEngine::Space::Character> _charOwner;
    /// Also tell the nearest listener on this object or up its parents.
    bool triggerNearestParrent = false;
    /// Its animation events come here as well, from when this component is created; may be none.
    engine::Ref<engine::SkeletonAnimation> skeleton;

    AnimatorTriggerReceive() = default;
    AnimatorTriggerReceive(const AnimatorTriggerReceive& other);

    /// The hook of the event's string, then the owner's listeners, then the nearest one.
    void trigger(const engine::AnimationEvent& pEvent);
    /// As above for an event whose string is `pEvent`.
    void trigger(const std::string& pEvent);
    /// A skeleton's event: handled by the string of its definition.
    void HandleEvent(engine::SkeletonTrackEntry& trackEntry, const engine::SkeletonEvent& e);
    /// Sets the trigger on the animator of its own object, when there is one.
    void TriggerSelf(const std::string& pTrigger);

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Ref<engine::SkeletonAnimation> subscribed_;
    std::uint64_t subscription_ = 0;
};

}  // namespace VexaEngine::Tools

enum class TargetTrigger { Animator = 0, EventHook = 1, Both = 2 };

struct TriggerControl {
    std::string _trigger;
    TargetTrigger targetTrigger = TargetTrigger::Animator;
    engine::EventHook<> _onTrigger;
};

/// A ship's front for its animator: named triggers that go to the animator, to hooks, or to both.
struct SpaceAnimator {
    engine::Ref<engine::Animator> model;
    std::vector<TriggerControl> triggerInfos;

    /// Fires every entry named `pString`; a name without an entry goes to the animator as a trigger.
    void SetTrigger(const std::string& pString);
};

/// Sets one bool parameter of its object's animator, from a hook.
class AnimatorEvent : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;
    std::string nameParameter;

    const std::string& NameParameter() const { return nameParameter; }
    void setNameParameter(std::string pName) { nameParameter = std::move(pName); }

    /// Nothing when there is no animator.
    void setBool(bool pBool);

protected:
    void start() override;
};
