/*
 * Runs the player's record: lookups and edits of planes, inventory entries, timers, gift modules,
 * wheel progress and counters, plus the registration that gives the record its serialized form.
 * Several getters also write. They create a missing entry, stamp an unset date or reset a counter
 * when the day has changed, so calling one can alter what is saved next. Lookups hand out shared
 * pointers to the entries themselves, so a caller's edits land in the record. After the planes and
 * levels are available, `ExtraInfo` rebuilds the derived parts, among them the passed-level counts
 * taken from the level container.
 */
#include "data/game_data_base.h"

#include <algorithm>

#include "app/game_manager.h"
#include "combat/character.h"
#include "core/event_manager.h"
#include "data/game_database.h"
#include "data/level_container.h"
#include "engine/serial/codec.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"

namespace VexaEngine::Space {

namespace {
bool restoreKey(const std::string& key) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "MainInventoryX" passes and "XMainInventory" does not.
    return key.rfind("MainInventory", 0) == 0;
}

// An inventory entry whose definition is none or no longer exists.
bool orphaned(const std::shared_ptr<BaseItemGameInstanced>& entry) {
    return !entry || !entry->item;
}
}  // namespace

// Counts from 1: the whole days since 1 January of the same year, plus one. 1 February gives 31 +
// 1 = 32, and the last day of a leap year gives 366. The time of day is dropped first, so every
// moment of one date gives the same number.
int dayOfYear(const engine::DateTime& d) {
    engine::DateTime first(d.year(), 1, 1, d.kind());
    return static_cast<int>((d.date().ticks() - first.ticks()) / engine::DateTime::TicksPerDay) + 1;
}

// Any mode other than 0 and 1 is answered with the super hard count.
int CollectionInfo::PassedLevelMode(int pMode) const {
    if (pMode == 0) return passNormal;
    if (pMode == 1) return passHard;
    return passSuperHard;
}

// Recounts from the level list instead of adding to the old totals, so it can be repeated without
// counting a level twice. The counters are cleared before the manager is checked, so without a
// manager or container they stay at zero.
void CollectionInfo::singletonRecalculate() {
    passHard = passSuperHard = passNormal = 0;
    GameManager* manager = GameManager::InstanceRaw();
    if (!manager || !manager->container) return;
    for (auto& l : manager->container->levels) {
        if (!l || !l->isPassed) continue;
        // A passed level whose `hard` is outside 0 to 2 is left out of all three counts.
        if (l->hard == 0)
            ++passNormal;
        else if (l->hard == 1)
            ++passHard;
        else if (l->hard == 2)
            ++passSuperHard;
    }
}

// Indexes 0, 1 and 2 stand for common, elite and super boxes; any other index changes nothing.
void CollectionInfo::addQuantityBoxOpen(int pQuantiyAdd, int index) {
    if (index == 0)
        openBoxCommon += pQuantiyAdd;
    else if (index == 1)
        openBoxElite += pQuantiyAdd;
    else if (index == 2)
        openBoxSuper += pQuantiyAdd;
}

// Types without a counter of their own are ignored here, and `getQuantityEnemyDestroy` answers 0
// for them.
void CollectionInfo::addQuantityDestroyEnemy(int pQuantiyAdd, EnemyType pType) {
    switch (pType) {
        case EnemyType::SMALL:
            enemySmall += pQuantiyAdd;
            break;
        case EnemyType::MEDIUM:
            enemyMedium += pQuantiyAdd;
            break;
        case EnemyType::MINIBOSS:
            enemyMiniBoss += pQuantiyAdd;
            break;
        case EnemyType::BOSS:
            enemyBoss += pQuantiyAdd;
            break;
        default:
            break;
    }
}

int CollectionInfo::getQuantityEnemyDestroy(EnemyType pType) const {
    switch (pType) {
        case EnemyType::SMALL:
            return enemySmall;
        case EnemyType::MEDIUM:
            return enemyMedium;
        case EnemyType::MINIBOSS:
            return enemyMiniBoss;
        case EnemyType::BOSS:
            return enemyBoss;
        default:
            return 0;
    }
}

