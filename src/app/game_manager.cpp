// The game manager's creation, the record's files and their fall-backs, start-up completion and the order of
// the per-frame work.
#include "app/game_manager.h"

#include "core/time_extension.h"
#include "data/extra_package_database.h"
#include "data/mission_container.h"
#include "engine/prefs/prefs.h"
#include "engine/serial/codec.h"
#include "engine/util/errors.h"
#include "engine/util/files.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;

namespace {
constexpr const char* RecordFile = "/GameInfo.dat";
constexpr const char* BackupFile = "/GameInfoCache.dat";
// Has no leading slash, unlike the two names above, because dataFile puts one in.
constexpr const char* LevelFile = "level_container.dat";

// The name is glued straight onto the directory, so it must begin with a slash.
std::filesystem::path recordPath(const char* name) {
    return std::filesystem::path(engine::Application::persistentDataPath() + name);
}

// The error_code overload does not throw, and a file that does not exist is no error; a failed
// removal is ignored.
void removeFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

/// A record is usable when it holds at least one support plane.
bool usable(const std::shared_ptr<GameDataBaseInstance>& record) {
    return record && !record->spPlanes.empty();
}

/// Records first seen before this day set every guide step as done.
bool beforeGuides(const engine::DateTime& firstOnline) {
    // The comparison is strict: a record first seen exactly at this midnight still gets its
    // guides.
    const engine::DateTime guides(2020, 7, 5, 0, 0, 0, engine::DateTimeKind::Local);
    return TimeExtension::ToUnixTime(firstOnline) < TimeExtension::ToUnixTime(guides);
}
}  // namespace

// ---- creation and destruction -----------------------------------------------------------------------------

void GameManager::awake() {
    // The base comes first so that InstanceRaw() is settled; a duplicate manager then leaves
    // before it can load or write any file.
    PersistentSingleton<GameManager>::awake();
    if (InstanceRaw() != this) return;
    databaseGame = GameDatabase::Instance();
    engine::Application::setTargetFrameRate(static_cast<int>(frameTarget));
    // Database() may have loaded the record already for an earlier caller. Loading again would
    // replace that object and lose changes not yet written.
    if (!_databaseInstanced) {
        LoadGame();
        LoadAllLevel();
    }
}

// The pending save uses writeNow because SaveGame, with delaySave still above 0, would only raise
// the flag again. The check against InstanceRaw() keeps a duplicate from writing over the record.
void GameManager::onDestroy() {
    // A save asked for inside the last window would otherwise be lost with the run.
    if (saveGameAgain && InstanceRaw() == this) writeNow();
    engine::Prefs::setString("ItemUsed", "");
    if (fileSaveGame) {
        fileSaveGame->close();
        fileSaveGame.reset();
    }
    // A missing key reads as 0, so 0, 1 and 2 all become 3 when a run ends, while higher values
    // stay.
    if (engine::Prefs::getInt("firstGame", 0) <= 2 && engine::Application::isPlaying())
        engine::Prefs::setInt("firstGame", 3);
    PersistentSingleton<GameManager>::onDestroy();
}

// ---- the record
// ---------------------------------------------------------------------------------------------

GameManager::Record* GameManager::Database() {
    // Loads on demand, so callers need not wait for awake. LoadGame ends with a record in every
    // branch, if only an empty one. The pointer belongs to _databaseInstanced and must not be kept
    // across a reload.
    if (!_databaseInstanced) {
        LoadGame();
        LoadAllLevel();
    }
    return _databaseInstanced.get();
}

namespace {
// Hands out a clone so that play never changes the default itself. With no default, or one that
// fails to copy, the result is an empty record, never null.
std::shared_ptr<GameDataBaseInstance> freshCopy(const std::shared_ptr<GameDataBaseInstance>& pDefault) {
    std::shared_ptr<GameDataBaseInstance> made;
    if (pDefault) {
        try {
            made = SerializeGameDataBase::CloneData(pDefault);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("GameManager: the default record cannot be copied: ") + e.what());
        }
    }
    return made ? made : std::make_shared<GameDataBaseInstance>();
}

/// The record in `path`; none for a damaged file, another object or a file that cannot be read. The
/// record file's failure is logged once; the backup's is dropped without a message.
std::shared_ptr<GameDataBaseInstance> readRecord(const std::filesystem::path& path, bool logFailure) {
    // Failure comes in two forms, a null result and an exception; both end as null, so callers
    // test only the pointer.
    try {
        auto record = SerializeGameDataBase::readFile<GameDataBaseInstance>(path, false);
        if (!record && logFailure) engine::Log::error(path.string() + ": holds no player record");
        return record;
    } catch (const std::exception& e) {
        if (logFailure) engine::Log::error(e.what());
        return nullptr;
    }
}

