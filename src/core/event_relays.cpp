/*
 * Turns component callbacks, a driven progress value and direct requests into calls of event
 * hooks, and registers the four types with reflection. The hooks carry no arguments, so a listener
 * is not told which collider or progress value set it off. Each hook runs inside the call that
 * triggers it. Two flags remember what has already fired: isFirst for the first late update,
 * isInvoke for the threshold.
 */
#include "core/event_relays.h"

#include "engine/physics/collider.h"
#include "engine/reflect/reflect.h"

void EventMono::awake() { _onAwake.invoke(); }
void EventMono::onEnable() { _onEnable.invoke(); }
void EventMono::start() { _onStart.invoke(); }
void EventMono::onDisable() { _onDisable.invoke(); }

void EventMono::lateUpdate() {
    if (isFirst) {
        // The hook may destroy this component. The reference then turns empty, and returning at
        // once keeps the lines below from touching a dead object.
        engine::Ref<EventMono> self(this);
        _onFirstLateUpdate.invoke();
        if (!self) return;
        isFirst = false;
    }
    // Nothing more to do after the first frame: leave the late-update loop for good.
    Component::lateUpdate();
}

void EventMono::onTriggerEnter(engine::Collider&) { _onTrigger2D.invoke(); }

void EventRelay::excute() { _event.invoke(); }

void EventOnRunTime::apply(float pPercent) {
    // With percent 0.5, the values 0.4, 0.5, 0.8, 0.3, 0.6 fire at 0.5 and again at 0.6; 0.3
    // re-arms it.
    if (pPercent < percent) {
        isInvoke = false;
        return;
    }
    if (isInvoke) return;
    // Armed before the call, so a hook that drives the progress again does not fire twice.
    isInvoke = true;
    onUpdate.invoke();
}

namespace VexaEngine::Tools {

void TriggerEventHandle::onTriggerEnter(engine::Collider& other) {
    if (mask.contains(other.sceneObject().layer())) onTrigger2DEnter.invoke();
}

}  // namespace VexaEngine::Tools

namespace {
// Initialising this constant runs the registrations during static initialisation.
const bool registered = [] {
    using namespace engine::reflect;
    define<EventMono>("EventMono")
        .field("_onAwake", &EventMono::_onAwake)
        .field("_onEnable", &EventMono::_onEnable)
        .field("_onStart", &EventMono::_onStart)
        .field("_onDisable", &EventMono::_onDisable)
        .field("_onTrigger2D", &EventMono::_onTrigger2D)
        .field("_onFirstLateUpdate", &EventMono::_onFirstLateUpdate)
        .field("isFirst", &EventMono::isFirst);
    define<EventRelay>("EventRelay").field("_event", &EventRelay::_event).method("excute", &EventRelay::excute);
    define<EventOnRunTime>("EventOnRunTime")
        .field("percent", &EventOnRunTime::percent)
        .field("onUpdate", &EventOnRunTime::onUpdate)
        .field("isInvoke", &EventOnRunTime::isInvoke)
        .method("apply", &EventOnRunTime::apply);
    using VexaEngine::Tools::TriggerEventHandle;
    define<TriggerEventHandle>("VexaEngine::Tools::TriggerEventHandle")
        .field("mask", &TriggerEventHandle::mask)
        .field("onTrigger2DEnter", &TriggerEventHandle::onTrigger2DEnter);
    return true;
}();
}  // namespace
