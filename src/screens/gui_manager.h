// The in-level HUD as far as the ships use it: the status-icon box with its timed statuses ("Super",
// "Shield"), the booster bar, and the choice between the on-screen control and the touch drag.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "engine/ui/label.h"
#include "presentation/ui/progress.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

/// One timed status on the HUD.
struct StatusInfo {
    std::string id;
    /// Seconds it still shows.
    float timeLeft = 0;
    float duration = 0;
};

/// The HUD's status box: each status shows for its time (engine frame time), refreshed by a second add.
class BoxStatusPlane : public engine::Component {
public:
    std::vector<StatusInfo> cacheData;
    /// Shows the ids of the statuses in force, one a line; optional.
    engine::Ref<engine::UILabel> label;
    /// The icon shown while the status of that id is in force; optional.
    std::map<std::string, engine::Ref<engine::SceneObject>> icons;

    void addStatus(const std::string& pId, float pDuration);
    /// The status in force with that id, or null.
    const StatusInfo* find(const std::string& pId) const;

protected:
    void update() override;

private:
    void refreshShown();
};

/// The on-screen control: dragging on it moves the current main plane by the drag in world units.
class ControlPad : public engine::Component {
protected:
    void update() override;

private:
    bool held_ = false;
    engine::Vector2 last_;
};

class GUIManager : public Tools::Singleton<GUIManager>, public Tools::VxEventListener<UIMessEvent> {
public:
    engine::Ref<BoxStatusPlane> boxStatus;
    engine::Ref<ProgressBarInt> barBooster;
    /// The on-screen control ("control1").
    engine::Ref<engine::SceneObject> control1;
    int barBoosterValue = 0;

    void addStatus(const std::string& pID, float pDuration);
    void setBarBooster(int pValue);
    /// The level is set up: the "Control" preference chooses the control.
    void initLevelDone();
    void OnVxEvent(UIMessEvent e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    /// On-screen control shown and drag off, or the other way round.
    void chooseControl(bool onScreen);
};

}  // namespace VexaEngine::Space
