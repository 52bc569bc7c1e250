// The whole-run scene loader and the application's entry point. It sits in the start scene "Home", runs
// the start-up, then loads behind a full-screen cover with a progress bar: at start the game manager's
// template, the HUD template and the main scene; later every scene change of the game. A level scene
// first brings its wave-state template, and its load ends only when every loading blocker has reported:
// the level manager's preparation and the pools' first fill, in the two stages of `StateLoadingGame`.
// In download mode (`isLocal` off) the start-up content comes from bundles fetched first, with a retry
// box when the connection is lost.
//     SceneManager::Instance()->loadScene("Kestrova/Scene/variant/Main");
//     // a part that must finish before play starts, while the load runs:
//     sm->addloading(1);  ...  sm->loadingDirty(StateLoadingGame::PoolFirst);
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/download_mode.h"
#include "core/asset_bundle_loader.h"
#include "core/asset_loader_manager.h"
#include "core/singleton.h"
#include "engine/object/event_hook.h"
#include "engine/object/scene.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class SimpleObjectPooler;

namespace VexaEngine::Space {

class UIElement;
class GlowEffect;

/// The loading stage of a scene load with blockers.
enum class StateLoadingGame : int {
    /// Registered pools get their first object; new pools may still register.
    PoolFirst = 0,
    /// The remaining pool objects are made and reported.
    PoolAfter = 1,
};

class SceneManager : public Tools::PersistentSingleton<SceneManager> {
public:
    // Set in the scene.
    /// The full-screen loading cover; its alpha is the fade: 1 hides the scene, 0 shows it.
    engine::Ref<engine::UIWidget> fadeLayout;
    /// The progress bar; its fill amount, 0 to 1, is the shown progress.
    engine::Ref<engine::UISprite> process;
    /// The loading text, written in download mode.
    engine::Ref<engine::UILabel> loadingcontent;
    /// The loader's camera, carrying its crop component.
    engine::Ref<engine::Camera> camera;
    /// Fired when the asynchronous load of a scene starts.
    engine::EventHook<> onStartLoad;
    /// True: all content comes from the resource store; false: download mode.
    bool isLocal = true;
    /// The lost-connection box of download mode.
    engine::Ref<UIElement> boxlostConnection;
    /// The advert-loading sign; the top overlay layer takes it when it has none of its own.
    engine::Ref<engine::SceneObject> loadingAds;
    /// Pool objects made per frame and per pool in the second loading stage.
    int loadObjectPerFrame = 2;

    // Run-time state.
    /// The running asynchronous scene load.
    std::shared_ptr<engine::SceneLoad> async;
    std::shared_ptr<engine::ResourceRequest> reuestGameManager;
    std::shared_ptr<engine::ResourceRequest> requestHUD;
    /// The pending wave-state template of a level, from the resource store or a bundle.
    std::shared_ptr<engine::ResourceRequest> requestState;
    /// A scene load has started and its completion is not yet scheduled.
    bool isStart = false;
    /// Name or path of the scene being loaded or shown.
    std::string currentScene = "Home";
    /// The scene that was current before `currentScene`.
    std::string previousScene = "Home";
    /// The downloaded content bundles, by download address + bundle name.
    static inline std::map<std::string, engine::Ref<engine::AssetBundle>> BUNDLES;
    /// The wave-state template of the current level scene is loaded.
    bool loadState = false;
    /// Pools waiting for their first fill, in registration order.
    std::vector<engine::Ref<SimpleObjectPooler>> poolRegisterLoading;
    /// Next registered pool to fill.
    int nextIndexFirstPool = 0;
    StateLoadingGame stateLoading = StateLoadingGame::PoolFirst;
    /// Loading blockers still open (whole numbers).
    float blockScene = 0;
    /// The blocker count at the last addition; the blocker part of the bar is measured against it.
    float maxBlock = 0;
    /// The bar tween of the last blocker report.
    engine::Ref<engine::Tween> tween;
    /// A load is in progress: from `loadScene` until the load finishes.
    bool isLoading = false;
    /// The first-fill routine started since the last `ResetGame`; 0 when none.
    std::uint64_t corountineFirstPool = 0;
    /// Frame-rate requests held.
    int dirtySlowFps = 0;
    /// Registered glow effects; the last one is the topmost and the only one used.
    std::vector<engine::Ref<GlowEffect>> glows;
    /// Glow requests held.
    int dirtyBloom = 0;
    /// The lost-connection timer of download mode; 0 when none runs.
    std::uint64_t corountineNotice = 0;
    /// The loaded wave-state template of the level being loaded; the level manager instantiates it.
    engine::Ref<engine::SceneObject> cacheStatePreload;
    /// The loading-job tree on the loader's object, found on first use.
    engine::Ref<Tools::AssetLoaderManager> managerAsset;