/// LoadFile and SaveFile have logged a format error already.
void logUnlessLogged(const std::exception& e) {
    if (!dynamic_cast<const engine::FormatError*>(&e)) engine::Log::error(e.what());
}
}  // namespace

// Tries three sources in turn: the record file, the backup, then a copy of the default. With a
// damaged file and no backup, the file is set aside, LoadGameCache starts a new record, and
// writeNow puts it in the file's place.
void GameManager::LoadGame() {
    const std::filesystem::path path = recordPath(RecordFile);
    if (!std::filesystem::exists(path)) {
        startNewRecord();
        return;
    }
    // Whatever the fall-back below writes goes to this path: the bytes read are set aside first, whole.
    bool setAside = false;
    if (auto record = readRecord(path, true)) {
        _databaseInstanced = record;
        _databaseInstanced->ExtraInfo();
    } else {
        SerializeGameDataBase::keepDamaged(path);
        setAside = true;
        // A damaged backup leaves _databaseInstanced as it was, possibly null; writeNow then does
        // nothing and the check below takes over.
        LoadGameCache();
        writeNow();
    }
    // Also catches a file that reads well but holds no support plane. There setAside is still
    // false, so the player's file is kept before anything is written over it.
    if (!usable(_databaseInstanced)) {
        if (!setAside && std::filesystem::exists(path))
            SerializeGameDataBase::keepDamaged(path);
        else
            removeFile(path);  // only what the fall-back above wrote
        LoadGameCache();
        if (!usable(_databaseInstanced)) {
            // The end of the chain: the copy is not tested again, so a default without support
            // planes is used as it stands.
            _databaseInstanced = freshCopy(_databaseDefault1);
            _databaseInstanced->ExtraInfo();
        }
        writeNow();
    }
    setGuideFlags();
}

void GameManager::startNewRecord() {
    _databaseInstanced = freshCopy(_databaseDefault1);
    _databaseInstanced->ExtraInfo();
    // Replaces the date copied from the default; an early one would make setGuideFlags mark the
    // guide steps as done for a new player.
    _databaseInstanced->firstOnline = engine::DateTime::now();
    SaveGame();
}

void GameManager::setGuideFlags() {
    if (!_databaseInstanced || !beforeGuides(_databaseInstanced->firstOnline)) return;
    for (const char* key : {"FirstGuideItem", "FirstGuideSkill", "FirstOpenPrepare", "OnlineGiftFirstPress",
                            "FirstPressMission", "FirstPressDailyGift", "FirstPressUpgrade"})
        engine::Prefs::setInt(key, 1);
}

// Has three outcomes: no backup starts a new record, a readable one replaces the record in memory,
// and a damaged one changes nothing, so callers must check the record afterwards.
void GameManager::LoadGameCache() {
    const std::filesystem::path path = recordPath(BackupFile);
    if (!std::filesystem::exists(path)) {
        startNewRecord();
        return;
    }
    if (auto record = readRecord(path, false)) {
        _databaseInstanced = record;
        _databaseInstanced->ExtraInfo();
    }
    setGuideFlags();
}

void GameManager::SaveGameCache() {
    if (!_databaseInstanced) return;
    try {
        SaveFile<GameDataBaseInstance>(BackupFile, _databaseInstanced);
    } catch (const std::exception& e) {
        logUnlessLogged(e);
    }
}

// Limits writes to one per 0.1 seconds. A call at 0 writes at once; calls at 0.03 and 0.06 only
// raise saveGameAgain, and update makes one write for both when the window has run out.
void GameManager::SaveGame() {
    if (delaySave > 0) {
        saveGameAgain = true;
        return;
    }
    if (!_databaseInstanced) {
        engine::Log::error("GameManager: no player record to save");
        return;
    }
    delaySave = 0.1f;
    saveGameAgain = false;
    write(RecordFile);
}

// Writes even inside the window, then opens a new one. The pending flag is dropped because this
// write already holds those changes.
void GameManager::writeNow() {
    if (!_databaseInstanced) return;
    delaySave = 0.1f;
    saveGameAgain = false;
    write(RecordFile);
}

// Exceptions end here so that a failed write does not break the caller; it is logged and not
// repeated by itself.
void GameManager::write(const char* file) {
    try {
        SaveFile<GameDataBaseInstance>(file, _databaseInstanced);
    } catch (const std::exception& e) {
        logUnlessLogged(e);
    }
}

// The backup file stays, but without a record file LoadGame starts a new record and does not read
// it.
void GameManager::resetData() {
    saveGameAgain = false;  // a pending write would bring the deleted record back
    removeFile(recordPath("/level_container.dat"));
    removeFile(recordPath(RecordFile));
    engine::Prefs::deleteAll();
}

// ---- the level progress ----------------------------------------------------------------------------------

