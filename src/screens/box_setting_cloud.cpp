// The menu settings box's cloud copy of the progress: one saved game of the game services holding the
// player record, the level progress and a fixed list of preferences.
#include <filesystem>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "data/serialize_game_data_base.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "screens/box_setting.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

// `saveGame` and `restore` both walk these two lists, so a key added here is saved and restored
// without further code. The value type decides the list: integers here, strings in the other.
const std::vector<std::string> BoxSetting::keyPrefInt{"Vibrate",        "Handle",         "Control",
                                                      "prompt_sign_in", "firstGame",      "firstGameFireBase",
                                                      "FirstBoxReward", "FirstOpenGoogle"};
// The advertising side keeps the player's consent under this key.
const std::vector<std::string> BoxSetting::keyPrefString{"AdsConsent"};

namespace {

// A user with an empty name counts as not signed in, as does any user before the services are
// initialised.
bool signedIn() {
    auto user = engine::GameServices::localUser();
    return engine::GameServices::isInitialized() && user && !user->userName.empty();
}

void enable(const engine::Ref<engine::UIButton>& button, bool on) {
    if (button) button->setIsEnabled(on);
}

std::filesystem::path recordFile() {
    return GameManager::dataFile("GameInfo.dat");
}

std::filesystem::path levelFile() {
    return GameManager::dataFile("level_container.dat");
}

/// The current file kept beside itself; false when it exists and cannot be copied.
bool keepBeside(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    // The suffix goes after the whole name, giving "GameInfo.dat.beforeload". There is one such
    // copy per file, and each load overwrites the one before.
    std::filesystem::path kept = file;
    kept += ".beforeload";
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) engine::Log::error("cloud load: cannot keep " + file.string() + ": " + ec.message());
    return !ec;
}

/// Puts the kept copy back (or removes what was written when there was none).
void putBack(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path kept = file;
    kept += ".beforeload";
    if (std::filesystem::exists(kept, ec))
        std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing, ec);
    else
        std::filesystem::remove(file, ec);
}

/// A record fit to replace the progress: both parts there, and every main plane one of the content's.
bool complete(const UI::SerizalizeDataGame& cloud) {
    // The main planes may not be empty, whereas an empty `spPlanes` passes. In both lists a single
    // null entry, or one without its `info`, rejects the whole record.
    if (!cloud.gameinfo || !cloud.levelInfo || cloud.gameinfo->planes.empty()) return false;
    for (const auto& plane : cloud.gameinfo->planes)
        if (!plane || !plane->info) return false;
    for (const auto& plane : cloud.gameinfo->spPlanes)
        if (!plane || !plane->info) return false;
    return true;
}

}  // namespace

// ---- enabling ---------------------------------------------------------------------------------------

void BoxSetting::onDisable() {
    // Zero stands for "no subscription". Resetting it lets the next enable subscribe again, and
    // dropping the subscription keeps a disabled box from reacting to a sign-in.
    if (signInSub_) engine::GameServices::userLoginSucceeded().unsubscribe(signInSub_);
    signInSub_ = 0;
    // Only a box with the status label asked for the banner in `enableCloud`, so only such a box
    // hides it again.
    if (!statussave) return;
    if (GameManager* game = GameManager::InstanceRaw()) game->showBannerAds(false);
}

void BoxSetting::enableCloud() {
    engine::Ref<BoxSetting> self(this);
    // The guard keeps a repeated enable from subscribing twice, which would run `onSignedIn` twice
    // for one sign-in.
    if (!signInSub_)
        signInSub_ = engine::GameServices::userLoginSucceeded().subscribe([self] {
            if (self) self->onSignedIn();
        });
    if (statussave) {
        showStatus("Login GameService before use Save Game to Cloud");
        // Both buttons start disabled and come back one at a time: saving once the saved game is
        // open, loading once the fetch has found data.
        enable(btnSave, false);
        enable(btnLoad, false);
        if (GameManager* game = GameManager::InstanceRaw()) game->showBannerAds(true);
        if (signedIn()) OpenSavedGame();
    }
    if (btnLogOut) btnLogOut->sceneObject().setActive(signedIn());
}

void BoxSetting::onSignedIn() {
    if (btnLogOut && signedIn()) btnLogOut->sceneObject().setActive(true);
    // With a saved game already open, another sign-in report must not disable the buttons and
    // start over. Only the log-out button is updated in that case.
    if (mySavedGame || !statussave) return;
    showStatus("Login GameService before use Save Game to Cloud");
    enable(btnSave, false);
    enable(btnLoad, false);
    if (GameManager* game = GameManager::InstanceRaw()) game->showBannerAds(true);
    if (signedIn()) OpenSavedGame();
}

void BoxSetting::showStatus(const std::string& text) {
    if (!statussave) return;
    statussave->sceneObject().setActive(true);
    statussave->setText(text);
}

void BoxSetting::hideStatusLater() {
    // A newer attempt's wait replaces the older one's.
    startRoutine(hideStatus(++statusAttempt_));
}

