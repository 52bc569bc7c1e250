// The whole-run game manager. It owns the player's record and the level progress for the run, reads and
// writes their files, keeps what screens and levels share (the chosen level, difficulty, free play and
// items, the in-level flags), launches levels and spends energy, runs every countdown and the refill of
// restorable items, talks to the advertising side of the services bridge and reacts to focus changes.
//
// Its work is split by topic: game_manager.cpp (creation, the record's files, start-up completion, the
// per-frame order), game_manager_level.cpp (level launch and guides), game_manager_timers.cpp (countdowns,
// inventory reactions, delayed actions), game_manager_ads.cpp (adverts) and game_manager_focus.cpp (focus,
// notifications and sign-in).
#pragma once
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_loader_manager.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "core/singleton.h"
#include "data/game_data_base.h"
#include "data/game_database.h"
#include "data/level_container.h"
#include "data/serialize_game_data_base.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "engine/services/ads.h"
#include "engine/services/notifications.h"
#include "screens/schedule_ui_main.h"

#include "level/moving_leader.h"

/// The result of a rewarded advert; the names are what the analytics receive.
enum class ResultStatusAds : std::int32_t { Success = 0, Failed = 1, TimeOut = 2 };
/// Where a rewarded advert is shown; the names are what the analytics receive.
enum class PositionADS : std::int32_t {
    Reborn = 0,
    OpenBox = 1,
    OpenBoxInGame = 2,
    Luckywheel = 3,
    Shop = 4,
    DaiLy = 5,
    X2Reward = 6
};
const char* toString(ResultStatusAds status);
const char* toString(PositionADS position);

/// What a countdown announces.
enum class TimerState : std::int32_t { Start = 0, Complete = 1, Running = 2 };

/// Event-bus record: a countdown began (or began a new period) or reached its end.
struct EventTimer {
    TimerState state = TimerState::Start;
    std::string key;
};

/// Projectile templates that share one waiting pool.
class templateBulletGroup {
public:
    std::vector<engine::Ref<engine::SceneObject>> templateBullet;
};