// Finds the entry by item id and adds one with quantity 0 if there is none, so the caller always
// gets an entry. That entry's `item` is null when the database is absent or has no such id. The
// search also drops the orphaned entries it meets on the way, but it stops at the match, so those
// nearer the front of the list may remain.
std::shared_ptr<BaseItemGameInstanced> GameDataBaseInstance::getComonItem(const std::string& pID) {
    // Running from the back keeps the erase simple: only entries already visited shift down, so
    // the next index is still right. With duplicates, the entry added last wins.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (orphaned(items[i])) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (items[i]->item->itemID == pID) return items[i];
    }
    GameDatabase* database = GameDatabase::Instance();
    auto entry = std::make_shared<BaseItemGameInstanced>(database ? database->getItem(pID) : nullptr, 0);
    return addItem(entry, false);
}

// Matches by the definition's address rather than its id, takes the first match from the front and
// removes nothing. A missing entry is added with quantity 0, as in the lookup by id.
std::shared_ptr<BaseItemGameInstanced> GameDataBaseInstance::getComonItem(const BaseItemGame* pItem) {
    for (auto& entry : items)
        if (entry && entry->item.get() == pItem) return entry;
    auto entry = std::make_shared<BaseItemGameInstanced>(const_cast<BaseItemGame*>(pItem), 0);
    return addItem(entry, false);
}

// Appends without looking for an entry of the same item; the `getComonItem` lookups search first
// and only then call this. They pass false for `ping`, so an entry made by a mere lookup is not
// announced as a new item.
std::shared_ptr<BaseItemGameInstanced> GameDataBaseInstance::addItem(
    std::shared_ptr<BaseItemGameInstanced> pItem, bool ping) {
    items.push_back(pItem);
    // Sent after the push, so a listener that reads the inventory already finds the entry there.
    // The event carries a plain pointer, while ownership stays with the shared pointers.
    if (ping)
        Tools::VxEventManager::TriggerEvent(
            GameDatabaseInventoryEvent(BehaviorDatabase::NEWITEM, pItem.get()));
    return pItem;
}

// Removes every entry with this id, duplicates included. Entries without a definition have no id
// to compare and stay.
void GameDataBaseInstance::removeItem(const std::string& pID) {
    std::erase_if(items, [&](const std::shared_ptr<BaseItemGameInstanced>& e) {
        return e && e->item && e->item->itemID == pID;
    });
}

std::shared_ptr<PlaneInfoConfig> GameDataBaseInstance::getPlane(const std::string& pID) {
    for (auto& p : planes)
        if (p) {
            // `Info()` can come back null, so a plane without its definition is passed over rather
            // than matched.
            PlaneInfo* info = p->Info();
            if (info && info->itemID == pID) return p;
        }
    return nullptr;
}

std::shared_ptr<PlaneInfoConfig> GameDataBaseInstance::getSPPlane(const std::string& pID) {
    for (auto& p : spPlanes)
        if (p) {
            PlaneInfo* info = p->Info();
            if (info && info->itemID == pID) return p;
        }
    return nullptr;
}

// True only when the plane is owned and its level is strictly higher: for a plane at level 5,
// `pLevel` 4 gives true and 5 gives false. A plane that is not owned gives false.
bool GameDataBaseInstance::comparePlane(const std::string& pID, int pLevel) {
    auto plane = getPlane(pID);
    return plane && pLevel < plane->currentLevel;
}

std::shared_ptr<TimeCountDown> GameDataBaseInstance::getTimerCountdownId(const std::string& pID) const {
    return GameDataBaseSupport::getTimer(timers, pID);
}

bool GameDataBaseInstance::checkTimerCountdownResotreModule(const BaseItemGame* pItem) const {
    return getTimerCountdownRestoreModule(pItem) != nullptr;
}

// Returns the first timer whose key has the restore prefix and contains the item's id anywhere in
// it. Null means that there is no item or no such timer, which `checkTimerCountdownResotreModule`
// turns into false.
std::shared_ptr<TimeCountDown> GameDataBaseInstance::getTimerCountdownRestoreModule(
    const BaseItemGame* pItem) const {
    if (!pItem) return nullptr;
    for (auto& t : timers)
        if (t && restoreKey(t->key) && t->key.find(pItem->itemID) != std::string::npos) return t;
    return nullptr;
}

// Never returns null, because a missing record is created at its first request. The daily record
// derives from `CollectionInfo`, so callers can count into either one through the same type.
std::shared_ptr<CollectionInfo> GameDataBaseInstance::getCollectionInfo(bool isDaily) {
    if (isDaily) {
        if (!collectionDailyInfo) collectionDailyInfo = std::make_shared<CollectionDailyInfo>();
        return collectionDailyInfo;
    }
    if (!collectionInfo) collectionInfo = std::make_shared<CollectionInfo>();
    return collectionInfo;
}

