// Download mode: the game's content modules come as bundles from a web address. The manifest bundle
// "assetmanager" names the modules; they download all at once with the bar showing their share of the
// total size, then the game manager, the HUD and the main scene come out of them. A lost connection, or
// downloads silent for too long, shows the lost-connection box, whose retry starts everything again.
#include "app/download_mode.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "app/scene_manager.h"
#include "engine/l10n/localization.h"
#include "engine/ui/tweens.h"
#include "engine/util/log.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

using Tools::AssetBundleLoader;
using Tools::LoadAssetBundleStatus;

namespace {
constexpr const char* ManifestBundle = "assetmanager";
constexpr const char* ContainerModule = "resources/scripttableobject/container";
constexpr const char* HudModule = "resources/prefab/ui";
constexpr const char* ScenesModule = "resources/scenes";
constexpr const char* GameManagerTemplate = "Variants/Database/GameManager";
constexpr const char* HudTemplate = "Variants/prefabs/ui/HUD";
constexpr const char* MainScene = "Kestrova/Scene/variant/Main";

/// A version as a decimal number ("1.0.0" reads as 1); text that starts with no number counts as 0.
double versionNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

/// A scene of the scenes module that is the main scene: its path ends with "Main" and the scene extension.
bool isMainScenePath(const std::string& path) {
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.ends_with("main.json");
}

engine::AssetBundle* downloaded(const std::string& address) {
    auto it = SceneManager::BUNDLES.find(address);
    return it == SceneManager::BUNDLES.end() ? nullptr : it->second.get();
}
}  // namespace

std::string SceneManager::downloadBase() {
    return engine::Localization::translate("ui/uri_assetbundle_android");
}

void SceneManager::showLostConnection() {
    if (boxlostConnection) boxlostConnection->show();
}

void SceneManager::restartNotice(float pSeconds) {
    stopNotice();
    corountineNotice = startRoutine(delayAction(pSeconds, [this] {
        corountineNotice = 0;
        showLostConnection();
    }));
}

void SceneManager::stopNotice() {
    if (corountineNotice) stopRoutine(corountineNotice);
    corountineNotice = 0;
}

engine::Routine SceneManager::delayAction(float pDelay, std::function<void()> pAction) {
    co_await engine::waitSeconds(pDelay);
    if (pAction) pAction();
}

int SceneManager::checkExistDashBoard(const std::vector<ModuleAssetInfo>& pList,
                                      const std::string& pName) const {
    for (std::size_t i = 0; i < pList.size(); ++i)
        if (pList[i].nameModule == pName) return static_cast<int>(i);
    return -1;
}

engine::Routine SceneManager::loadManager(bool pNewVer) {
    restartNotice(5);
    struct Outcome {
        LoadAssetBundleStatus status = LoadAssetBundleStatus::NEW;
        engine::Ref<engine::AssetBundle> bundle;
    };
    auto outcome = std::make_shared<Outcome>();
    AssetBundleLoader::ResultCallBack onResult = [outcome](LoadAssetBundleStatus s, engine::AssetBundle* b) {
        outcome->status = s;
        outcome->bundle = b;
    };
    AssetBundleLoader loader;
    engine::Routine download = loader.DownloadAndCache(downloadBase(), ManifestBundle, pNewVer, onResult);
    co_await std::move(download);

    // A first start with no connection has no stored version either: the box and its retry are the way on.
    if (outcome->status == LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE || !outcome->bundle) {
        showLostConnection();
        co_return;
    }
    if (boxlostConnection && boxlostConnection->sceneObject().activeSelf()) boxlostConnection->close();
    stopNotice();
    engine::AssetBundle* manifest = outcome->bundle.get();
    auto* manager = static_cast<AssetbundleManager*>(
        manifest->loadAsset("AssetbundleManager", engine::viewOf<AssetbundleManager>()));
    if (!manager) {
        engine::Log::error("SceneManager: the bundle \"assetmanager\" holds no AssetbundleManager");
        showLostConnection();
        co_return;
    }
    if (versionNumber(manager->currentModule.version) > versionNumber(engine::Application::version()) &&
        outcome->status == LoadAssetBundleStatus::NEW) {
        // Content newer than the app: the modules it names are taken as cached, never fetched afresh.
        manifest->unload(true);
        engine::Routine again = loadManager(false);
        co_await std::move(again);
        co_return;
    }
    std::vector<ModuleAssetInfo> queue = manager->currentModule.modules;
    float sum = 0;
    for (const ModuleAssetInfo& m : queue) sum += m.sizeFile;
    for (ModuleAssetInfo& m : queue) m.Percent(sum > 0 ? m.sizeFile / sum : 0);
    engine::Routine modules = loadModules(std::move(queue), outcome->status == LoadAssetBundleStatus::NEW);
    co_await std::move(modules);
}

