// The shop: one tab per shop category of a catalogue, each a list of entries bought for items; entries
// placed on their own that load themselves from a catalogue (packages the player owns and opens, a free
// claim once per restore period, a claim for a watched advert); the contents view of a package; and the
// quick-buy dialog that sells three of an item for coins. Every grant shows the reward reveal box and
// raises `RewardEvent`. Nothing here sells for real money.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/items.h"
#include "data/shop.h"
#include "engine/object/event_hook.h"
#include "engine/runtime/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

class BoxPackageInfo;

/// The countdown key of a self-loading entry's free claim: catalogue name + "/" + item id.
std::string shopTimerKey(const std::string& pShop, const std::string& pItemID);

/// One row of a package's contents: the item, its quantity range and its chance.
class ItemRateDrop : public BaseItem<ItemRateDropInfo*> {
public:
    engine::Ref<engine::UI2DSprite> icon, iconShop;
    engine::Ref<engine::UILabel> quantity, rate;

    using BaseItem<ItemRateDropInfo*>::Data;
    void Data(ItemRateDropInfo* value) override;
};

/// What a package can give, entry by entry in table order.
class BoxPackageInfo : public BaseBox<ItemRateDrop, ItemRateDropInfo*> {
public:
    engine::Ref<engine::UI2DSprite> icon;
    engine::Ref<engine::UILabel> title;

    void setData(ItemPackage* pPack);
    /// Shows the box (through its element when it has one).
    void show();
};

/// One entry of a shop list, or an entry on its own that loads itself from a catalogue.
class ItemShop : public BaseItem<ShopItemInfo*>,
                 public Tools::VxEventListener<GameDatabaseInventoryEvent>,
                 public Tools::VxEventListener<::EventTimer> {
public:
    engine::Ref<engine::UILabel> nameItem, description, price;
    engine::Ref<engine::UI2DSprite> iconItem, compareRenderQueue, itemExchangeIcon;
    engine::Ref<engine::SceneObject> attamentModel;
    engine::Ref<engine::UIButton> buttonBuy;
    engine::Ref<engine::SceneObject> btnInfo;
    bool loadBySelf = false;
    std::string nameTargetShop = "ShopMain";
    std::string itemIDToLoad;
    engine::EventHook<ShopItemInfo*> onDetail;
    bool timerFree = false;
    engine::Ref<engine::UIButton> btnBuyFree;
    engine::Ref<engine::SceneObject> boxTimer;
    /// Seconds before a self-loading entry binds its data once more (its model and texts then loaded).
    float delayInit = 0.2f;
    bool useIfClaim = true;
    /// Set by a self-loading entry at creation.
    ShopDatabase* shop = nullptr;
    ShopItemInfo* item = nullptr;
    engine::Ref<engine::UILabel> labelTimer;

    using BaseItem<ShopItemInfo*>::Data;
    void Data(ShopItemInfo* value) override;
    virtual void buy();
    virtual void free();
    virtual void watch();
    virtual void showDetail();
    /// Grants the self-loaded entry: its package's drawn contents or one of its item, revealed and saved.
    void claim();
    /// The free button while no claim countdown runs, else the countdown.
    void updateTime();
    void OnVxEvent(GameDatabaseInventoryEvent e) override;
    void OnVxEvent(::EventTimer e) override;
    /// Times the entry has been bound, and model loads begun: what a frame should leave alone.
    int bindCount() const { return binds_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Routine loadModel(ShopItemInfo* pItem, std::uint64_t pBind);
    void leaveCountdown();
    bool listening_ = false;
    bool delayedBound_ = false;
    int binds_ = 0;
    std::uint64_t bindTicket_ = 0;
    /// The countdown whose label list holds `labelTimer`.
    std::weak_ptr<TimeCountDown> countdown_;
};

/// A package entry: how many the player owns, and opening one.
class ItemPackageShop : public ItemShop {
public:
    engine::Ref<engine::UILabel> labelQuantity;
    engine::Ref<engine::UIButton> btnOpen;
    engine::Ref<BoxPackageInfo> boxInfo;

    using ItemShop::Data;
    void Data(ShopItemInfo* value) override;
    using ItemShop::OnVxEvent;
    void OnVxEvent(GameDatabaseInventoryEvent e) override;
    /// Opens one owned package; nothing when none is owned.
    void open();
    void showInfo(ShopItemInfo* pData);
    /// The contents of the bound package.
    void showInfoSelf() { showInfo(_data); }

private:
    void refreshCount();
};

/// One tab of the shop: the visible entries of a category of a catalogue.
class LayerShop : public BaseBox<ItemShop, ShopItemInfo*> {
public:
    std::string cateGoryItemLoad;
    std::string targetShop = "MainShop";
    engine::Ref<BoxPackageInfo> boxInfo;
    bool firstEnable = true;

    /// Buys a list entry: pays, logs "BuyItemShop" and grants it; short of the price the not-enough dialog.
    void onBuy(ShopItemInfo* pItem);
    void onShowInfo(ShopItemInfo* pItem);
    /// Grants an entry: a package's drawn contents or one of the item, revealed and saved.
    static void claim(ShopItemInfo* pItemInfo);

protected:
    void awake() override;
    void onEnable() override;

private:
    void reloadSource();
};

/// The shop screen on the middle layer's shop box; its tabs are built once while the menu loads.
class ShopManager : public Tools::Singleton<ShopManager> {
public:
    std::vector<engine::Ref<LayerShop>> shops;
    engine::Ref<VexaGroupTabUi> group;

    /// Shows the shop at the last tab whose category equals `pCateGory` ignoring case; tab 3 when none does.
    void showBoxShop(const std::string& pCateGory);
    /// Inside a level the shop goes at once; elsewhere it closes with its transition.
    void hide();
    /// The shop box's element (on the same object), or null.
    UIElement* element() const;
    /// The tab shown last, or null.
    LayerShop* currentShop() const;

protected:
    void start() override;

private:
    engine::Routine buildTabs();
};

/// The quick buy: three of an item for 25000 coins.
class BoxShopDialog : public Tools::Singleton<BoxShopDialog> {
public:
    static constexpr int PriceCoin = 25000;
    static constexpr int QuantityBuy = 3;
    engine::Ref<engine::UILabel> title, content, price;
    engine::Ref<engine::UI2DSprite> icon, iconExchange;
    engine::Ref<engine::UIButton> btnYes;
    engine::Ref<BaseItemGame> cacheItem;

    /// The dialog of the middle layer, or null.
    static BoxShopDialog* find();
    /// Offers three of the item on the dialog of the middle layer.
    static void showBoxWithItem(BaseItemGame* pItem);
    void showWithItem(BaseItemGame* pItem);
    void buy();
    void close();
};

/// Registers the shop's types with the content reader (once).
void registerShopTypes();

}  // namespace VexaEngine::Space
