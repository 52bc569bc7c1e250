// The main menu's plane carousels, one page per plane: every main plane of the game (owned or not) and the
// owned support planes. The page shown becomes the player's selected plane; the frame rate stays up only
// while a page turn centres. Beside them, a watcher that tells whether some plane the player lacks could be
// unlocked with what the inventory holds.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/event_hooks.h"
#include "core/event_manager.h"
#include "data/planes.h"
#include "data/shop.h"
#include "engine/anim/animator.h"
#include "engine/object/event_hook.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

using PlaneRecord = std::shared_ptr<PlaneInfoConfig>;

/// One page: the plane's menu model, or its picture while it has none, and a lock while it is not owned.
class ItemPlaneMain : public BaseItem<PlaneRecord> {
public:
    engine::Ref<engine::SceneObject> lockIcon;
    engine::Ref<engine::UIWidget> compareRender;
    engine::Ref<engine::SceneObject> attachMentObject;
    engine::EventHook<> onLoadModelDone;
    engine::Ref<engine::SceneObject> model;
    /// Shows the plane's picture from the planes atlas when it has no menu model.
    engine::Ref<engine::UI2DSprite> picture;
    engine::Ref<engine::UILabel> nameLabel;

    void Data(PlaneRecord value) override;
    PlaneRecord Data() const override { return _data; }
    /// Tells the model's own graph (on its child "model") whether the plane is owned.
    void Trigger();
    /// The animator under the model, or null.
    engine::Animator* AnimatorModel() const;

private:
    engine::Routine delayTrigger();
    /// Loads the menu model its reference names, then shows it when the page still shows that plane.
    void loadModel(PlaneRecord record);
};

class BoxBasePlane : public BaseBox<ItemPlaneMain, PlaneRecord>,
                     public Tools::VxEventListener<UIMessEvent>,
                     public Tools::VxEventListener<TriggerLoadAsset> {
public:
    std::string assetsIDListen;
    bool selectOnStart = false;
    engine::Ref<engine::UIButton> btnNext, btnPrevious;
    EventHookInt onChoosePlaneIndex;
    engine::EventHook<> onSelected, onDeselected;
    int currentPage = 0;
    int callFps = 0;
    bool isSelected = false;

    void OnVxEvent(UIMessEvent pEvent) override;
    void OnVxEvent(TriggerLoadAsset pEvent) override;
    virtual void nextPage();
    virtual void previousPage();
    virtual void updatePage();
    virtual void selected(bool pBool);
    /// The end of the centring: only the current page stays on, and the frame-rate requests go.
    void onFinishFocus();
    /// The item of the current page, or null.
    ItemPlaneMain* currentItem();
    /// The id of the current page's plane; empty without one.
    std::string centredId();

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    /// A centred page's plane is shown by whoever the carousel serves.
    virtual void executeItem(ItemPlaneMain& item) { item.onExecute(); }
    engine::Routine delayUpdatePage(float seconds);
    /// Pages to the plane of that id (the last match).
    void pageTo(const std::string& id);
    engine::UICenterOnChild* center();

private:
    engine::Ref<engine::UICenterOnChild> center_;
};

class BoxPlaneMain : public BoxBasePlane {
public:
    void refreshData();
    /// Higher level first; of equal levels the lower `RankPlane` first.
    static bool sortPlane(const PlaneRecord& a, const PlaneRecord& b);
    using BoxBasePlane::DataSource;
    void DataSource(std::shared_ptr<List> value) override;
    void setDataItem(PlaneRecord pData, ItemPlaneMain* pItem) override;
    void updatePage() override;

protected:
    void onEnable() override;
    void start() override;
    void executeItem(ItemPlaneMain& item) override;
};

class BoxSpPlaneMain : public BoxBasePlane {
public:
    /// Written into the plane models' materials so that they are clipped to the carousel.
    int refStencil = 0;

    void refreshData();
    using BoxBasePlane::DataSource;
    void DataSource(std::shared_ptr<List> value) override;
    void setDataItem(PlaneRecord pData, ItemPlaneMain* pItem) override;
    void updatePage() override;
    /// 0.25 s after a page's model came, every model under the carousel gets the carousel's stencil.
    void delayClip();

protected:
    void onEnable() override;
    void start() override;

private:
    engine::Routine clipLater();
    std::unordered_map<const ItemPlaneMain*, std::uint64_t> clipHooks_;
};

/// Fires `onAbleUnlock` while some plane the player lacks could be unlocked with the inventory's items.
class CheckUnlockPlane : public engine::Component, public Tools::VxEventListener<GameDatabaseInventoryEvent> {
public:
    std::vector<engine::Ref<PlaneInfo>> infos;
    engine::EventHook<> onAbleUnlock, onUnAbleUnlock;
    engine::Ref<ShopDatabase> shop;
    bool waiting = false;

    void check();
    void OnVxEvent(GameDatabaseInventoryEvent pEvent) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
};

/// Registers the carousels and the watcher with the content reader.
void registerPlaneCarouselTypes();

}  // namespace VexaEngine::Space