class GameManager : public VexaEngine::Tools::PersistentSingleton<GameManager>,
                    public VexaEngine::Tools::VxEventListener<VexaEngine::Space::GameDatabaseInventoryEvent> {
public:
    using Record = VexaEngine::Space::GameDataBaseInstance;
    using ResultCallback = std::function<void(ResultStatusAds)>;

    /// One rewarded advert being waited for.
    struct CountdownAds {
        /// For the bridge's default placement.
        bool isDefault = true;
        /// The placement waited for; none for a default wait.
        std::optional<engine::AdPlacement> placeMent;
        /// Seconds left.
        float currentTime = 10;
    };

    // ---- fields, in the template's order ----------------------------------------------------------------
    /// Frame rate set at creation.
    float frameTarget = 60;
    /// Kept empty.
    std::vector<VexaEngine::Tools::SubAssetInfo> loadedAssets;
    /// Editor data.
    std::vector<VexaEngine::Tools::AssetSelectorRef> objectRefExcludes;
    std::vector<templateBulletGroup> groupTemplateBullet;
    /// What the main menu opens after a level.
    VexaEngine::Space::ScheduleUIMain scehduleUI = VexaEngine::Space::ScheduleUIMain::NONE;
    /// A level has been launched and its result not yet left.
    bool inGame = false;
    /// 1 when the last level was won.
    std::int32_t lastResultWin = -1;
    /// Editor data.
    engine::Ref<engine::Object> btnSfx;
    /// The template of every formation leader.
    engine::Ref<MovingLeader> leaderTemplate;
    bool loadFromResources = true;
    /// Set by the level launch and never cleared.
    bool isPlaying = false;
    /// The level progress.
    std::shared_ptr<VexaEngine::Space::LevelContainer> container;
    /// The chosen level number, from 1.
    std::int32_t choosedLevel = 0;
    /// The chosen difficulty: 0 normal, 1 hard, 2 super hard.
    std::int32_t choosedHard = 0;
    /// This run's online-gift and daily-gift progress, entries of the record.
    std::shared_ptr<VexaEngine::Space::UI::GiftOnlineModule> giftOnlineModule;
    std::shared_ptr<VexaEngine::Space::UI::DailyGiftModule> dailyGiftModule;
    /// The content database.
    engine::Ref<VexaEngine::Space::GameDatabase> databaseGame;
    /// Levels won in this run.
    std::int32_t wincount = 0;
    /// The next or current level is a free-play level.
    bool isFree = false;
    /// The guided first free play is still pending.
    bool isGuide = true;
    std::string freePlaneChoose;
    std::string freeSpPlaneChoose;
    /// Templates registered by the object pools while a scene loads; kept, nothing else is done with them.
    std::vector<engine::Ref<engine::SceneObject>> pendingObjects;
    /// Start-up completion still pending.
    bool first = true;
    /// Seconds until the next interstitial load request.
    float checkAds = 3;
    /// The default record, copied for a new player.
    std::shared_ptr<Record> _databaseDefault1;
    /// The live player record.
    std::shared_ptr<Record> _databaseInstanced;
    /// The save file while `SaveGame` writes it.
    std::shared_ptr<std::ofstream> fileSaveGame;
    /// A save was asked for while the save delay ran.
    bool saveGameAgain = false;
    /// Seconds left of the save delay.
    float delaySave = 0;
    /// The running countdowns; each is also in the record's `timers`.
    std::vector<std::shared_ptr<VexaEngine::Space::TimeCountDown>> timer;
    /// Editor data.
    std::vector<engine::Ref<VexaEngine::Space::ItemGame>> defaultTestItem;
    /// The items chosen for the next level.
    std::shared_ptr<VexaEngine::Space::LevelConfig> configLevel;
    /// The engine's time scale at the last loss of focus.
    float TimeScaleCache = 1;
    /// The application has focus.
    bool isFocus = true;
    /// Result callbacks of rewarded adverts by key: "DefaultADS" or the placement's name.
    std::map<std::string, ResultCallback> rewardAds;
    /// Rewarded adverts being waited for.
    std::vector<CountdownAds> timeoutAds;

    // ---- record lifecycle (game_manager.cpp) -----------------------------------------------------------
    /// The live record; loads it (and the level progress) first when none is in hand.
    Record* Database();
    /// Reads "/GameInfo.dat", falling back on the backup and then on the default record.
    void LoadGame();
    /// Writes "/GameInfo.dat" at once; a request within the next 0.1 s gives one more write at the end of that
    /// delay. A failure is logged; the next request writes again.
    void SaveGame();
    void SaveGameCache();
    void LoadGameCache();
    /// Reads "level_container.dat" and unlocks the normal difficulty of every level up to the highest
    /// unlocked one.
    void LoadAllLevel();
    void SaveLevel();
    /// Deletes the record and level files and every preference; the backup and the objects in memory stay.
    void resetData();
    /// The highest unlocked level; setting a higher one unlocks its normal difficulty.
    int CurrentLevelUnlock();
    void CurrentLevelUnlock(int value);
    /// Raises the "Star" quantity to the number of completed missions (never lowers it).
    void reCalCulateStar();
    /// Start-up completion, at the end of the first frame.
    void initGame();
    /// Takes this run's gift progress and running countdowns from the live record (again after it was
    /// replaced).
    void bindRecord();

    int ChoosedLevel() const { return choosedLevel; }
    void ChoosedLevel(int value) { choosedLevel = value; }
    int ChoosedHard() const { return choosedHard; }
    void ChoosedHard(int value) { choosedHard = value; }
    const std::shared_ptr<VexaEngine::Space::LevelConfig>& ConfigLevel() const { return configLevel; }
    void ConfigLevel(std::shared_ptr<VexaEngine::Space::LevelConfig> value) { configLevel = std::move(value); }
    int Wincount() const { return wincount; }
    /// Adds the difference to the record's win counters, then stores the value.
    void Wincount(int value);

    /// The first group whose templates include `pObject`, or null.
    templateBulletGroup* getGroupTemplate(const engine::SceneObject* pObject);

    /// Developer shortcuts.
    void hackk();
    void hack();

    // ---- level launch (game_manager_level.cpp) -----------------------------------------------------------
    /// Starts level `pIndex` (from 1): spends one "Energy" unless the level is free, takes the chosen items
    /// that act by themselves, saves, and asks for the level's scene 0.75 s later.
    void LoadLevel(int pIndex);
    void LoadScene(const std::string& pScene);
    /// Whether the guide step `id` is still to be shown.
    bool CheckGuide(const std::string& id);
    void disableGuide(const std::string& id);

    // ---- countdowns (game_manager_timers.cpp) ------------------------------------------------------------
    /// Runs the countdown of `pTime`'s key: the stored one when the record has it, else `pTime` (announced
    /// with Start). Returns the countdown that runs.
    std::shared_ptr<VexaEngine::Space::TimeCountDown> addTimer(std::shared_ptr<VexaEngine::Space::TimeCountDown> pTime);
    /// Stops advancing it; the record keeps it.
    void removeTimer(const std::shared_ptr<VexaEngine::Space::TimeCountDown>& pTime);
    /// "hh:mm:ss" of `pTime` seconds; empty for 0 or less and above 86400.
    static std::string convertTime(int pTime);
    /// The label text of a span of seconds: hours within the day, minutes and seconds.
    static std::string formatSpan(double seconds);
    /// Waits `pDelay` seconds of game time, then runs `action`; start it on a component.
    static engine::Routine delayAction(float pDelay, std::function<void()> action);
    /// The offers' once-a-second tick, for as long as the manager lives.
    engine::Routine checkTimePackage();
    void OnVxEvent(VexaEngine::Space::GameDatabaseInventoryEvent eventType) override;
    /// The countdown step of one frame.
    void updateTimers();

private:
    /// The plane of an unlock item becomes owned, or its equivalents are given when it already is.
    void unlockPlane(Record& record, VexaEngine::Space::UnlockItem& unlock);
    /// Inventory entries an unlock took away while their change was being announced; kept alive until the
    /// next frame's countdown step, since the announcing code may still hold them by plain pointer.
    std::vector<std::shared_ptr<VexaEngine::Space::BaseItemGameInstanced>> retiredItems_;

public:

    // ---- adverts (game_manager_ads.cpp) ------------------------------------------------------------------
    void showRewardAds(const std::string& pID, ResultCallback onResult, PositionADS pos);
    void showInterstitialAds();
    void showBannerAds(bool pBool);
    int indexOfads(const engine::AdPlacement& place) const;
    /// Tells `action` whether the web probe answers within its time-out.
    engine::Routine checkInternetConnection(std::function<void(bool)> action);
    void loadAdsFailed(const std::string& pError);
    void onRewardedAdComplete(engine::AdNetwork pNetWork, const engine::AdPlacement& placement);
    void onRewardedAdSkiped(engine::AdNetwork pNetWork, const engine::AdPlacement& placement);
    /// The rewarded waits of one frame.
    void updateAdsWaits();
    /// The interstitial preload after a frame's updates.
    void updateInterstitial();

private:
    /// A rewarded advert of `placement` could not be shown: its request ends with Failed.
    void onRewardedAdShowFailed(const engine::AdPlacement& placement, const std::string& error);
    /// Calls the callback held under `key` with `status` and forgets it; nothing when there is none.
    void endRewardAds(const std::string& key, ResultStatusAds status);
    /// A 10 s wait for the default placement, unless one runs already.
    void addDefaultWait();
    /// Default-placement requests in the order they were made, and the latest one holding the callback:
    /// connectivity probes may answer out of order, and the later request must win.
    std::uint64_t rewardRequestsMade_ = 0;
    std::uint64_t rewardRequestHeld_ = 0;
    /// The "ERROR" dialog with the retry and decline buttons.
    void showLoadAdsDialog(const std::string& content);
    void retryRewardAds();
    void declineRewardAds();

public:
    // ---- focus, notifications, sign-in (game_manager_focus.cpp) ------------------------------------------
    void OnApplicationFocus(bool focus);
    static engine::NotificationContent PrepareNotificationContent(VexaEngine::Space::ItemNotifyReward& pItem);
    void OnLocalNotificationOpened(const engine::LocalNotification& delivered);
    void OnRemoteNotificationOpened(const engine::NotificationContent& delivered);
    void OnUserLoginSucceeded();
    void OnUserLoginFailed();
    void TokenRecieved(const std::string& pToken);

    // ---- files -------------------------------------------------------------------------------------------
    /// The T in `fileName` of the persistent data folder. A missing file gives none, or, with `createNew`,
    /// a new T that is written there first. Throws engine::FormatError (logged) for a damaged file or one
    /// holding another type, engine::ContentError for a file that cannot be read or, with `createNew`,
    /// written.
    template <class T>
    static std::shared_ptr<T> LoadFile(const std::string& fileName, bool createNew) {
        std::filesystem::path path = VexaEngine::Space::SerializeGameDataBase::dataFile(fileName);
        if (auto found = VexaEngine::Space::SerializeGameDataBase::readFile<T>(path)) return found;
        if (std::filesystem::exists(path)) return nullptr;  // the file holds a null root
        if (!createNew) return nullptr;
        auto made = std::make_shared<T>();
        SaveFile<T>(fileName, made);
        return made;
    }
    /// Makes `pDataRaw` (a new T when none) the whole content of `fileName` in the persistent data folder,
    /// through a temporary file renamed into place. Throws engine::FormatError (logged) when it cannot be
    /// written as a stream and engine::ContentError when the file cannot be written; the previous file
    /// is then left untouched.
    template <class T>
    static void SaveFile(const std::string& fileName, std::shared_ptr<T> pDataRaw) {
        VexaEngine::Space::SerializeGameDataBase::writeFile<T>(
            VexaEngine::Space::SerializeGameDataBase::dataFile(fileName), std::move(pDataRaw));
    }
    /// The persistent data folder + "/" + `fileName`.
    static std::filesystem::path dataFile(const std::string& fileName);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    /// After every frame's updates: the interstitial preload, then start-up completion on the first frame.
    void lateUpdate() override;
    void onDestroy() override;
    void onApplicationFocus(bool focus) override { OnApplicationFocus(focus); }

private:
    /// A copy of the default record, stamped with the current time, becomes the record and is saved.
    void startNewRecord();
    /// Sets every guide step as done for a record first seen before the guides existed.
    void setGuideFlags();
    /// Writes the record now, whatever the save delay, and starts a new delay.
    void writeNow();
    void write(const char* file);

    // Shared between the topics.
    void subscribeServices();
    void unsubscribeServices();

    /// Bridge subscriptions held while enabled: (signal, id) pairs are undone by `unsubscribeServices`.
    std::vector<std::function<void()>> unsubscribe_;
};

/// Registers the game manager's content types with the content reader.
void registerGameManagerTypes();