void GameManager::LoadAllLevel() {
    try {
        container = LoadFile<LevelContainer>(LevelFile, true);
    } catch (const std::exception& e) {
        // A damaged file is set aside before the fresh container below is written in its place.
        logUnlessLogged(e);
        // Clears a container left from an earlier load, so that the test below makes a fresh one.
        container.reset();
        const std::filesystem::path path = dataFile(LevelFile);
        if (std::filesystem::exists(path)) SerializeGameDataBase::keepDamaged(path);
    }
    if (!container) {
        container = std::make_shared<LevelContainer>();
        SaveLevel();
    }
    // Unlocking levels up to the highest unlocked one never raises it, so it is read once.
    const int highest = CurrentLevelUnlock();
    // Index i stands for level i + 1: with highest at 3, i runs over 0, 1 and 2 and opens levels 1
    // to 3 at hard 0. This closes gaps left by the setter, which opens a single level.
    for (std::size_t i = 0; i < container->levels.size(); ++i)
        if (static_cast<int>(i) < highest)
            container->getLevelInfo(static_cast<int>(i) + 1, 0)->isLocked = false;
}

void GameManager::SaveLevel() {
    try {
        SaveFile<LevelContainer>(LevelFile, container);
    } catch (const std::exception& e) {
        logUnlessLogged(e);
    }
}

// Looks at entries of every hard value. When nothing is unlocked it also changes state: level 1 at
// hard 0 is opened in memory, without a save, so a player always has a level to enter.
int GameManager::CurrentLevelUnlock() {
    if (!container) return 1;
    int highest = 0;
    for (auto& l : container->levels)
        if (l && !l->isLocked && l->level > highest) highest = l->level;
    if (highest > 0) return highest;
    for (auto& l : container->levels)
        if (l && l->level == 1 && l->hard == 0) l->isLocked = false;
    return 1;
}

// Only ever raises the progress. From 3, a value of 6 opens level 6 at hard 0 and leaves 4 and 5
// locked until LoadAllLevel runs again; writing the change is up to the caller.
void GameManager::CurrentLevelUnlock(int value) {
    if (!container || value <= CurrentLevelUnlock()) return;
    for (auto& l : container->levels)
        if (l && l->level == value && l->hard == 0) l->isLocked = false;
}

void GameManager::reCalCulateStar() {
    if (!_databaseInstanced || !container) return;
    int completed = 0;
    for (auto& l : container->levels)
        if (l && l->infos)
            for (auto& m : l->infos->missions)
                if (m && m->process == 1) ++completed;
    auto star = _databaseInstanced->getComonItem("Star");
    // Stars are raised, never lowered: 40 completed missions lift 35 stars to 40, but 150 stars
    // stay 150.
    if (star->quantity < completed) star->quantity = completed;
}

// ---- start-up completion and the frame
// ----------------------------------------------------------------------

void GameManager::initGame() {
    if (CurrentLevelUnlock() > 6) startRoutine(checkTimePackage());
    if (!_databaseInstanced) {
        LoadGame();
        LoadAllLevel();
    }
    // Asked after the load above, since without a container CurrentLevelUnlock answers 1. Offers
    // start once level 7 or higher is unlocked.
    if (CurrentLevelUnlock() > 6)
        if (auto* offers = ExtraPackageDatabase::Instance()) startRoutine(offers->initPackages());
    Record& record = *_databaseInstanced;
    // The backup is replaced only by a record with planes of both kinds, so an empty record cannot
    // push out a good backup.
    if (!record.spPlanes.empty() && !record.planes.empty()) SaveGameCache();
    reCalCulateStar();
    bindRecord();
}

void GameManager::bindRecord() {
    if (!_databaseInstanced) return;
    Record& record = *_databaseInstanced;
    if (GiftOnlineDataBase* gifts = databaseGame ? databaseGame->databaseGiftOnline.get() : nullptr) {
        giftOnlineModule = record.getModuleGiftOnline(gifts->idModule);
        // A new idModule in the database finds no module in the record, so online time and claims
        // start over and the modules under moduleClearID are dropped.
        if (!giftOnlineModule) {
            giftOnlineModule = std::make_shared<UI::GiftOnlineModule>();
            giftOnlineModule->calimedIndex = -1;
            giftOnlineModule->id = gifts->idModule;
            giftOnlineModule->onlineTime = 0;
            giftOnlineModule->DateInYear = dayOfYear(engine::DateTime::now());
            // The record and the manager share this object, so the time update adds to it is saved
            // with the record.
            record.giftOnlineModules.push_back(giftOnlineModule);
            record.clearModules(gifts->moduleClearID);
        }
    }
    if (DailyGiftDataBase* daily = databaseGame ? databaseGame->databaseDailyGift.get() : nullptr) {
        dailyGiftModule = record.getModuleGiftDaily(daily->idModule);
        if (!dailyGiftModule) {
            dailyGiftModule = std::make_shared<UI::DailyGiftModule>();
            dailyGiftModule->lastDate = -1;
            dailyGiftModule->id = daily->idModule;
            dailyGiftModule->currentDay = -1;
            record.dailyGiftModules.push_back(dailyGiftModule);
            record.clearDailyModules(daily->moduleClearID);
        }
    }
    auto saved = record.timers;  // addTimer may change the list it walks
    for (auto& t : saved) addTimer(t);
}

