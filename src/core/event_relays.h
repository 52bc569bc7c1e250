// Components and records that fire editor-wired hooks at points of a component's life, on trigger
// contacts, on request, and when a driven progress reaches a threshold.
#pragma once
#include "engine/object/event_hook.h"
#include "engine/object/scene_object.h"
#include "engine/physics/layer_mask.h"

namespace engine {
class Collider;
}

/// Hooks on its own life: creation, enabling, start, disabling, the first frame's late update, contacts.
class EventMono : public engine::Component {
public:
    engine::EventHook<> _onAwake;
    engine::EventHook<> _onEnable;
    engine::EventHook<> _onStart;
    engine::EventHook<> _onDisable;
    /// On every trigger contact entering, whatever the collider.
    engine::EventHook<> _onTrigger2D;
    /// Once per component lifetime, after its first frame's updates.
    engine::EventHook<> _onFirstLateUpdate;
    bool isFirst = true;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
};

/// A hook invoked on request.
class EventRelay : public engine::Component {
public:
    engine::EventHook<> _event;

    void excute();
};

/// Fires `onUpdate` once each time the driven progress reaches `percent`; re-armed when it falls below.
struct EventOnRunTime {
    float percent = 0;
    engine::EventHook<> onUpdate;
    bool isInvoke = false;

    void apply(float pPercent);
};

namespace VexaEngine::Tools {

/// Fires its hook when a collider on one of the `mask` layers enters its trigger contact.
class TriggerEventHandle : public engine::Component {
public:
    engine::LayerMask mask;
    engine::EventHook<> onTrigger2DEnter;

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace VexaEngine::Tools
