// Everything the player can own, spend, win or buy: the item definition, the item with a quantity (an
// inventory entry, a price part, a reward) and its change event, the item tables, usable items, packages
// that open into other items, the inventory limit and the plane-unlock item.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/load_assets.h"
#include "data/level_values.h"
#include "data/vx_data_asset.h"
#include "engine/util/vector.h"
#include "presentation/ui/local_string.h"

namespace engine::graph {
class FlowGraph;
}

namespace VexaEngine::Space {

class PlaneInfo;
class GameDatabase;

enum class CategoryItem {
    PLANE = 0,
    SP_PLANE = 1,
    SP_ITEM = 2,
    SKILL = 3,
    ABILITY = 4,
    CRAFT = 5,
    COIN = 6,
    CRYSTAL = 7,
    ENERGY = 8,
    COMON = 15,
    MISSION = 16,
    WATCH = 17,
};

/// How much of an item the inventory may hold, and whether spending starts a refill countdown.
struct LimitedModule {
    int limitInInventory = -1;
    bool isRestoreAble = false;
    /// Seconds of one refill step.
    float timeToRestore = 1200;
    int quantityRestore = 1;
};

/// An item definition.
class BaseItemGame : public VxDataAsset {
public:
    std::string itemID;
    LocalString displayNameItem;
    LocalString descriptionItem;
    CategoryItem categoryItem = CategoryItem::COMON;
    /// Sprites (the renderer's sprite objects).
    engine::Ref<engine::Object> iconShop, iconShopDisable, iconGame, iconGameDisable;
    /// The loaded model, filled at run time from `modelRef`.
    engine::Ref<engine::SceneObject> model;
    Tools::AssetSelectorRef modelRef;
    int score = 0;
    /// Absent when the item has no inventory limit.
    std::optional<LimitedModule> limitModule;

    const std::string& ItemID() const { return itemID; }
    void ItemID(std::string value) { itemID = std::move(value); }
    engine::SceneObject* Model() const { return model.get(); }
    void Model(engine::SceneObject* value) { model = value; }
    /// The content database's icon of the category, else `iconShop`, else `iconGame`.
    engine::Object* CateGoryIcon() const;
    /// The translated description.
    virtual std::string Desc();
};

enum class BehaviorDatabase { NEWITEM = 0, CHANGE_QUANTITY_ITEM = 1 };

class BaseItemGameInstanced;

/// An inventory entry was added or changed its quantity. `item` is valid while the event is delivered.
struct GameDatabaseInventoryEvent {
    BaseItemGameInstanced* item = nullptr;
    BehaviorDatabase behavior = BehaviorDatabase::NEWITEM;

    GameDatabaseInventoryEvent() = default;
    GameDatabaseInventoryEvent(BehaviorDatabase pBehavior, BaseItemGameInstanced* pItem)
        : item(pItem), behavior(pBehavior) {}
};

/// The player record's statistics that spending and box openings raise (its all-time and day counters).
/// The owner of the record connects them; unconnected, nothing is counted.
struct ItemStatistics {
    /// Coins spent (a positive amount).
    static inline std::function<void(int)> coinUsed;
    static inline std::function<void(int)> crystalUsed;
    /// One box opened: 0 common, 1 elite, 2 super.
    static inline std::function<void(int)> boxOpened;
};

/// An item with a quantity: an inventory entry, one part of a price, a reward.
class BaseItemGameInstanced {
public:
    engine::Ref<BaseItemGame> item;
    int quantity = 1;
    /// On a price part: the buyer must hold it, and it is not taken.
    bool isRequire = false;
    bool isFree = true;
    /// The difference made by the last quantity change.
    int changeQuantity = 0;
    int beforeQuantity = 0;

    BaseItemGameInstanced() = default;
    BaseItemGameInstanced(BaseItemGame* pItem, int pQuantity) : item(pItem), quantity(pQuantity) {}
    virtual ~BaseItemGameInstanced() = default;
    BaseItemGameInstanced(const BaseItemGameInstanced&) = default;
    BaseItemGameInstanced& operator=(const BaseItemGameInstanced&) = default;

    virtual int Quantity() const { return quantity; }
    /// The one place an inventory quantity changes: clamps to the item's limit, counts coins and crystals
    /// spent, and announces every real change.
    virtual void Quantity(int value);
    bool IsFree() const { return isFree; }
    void IsFree(bool v) { isFree = v; }
    int BeforeQuantity() const { return beforeQuantity; }
    void BeforeQuantity(int v) { beforeQuantity = v; }
};

/// An item table of one category.
class BaseTable : public VxDataAsset {
public:
    CategoryItem cateGory = CategoryItem::COMON;

