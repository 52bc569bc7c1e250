/*
 * Answers queries on the loaded content assets by walking their lists in stored order, so the
 * order of entries decides which one wins. Both Instance methods fetch their asset on first use
 * and keep it in a static reference shared by later callers. Most failed lookups give null, an
 * empty result or a default, while getMissionForLevel and getMapInfo index with at(), which throws
 * when out of range.
 */
#include "data/game_database.h"

namespace VexaEngine::Space {

// Outside StepConstrainEachLevel, levelRequire values 0, 5, 10 give step 1's unit at level 5, step
// 2's at level 6 and quantityStart at level 0.
int ItemWheelInfoConfig::Quantity() const {
    if (algrothimTypeUpgrade == AlgrothimPriceItem::StepConstrainEachLevel) return quantityStart + priceStep * currentLevel;
    // Step k applies from the level just above step k-1's levelRequire; step 0's unit is never used.
    for (int k = static_cast<int>(priceDefines.size()) - 1; k >= 1; --k)
        if (priceDefines[static_cast<std::size_t>(k - 1)].levelRequire < currentLevel)
            return priceDefines[static_cast<std::size_t>(k)].unit;
    return quantityStart;
}

// The twelve percents add up to 100; items stay null until data fills them.
std::vector<ItemWheelInfoConfig> GameDatabase::defaultWheel() {
    std::vector<ItemWheelInfoConfig> slots(12);
    const float percents[12] = {5, 5, 2.5f, 2.5f, 5, 10, 15, 10, 10, 15, 10, 10};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i].percent = percents[i];
    return slots;
}

// A load that yields nothing is tried again on the next call, so callers must check for null.
GameDatabase* GameDatabase::Instance() {
    if (GameDatabase* db = dataBase.get()) return db;
    dataBase = Tools::LoadAssets::loadAsset<GameDatabase>("GameDatabase", "Variants/Database/");
    return dataBase.get();
}

BaseItemGame* GameDatabase::getItem(const std::string& pID) const {
    for (auto& t : tables)
        if (t)
            if (BaseItemGame* i = t->getItem(pID)) return i;
    return nullptr;
}

BaseItemGame* GameDatabase::getItem(const std::string& pID, CategoryItem pCateGory) const {
    for (auto& t : tables)
        if (t && t->cateGory == pCateGory)
            if (BaseItemGame* i = t->getItem(pID)) return i;
    return nullptr;
}

std::optional<std::vector<BaseItemGame*>> GameDatabase::getAllItem(CategoryItem pCateGory) const {
    for (auto& t : tables)
        if (t && t->cateGory == pCateGory) return t->getAllItem();
    return std::nullopt;
}

std::vector<std::string> GameDatabase::findItemsNameTable(CategoryItem pCategoryItem) const {
    for (auto& t : tables)
        if (t && t->cateGory == pCategoryItem) return t->getAllIDItems();
    return {};
}

engine::Object* GameDatabase::getIconCateGory(CategoryItem pCate) const {
    for (auto& c : cateGoryConfig)
        if (c.category == pCate) return c.icon.get();
    return nullptr;
}

// An unknown level gives an empty list, but for a listed level `hard` must index an existing
// difficulty.
std::vector<std::shared_ptr<MissionItemInstanced>> GameDatabase::getMissionForLevel(int pLevel, int hard) const {
    for (auto& m : missionConfig)
        if (m.level == pLevel) return m.missions.at(static_cast<std::size_t>(hard)).missions;
    return {};
}

// The fallback needs at least one entry in `mapInfos`.
MapInfo GameDatabase::getMapInfo(int index) const {
    for (auto& m : mapInfos)
        if (m.level == index) return m;
    return mapInfos.at(0);
}

// Entries must ascend by level, since the walk stops at the first one above `index`: with entries
// at 1 and 11, level 10 still gets the scene of 1.
std::string GameDatabase::LevelScene(int index) const {
    std::string result = "Zone1";
    for (auto& e : levelConfigScene) {
        if (e.level > index) break;
        result = e.scene;
    }
    return result;
}

DatabaseNotifyReward* DatabaseNotifyReward::Instance() {
    if (DatabaseNotifyReward* db = dataBase.get()) return db;
    dataBase = Tools::LoadAssets::loadAsset<DatabaseNotifyReward>("DatabaseNotify", "Variants/Database/");
    return dataBase.get();
}

}  // namespace VexaEngine::Space