// Looks up the module by id and starts it afresh when its stored day number is not today's. The
// reset happens on reading, so code that needs today's state should come through here rather than
// walk the list. An unknown id gives null; no module is created.
std::shared_ptr<UI::GiftOnlineModule> GameDataBaseInstance::getModuleGiftOnline(const std::string& pId) {
    for (auto& m : giftOnlineModules) {
        if (!m || m->id != pId) continue;
        int today = dayOfYear(engine::DateTime::now());
        if (m->DateInYear != today) {
            // -1 comes before the first index, so nothing counts as claimed yet.
            m->calimedIndex = -1;
            m->onlineTime = 0;
            m->DateInYear = today;
        }
        return m;
    }
    return nullptr;
}

// Unlike the online gift lookup, this one resets nothing: the module comes back as stored, or null
// if the id is unknown.
std::shared_ptr<UI::DailyGiftModule> GameDataBaseInstance::getModuleGiftDaily(const std::string& pId) {
    for (auto& m : dailyGiftModules)
        if (m && m->id == pId) return m;
    return nullptr;
}

// Removes only the modules whose ids are listed, so an empty list removes nothing.
// `clearDailyModules` does the same for the daily gifts.
void GameDataBaseInstance::clearModules(const std::vector<std::string>& pIDs) {
    std::erase_if(giftOnlineModules, [&](const std::shared_ptr<UI::GiftOnlineModule>& m) {
        return m && std::find(pIDs.begin(), pIDs.end(), m->id) != pIDs.end();
    });
}

void GameDataBaseInstance::clearDailyModules(const std::vector<std::string>& pIDs) {
    std::erase_if(dailyGiftModules, [&](const std::shared_ptr<UI::DailyGiftModule>& m) {
        return m && std::find(pIDs.begin(), pIDs.end(), m->id) != pIDs.end();
    });
}

void GameDataBaseInstance::ExtraInfo() {
    for (auto& p : planes)
        if (p) p->ExtraInfo();
    for (auto& p : spPlanes)
        if (p) p->ExtraInfo();
    reupdateTimerCount();
    // Only the lifetime record is recounted; the call also creates it if the player has none yet.
    getCollectionInfo(false)->singletonRecalculate();
}

void GameDataBaseInstance::logData() const {
    auto line = [](const char* label, std::size_t n) { engine::Log::info(label + std::to_string(n)); };
    // Each level of the mission data may be absent, so every pointer is tested before its size is
    // read, and a missing part is logged as 0.
    const MissionContainerInfo* missions = missionContainerInfo.get();
    std::size_t main = missions && missions->mainMission ? missions->mainMission->missions.size() : 0;
    std::size_t daily = missions && missions->dailyMission && missions->dailyMission->missionProcessing
                            ? missions->dailyMission->missionProcessing->missions.size()
                            : 0;
    line("Log Data Planes:", planes.size());
    line("Log Data SPPlanes:", spPlanes.size());
    line("Log Data missionContainerInfo.main:", main);
    line("Log Data missionContainerInfo.daily:", daily);
    line("Log Data notify:", idNotifySchedule.size());
    line("Log Data GiftOnlineModule:", giftOnlineModules.size());
    line("Log Data DailyGiftModule:", dailyGiftModules.size());
    line("Log Data items:", items.size());
}

// A year before 2000 marks the date as not set. The first call then stores the current time, and
// later calls return that same moment. `LastInGameTime` follows the same rule.
engine::DateTime GameDataBaseInstance::FirstOnline() {
    if (firstOnline.year() < 2000) firstOnline = engine::DateTime::now();
    return firstOnline;
}

engine::DateTime GameDataBaseInstance::LastInGameTime() {
    if (lastInGameTime.year() < 2000) lastInGameTime = engine::DateTime::now();
    return lastInGameTime;
}

// The count belongs to the calendar date in `lastGoldWheel`. The first call on another date moves
// that date to now and clears the count, so 3 spins yesterday read as 0 today. Comparing dates
// rather than elapsed hours makes the change fall at midnight.
int GameDataBaseInstance::CurrentWheelToday() {
    engine::DateTime now = engine::DateTime::now();
    if (lastGoldWheel.date() != now.date()) {
        lastGoldWheel = now;
        currentWheelToday = 0;
        return 0;
    }
    return currentWheelToday;
}