    virtual int CountItem() const { return 0; }
    virtual BaseItemGame* getItem(const std::string& pID) const;
    /// The ids of the table's definitions (the cached list itself).
    virtual const std::vector<std::string>& getAllIDItems();
    /// The definitions; none for a table without contents.
    virtual std::optional<std::vector<BaseItemGame*>> getAllItem() const { return std::nullopt; }
};

template <class T>
class BaseTableGeneric : public BaseTable {
public:
    std::vector<engine::Ref<T>> info;
    std::optional<std::vector<std::string>> ids;

    int CountItem() const override { return static_cast<int>(info.size()); }
    BaseItemGame* getItem(const std::string& pID) const override {
        for (auto& i : info)
            if (i && i->itemID == pID) return i.get();
        return nullptr;
    }
    const std::vector<std::string>& getAllIDItems() override {
        if (!ids || ids->size() != info.size()) refreshID();
        return *ids;
    }
    std::optional<std::vector<BaseItemGame*>> getAllItem() const override {
        std::vector<BaseItemGame*> out;
        for (auto& i : info) out.push_back(i.get());
        return out;
    }
    /// Rebuilds the id list; a definition without an id takes its asset's name as its id.
    void refreshID() {
        ids.emplace();
        for (auto& i : info) {
            if (i && i->itemID.empty()) i->itemID = i->name();
            ids->push_back(i ? i->itemID : std::string());
        }
    }
};

class AbilityInfo : public BaseItemGame {};

/// An item used in a level: fired from a HUD button (`isActive`) or acting by itself at the start.
class ItemGame : public BaseItemGame {
public:
    bool isActive = false;
    UnitDefineLevel coolDownTime{10};
    UnitDefineLevel duration{5};
    UnitDefineLevel animationTime{0};
    /// The flow graph of the item's effect (what a button press or the match start runs) and the
    /// usability test.
    std::shared_ptr<engine::graph::FlowGraph> controller;
    engine::Ref<engine::Object> condition;

    virtual float CoolDownTime() { return static_cast<float>(coolDownTime.getUnit(0)); }
    virtual float Duration() { return static_cast<float>(duration.getUnit(0)); }
    virtual float AnimationTime() { return static_cast<float>(animationTime.getUnit(0)); }
};

/// The data of one in-level item button.
struct ItemGameInstanced {
    engine::Ref<ItemGame> item;
    int quantity = 0;
};

/// One possible content of a package.
struct ItemRateDropInfo {
    engine::Ref<BaseItemGame> item;
    engine::Vector2 quantity{1, 1};
    float percent = 0;
};

/// An item that opens into other items.
class IExtractItem {
public:
    virtual ~IExtractItem() = default;
    /// Opens the item; `isNew` false asks for the last result again.
    virtual std::vector<BaseItemGameInstanced> ExtractHere(bool isNew) = 0;
    virtual int CacheExtraItemCount() = 0;
    virtual void disableExtracItem() = 0;
    virtual bool alwayExtra() = 0;
};

enum class ExtraType { Random = 0, Queue = 1 };

/// A box or pack.
class ItemPackage : public BaseItemGame, public IExtractItem {
public:
    /// Drawn as an entry of another package, this package is opened in its place.
    bool alwayExtras = false;
    std::vector<ItemRateDropInfo> items;
    engine::Vector2 randomQuantity{1, 1};
    ExtraType extraType = ExtraType::Random;
    /// The result of the last opening; run time only.
    std::optional<std::vector<BaseItemGameInstanced>> cacheExtra;

    std::vector<BaseItemGameInstanced> ExtractHere(bool isNew) override;
    int CacheExtraItemCount() override { return cacheExtra ? static_cast<int>(cacheExtra->size()) : 0; }
    void disableExtracItem() override { cacheExtra.reset(); }
    bool alwayExtra() override { return alwayExtras; }

private:
    void take(const ItemRateDropInfo& entry, int quantity, std::vector<BaseItemGameInstanced>& out);
};

/// Unlocks a plane when it enters the inventory, or gives `itemEqual` when the plane is owned.
class UnlockItem : public BaseItemGame {
public:
    std::vector<BaseItemGameInstanced> itemEqual;
    engine::Ref<PlaneInfo> planeUnlock;
};

class BaseItemTable : public BaseTableGeneric<BaseItemGame> {};
class TableSupportItem : public BaseTableGeneric<ItemGame> {};
class TableAbilities : public BaseTableGeneric<AbilityInfo> {};

}  // namespace VexaEngine::Space