// Waits overlap instead of being cancelled, and the number tells which one still counts. With
// attempt 1 at 0 s and attempt 2 at 3 s, the first wakes at 5 s, sees that 1 is not 2 and leaves
// the label alone; the second hides it at 8 s.
engine::Routine BoxSetting::hideStatus(std::uint64_t attempt) {
    co_await engine::waitSeconds(5);
    if (attempt == statusAttempt_ && statussave) statussave->sceneObject().setActive(false);
}

// ---- the saved game ---------------------------------------------------------------------------------

void BoxSetting::OpenSavedGame() {
    // The answer may arrive after the box is gone, so the callbacks here and below hold this
    // reference and test it before using any member.
    engine::Ref<BoxSetting> self(this);
    engine::GameServices::openWithAutomaticConflictResolution(
        SavedGameName,
        [self](const engine::SavedGame& game, const std::string& error) {
            if (!self) return;
            if (!error.empty()) {
                engine::Log::info("Open saved game failed with error: " + error);
                return;
            }
            // The opened game is stored before the save button is enabled, because `saveGame`
            // passes `mySavedGame` on and a write without it fails.
            self->mySavedGame = game;
            enable(self->btnSave, true);
            self->showStatus("Loading data...");
            self->FetchSavedGames();
        },
        this);
}

void BoxSetting::FetchSavedGames() {
    engine::Ref<BoxSetting> self(this);
    engine::GameServices::fetchAllSavedGames(
        [self](const std::vector<engine::SavedGame>& games, const std::string& error) {
            if (!self) return;
            // A fetch that finds nothing has nothing to load either.
            self->haveData = error.empty() && !games.empty();
            // An error and an empty list end the same way: `haveData` is false and the load button
            // is disabled. `ReadSavedGame` checks the same flag again.
            if (!self->haveData) {
                self->showStatus("No data saved on cloud.");
                enable(self->btnLoad, false);
                return;
            }
            self->showStatus("You have 1 data saved on cloud.");
            enable(self->btnLoad, true);
        },
        this);
}

// Gathers the preferences, the player record and the level progress into one object, turns it into
// bytes and hands those to `WriteSavedGame`. Nothing is sent when serialising throws.
void BoxSetting::saveGame() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    auto cloud = std::make_shared<UI::SerizalizeDataGame>();
    // Keys that were never stored are left out rather than saved with a default. When the copy is
    // loaded, `restore` then leaves the local value of such a key as it is.
    for (const std::string& key : keyPrefInt)
        if (engine::Prefs::hasKey(key)) cloud->playerPrefInt[key] = engine::Prefs::getInt(key);
    for (const std::string& key : keyPrefString)
        if (engine::Prefs::hasKey(key)) cloud->playerPrefstring[key] = engine::Prefs::getString(key);
    cloud->gameinfo = game->_databaseInstanced;
    cloud->levelInfo = game->container;
    std::vector<std::uint8_t> data;
    SerializeGameDataBase::Formatter formatter;
    try {
        SerializeGameDataBase::VxSerializeData(cloud, data, formatter);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("cloud save: ") + e.what());
        showStatus("Save failed");
        hideStatusLater();
        return;
    }
    WriteSavedGame(mySavedGame, std::move(data));
}

void BoxSetting::WriteSavedGame(const std::optional<engine::SavedGame>& savedGame,
                                std::vector<std::uint8_t> data) {
    if (statussave) statussave->sceneObject().setActive(true);
    // A game that was never opened, or is no longer open, cannot be written to, so the failure is
    // shown at once without calling the services.
    if (!savedGame || !savedGame->isOpen) {
        showStatus("Save failed");
    } else {
        engine::Ref<BoxSetting> self(this);
        // The outcome shows once the services have answered.
        engine::GameServices::writeSavedGameData(
            *savedGame, std::move(data), engine::SavedGameInfoUpdate{"New_Description", 30 * 60.0},
            [self](const engine::SavedGame& written, const std::string& error) {
                if (!error.empty()) engine::Log::info("Write saved game failed with error: " + error);
                if (!self) return;
                // The services hand back the saved game as written; keeping it means the next save
                // or load starts from that one.
                if (error.empty()) self->mySavedGame = written;
                self->showStatus(error.empty() ? "Save succesfully" : "Save failed");
                // Starts the 5 s anew from the answer. If the write began at 0 s and the answer
                // comes at 2 s, the wait started below is outdated and the outcome stays until 7
                // s. If the answer comes at 8 s, `showStatus` has already made the hidden label
                // visible again.
                self->hideStatusLater();
            },
            this);
    }
    hideStatusLater();
}