void GameManager::update() {
    // Nothing runs until the first lateUpdate has bound the record and its timers; the save window
    // does not count down before that either.
    if (first) return;
    if (delaySave > 0) {
        delaySave -= engine::Time::deltaTime();
        if (delaySave <= 0 && saveGameAgain) SaveGame();
    }
    updateTimers();
    if (_databaseInstanced && giftOnlineModule) giftOnlineModule->onlineTime += engine::Time::deltaTime();
    updateAdsWaits();
}

void GameManager::lateUpdate() {
    updateInterstitial();
    if (first) {
        initGame();
        first = false;
        // Comes after initGame, when the record is loaded and its modules and timers are bound.
        if (auto* missions = MissionContainer::Instance()) missions->LoadState();
    }
}

// ---- small operations
// ----------------------------------------------------------------------------------------

void GameManager::Wincount(int value) {
    // Passes on the difference, not the value: going from 4 to 6 adds 2 to both collections.
    // Without a record only the counter moves, and the collections do not catch up later.
    if (_databaseInstanced) {
        _databaseInstanced->getCollectionInfo(true)->winCount += value - wincount;
        _databaseInstanced->getCollectionInfo(false)->winCount += value - wincount;
    }
    wincount = value;
}

// Compares addresses, so an object instantiated from a template is not found, only the template
// itself. The first matching group wins, and the result points into groupTemplateBullet, so it is
// valid only while that list is unchanged.
templateBulletGroup* GameManager::getGroupTemplate(const engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return nullptr;
    for (auto& group : groupTemplateBullet)
        for (auto& t : group.templateBullet)
            if (t.get() == pObject) return &group;
    return nullptr;
}

void GameManager::hackk() {
    if (Record* record = Database()) record->getComonItem("BoosterCollect")->Quantity(0);
}

void GameManager::hack() {
    Record* record = Database();
    if (!record) return;
    record->getComonItem("Star")->Quantity(150);
    SaveGame();
    // The container can be used without a check because Database() loads the levels together with
    // the record.
    for (int level = 1; level <= 23; ++level) container->getLevelInfo(level, 0)->isLocked = false;
    SaveLevel();
}

// Adds the slash itself, so names are passed without one, the reverse of recordPath.
std::filesystem::path GameManager::dataFile(const std::string& fileName) {
    return std::filesystem::path(engine::Application::persistentDataPath() + "/" + fileName);
}

// The switch has no default, which lets a compiler warn about an enumerator without a case; a
// value outside the enumeration gives the empty string.
const char* toString(ResultStatusAds status) {
    switch (status) {
        case ResultStatusAds::Success:
            return "Success";
        case ResultStatusAds::Failed:
            return "Failed";
        case ResultStatusAds::TimeOut:
            return "TimeOut";
    }
    return "";
}

const char* toString(PositionADS position) {
    switch (position) {
        case PositionADS::Reborn:
            return "Reborn";
        case PositionADS::OpenBox:
            return "OpenBox";
        case PositionADS::OpenBoxInGame:
            return "OpenBoxInGame";
        case PositionADS::Luckywheel:
            return "Luckywheel";
        case PositionADS::Shop:
            return "Shop";
        case PositionADS::DaiLy:
            return "DaiLy";
        case PositionADS::X2Reward:
            return "X2Reward";
    }
    return "";
}

void registerGameManagerTypes() {
    static bool done = [] {
        using engine::serial::define;
        define<templateBulletGroup>("templateBulletGroup")
            .field("templateBullet", &templateBulletGroup::templateBullet);
        // _databaseDefault1 is the default that freshCopy clones and comes from content; the live
        // record is not listed, as it is read from the player's files.
        define<GameManager>("GameManager")
            .field("frameTarget", &GameManager::frameTarget)
            .field("groupTemplateBullet", &GameManager::groupTemplateBullet)
            .field("wincount", &GameManager::wincount)
            .field("loadFromResources", &GameManager::loadFromResources)
            .field("isPlaying", &GameManager::isPlaying)
            .field("pendingObjects", &GameManager::pendingObjects)
            .field("_databaseDefault1", &GameManager::_databaseDefault1)
            .field("defaultTestItem", &GameManager::defaultTestItem);
        return true;
    }();
    (void)done;
}
