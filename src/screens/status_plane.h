// The status box of the level HUD: the timed effects on the player's plane ("Super", "Shield", ...) as
// icons with a running-out fill. A new icon appears at the plane and joins the row half a second later.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"

namespace VexaEngine::Timer {
class TimeControllerElement;
}

namespace VexaEngine::Space {

struct CustomParamIcon {
    std::string id;
    std::shared_ptr<engine::Sprite> icon;
};

/// One known status (scene data) and, while active, its running time.
struct StatusInfo {
    std::string id;
    /// Ids this status absorbs while it is active.
    std::vector<std::string> idOverride;
    /// Values passed with the last add; the first is shown as text.
    std::vector<std::any> parameters;
    /// The custom icon chosen by the last add; empty for none.
    std::string customIconParam;
    std::vector<CustomParamIcon> customParam;
    std::shared_ptr<engine::Sprite> icon;
    /// Seconds: total of the last add, and left.
    float duration = 0, currentDuration = 0;

    float Duration() const { return duration; }
    void Duration(float value) { duration = value; }
    float CurrentDuration() const { return currentDuration; }
    void CurrentDuration(float value) { currentDuration = value; }
};

class ItemStatusPlane : public BaseItem<StatusInfo*> {
public:
    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<engine::UISprite> fill;
    /// Optional.
    engine::Ref<engine::UILabel> param1;
    engine::Ref<engine::Tween> tweenDuration;

    void Data(StatusInfo* value) override;
    StatusInfo* Data() const override { return _data; }
};

class BoxStatusPlane : public BaseBox<ItemStatusPlane, StatusInfo*> {
public:
    /// One record per known status.
    std::vector<StatusInfo> database;
    /// Its frame time drives the countdown and the stay at the plane.
    engine::Ref<Timer::TimeControllerElement> timeLine;
    engine::Ref<engine::SceneObject> root;
    /// The active statuses (entries of `database`).
    std::vector<StatusInfo*> cacheData;
    /// Rows still held at the plane, with the seconds they stay.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, float>> listUpdateFollowPlayer;

    /// The HUD camera (the HUD manager's). Without one the position goes through the screen into the UI
    /// root of the row.
    static inline engine::Ref<engine::Camera> CamGUI;

    void addStatus(const std::string& pId, float pDuration);
    /// Adds or refreshes every status of that id; an active one that lists the id in `idOverride` takes it.
    void addStatusWithParams(const std::string& pId, float pDuration, const std::string& customIconParam,
                             std::vector<std::any> pVars);
    void resortItem() override;
    /// Parks a new row at the plane for half a second.
    void showNewItem(ItemStatusPlane* pItem) override;
    /// Puts `trans` at the main plane's position as the HUD shows it.
    static void updatePosPlayer(engine::Transform& trans);

protected:
    void start() override;
    void lateUpdate() override;

private:
    float frameTime() const;
    void rebind();
};

void registerStatusPlaneTypes();

}  // namespace VexaEngine::Space
