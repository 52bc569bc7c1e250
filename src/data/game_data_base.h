// The player's whole saved state: planes, selections, the inventory, countdowns, offer states, statistics,
// missions and the gift and wheel progress, with the small saved types that live only inside it. The
// record is passive data with lookups that never fail; the game manager owns it and writes it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/enemy_type.h"
#include "core/pos.h"
#include "data/items.h"
#include "data/mission_records.h"
#include "data/planes.h"
#include "engine/util/date_time.h"

namespace engine {
class UILabel;
}

namespace VexaEngine::Space {

class Character;

/// Lifetime statistics; the mission day's copy is a `CollectionDailyInfo`.
class CollectionInfo {
public:
    virtual ~CollectionInfo() = default;

    int enemySmall = 0;
    int enemyMedium = 0;
    int enemyMiniBoss = 0;
    int enemyBoss = 0;
    int coinTaken = 0;
    int coinUsed = 0;
    int crystalUsed = 0;
    int winCount = 0;
    /// Wheel spins.
    int spinTime = 0;
    /// Rewarded advertisements watched.
    int watchADS = 0;
    int openBoxElite = 0;
    int openBoxCommon = 0;
    int openBoxSuper = 0;
    int upgradeMainCount = 0;
    int upgradeSpCount = 0;
    /// Passed level records per difficulty (recounted by `singletonRecalculate`).
    int passHard = 0;
    int passSuperHard = 0;
    int passNormal = 0;

    int PassedAllLevelAndMode() const { return passHard + passSuperHard + passNormal; }
    /// `passNormal` for 0, `passHard` for 1, `passSuperHard` for any other difficulty.
    int PassedLevelMode(int pMode) const;
    /// Recounts the passed-level counters from the game manager's level container.
    void singletonRecalculate();
    /// Index 0 common, 1 elite, 2 super; other indices change nothing.
    void addQuantityBoxOpen(int pQuantiyAdd, int index);
    int getAllOpened() const { return openBoxCommon + openBoxElite + openBoxSuper; }
    void addQuantityDestroyEnemy(int pQuantiyAdd, EnemyType pType);
    int getQuantityEnemyDestroy(EnemyType pType) const;
    int GetAllDestroyed() const { return enemySmall + enemyMedium + enemyMiniBoss + enemyBoss; }
};

/// The statistics of one mission day; a new day brings a new object.
class CollectionDailyInfo : public CollectionInfo {
public:
    engine::DateTime time;
};

/// A running countdown: "MainInventory/" + item id refills a restorable item, other keys ("WheelFree")
/// time other things. It ends at `lastimeWheelFree` + `length` seconds.
class TimeCountDown {
public:
    std::string key;
    /// The countdown's start.
    engine::DateTime lastimeWheelFree;
    /// Seconds.
    double length = 0;
    /// The labels that show the countdown; not saved.
    std::vector<engine::Ref<engine::UILabel>> labeltimers;

    std::vector<engine::Ref<engine::UILabel>>& LabelTimer() { return labeltimers; }
};

enum class StatusPackage : std::int32_t { START = 0, WAIT_CLAIM = 1, CLAIMED = 2, TIMEOUT = 3 };

/// The state of one time-limited offer.
struct PackageInfo {
    StatusPackage status = StatusPackage::START;
    /// Seconds since 1970-01-01.
    double timeStart = 0;
    double timeEnd = 0;
    std::int32_t version = 0;
};

namespace UI {

/// Online-gift progress of one gift module on one day of the year.
class GiftOnlineModule {
public:
    std::string id;
    /// Seconds of play gathered on `DateInYear`.
    float onlineTime = 0;
    /// Index of the last gift claimed.
    int calimedIndex = -1;
    int DateInYear = 0;
};

/// Daily-gift progress of one gift calendar.
class DailyGiftModule {
public:
    std::string id;
    /// Index of the last claimed day of the calendar.
    int currentDay = -1;
    /// Days of the year of the last normal claim and of the last claim through an advertisement.
    int lastDate = 0;
    int lastDateAds = 0;
};

}  // namespace UI

/// Event-bus record: a property of the record changed from `beforValue` to `value`.
template <class T>
struct GameDatabasePropertyChanged {
    std::string nameProperty;
    T value{};
    T beforValue{};