engine::Routine SceneManager::downloadModule(std::string base, ModuleAssetInfo module, bool pNew,
                                             std::shared_ptr<ModuleDownloads> downloads) {
    AssetBundleLoader::ResultCallBack onResult = [this, base, module, downloads](LoadAssetBundleStatus s,
                                                                                 engine::AssetBundle* b) {
        --downloads->open;
        if (s == LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE) showLostConnection();
        if (b) {
            // An entry whose bundle was unloaded since is taken by the new download.
            engine::Ref<engine::AssetBundle>& slot = BUNDLES[base + module.nameModule];
            if (!slot) slot = b;
        }
        downloads->shown += module.Percent();
        if (process) engine::tweenFill(*process, downloads->shown, 0.2f);
    };
    AssetBundleLoader loader;
    engine::Routine download = loader.DownloadAndCache(base, module.nameModule, pNew, onResult);
    co_await std::move(download);
}

engine::Routine SceneManager::loadModules(std::vector<ModuleAssetInfo> queue, bool pNew) {
    auto downloads = std::make_shared<ModuleDownloads>();
    const std::string base = downloadBase();
    for (const ModuleAssetInfo& module : queue) {
        if (module.disableDownload) continue;
        ++downloads->open;
        if (loadingcontent) loadingcontent->setText("Loading Module " + module.nameDisplay);
        restartNotice(10);
        startRoutine(downloadModule(base, module, pNew, downloads));
    }
    do {
        co_await engine::endOfFrame();
    } while (downloads->open > 0);
    stopNotice();
    co_await engine::waitSeconds(0.25f);

    // Whatever the bundles lack comes from the resource store, and the per-frame driver takes the load on
    // from there: the rest of the start-up follows it.
    engine::AssetBundle* container = downloaded(base + ContainerModule);
    auto* gameManager = container ? static_cast<engine::SceneObject*>(container->loadAsset(
                                        "GameManager", engine::viewOf<engine::SceneObject>()))
                                  : nullptr;
    if (!gameManager) {
        reuestGameManager = engine::Resources::loadAsync<engine::SceneObject>(GameManagerTemplate);
        co_return;
    }
    engine::instantiate(*gameManager);
    co_await engine::waitSeconds(0.25f);

    engine::AssetBundle* ui = downloaded(base + HudModule);
    auto* hud =
        ui ? static_cast<engine::SceneObject*>(ui->loadAsset("HUD", engine::viewOf<engine::SceneObject>()))
           : nullptr;
    if (!hud) {
        requestHUD = engine::Resources::loadAsync<engine::SceneObject>(HudTemplate);
        co_return;
    }
    engine::instantiate(*hud, &transform());
    co_await engine::waitSeconds(0.25f);

    if (process) process->setFillAmount(0);
    if (loadingcontent) loadingcontent->setText("Loading In Game");
    std::vector<std::string> mainScenes;
    if (engine::AssetBundle* scenes = downloaded(base + ScenesModule))
        for (const std::string& path : scenes->getAllScenePaths())
            if (isMainScenePath(path)) mainScenes.push_back(path);
    // Without a main scene among the bundles the resource store's is loaded, or nothing would load it.
    if (mainScenes.empty()) mainScenes.push_back(MainScene);
    for (const std::string& path : mainScenes) loadScene(path);
}

void SceneManager::refreshload() {
    engine::AssetBundle::unloadAllAssetBundles(true);
    // The entries of the unloaded bundles would only stand in the way of the new downloads.
    BUNDLES.clear();
    stopAllRoutines();
    corountineNotice = 0;
    if (process) process->setFillAmount(0);
    startRoutine(loadManager(true));
}

void SceneManager::closeBoxLostConnect() {
    if (boxlostConnection) boxlostConnection->close();
    restartNotice(10);
}

engine::Routine SceneManager::tryReconect(float pSec, std::string pUrl, std::string pAsset,
                                          Tools::AssetBundleLoader::ResultCallBack pOnResult) {
    auto last = std::make_shared<LoadAssetBundleStatus>(LoadAssetBundleStatus::NEW);
    do {
        co_await engine::waitSeconds(pSec);
        AssetBundleLoader::ResultCallBack onResult = [last, pOnResult](LoadAssetBundleStatus s,
                                                                       engine::AssetBundle* b) {
            *last = s;
            if (pOnResult) pOnResult(s, b);
        };
        AssetBundleLoader loader;
        engine::Routine download = loader.DownloadAndCache(pUrl, pAsset, true, onResult);
        co_await std::move(download);
    } while (*last == LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE);
}

}  // namespace VexaEngine::Space
