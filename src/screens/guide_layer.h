// The first-run tutorial: a screen raises a `GuideEvent` with a trigger name and the guide layer runs the
// first configured step of that trigger. A step darkens the screen, puts a spotlight and a pointing hand
// over its target control (the object named "Core" + the step's target id), shows a text box and makes the
// target clickable through the darkness; or it flies a new-feature icon to the target.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/util/vector.h"
#include "presentation/ui/local_string.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

/// A request for a tutorial step.
struct GuideEvent {
    std::string trigger;
    /// Run when the player clicks the target; may be empty.
    std::function<void()> onExcute;
    /// With an action: the target's own click actions are dropped, only the action runs.
    bool overrideButton = false;

    GuideEvent() = default;
    GuideEvent(std::string pTrigger, std::function<void()> pAction, bool pOverride)
        : trigger(std::move(pTrigger)), onExcute(std::move(pAction)), overrideButton(pOverride) {}
};

/// One configured step.
struct GuideInfo {
    std::string triggerToExcute;
    LocalString title, content;
    /// The target is the object named "Core" followed by this id.
    std::string IDButonFocus;
    /// Added to the spotlight's position over the target.
    engine::Vector3 offset;
    /// Local position of the text box.
    engine::Vector3 boxPos{0, -74, 0};
    /// Dark background on, and the offer boxes' models hidden.
    bool blockState = false;
    /// Fly the icon made from `templateIcon` to the target instead of showing text.
    bool newFeature = false;
    engine::Ref<engine::SceneObject> templateIcon;
};

/// Names of the guide's one-time preference keys (the last one is only a trigger).
struct StringKeyGuide {
    static inline const std::string OpenPrepare = "FirstOpenPrepare";
    static inline const std::string FirstGuideItem = "FirstGuideItem";
    static inline const std::string FirstGuideSkill = "FirstGuideSkill";
    static inline const std::string StartGameNow = "StartGameNow";
};

class GuideLayer : public Tools::Singleton<GuideLayer>, public Tools::VxEventListener<GuideEvent> {
public:
    std::vector<GuideInfo> containerGuide;
    /// The dark background. Its picture carries the lit cut-out, which follows the spotlight.
    engine::Ref<engine::UIWidget> blackBG;
    engine::Ref<engine::SceneObject> hole, handGuide;
    engine::Ref<engine::UILabel> title, content;
    engine::Ref<UIElement> box;
    /// Steps open.
    int markDirty = 0;
    /// The click copies made for each target id, the newest last.
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> cacheButton;
    /// Trigger of the last step run.
    std::string lastState;

    GuideLayer() = default;
    GuideLayer(const GuideLayer& o);

    /// Runs the first step whose trigger is the event's.
    void OnVxEvent(GuideEvent pEvent) override;
    void ExcuteState(const GuideInfo& pInfo, std::function<void()> pAction, bool pOverride);
    void focusButton(const std::string& pId, engine::Vector3 pOffset, std::function<void()> pAction,
                     bool pOverride);
    /// One step is done: the click copy of `pId` goes; the layer clears when no step is left open.
    void passGuide(const std::string& pId);

    /// The background's click catcher (the button of the child "bg").
    engine::UIButton* background() const;
    bool isDark() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void flyIcon(const GuideInfo& pInfo);
    void placeCutOut(const engine::Vector3* world);
    void showCatcher(bool on);

    bool listening_ = false;
    engine::Vector3 restBG_;
};

/// Registers the guide layer with the content reader.
void registerGuideTypes();

}  // namespace VexaEngine::Space