void BoxSetting::LoadGame() {
    HUDLayer* hud = HUDLayer::Instance();
    if (!hud) return;
    engine::Ref<BoxSetting> self(this);
    hud->showDialog("Notice", "Load game will lost currently data. Are you sure want to load saved data?",
                    ButtonInfo("YES",
                               [self] {
                                   if (HUDLayer* h = HUDLayer::Instance())
                                       if (h->boxDialog) h->boxDialog->close();
                                   // `mySavedGame` is read when YES is pressed, not when the
                                   // question is asked, so a save finished in between is taken
                                   // into account.
                                   if (self) self->ReadSavedGame(self->mySavedGame);
                               }),
                    ButtonInfo("NO",
                               [] {
                                   if (HUDLayer* h = HUDLayer::Instance())
                                       if (h->boxDialog) h->boxDialog->close();
                               }),
                    true, true);
}

void BoxSetting::ReadSavedGame(const std::optional<engine::SavedGame>& savedGame) {
    showStatus(haveData ? "Loading..." : "No data exist to load");
    hideStatusLater();
    // The message and its 5 s wait are already under way, so the player sees why nothing is
    // loaded.
    if (!haveData) return;
    if (!savedGame || !savedGame->isOpen) {
        engine::Log::info("cloud load: the saved game is not open");
        return;
    }
    engine::Ref<BoxSetting> self(this);
    engine::GameServices::readSavedGameData(
        *savedGame,
        [self](const engine::SavedGame&, const std::vector<std::uint8_t>& data, const std::string& error) {
            if (!error.empty()) engine::Log::info("Read saved game failed with error: " + error);
            // `restore` is static and does not need the box, so the progress is replaced even if
            // the box has gone meanwhile. Only the status message depends on `self`. An empty
            // answer counts as a failure and never reaches `restore`.
            if (!error.empty() || data.empty() || !restore(data)) {
                if (self) {
                    self->showStatus("Load failed");
                    self->hideStatusLater();
                }
                return;
            }
            if (SceneManager* scenes = SceneManager::InstanceRaw())
                scenes->loadScene("Kestrova/Scene/variant/Main");
        },
        this);
}

// Works in stages, each of which must succeed before the next: decode, check, keep copies, write
// both files, then replace the data in memory and the preferences. The game's objects in memory
// are left alone until both files are written, so keep anything that can fail above that point.
bool BoxSetting::restore(std::span<const std::uint8_t> data) {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return false;
    std::shared_ptr<UI::SerizalizeDataGame> cloud;
    try {
        SerializeGameDataBase::Formatter formatter;
        cloud =
            SerializeGameDataBase::VxDeSerializeData<UI::SerizalizeDataGame>(data, formatter, "cloud record");
    } catch (const std::exception& e) {
        engine::Log::error(std::string("cloud load: ") + e.what());
        return false;
    }
    if (!cloud || !complete(*cloud)) {
        engine::Log::error(
            "cloud load: the record lacks the player record, the level progress or its planes");
        return false;
    }
    const std::filesystem::path record = recordFile(), levels = levelFile();
    // Both copies must exist before either file is written, otherwise a failure halfway would
    // leave nothing to go back to.
    if (!keepBeside(record) || !keepBeside(levels)) return false;
    try {
        SerializeGameDataBase::writeFile(record, cloud->gameinfo);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("cloud load: ") + e.what());
        return false;
    }
    try {
        SerializeGameDataBase::writeFile(levels, cloud->levelInfo);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("cloud load: ") + e.what());
        // The record file already holds the cloud's data here while the level progress was not
        // written. Putting the record back keeps the two files from belonging to different saves.
        putBack(record);
        return false;
    }
    game->_databaseInstanced = cloud->gameinfo;
    game->_databaseInstanced->ExtraInfo();
    game->container = cloud->levelInfo;
    // The old record's countdowns and gift progress stop being this run's.
    game->timer.clear();
    // Comes after both parts are replaced and the timers cleared, so that it works on the new
    // record and not on a mix of old and new.
    game->bindRecord();
    // Only the keys the record may carry: anything else in it is not a preference of ours.
    for (const std::string& key : keyPrefInt)
        if (auto it = cloud->playerPrefInt.find(key); it != cloud->playerPrefInt.end())
            engine::Prefs::setInt(key, it->second);
    for (const std::string& key : keyPrefString)
        if (auto it = cloud->playerPrefstring.find(key); it != cloud->playerPrefstring.end())
            engine::Prefs::setString(key, it->second);
    // Called once after both lists rather than after each key.
    engine::Prefs::save();
    return true;
}

// The order matters: the saved game and `haveData` are dropped before the box is switched off and
// on, because that switch runs `onDisable` and `onEnable`, and with them `reload` and
// `enableCloud`, which set up the cloud part afresh.
void BoxSetting::logout() {
    engine::GameServices::signOut();
    Tools::VxEventManager::TriggerEvent(UIMessEvent{"GameServiceLogOut"});
    mySavedGame.reset();
    haveData = false;
    sceneObject().setActive(false);
    sceneObject().setActive(true);
    // Done last, since `enableCloud` sets this button's visibility from `signedIn()` during the
    // switch above.
    if (btnLogOut) btnLogOut->sceneObject().setActive(false);
}

}  // namespace VexaEngine::Space
