// The base of every screen, box and dialog: opened with `show` and closed with `close`, with the sound
// "Appear" or "Disappear" and a transition its `cateGory` chooses ("Fade", "MoveFrom", "MoveFrom Left",
// or none), run as actions on the element's own runner. Elements also answer UI messages through their
// trigger entries, which play a tween, fire a hook and take or release a lock.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "engine/object/event_hook.h"
#include "engine/runtime/routine.h"
#include "engine/ui/panel.h"
#include "presentation/actions/vexa_action.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

/// One trigger entry of an element.
struct UITriggerBehavior {
    /// Message names it answers, separated by '|'.
    std::string trigger;
    /// Seconds before the tween; 0 or less: none.
    float delayToTween = 0;
    /// A tween id of `UIElementManager::getTween`.
    std::string tweenID;
    /// Empty, an id holding "Lock" (takes a lock) or one holding "Unlock" (releases matching locks).
    std::string lockID;
    engine::EventHook<> onTriggerEvent;
};

class UIElement : public engine::Component, public VexaEngine::Tools::VxEventListener<UIMessEvent> {
public:
    /// Listens to UI messages for the element's whole life, also while hidden.
    bool listenTriggerUI = false;
    std::vector<UITriggerBehavior> listeners;
    std::string cateGory = "None";
    engine::EventHook<> onEnableEvent, onDisableEvent, onStartEvent, onInitEvent, onEnableLateUpdateEvent,
        onCompleteTweenShow;
    std::function<void()> _actionOnClose;
    int relative = 0;
    /// Frame-rate requests this element holds on the scene manager.
    int callFps = 0;
    bool isFirst = false;
    /// Positions in `listeners` of the entries holding a lock, in the order they took it.
    std::vector<int> lockedBehavior;

    UIElement() = default;
    UIElement(const UIElement& other);

    void OnVxEvent(UIMessEvent message) override;
    virtual void show();
    /// Activates the element and runs its show transition; `pComplete` runs at its end (at once without one).
    virtual void showElement(std::function<void()> pComplete);
    virtual void close();
    virtual void DoUpdate() {}

    void change();
    void stepEnable();
    void showRelative();
    void hideRelative();
    void handleEffect(bool) {}
    void resetTween() {}
    /// Waits `pDelay` seconds of scaled time, then fires `pEvent` once.
    engine::Routine delayAction(float pDelay, engine::EventHook<>* pEvent);

protected:
    void awake() override;
    void onEnable() override;
    /// The start step: fires `onInitEvent`.
    void start() override;
    void update() override { DoUpdate(); }
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void releaseFps();
    bool registered_ = false;
};

/// Builds the transitions and tweens of elements, and keeps where each sliding element rests.
class UIElementManager : public VexaEngine::Tools::Singleton<UIElementManager> {
public:
    /// The panel at the root of the UI: its window width is the slide distance.
    engine::Ref<engine::UIPanel> root;

    /// Starts the show (`isActive`) or hide transition; false when `cateGory` names none. With both a fade
    /// and a slide, the completion (and a hide's deactivation) comes once, at the end of the slide.
    bool doAction(UIElement* pElement, bool isActive, std::function<void()> pComplete);
    /// A new action for the id, or null (an unknown or malformed id).
    VexaCustomAction::VexaActionPtr getTween(const std::string& pID,
                                             engine::SceneObject* pObjectTarget = nullptr);
    /// The resting position of a sliding element, recorded at its first slide.
    const engine::Vector3* cachedPosition(const UIElement* element) const;
    /// Sets where a sliding element rests (an element placed anew before it is shown).
    void cachePosition(const UIElement* element, engine::Vector3 position);

private:
    float slideWidth(const UIElement& element) const;
    struct Cached {
        engine::Ref<UIElement> element;
        engine::Vector3 position;
    };
    std::vector<Cached> cachePos;
};

}  // namespace VexaEngine::Space