// Takes the new total, not an amount to add. A rise that reaches the next level's entry lifts the
// level and keeps the remainder: at level 0 with table {0, 100, 250}, a value of 130 gives level 1
// and stores 30. One call climbs one level at most, so 400 would give level 1 and store 300. A
// value that is not higher than the current one is stored without a level check.
void GameDataBaseInstance::CurrentExpWheel(int value) {
    GameDatabase* database = GameDatabase::Instance();
    if (database && value > currentExpWheel) {
        const std::vector<int>& table = database->wheelLevelExp;
        // At the last wheel level there is no next entry: the experience is simply kept.
        auto next = static_cast<std::size_t>(currentLevelWheel) + 1;
        if (currentLevelWheel >= 0 && next < table.size() && value >= table[next]) {
            ++currentLevelWheel;
            // Listeners see the new level already in place, but `currentExpWheel` still holds the
            // old experience until the end of this method.
            Tools::VxEventManager::TriggerEvent(GameDatabasePropertyChanged<int>(
                "CurrentLevelWheel", currentLevelWheel, currentLevelWheel - 1));
            value -= table[next];
        }
    }
    currentExpWheel = value;
}

void GameDataBaseInstance::SelectedMainPlane(const std::string& value) {
    if (value.empty()) return;
    // The comparison has to come before the assignment below; afterwards the two would always be
    // equal and the cache would never take the new choice. Selecting the same plane again leaves
    // the cache as it is.
    if (value != selectedMainPlane) cacheSelectedMainPlane = value;
    selectedMainPlane = value;
}

void GameDataBaseInstance::SelectedSupportPlane1(const std::string& value) {
    if (value.empty()) return;
    if (value != selectedSupportPlane1) cacheSelectedSpPlane = value;
    selectedSupportPlane1 = value;
}

// An empty value is accepted here, unlike in the first support slot, so this slot can be emptied.
// Both slots write the same `cacheSelectedSpPlane`, which therefore holds the latest change made
// to either.
void GameDataBaseInstance::SelectedSupportPlane2(const std::string& value) {
    if (value != selectedSupportPlane2) cacheSelectedSpPlane = value;
    selectedSupportPlane2 = value;
}

// Needs the exact key and returns the first match, or null; the restore timer lookup matches on
// parts of the key instead.
std::shared_ptr<TimeCountDown> GameDataBaseSupport::getTimer(
    const std::vector<std::shared_ptr<TimeCountDown>>& pTimers, const std::string& pKey) {
    for (auto& t : pTimers)
        if (t && t->key == pKey) return t;
    return nullptr;
}

