// The central content database and the smaller data assets beside it: category icons, the level-to-scene
// table, map names, the lucky wheel, missions and coin drops per level, the gift calendars, the come-back
// rewards and the enemy configuration lists.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/items.h"
#include "data/planes.h"

namespace VexaEngine::Space {

class MissionItemInstanced;
class CharacterInstancedConfigGroup;

struct CateGoryConfig {
    CategoryItem category = CategoryItem::COMON;
    engine::Ref<engine::Object> icon;
};

struct LevelConfigScene {
    int level = 0;
    std::string scene;
    /// The "Star" items the player must hold for the level to unlock after the previous one is won.
    int requrireStarToUnlock = 0;
};

struct MapInfo {
    int level = 0;
    LocalString mapName;
    LocalString ZoneName;
};

struct MissionArray {
    std::vector<std::shared_ptr<MissionItemInstanced>> missions;
};

struct MissionConfig {
    int level = 0;
    /// One entry per difficulty, in difficulty order.
    std::vector<MissionArray> missions;
};

/// The coin drop of one level at one difficulty.
struct LevelMoneyDropInfo {
    engine::Vector2 totalMoney;
    engine::Vector2 totalCoin;
    int requireStar = 0;
};

/// One per difficulty, in difficulty order.
struct LevelMoneyDropInfos {
    std::vector<LevelMoneyDropInfo> infos;
};

/// One slot of the lucky wheel.
class ItemWheelInfoConfig {
public:
    engine::Ref<BaseItemGame> item;
    float percent = 0;
    int quantityStart = 1;
    AlgrothimPriceItem algrothimTypeUpgrade = AlgrothimPriceItem::StepConstrainEachLevel;
    int priceStep = 0;
    std::vector<SpecifiedLevelStepUnit> priceDefines{SpecifiedLevelStepUnit(0, 0)};
    int currentLevel = 0;

    void CurrentLevel(int value) { currentLevel = value; }
    /// The slot's quantity at the wheel level.
    int Quantity() const;
};

struct ItemDailyGiftInfo {
    int status = 0;
    bool isNext = false;
    BaseItemGameInstanced mainData;
    int day = 0;
    /// The gift is a package opened into the inventory when claimed.
    bool isExtractWhenClaim = false;
};

class DailyGiftDataBase : public engine::DataAsset {
public:
    std::string idModule;
    std::vector<ItemDailyGiftInfo> item;
    std::vector<std::string> moduleClearID;
    void AddValueToitem() {}
};

struct ItemGiftOnlineInfo {
    int status = 0;
    bool isNext = false;
    int timeLeft = 0;
    BaseItemGameInstanced mainData;
    /// Seconds of online play needed.
    double time = 0;

    ItemGiftOnlineInfo() = default;
    ItemGiftOnlineInfo(BaseItemGameInstanced pGift, int pStatus) : status(pStatus), mainData(std::move(pGift)) {}
};

class GiftOnlineDataBase : public engine::DataAsset {
public:
    std::string idModule;
    std::vector<ItemGiftOnlineInfo> item;
    std::vector<std::string> moduleClearID;
};

/// A skill slot kept as a data asset of its own for the editor's blackboards; nothing reads it.
class VxBlackBoardVar : public engine::DataAsset {
public:
    SkillInfoInstance abc;
};

class GameDatabase : public VxDataAsset {
public:
    std::vector<engine::Ref<BaseTable>> tables;
    std::vector<CateGoryConfig> cateGoryConfig;
    std::vector<LevelConfigScene> levelConfigScene;
    std::vector<MapInfo> mapInfos;
    float timeWheelFree = 28800;
    std::vector<int> wheelLevelExp{0, 10, 20, 30, 40};
    std::vector<ItemWheelInfoConfig> itemWheelConfig = defaultWheel();
    std::vector<int> configWheelGold{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    std::vector<MissionConfig> missionConfig;
    std::vector<LevelMoneyDropInfos> dropMonyeconfig;
    engine::Ref<GiftOnlineDataBase> databaseGiftOnline;
    engine::Ref<DailyGiftDataBase> databaseDailyGift;

    static inline engine::Ref<GameDatabase> dataBase;

    /// The database, loaded from "Variants/Database/GameDatabase" on first use.
    static GameDatabase* Instance();

    BaseItemGame* getItem(const std::string& pID) const;
    BaseItemGame* getItem(const std::string& pID, CategoryItem pCateGory) const;
    /// The definitions of the first table of the category; none when no table has it.
    std::optional<std::vector<BaseItemGame*>> getAllItem(CategoryItem pCateGory) const;
    std::vector<std::string> findItemsNameTable(CategoryItem pCategoryItem) const;
    engine::Object* getIconCateGory(CategoryItem pCate) const;
    std::vector<std::shared_ptr<MissionItemInstanced>> getMissionForLevel(int pLevel, int hard) const;
    /// The level's map names, or those of the first entry.
    MapInfo getMapInfo(int index) const;
    /// The scene name of a level: "Zone1" unless the table says otherwise.
    std::string LevelScene(int index) const;

    std::vector<ItemWheelInfoConfig>& ItemWheelConfig() { return itemWheelConfig; }
    std::vector<LevelConfigScene>& LevelConfigScenes() { return levelConfigScene; }
    std::vector<int>& ConfigWheelGold() { return configWheelGold; }
    std::vector<int>& WheelLevelExp() { return wheelLevelExp; }

private:
    static std::vector<ItemWheelInfoConfig> defaultWheel();
};

/// A come-back reward: due, and opened, after `TimeAFK` seconds of absence.
class ItemNotifyReward : public ItemPackage {
public:
    double TimeAFK = 0;
};

class DatabaseNotifyReward : public VxDataAsset {
public:
    std::vector<engine::Ref<ItemNotifyReward>> container;
    static inline engine::Ref<DatabaseNotifyReward> dataBase;
    /// The come-back rewards, loaded from "Variants/Database/DatabaseNotify" on first use.
    static DatabaseNotifyReward* Instance();
};

/// The per-difficulty configuration of one enemy (its record belongs to the level subsystem).
class CharacterInstancedConfigGroupSO : public VxDataAsset {
public:
    std::shared_ptr<CharacterInstancedConfigGroup> info;
    void Dirty() {}
};

/// Stored as "Variants/Database/EnemyConfig".
class VexaSpaceConfigDatabase : public VxDataAsset {
public:
    std::vector<engine::Ref<CharacterInstancedConfigGroupSO>> smallEnemiesObs, mediumEnemiesObs, miniBosssObs, bosssObs;
    void small(int) {}
    void smallend(int) {}
    void medium(int) {}
    void mediumend(int) {}
};

}  // namespace VexaEngine::Space
