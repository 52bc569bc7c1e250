// Shop catalogues: entries that sell or upgrade an item, with prices in items that step up with a level.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/items.h"

namespace VexaEngine::Space {

/// One way to pay: ways with the same `groupID` are parts of one alternative.
struct PaymentWay {
    int groupID = 0;
    /// The item and its quantity at the step's own level.
    BaseItemGameInstanced exchangeItems;
    /// Quantity added for each level above the step's `levelRequire`.
    int addUnitLevel = 0;
    /// A holding requirement: the buyer must own it; it is not taken.
    bool requireOnly = false;
};

struct SpecifiedLevelStepMultipeUnit : SpecifiedLevelStepUnitGeneric<std::vector<PaymentWay>> {};

/// Alternatives in ascending group order, each a list of parts.
using Price = std::vector<std::vector<BaseItemGameInstanced>>;

class ShopItemInfo {
public:
    /// The shop tab that lists the entry.
    std::string idCategoryInShop = "Common";
    bool isVisible = true;
    engine::Ref<BaseItemGame> itemSell;
    std::optional<LimitedModule> moduleLimitBuy;
    bool isLimit = false;
    /// The highest level the entry allows (a plane's or a skill's level cap).
    int limitUpgrade = 1;
    std::vector<SpecifiedLevelStepMultipeUnit> priceDefines{SpecifiedLevelStepMultipeUnit{{0, {PaymentWay{}}}}};
    LocalString formatString{"{0}"};

    /// The price at a level; empty below every step.
    Price getPrice(int pLevel);
    std::vector<BaseItemGameInstanced> getPriceFirstItems(int level) { return getPrice(level).at(0); }
    std::vector<BaseItemGameInstanced> getPriceSecondItems(int level) { return getPrice(level).at(1); }
    BaseItemGameInstanced getPriceFirstItem(int level) { return getPrice(level).at(0).at(0); }
    BaseItemGameInstanced getPriceSecondItem(int level) { return getPrice(level).at(1).at(0); }
    int getPriceFirst(int level) { return getPriceFirstItem(level).quantity; }
    int getPriceSecond(int level) { return getPriceSecondItem(level).quantity; }
    /// The first part's quantity at level 0, put into the translated pattern when it is not empty.
    std::string FormartString();
    std::string LabelName() const { return itemSell ? itemSell->itemID : std::string("none"); }
    static int sortGroupPrice(const PaymentWay& pA, const PaymentWay& pB) { return (pA.groupID > pB.groupID) - (pA.groupID < pB.groupID); }
};

/// A shop catalogue; every catalogue lives under "Variants/Database/Shop".
class ShopDatabase : public VxDataAsset {
public:
    std::string nameShop;
    std::vector<ShopItemInfo> items;

    ShopItemInfo* getInfoItem(const std::string& pItemID);
    std::vector<ShopItemInfo*> getAllItemCateGoryID(const std::string& pID);
    bool ContainItem(const BaseItemGame* pItem) const;
};

}  // namespace VexaEngine::Space
