// The missions box of the middle layer: today's daily missions and the achievements as rows with their
// description, progress, first reward and claim button; claiming pays, moves an achievement to its next
// tier and now and then shows an interstitial. And the red dot that shows while something can be claimed.
#pragma once
#include <memory>

#include "core/event_manager.h"
#include "data/missions.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/widget_components.h"

namespace VexaEngine::Space {

class ItemMissionGame : public BaseItem<std::shared_ptr<MissionItemInstanced>>,
                        public Tools::VxEventListener<MissionEvent> {
public:
    engine::Ref<engine::UILabel> content;
    /// Frame 1 while the mission can be claimed, else frame 0.
    engine::Ref<VexaFrameCache> status;
    engine::Ref<engine::SceneObject> iconComplete;
    engine::Ref<ItemInventorySlot> itemReward;
    engine::Ref<engine::UIButton> btnClaim, btnWatch;
    /// A filled sprite.
    engine::Ref<engine::UISprite> progress;
    engine::Ref<engine::UILabel> progressLabel;
    engine::Ref<engine::SceneObject> iconClaimed;
    engine::Ref<engine::Tween> cacheTween;
    /// Interstitials shown from claims since the app started.
    static inline int timeInter = 0;

    void Data(std::shared_ptr<MissionItemInstanced> value) override;
    std::shared_ptr<MissionItemInstanced> Data() const override { return _data; }
    void show(bool immediately) override;
    /// Pays the mission once per binding: a second tap before the row is bound again does nothing.
    void claim();
    void OnVxEvent(MissionEvent e) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool claimedBinding_ = false;
};

class BoxMissionGeneric : public BaseBox<ItemMissionGame, std::shared_ptr<MissionItemInstanced>> {
public:
    /// Unclaimed before claimed; then the higher progress first.
    static int sortCompare(const std::shared_ptr<MissionItemInstanced>& a,
                           const std::shared_ptr<MissionItemInstanced>& b);
    void setDataItem(std::shared_ptr<MissionItemInstanced> pData, ItemMissionGame* pItem) override;

protected:
    void onEnable() override { enableBox(); }
    /// The box's enable step: the comparison becomes `sortCompare`.
    virtual void enableBox();
    /// Binds the box to the missions of `module`, watching them, and resets the first scroll view under it.
    void bindModule(const std::shared_ptr<MissionModule>& module);
};

class BoxMissionDaily : public BoxMissionGeneric {
protected:
    void enableBox() override;
};

class BoxAchievement : public BoxMissionGeneric {
protected:
    void enableBox() override;
};

class CheckMissionComplete : public engine::Component, public Tools::VxEventListener<MissionEvent> {
public:
    bool moduleDaily = false, moduleAchievement = false;
    engine::Ref<engine::SceneObject> noti;

    void checkSelf();
    void OnVxEvent(MissionEvent) override { checkSelf(); }

protected:
    void onEnable() override;
    void onDisable() override;
};

/// Registers the missions box, its rows and the dot with the content reader (once).
void registerBoxMissionTypes();

}  // namespace VexaEngine::Space
