// The main menu's controller: a stack of state names ("Main", "Upgrade", "ChooseMap") whose top goes out as
// a UI message so that every menu layer shows or hides itself; the menu's buttons (fight, upgrade, unlock,
// free try, the overlay boxes, back); and what the menu does while its scene comes up (come-back reward,
// user labels, the staged switch-on of the layers, the first-run guides).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "data/planes.h"
#include "engine/runtime/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "screens/back_behavior.h"
#include "screens/box_info_plane.h"
#include "screens/item_storage_require.h"
#include "screens/ui_mess_event.h"

namespace VexaEngine::Space {

class LayerPrepare;
class BoxBasePlane;

class MainScene : public Tools::Singleton<MainScene>,
                  public IBackBehavior,
                  public Tools::VxEventListener<UIMessEvent>,
                  public Tools::VxEventListener<TriggerLoadAsset> {
public:
    std::vector<std::string> stateGames;
    std::vector<engine::Ref<BoxBasePlane>> selectedBoxPlane;
    std::shared_ptr<PlaneInfoConfig> selectedPlane;
    bool checkGuide = false;
    engine::Ref<BoxInfoPlane> boxInfo;
    engine::Ref<ItemStorageRequire> requireUnlock;
    engine::Ref<engine::UIButton> btnUnlock, btnFreePlay, btnFight;
    engine::Ref<engine::SceneObject> boxRank, boxLevel;
    engine::Ref<engine::UILabel> nameUser, idUser;
    engine::Ref<engine::SceneObject> layerMain, layerChooseMap;
    /// Left empty: the box has nothing to show for level 0.
    engine::Ref<LayerPrepare> layerPrepare;

    /// Pushes "Upgrade" unless it is on top already.
    void upgrade();
    /// Pushes "Upgrade" in any case and, 0.1 s later, switches the upgrade screen to its support tab.
    void upgradeSp();
    void changeTabSp();
    /// Fight: the level map, or level 1 at once while no level past the first is open.
    void choosedMap();
    void btnBack() { onBack(); }
    /// Pops the stack (never below "Main") and broadcasts the new top; false when nothing was popped.
    bool onBack() override;
    int getLevel() override { return 0; }
    void OnVxEvent(UIMessEvent pEvent) override;
    void OnVxEvent(TriggerLoadAsset pEvent) override;

    /// A carousel tapped while registered opens the upgrade screen; an unregistered one with planes joins.
    void addSelectedBoxPlane(BoxBasePlane* box);
    void removeSelectedPlane(BoxBasePlane* box);
    void clearAllSelected();
    void nextPage();
    void previousPage();
    void nextPageSp();
    void previousPageSp();

    /// Shows the centred plane: the free-try, rank, level, requirement, unlock and fight controls.
    void setDataMainPlane(std::shared_ptr<PlaneInfoConfig> plane);
    /// Makes `selectedPlane` owned at level 1 in exchange for its unlock requirement.
    void UnlockPlane();
    void freePlay(engine::UIButton* button);
    void freePlayGuide();
    void preparePlay();
    void LoadLevel(int pLevel);
    void test();

    void showBoxSetting();
    void showBoxLucky();
    void showBoxDaily();
    void showBoxMission();
    void showBoxOnline();
    void showBoxRankServer();
    void showBoxShop();
    void loginGameService();
    void downFps();
    /// Hides every active root object of the menu's scene, then unloads the assets nothing uses any more.
    void deactiveAll();
    /// Destroys every active root object of the menu's scene, then unloads the assets nothing uses any more.
    void clean();

    /// "GUEST"/"UNKNOWN" without a local user; names past 9 letters keep 7 and "...".
    void fillUserLabels();
    static std::string shortName(const std::string& pName);
    /// The one-time check: the upgrade screen after a level, then the first-run guides.
    void checkStartGuide();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;

private:
    void push(const std::string& state);
    void runStartCheck();
    engine::Routine startCheckWhenShown();
    engine::Routine stageLayers();
    engine::Routine comeBackReward();
    engine::Routine delayCall(float seconds, std::function<void()> action);
    std::vector<std::function<void()>> unsubscribe_;
};

/// Registers the menu's controller, its stand-ins, the level map, the preparation box and the item picker
/// with the content reader.
void registerMainMenuTypes();

}  // namespace VexaEngine::Space