    GameDatabasePropertyChanged() = default;
    GameDatabasePropertyChanged(std::string pProperty, T pValue, T pBeforeValue)
        : nameProperty(std::move(pProperty)), value(pValue), beforValue(pBeforeValue) {}
};

class GameDataBaseInstance {
public:
    using PlaneList = std::vector<std::shared_ptr<PlaneInfoConfig>>;
    using SupportPlaneList = std::vector<std::shared_ptr<SupportPlaneInfoConfig>>;
    using TimerList = std::vector<std::shared_ptr<TimeCountDown>>;
    using ItemList = std::vector<std::shared_ptr<BaseItemGameInstanced>>;
    using PackageMap = std::map<std::string, VexaEngine::Space::PackageInfo>;

    /// Main-plane entries; one at level 0 stands for a plane not owned yet.
    PlaneList planes;
    SupportPlaneList spPlanes;
    std::string selectedMainPlane;
    std::string selectedSupportPlane1;
    std::string selectedSupportPlane2;
    /// x = level number of the last launched level (0 while none was), y = its difficulty.
    Pos lastPlayStage;
    /// Index into the content database's `wheelLevelExp`.
    int currentLevelWheel = 0;
    int currentExpWheel = 0;
    engine::DateTime lastimeWheelFree;
    engine::DateTime lastOnline;
    /// When the app last lost focus; base of the come-back notifications.
    engine::DateTime lastInGameTime;
    /// Ids of the local notifications scheduled when the app lost focus.
    std::vector<std::string> idNotifySchedule;
    /// The day `currentWheelToday` belongs to.
    engine::DateTime lastGoldWheel;
    engine::DateTime firstOnline;
    /// Main-menu starts.
    int firstTimeGame = 0;
    int currentWheelToday = 0;
    std::shared_ptr<CollectionInfo> collectionInfo;
    std::shared_ptr<CollectionDailyInfo> collectionDailyInfo;
    std::shared_ptr<MissionContainerInfo> missionContainerInfo;
    /// Offer id → offer state.
    PackageMap packageInfo;
    TimerList timers;
    /// The inventory, one entry per item definition.
    ItemList items;
    std::vector<std::shared_ptr<UI::GiftOnlineModule>> giftOnlineModules;
    std::vector<std::shared_ptr<UI::DailyGiftModule>> dailyGiftModules;
    /// Stored values of `CacheSelectedMainPlane` and `CacheSelectedSpPlane`.
    std::optional<std::string> cacheSelectedMainPlane;
    std::optional<std::string> cacheSelectedSpPlane;

    /// The inventory entry of the item id, walking from the last entry and dropping entries whose
    /// definition is gone; a missing one is made with quantity 0 (no event).
    std::shared_ptr<BaseItemGameInstanced> getComonItem(const std::string& pID);
    /// The first inventory entry of the definition; a missing one is made with quantity 0 (no event).
    std::shared_ptr<BaseItemGameInstanced> getComonItem(const BaseItemGame* pItem);
    /// Appends the entry; `ping` announces it as a new item.
    std::shared_ptr<BaseItemGameInstanced> addItem(std::shared_ptr<BaseItemGameInstanced> pItem, bool ping);
    void removeItem(const std::string& pID);
    std::shared_ptr<PlaneInfoConfig> getPlane(const std::string& pID);
    std::shared_ptr<PlaneInfoConfig> getSPPlane(const std::string& pID);
    /// Whether the main plane is owned above `pLevel`.
    bool comparePlane(const std::string& pID, int pLevel);
    std::shared_ptr<TimeCountDown> getTimerCountdownId(const std::string& pID) const;
    bool checkTimerCountdownResotreModule(const BaseItemGame* pItem) const;
    std::shared_ptr<TimeCountDown> getTimerCountdownRestoreModule(const BaseItemGame* pItem) const;
    /// `collectionDailyInfo` or `collectionInfo`, made (all 0) when missing.
    std::shared_ptr<CollectionInfo> getCollectionInfo(bool isDaily);
    /// The module's progress, reset first when its day of the year has passed; none when there is none.
    std::shared_ptr<UI::GiftOnlineModule> getModuleGiftOnline(const std::string& pId);
    std::shared_ptr<UI::DailyGiftModule> getModuleGiftDaily(const std::string& pId);
    void clearModules(const std::vector<std::string>& pIDs);
    void clearDailyModules(const std::vector<std::string>& pIDs);
    /// Brings the countdowns up to date: plain countdowns whose time has passed are dropped, restorable items
    /// are refilled for every whole period served, up to their limit (that countdown then ends).
    void reupdateTimerCount();
    /// Completes a freshly loaded or copied record: the planes' derived data, the countdowns, the passed-level
    /// counters.
    void ExtraInfo();
    /// Eight debug lines with the sizes of the lists.
    void logData() const;

