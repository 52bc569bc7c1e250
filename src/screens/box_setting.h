// The settings box: the player's switches (sound, vibration, the side of the on-screen handle, the control
// mode) and the language, each taking effect at once; in a level it doubles as the pause box with replay
// and home. The menu's box and the level's box work with whichever of these parts their template has.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/services/game_services.h"
#include "presentation/ui/list_box.h"
#include "presentation/ui/pager.h"
#include "presentation/ui/tabs.h"

namespace engine {
class UIButton;
class UILabel;
}  // namespace engine

namespace VexaEngine::Space {

/// A language row; its data is a language name of the localisation service.
class ItemLanguage : public BaseItem<std::string> {
public:
    engine::Ref<engine::SceneObject> sprite;
};

class BoxSetting : public BaseBox<ItemLanguage, std::string> {
public:
    engine::Ref<CustomCenterChild> center;
    engine::Ref<ToogleSlider> slideSound, slideVibrate;
    engine::Ref<VexaGroupTabUi> groupSide, groupControl;
    /// Set by the first `reload`: until then the handlers write nothing back.
    bool init = false;
    /// The cloud-save controls; only a box with `statussave` keeps a copy in the cloud.
    engine::Ref<engine::UILabel> statussave;
    engine::Ref<engine::UIButton> btnSave, btnLoad, btnLogOut;
    /// The opened cloud saved game.
    std::optional<engine::SavedGame> mySavedGame;
    /// The fetch found a saved game.
    bool haveData = false;
    /// The preferences copied with the cloud record, in this order.
    static const std::vector<std::string> keyPrefInt;
    static const std::vector<std::string> keyPrefString;
    static constexpr const char* SavedGameName = "My_Saved_Game";

    /// Sets the controls to the stored values.
    void reload();
    void turnSound(bool pBool);
    void turnSound();
    void turnVibrate(bool pBool);
    void chooseSide(int index);
    void chooseControl(int index);
    /// The language of the row now centred becomes the current one, announced first.
    void centerLanguage(engine::SceneObject* pObject);
    /// In a level: stops or resumes the match and the "Global" time group.
    void pause(bool pBool);
    void pauseOn() { pause(true); }
    void pauseOff() { pause(false); }
    void replay();
    /// Asks whether to leave the level, and leaves it for the menu on yes.
    void Home();

    // The cloud copy of the progress (box_setting_cloud.cpp).
    void OpenSavedGame();
    void FetchSavedGames();
    void saveGame();
    void WriteSavedGame(const std::optional<engine::SavedGame>& savedGame, std::vector<std::uint8_t> data);
    /// Asks before replacing the progress with the cloud copy.
    void LoadGame();
    void ReadSavedGame(const std::optional<engine::SavedGame>& savedGame);
    /// Replaces the record, the level progress and the copied preferences with a cloud record, after
    /// checking it whole and keeping the current files beside themselves; false (nothing changed) when the
    /// record or a file fails.
    static bool restore(std::span<const std::uint8_t> data);
    void logout();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void enableCloud();
    void onSignedIn();
    void showStatus(const std::string& text);
    /// Hides the status 5 s after a save or a load attempt, the latest attempt's wait only.
    void hideStatusLater();
    engine::Routine hideStatus(std::uint64_t attempt);
    std::uint64_t statusAttempt_ = 0;
    int signInSub_ = 0;
    /// The language rows: those the box made, else those authored under the pager.
    std::vector<ItemLanguage*> rows();
};

/// Registers the settings box with the content reader.
void registerBoxSettingTypes();

}  // namespace VexaEngine::Space
