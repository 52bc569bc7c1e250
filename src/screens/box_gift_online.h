// Online gifts: each gift of a list needs seconds of play, which the game manager gathers; the box claims
// the due gifts in order while it is open, each through a short animation on its row. The menu's icon
// shows a red dot when the next gift is due, else a countdown to it.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/game_database.h"
#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/widget_components.h"
#include "screens/notice_item.h"

namespace VexaEngine::Space {

class ItemGiftOnline : public BaseItem<std::shared_ptr<ItemGiftOnlineInfo>> {
public:
    /// The item's icon; its material effect 0 gives a claimed gift its look.
    engine::Ref<engine::UI2DSprite> iconItem;
    engine::Ref<engine::UILabel> quantity;
    engine::Ref<engine::UI2DSprite> iconCateGory, iconStatus;
    /// 0 open, 1 claimed, 2 next.
    std::vector<std::shared_ptr<engine::Sprite>> statusSprites;
    engine::Ref<engine::SceneObject> iconDaNhan;
    engine::Ref<engine::UILabel> leftTime;
    engine::Ref<engine::ParticleSystem> effect;
    bool Effecting = false;
    std::function<void()> callBackEffect;

    void Data(std::shared_ptr<ItemGiftOnlineInfo> value) override;
    std::shared_ptr<ItemGiftOnlineInfo> Data() const override { return _data; }
    /// Plays the claim animation ("Play"); its end calls `claimReal`.
    void claim(std::function<void()> pcallBackEffect);
    /// The end of the claim animation: the gift goes to the inventory.
    void claimReal();

protected:
    void update() override;
    void onDisable() override;

private:
    void finish();
};

class BoxGiftOnline : public BaseBox<ItemGiftOnline, std::shared_ptr<ItemGiftOnlineInfo>> {
public:
    /// The gift list; the content database's when unset.
    engine::Ref<GiftOnlineDataBase> databse;
    /// Claim animations still playing.
    int currentEffect = 0;

    void reload();
    /// Claims every due gift in order; true when one was taken. The record is saved once they are given.
    bool claimPass(bool withIcon);

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    bool enablePass_ = false;
};

class GiftOnlineIcon : public Tools::Singleton<GiftOnlineIcon>,
                       public Tools::VxEventListener<::EventTimer>,
                       public Tools::VxEventListener<TriggerLoadAsset> {
public:
    static constexpr const char* TimerKey = "GiftOnline";

    engine::Ref<engine::UILabel> labelTimer;
    engine::Ref<engine::SceneObject> boxTimer, dot;
    /// The next gift.
    ItemGiftOnlineInfo* item = nullptr;

    void StartInit();
    void claim();
    void OnVxEvent(::EventTimer e) override;
    void OnVxEvent(TriggerLoadAsset e) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void removeTimer();
};

/// Registers the online gift box, its rows and the icon with the content reader (once).
void registerBoxGiftOnlineTypes();

}  // namespace VexaEngine::Space
