// One stack of items in a list: its icon, its quantity with thousands separators, a craft badge and a
// score tier handed to decorative tier objects. A self-loading slot shows a configured item of the
// player's inventory and follows every change of it (the currency counters of the menus).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "data/items.h"
#include "engine/object/event_hook.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/delegate.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/render/hit_effects.h"
#include "presentation/ui/behavior_index.h"
#include "presentation/ui/list_box.h"

namespace VexaEngine::Space {

using GameDatabaseInventoryEventHook = engine::EventHook<GameDatabaseInventoryEvent>;

/// The score tier of `score` × `quantity`: 0 below 29999, then 1, 2, 3 from 29999, 59999 and 99999, and 4
/// from 200000. The product is taken in 64 bits: a high-score stack must not wrap into tier 0.
int itemScoreTier(int score, int quantity);
/// The slot's scene object name for a list index: at least two digits ("05", "123").
std::string slotIndexName(int index);
/// The burst a claim particle gets for a quantity: up to 10 items, one burst at time 0 of the quantity
/// (3 at most) at start size 1.2; above 10 none (the template's own emission applies).
struct ClaimBurst {
    int count = 0;
    float startSize = 1.2f;
};
std::optional<ClaimBurst> claimBurstFor(int quantity);

class ItemInventorySlot;

/// A list item showing one stack. T is the bound entry: a live inventory entry for the plain slot.
template <class T>
class ItemInventorySlotGeneric : public BaseItem<T>,
                                 public Tools::VxEventListener<GameDatabaseInventoryEvent> {
public:
    using Entry = T;
    using BaseItem<T>::_data;
    using BaseItem<T>::index;

    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<engine::UI2DSprite> iconCateGory;
    engine::Ref<engine::UILabel> quantity;
    engine::Ref<engine::UIButton> btnAddMore;
    std::vector<engine::Ref<engine::SceneObject>> behaviorScores;
    engine::Ref<engine::SceneObject> model;
    bool EffectOnShow = false;
    bool autoSelfLoad = true;
    bool isHome = false;
    GameDatabaseInventoryEventHook onChange;
    engine::EventHook<> onEffectShow;
    engine::Ref<BaseItemGame> itemToLoad;
    std::vector<engine::EventDelegate> onAddMore;
    bool isInit = false;
    engine::Ref<engine::Tween> cacheTween;
    engine::Vector2 offsetParticleClaim;
    /// The claim particle's template (optional).
    engine::Ref<ParticleHomissile> particleWhenClaim;

    void Data(Entry value) override;
    Entry Data() const override { return _data; }
    int Index() const override { return index; }
    void Index(int value) override;
    void show(bool imediately) override;

    void OnVxEvent(GameDatabaseInventoryEvent e) override;
    virtual void reloadData();
    int calculateScore() const;
    void setBehaviorScore(int pIndex);
    void clickMore();
    /// The slot the claim particle of this slot flies to: the active home slot of the same item, else the
    /// last active home slot of "Coin"; null when there is neither or nothing is bound.
    ItemInventorySlot* claimTarget() const;
    /// Launches the claim particle from this slot to `claimTarget()`; returns the launched particle, or
    /// null when none flies.
    ParticleHomissile* showEffect();

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void selfLoad();
    bool subscribed_ = false;
};

class ItemInventorySlot : public ItemInventorySlotGeneric<std::shared_ptr<BaseItemGameInstanced>> {};

/// An inventory entry with how many of it are needed (0: no requirement).
class ItemRequireInfo : public BaseItemGameInstanced {
public:
    using BaseItemGameInstanced::BaseItemGameInstanced;
    int quantityRequire = 0;

    /// The entry against its item's inventory limit (0 without a limit), the countdowns brought up to date
    /// first when the item has a limit.
    static std::shared_ptr<ItemRequireInfo> convertFromBaseItemGameInstanced(
        const std::shared_ptr<BaseItemGameInstanced>& entry);
};

using ItemRequireInfoEventHook = engine::EventHook<std::shared_ptr<ItemRequireInfo>>;

/// A slot showing the quantity held against the quantity needed ("3/ 10"), and for an item that refills,
/// the countdown of its next refill.
class ItemInventorySlotRequire : public ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>,
                                 public Tools::VxEventListener<::EventTimer> {
public:
    ItemRequireInfoEventHook onFillData;
    engine::Ref<engine::UILabel> labelTimer;

    using ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::Data;
    using ItemInventorySlotGeneric<std::shared_ptr<ItemRequireInfo>>::OnVxEvent;
    void Data(std::shared_ptr<ItemRequireInfo> value) override;
    /// Refills from the player's current entry of the present item.
    void reloadData() override;
    void OnVxEvent(::EventTimer e) override;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void attachCountdown();
    /// Takes `labelTimer` out of the countdown it was added to, so no countdown writes into a label that
    /// shows another item or is gone.
    void leaveCountdown();
    bool listeningTimer_ = false;
    std::weak_ptr<TimeCountDown> countdown_;
};

}  // namespace VexaEngine::Space