    PackageMap& PackageInfo() { return packageInfo; }
    std::vector<std::string>& IdNotifySchedule() { return idNotifySchedule; }
    void IdNotifySchedule(std::vector<std::string> value) { idNotifySchedule = std::move(value); }
    /// Set to now first when the stored date is before the year 2000.
    engine::DateTime FirstOnline();
    engine::DateTime LastInGameTime();
    /// 0, and a fresh count, on the first read of a new date.
    int CurrentWheelToday();
    void CurrentWheelToday(int value) { currentWheelToday = value; }
    int CurrentExpWheel() const { return currentExpWheel; }
    /// Stores the experience; reaching the next wheel level's entry raises the level by one (announced as
    /// "CurrentLevelWheel") and keeps the rest.
    void CurrentExpWheel(int value);
    int CurrentLevelWheel() const { return currentLevelWheel; }
    void CurrentLevelWheel(int value) { currentLevelWheel = value; }
    const std::optional<std::string>& CacheSelectedMainPlane() const { return cacheSelectedMainPlane; }
    void CacheSelectedMainPlane(std::optional<std::string> value) {
        cacheSelectedMainPlane = std::move(value);
    }
    const std::optional<std::string>& CacheSelectedSpPlane() const { return cacheSelectedSpPlane; }
    void CacheSelectedSpPlane(std::optional<std::string> value) { cacheSelectedSpPlane = std::move(value); }
    const std::string& SelectedMainPlane() const { return selectedMainPlane; }
    /// An empty id is ignored; a different one is also remembered in `CacheSelectedMainPlane`.
    void SelectedMainPlane(const std::string& value);
    const std::string& SelectedSupportPlane1() const { return selectedSupportPlane1; }
    void SelectedSupportPlane1(const std::string& value);
    const std::string& SelectedSupportPlane2() const { return selectedSupportPlane2; }
    /// Any value, empty included; a different one is also remembered in `CacheSelectedSpPlane`.
    void SelectedSupportPlane2(const std::string& value);
};

class GameDataBaseSupport {
public:
    /// The first countdown whose key equals `pKey`, or none.
    static std::shared_ptr<TimeCountDown> getTimer(const std::vector<std::shared_ptr<TimeCountDown>>& pTimers,
                                                   const std::string& pKey);
};

/// A data asset holding a record; nothing uses it at run time.
class GameDataBaseInstanceObject : public VxDataAsset {
public:
    std::shared_ptr<GameDataBaseInstance> DatabaseDefault;
};

/// The playable plane templates.
class CollectionPlayer : public VxDataAsset {
public:
    engine::Array<engine::Ref<Character>> players;
};

/// 1 to 366.
int dayOfYear(const engine::DateTime& d);

/// Registers the record and its types with the content reader and the binary formatter, with members in
/// the order the save files list them.
void registerGameDataBaseTypes();

}  // namespace VexaEngine::Space
