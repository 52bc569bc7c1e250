/*
 * Changes inventory quantities and opens reward packages. The quantity setter caps, stores and
 * then announces a change, reporting spent coins and crystals to the statistics hooks on the way.
 * ExtractHere rolls a package's contents through take, which may open nested packages by calling
 * ExtractHere again, and caches the result so that the same contents can be read back later.
 */
#include "data/items.h"

#include "core/event_manager.h"
#include "data/game_database.h"
#include "engine/prefs/prefs.h"
#include "engine/util/random.h"

namespace VexaEngine::Space {

using Tools::VxEventManager;

engine::Object* BaseItemGame::CateGoryIcon() const {
    if (GameDatabase* db = GameDatabase::Instance())
        if (engine::Object* icon = db->getIconCateGory(categoryItem)) return icon;
    if (iconShop) return iconShop.get();
    return iconGame.get();
}

std::string BaseItemGame::Desc() { return descriptionItem.Value(); }

// Only the upper limit is enforced. With a limit of 5, setting 9 on a quantity of 4 stores 5 with
// a change of 1; setting 9 again gives a change of 0 and no event.
void BaseItemGameInstanced::Quantity(int value) {
    if (item && item->limitModule && value > item->limitModule->limitInInventory)
        value = item->limitModule->limitInInventory;
    // Set before the event goes out, because listeners receive this entry and can read the
    // difference from it.
    changeQuantity = value - quantity;
    quantity = value;
    if (changeQuantity == 0) return;
    if (item && changeQuantity < 0) {
        const std::function<void(int)>* counter = nullptr;
        if (item->itemID == "Coin") counter = &ItemStatistics::coinUsed;
        if (item->itemID == "Crystal") counter = &ItemStatistics::crystalUsed;
        if (counter) {
            // The hook takes a positive amount, and may be unset; the missions are marked dirty
            // either way.
            if (*counter) (*counter)(-changeQuantity);
            VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
        }
    }
    VxEventManager::TriggerEvent(GameDatabaseInventoryEvent(BehaviorDatabase::CHANGE_QUANTITY_ITEM, this));
}

// Null lets the database's lookup move on to its next table.
BaseItemGame* BaseTable::getItem(const std::string&) const { return nullptr; }

const std::vector<std::string>& BaseTable::getAllIDItems() {
    // Static because the caller gets a reference that must outlive the call.
    static const std::vector<std::string> none;
    return none;
}

namespace {
/// A whole number in [a, b); a when b is not above a.
int randomRange(int a, int b) { return b > a ? engine::Random::range(a, b) : a; }
}  // namespace

// A package flagged to open at once is replaced by its own fresh contents, and `quantity` is then
// not used.
void ItemPackage::take(const ItemRateDropInfo& entry, int quantity, std::vector<BaseItemGameInstanced>& out) {
    auto* extract = dynamic_cast<IExtractItem*>(entry.item.get());
    if (extract && extract->alwayExtra()) {
        for (auto& part : extract->ExtractHere(true)) out.push_back(part);
        return;
    }
    out.emplace_back(entry.item.get(), quantity);
}

std::vector<BaseItemGameInstanced> ItemPackage::ExtractHere(bool isNew) {
    if (isNew) {
        // Other packages get -1 and are not counted.
        int kind = itemID == "BoxComon" ? 0 : itemID == "BoxElite" ? 1 : itemID == "BoxSupreme" ? 2 : -1;
        if (kind >= 0) {
            if (ItemStatistics::boxOpened) ItemStatistics::boxOpened(kind);
            VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
        }
    }
    if (itemID == "BoxElite" && isNew) {
        std::string craft;
        // Each flag is moved on as its fixed reward is granted, so it is granted once; if both are
        // due, the second waits for the next new elite box.
        if (engine::Prefs::getInt("FirstBoxReward", 0) == 2) {
            engine::Prefs::setInt("FirstBoxReward", 3);
            craft = "CraftPlane2";
        } else if (engine::Prefs::getInt("SecondBox", 0) == 1) {
            engine::Prefs::setInt("SecondBox", 2);
            craft = "CraftSpPlane3";
        }
        if (!craft.empty()) {
            GameDatabase* db = GameDatabase::Instance();
            auto def = [&](const char* id) { return db ? db->getItem(id, CategoryItem::COMON) : nullptr; };
            cacheExtra = std::vector<BaseItemGameInstanced>{
                {def("Coin"), 5000}, {def("Crystal"), 50}, {def(craft.c_str()), 10}};
            return *cacheExtra;
        }
    }
    // Without a cached result, a call with `isNew` false still rolls, but skips the box count and
    // the fixed rewards.
    if (!isNew && cacheExtra) return *cacheExtra;

    int b = static_cast<int>(randomQuantity.y);
    // The upper bound is exclusive: 2 and 5 give 2 to 4, while 0 and 0 give 0, which the random
    // mode below raises to one draw.
    int n = randomRange(static_cast<int>(randomQuantity.x), b == 0 ? 1 : b);
    std::vector<BaseItemGameInstanced> result;
    if (extraType == ExtraType::Random) {
        for (int draw = 0; draw < std::max(n, 1); ++draw) {
            std::vector<const ItemRateDropInfo*> candidates;
            for (auto& e : items) candidates.push_back(&e);
            int c = randomRange(0, 100);
            int sum = 0;
            // Entries are picked without repetition until their summed percents reach `c`. With
            // `c` 50, picking 30 first is not enough, so the 70 picked next wins; if all entries
            // together stay below `c`, the draw gives nothing.
            while (sum <= 99 && !candidates.empty()) {
                int pick = randomRange(0, static_cast<int>(candidates.size()));
                const ItemRateDropInfo* e = candidates[static_cast<std::size_t>(pick)];
                sum += static_cast<int>(e->percent);
                if (sum >= c) {
                    // The added 1 makes the upper quantity reachable.
                    take(*e, randomRange(static_cast<int>(e->quantity.x), static_cast<int>(e->quantity.y) + 1), result);
                    break;
                }
                candidates.erase(candidates.begin() + pick);
            }
        }
    } else {
        std::size_t cursor = 0;
        // `n` counts attempts, not rewards: a miss uses one up and retries the same entry. Two
        // entries at 100 percent with `n` 3 yield the first, the second and the first again.
        for (int attempt = 0; attempt < n && !items.empty(); ++attempt) {
            int d = randomRange(0, 100);
            const ItemRateDropInfo& e = items[cursor];
            if (e.percent > static_cast<float>(d)) {
                take(e, randomRange(static_cast<int>(e.quantity.x), static_cast<int>(e.quantity.y)), result);
                cursor = (cursor + 1) % items.size();
            }
        }
    }
    cacheExtra = result;
    return result;
}

}  // namespace VexaEngine::Space