    /// Begins the start-up load: game manager, HUD, main scene (bound in the start scene).
    void loadAllGame();
    /// Loads a scene behind the cover; a level scene ("Zone" in its name) brings its wave-state template
    /// first.
    void loadScene(std::string pScene);
    /// Ends a load: hands it to the loading blockers while any is open, else finishes it.
    void complete();

    /// Raises `pQuantity` loading blockers.
    void addloading(int pQuantity);
    /// One blocker of that stage is done.
    void loadingDirty(StateLoadingGame pState);
    /// Before a new level: forgets the pools' registrations and the first-fill routine, and makes the next
    /// level scene load its wave-state template again.
    void ResetGame();

    /// One more request for the full frame rate; the target becomes 60 while any is held.
    void markDirtySlowFps();
    /// Takes one request away; the frame rate stays where it is.
    void removeDirtySlowFps();
    int countDirtyFps() const { return dirtySlowFps; }

    /// One more glow request; the topmost glow effect shows while any is held.
    void markDirtyBloom();
    void removeDirtyBloom();
    /// Makes `effect` the topmost glow effect, switching the others off.
    void addGlow(GlowEffect* effect);
    void removeGlow(GlowEffect* effect);
    /// Switches the topmost effect on exactly when a request is held and the device supports it.
    void updateGlow();
    /// The topmost glow effect, or null.
    GlowEffect* Glow() const;

    bool LoadState() const { return loadState; }
    void LoadState(bool value) { loadState = value; }
    Tools::AssetLoaderManager* ManagerAsset();

    // Download mode.
    /// Fetches the manifest bundle "assetmanager" (`pNewVer`: asking the server for its current version),
    /// then the modules it lists.
    engine::Routine loadManager(bool pNewVer);
    /// Fetches the modules at once, the bar following their shares, then takes the game manager, the HUD
    /// and the main scene from them.
    engine::Routine loadModules(std::vector<ModuleAssetInfo> queue, bool pNew);
    /// The retry of the lost-connection box: drops every bundle and download and starts again.
    void refreshload();
    /// The close button of the box: it comes back in 10 s unless a download reports first.
    void closeBoxLostConnect();
    /// Waits `pSec` seconds, fetches the bundle `pAsset` at `pUrl` afresh and passes every report on; starts
    /// again while the connection stays lost.
    engine::Routine tryReconect(float pSec, std::string pUrl, std::string pAsset,
                                Tools::AssetBundleLoader::ResultCallBack pOnResult);
    /// Index of the first module named `pName`, or -1.
    int checkExistDashBoard(const std::vector<ModuleAssetInfo>& pList, const std::string& pName) const;
    /// Waits `pDelay` seconds of game time, then runs `pAction`.
    engine::Routine delayAction(float pDelay, std::function<void()> pAction);
    /// The download base address: the term "ui/uri_assetbundle_android" in the current language.
    static std::string downloadBase();

    /// The scene name is a level scene's.
    static bool isLevelScene(const std::string& pScene);

protected:
    void awake() override;
    void update() override;

private:
    void startUp();
    /// The wave-state template of the chosen level: "Statesfree", or "States" + level + "_" + difficulty.
    static std::string stateTemplateName();
    engine::Tween* tweenBar(float amount, float duration = 0.25f);
    /// Appends the fade of the cover to `alpha` (or a wait when there is no cover) to `sequence`.
    void appendFade(engine::Sequence& sequence, float alpha, float duration);
    void scheduleCompletion(float barTarget);
    void finishLoad();
    void finishStep(const std::string& scene);
    /// 1 − open blockers / `maxBlock`; 1 when no blocker was ever raised.
    float blockerShare() const;
    engine::Routine preloadPool();

    /// Module downloads still open, and the shares of those that reported.
    struct ModuleDownloads {
        int open = 0;
        float shown = 0;
    };
    engine::Routine downloadModule(std::string base, ModuleAssetInfo module, bool pNew,
                                   std::shared_ptr<ModuleDownloads> downloads);
    void showLostConnection();
    /// Replaces the running lost-connection timer by one of `pSeconds`.
    void restartNotice(float pSeconds);
    void stopNotice();

    /// The load was handed to the blockers and finishes with the last report.
    bool awaitingBlockers_ = false;
};

/// A scene component whose blockers the scene's own parts report (bound in scene data).
class MarkDirtyLoadScene : public engine::Component {
public:
    /// Raises `pDirty` loading blockers on the loader.
    void MarkDirtyScene(int pDirty);
};

/// The start event of the start scene: begins the start-up load once the scene has started.
class LoadAllGameOnStart : public engine::Component {
protected:
    void start() override;
};

}  // namespace VexaEngine::Space