void registerGameDataBaseTypes() {
    // The initializer of a local static runs once, so repeated calls register nothing twice.
    static bool done = [] {
        // The level container types are registered before the types below.
        registerLevelContainerTypes();
        using namespace engine::serial;
        using engine::reflect::NotSerialized;
        const std::string S = "VexaEngine::Space::";
        const std::string U = "VexaEngine::Space::UI::";

        // Pos keeps its content form ([x, y]); the formatter only needs its shape.
        engine::reflect::define<Pos>("Pos").valueType().field("x", &Pos::x).field("y", &Pos::y);
        enumeration<StatusPackage>({{"START", StatusPackage::START},
                                    {"WAIT_CLAIM", StatusPackage::WAIT_CLAIM},
                                    {"CLAIMED", StatusPackage::CLAIMED},
                                    {"TIMEOUT", StatusPackage::TIMEOUT}});
        engine::reflect::define<StatusPackage>(S + "StatusPackage");

        define<CollectionInfo>(S + "CollectionInfo")
            .field("enemySmall", &CollectionInfo::enemySmall)
            .field("enemyMedium", &CollectionInfo::enemyMedium)
            .field("enemyMiniBoss", &CollectionInfo::enemyMiniBoss)
            .field("enemyBoss", &CollectionInfo::enemyBoss)
            .field("coinTaken", &CollectionInfo::coinTaken)
            .field("coinUsed", &CollectionInfo::coinUsed)
            .field("crystalUsed", &CollectionInfo::crystalUsed)
            .field("winCount", &CollectionInfo::winCount)
            .field("spinTime", &CollectionInfo::spinTime)
            .field("watchADS", &CollectionInfo::watchADS)
            .field("openBoxElite", &CollectionInfo::openBoxElite)
            .field("openBoxCommon", &CollectionInfo::openBoxCommon)
            .field("openBoxSuper", &CollectionInfo::openBoxSuper)
            .field("upgradeMainCount", &CollectionInfo::upgradeMainCount)
            .field("upgradeSpCount", &CollectionInfo::upgradeSpCount)
            .field("passHard", &CollectionInfo::passHard)
            .field("passSuperHard", &CollectionInfo::passSuperHard)
            .field("passNormal", &CollectionInfo::passNormal);
        define<CollectionDailyInfo>(S + "CollectionDailyInfo")
            .base<CollectionInfo>()
            .field("time", &CollectionDailyInfo::time);
        // `labeltimers` is known to the type description but left out of the saved data; the key,
        // the start time and the length are what is kept.
        define<TimeCountDown>(S + "TimeCountDown")
            .field("key", &TimeCountDown::key)
            .field("lastimeWheelFree", &TimeCountDown::lastimeWheelFree)
            .field("length", &TimeCountDown::length)
            .field("labeltimers", &TimeCountDown::labeltimers, NotSerialized);
        define<PackageInfo>(S + "PackageInfo")
            .valueType()
            .field("status", &PackageInfo::status)
            .field("timeStart", &PackageInfo::timeStart)
            .field("timeEnd", &PackageInfo::timeEnd)
            .field("version", &PackageInfo::version);
        define<UI::GiftOnlineModule>(U + "GiftOnlineModule")
            .field("id", &UI::GiftOnlineModule::id)
            .field("onlineTime", &UI::GiftOnlineModule::onlineTime)
            .field("calimedIndex", &UI::GiftOnlineModule::calimedIndex)
            .field("DateInYear", &UI::GiftOnlineModule::DateInYear);
        define<UI::DailyGiftModule>(U + "DailyGiftModule")
            .field("id", &UI::DailyGiftModule::id)
            .field("currentDay", &UI::DailyGiftModule::currentDay)
            .field("lastDate", &UI::DailyGiftModule::lastDate)
            .field("lastDateAds", &UI::DailyGiftModule::lastDateAds);
        using R = GameDataBaseInstance;
        // The strings are the names used in the serialized form and need not equal the member
        // names: "CacheSelectedMainPlane" maps to `cacheSelectedMainPlane`. Changing a string
        // therefore changes the saved format, while renaming a member does not. A member that is
        // not listed here is not part of that format.
        define<R>(S + "GameDataBaseInstance")
            .field("planes", &R::planes)
            .field("spPlanes", &R::spPlanes)
            .field("selectedMainPlane", &R::selectedMainPlane)
            .field("selectedSupportPlane1", &R::selectedSupportPlane1)
            .field("selectedSupportPlane2", &R::selectedSupportPlane2)
            .field("lastPlayStage", &R::lastPlayStage)
            .field("currentLevelWheel", &R::currentLevelWheel)
            .field("currentExpWheel", &R::currentExpWheel)
            .field("lastimeWheelFree", &R::lastimeWheelFree)
            .field("lastOnline", &R::lastOnline)
            .field("lastInGameTime", &R::lastInGameTime)
            .field("idNotifySchedule", &R::idNotifySchedule)
            .field("lastGoldWheel", &R::lastGoldWheel)
            .field("firstOnline", &R::firstOnline)
            .field("firstTimeGame", &R::firstTimeGame)
            .field("currentWheelToday", &R::currentWheelToday)
            .field("collectionInfo", &R::collectionInfo)
            .field("collectionDailyInfo", &R::collectionDailyInfo)
            .field("missionContainerInfo", &R::missionContainerInfo)
            .field("packageInfo", &R::packageInfo)
            .field("timers", &R::timers)
            .field("items", &R::items)
            .field("giftOnlineModules", &R::giftOnlineModules)
            .field("dailyGiftModules", &R::dailyGiftModules)
            .field("CacheSelectedMainPlane", &R::cacheSelectedMainPlane)
            .field("CacheSelectedSpPlane", &R::cacheSelectedSpPlane);
        define<GameDataBaseInstanceObject>(S + "GameDataBaseInstanceObject")
            .base<VxDataAsset>()
            .field("DatabaseDefault", &GameDataBaseInstanceObject::DatabaseDefault, NotSerialized);
        define<CollectionPlayer>(S + "CollectionPlayer")
            .base<VxDataAsset>()
            .field("players", &CollectionPlayer::players);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
