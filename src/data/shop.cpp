/*
 * Works out what a shop entry costs at a level and looks entries up in a catalogue. A price comes
 * from a single level step, whose payment ways are sorted by group and split into alternatives.
 * The lookups scan the entries in order and return pointers into the catalogue's own vector, so
 * those pointers last only until that vector changes.
 */
#include "data/shop.h"

#include <algorithm>

namespace VexaEngine::Space {

Price ShopItemInfo::getPrice(int pLevel) {
    Price price;
    // Walks from the last step back and uses the first one at or below `pLevel`, which relies on
    // steps being listed by rising `levelRequire`.
    for (auto it = priceDefines.rbegin(); it != priceDefines.rend(); ++it) {
        if (it->levelRequire > pLevel) continue;
        auto& ways = it->unit;
        // Sorting puts the parts of a group side by side, which the split below needs. It reorders
        // the stored ways themselves; being stable, it keeps the listed order within a group.
        std::stable_sort(ways.begin(), ways.end(),
                         [](const PaymentWay& a, const PaymentWay& b) { return sortGroupPrice(a, b) < 0; });
        std::vector<BaseItemGameInstanced> alternative;
        for (std::size_t i = 0; i < ways.size(); ++i) {
            const PaymentWay& w = ways[i];
            if (i > 0 && w.groupID != ways[i - 1].groupID) {
                price.push_back(std::move(alternative));
                alternative.clear();
            }
            // A quantity of 100 with 5 per level, in a step from level 10, gives 100 + 5 * 2 = 110
            // at level 12.
            BaseItemGameInstanced part(w.exchangeItems.item.get(),
                                       w.exchangeItems.quantity + w.addUnitLevel * (pLevel - it->levelRequire));
            part.isRequire = w.requireOnly;
            alternative.push_back(part);
        }
        if (!alternative.empty()) price.push_back(std::move(alternative));
        break;
    }
    return price;
}

std::string ShopItemInfo::FormartString() {
    // Throws std::out_of_range when no step covers level 0, because the price is then empty.
    std::string number = std::to_string(getPriceFirst(0));
    std::string pattern = formatString.Value();
    if (pattern.empty()) return number;
    // The search resumes after the inserted number, so each "{0}" is replaced once.
    for (auto at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + number.size()))
        pattern.replace(at, 3, number);
    return pattern;
}

ShopItemInfo* ShopDatabase::getInfoItem(const std::string& pItemID) {
    for (auto& i : items)
        if (i.itemSell && i.itemSell->itemID == pItemID) return &i;
    return nullptr;
}

std::vector<ShopItemInfo*> ShopDatabase::getAllItemCateGoryID(const std::string& pID) {
    std::vector<ShopItemInfo*> out;
    for (auto& i : items)
        if (i.idCategoryInShop == pID && i.isVisible) out.push_back(&i);
    return out;
}

// Compares the object itself, not its id as `getInfoItem` does.
bool ShopDatabase::ContainItem(const BaseItemGame* pItem) const {
    return std::any_of(items.begin(), items.end(), [&](const ShopItemInfo& i) { return i.itemSell.get() == pItem; });
}

}  // namespace VexaEngine::Space
