/*
 * Drives scene changes from the frame update: a loading request is stored in a member, polled
 * there, and its end starts the next step while its progress moves a share of the bar. At start
 * the chain runs from game manager to HUD to main scene; a level scene puts its wave-state
 * template before the scene load. Once the scene is in, control goes through scheduleCompletion to
 * complete, which either hands over to the open blockers or goes on to finishLoad and finishStep.
 * Tween sequences time the fades between these steps. Separate counters keep the glow and
 * frame-rate requests of several holders apart.
 */
#include "app/scene_manager.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "engine/services/social_login.h"
#include "engine/ui/tweens.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "presentation/render/crop_camera.h"
#include "presentation/render/glow_effect.h"

namespace VexaEngine::Space {

namespace {
constexpr const char* GameManagerTemplate = "Variants/Database/GameManager";
constexpr const char* HudTemplate = "Variants/prefabs/ui/HUD";
constexpr const char* MainScene = "Kestrova/Scene/variant/Main";

// Matches the word anywhere in the name, so the full path in MainScene counts as well as a bare
// "Main". The test is case-sensitive.
bool isMain(const std::string& scene) {
    return scene.find("Main") != std::string::npos;
}

// Advertising, game services and notifications are started with the first arrival at the main scene.
bool mobileServicesStarted = false;
}  // namespace

bool SceneManager::isLevelScene(const std::string& pScene) {
    return pScene.find("Zone") != std::string::npos;
}

// ---- start-up
// ----------------------------------------------------------------------------------------------

void SceneManager::awake() {
    PersistentSingleton<SceneManager>::awake();
    // A second loader (the start scene loaded again) is on its way out; the start-up belongs to the first.
    if (InstanceRaw() != this) return;
    startUp();
}

// Has to run before loadAllGame asks for its first template: a game manager left from an earlier
// run must be gone before a new one is made.
void SceneManager::startUp() {
    // The loader is looked up at each call, so a change of isLocal takes effect without
    // registering again. With no loader alive the answer is true, the resource store.
    Tools::LoadAssets::setLocalSource([] {
        SceneManager* sm = InstanceRaw();
        return !sm || sm->isLocal;
    });
    engine::Prefs::setString("ItemUsed", "");
    Tools::VexaAnalyticTool::Init({});
    engine::SocialLogin::init();
    engine::Application::lowBackgroundLoadingPriority = true;
    engine::Analytics::checkAndFixDependencies([](engine::DependencyStatus) {
        engine::Analytics::setAnalyticsCollectionEnabled(true);
        // The stored value steps through 0, 1 and 2. Here 0 becomes 1 with InitFirstGame, and
        // finishStep turns 1 into 2 at the first arrival in the main scene, so both first-game
        // events go out once even if the game is closed between them.
        if (engine::Prefs::getInt("firstGameFireBase", 0) == 0) {
            engine::Prefs::setInt("firstGameFireBase", 1);
            Tools::VexaAnalyticTool::LogEvent("InitFirstGame");
        }
        Tools::VexaAnalyticTool::LogEvent("InitGame");
    });
    engine::Application::setTargetFrameRate(60);
    engine::Application::lowBackgroundLoadingPriority = true;
    if (GameManager* left = GameManager::InstanceRaw()) engine::Object::destroyImmediate(left);
    // The flag belongs to this source file and outlives a loader object. Clearing it lets
    // finishStep send InitGameDone again after a new start-up.
    mobileServicesStarted = false;
    engine::Log::setEnabled(false);
    engine::Application::neverSleep = true;
}

void SceneManager::loadAllGame() {
    SceneManager* slot = InstanceRaw();
    // The registered loader's mode wins over this object's own. It is read once, before the fade,
    // so the preparation and the callback act on the same mode.
    const bool local = slot ? slot->isLocal : isLocal;
    if (!local) {
        if (fadeLayout) fadeLayout->setAlpha(0);
        if (process) process->setFillAmount(0);
    } else if (process) {
        process->setFillAmount(0);
    }
    auto& sequence = engine::Tweens::sequence();
    sequence.setTarget(*this);
    appendFade(sequence, 1, 0.25f);
    sequence.appendCallback([this, local] {
        if (local)
            reuestGameManager = engine::Resources::loadAsync<engine::SceneObject>(GameManagerTemplate);
        else
            startRoutine(loadManager(true));
    });
}

// ---- the loading driver
// ------------------------------------------------------------------------------------

void SceneManager::update() {
    // The finished template request leads back into loadScene with the same name. loadState is
    // already true by then, so that call passes the template branch and starts the real load, even
    // when no template was found.
    if (requestState) {
        if (requestState->isDone) {
            cacheStatePreload = requestState->assetAs<engine::SceneObject>();
            if (!cacheStatePreload)
                engine::Log::error("SceneManager: no wave-state template at '" + requestState->path + "'");
            requestState.reset();
            loadScene(currentScene);
        } else {
            tweenBar(0.2f * requestState->progress);
        }
    }
    if (requestHUD) {
        if (requestHUD->isDone) {
            if (auto* hud = requestHUD->assetAs<engine::SceneObject>())
                engine::instantiate(*hud, &transform());
            else
                engine::Log::error(std::string("SceneManager: no HUD template at '") + HudTemplate + "'");
            requestHUD.reset();
            loadScene(MainScene);
        } else {
            tweenBar(0.2f + 0.2f * requestHUD->progress);
        }
    }
    if (reuestGameManager) {
        if (reuestGameManager->isDone) {
            if (auto* gm = reuestGameManager->assetAs<engine::SceneObject>())
                engine::instantiate(*gm);
            else
                engine::Log::error(std::string("SceneManager: no game-manager template at '") +
                                   GameManagerTemplate + "'");
            reuestGameManager.reset();
            // The HUD block stands above this one, so the new request is first polled in the next
            // frame.
            requestHUD = engine::Resources::loadAsync<engine::SceneObject>(HudTemplate);
        } else {
            tweenBar(0.2f * reuestGameManager->progress);
        }
    }
    // async still points to the old load after it has ended; isStart is what tells a running load
    // from a finished one.
    if (isStart && async) {
        const bool level = isLevelScene(currentScene);
        // A level shows its template on 0 to 0.2 and its scene on 0.2 to 0.6, leaving the rest to
        // the blockers: half-way through the scene load the bar aims at 0.2 + 0.4 * 0.5 = 0.4.
        // Other scenes use 0.4 to 0.5, after the game manager and the HUD.
        const float base = level ? 0.2f : 0.4f, span = level ? 0.4f : 0.1f;
        if (!async->done) {
            tweenBar(base + span * async->progress);
        } else {
            // A failed load counts as done too: it is logged and then completed like a good one,
            // so the driver does not keep waiting on it.
            if (async->failed)
                engine::Log::error("SceneManager: the scene '" + currentScene + "' cannot be loaded");
            if (level) {
                scheduleCompletion(base + span);
            } else {
                Tools::AssetLoaderManager* jobs = ManagerAsset();
                // A scene that is no level also waits for the job "Main", shown on the upper half
                // of the bar: a job at 0.4 gives 0.5 + 0.5 * 0.4 = 0.7. Without a job manager the
                // share counts as 1 and completion follows at once.
                const float job = jobs ? jobs->getPercentJob("Main") : 1.0f;
                if (job < 1)
                    tweenBar(0.5f + 0.5f * job);
                else
                    scheduleCompletion(1);
            }
        }
    }
}

// Moves the bar to its end value and calls complete 0.25 s later. Were isStart still set during
// that time, update would queue another completion in each frame.
void SceneManager::scheduleCompletion(float barTarget) {
    // From here on the driver leaves this load alone.
    isStart = false;
    auto& sequence = engine::Tweens::sequence();
    sequence.setTarget(*this);
    if (process)
        sequence.append(engine::tweenFill(*process, barTarget, 0.25f));
    else
        sequence.appendInterval(0.25f);
    sequence.appendCallback([this] {
        isStart = false;
        complete();
    });
}

engine::Tween* SceneManager::tweenBar(float amount, float duration) {
    if (!process) return nullptr;
    return &engine::tweenFill(*process, amount, duration);
}

// The wait in place of a missing cover keeps the later callbacks of the sequence at the same
// moment.
void SceneManager::appendFade(engine::Sequence& sequence, float alpha, float duration) {
    if (fadeLayout)
        sequence.append(engine::tweenAlpha(*fadeLayout, alpha, duration));
    else
        sequence.appendInterval(duration);
}

// ---- scene loads
// -------------------------------------------------------------------------------------------

std::string SceneManager::stateTemplateName() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isFree) return "Statesfree";
    // Level 2 at difficulty 1 gives "States2_1". Without a game manager both numbers fall back to
    // 0, giving "States0_0".
    const int level = gm ? gm->choosedLevel : 0, hard = gm ? gm->choosedHard : 0;
    return "States" + std::to_string(level) + "_" + std::to_string(hard);
}

void SceneManager::loadScene(std::string pScene) {
    // A level scene comes through here twice with the same name; the test keeps the second pass
    // from overwriting previousScene with the level itself.
    if (pScene != currentScene) previousScene = currentScene;
    currentScene = pScene;
    // Delayed sounds of the old scene are dropped before they can start in the new one.
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->stopAllRoutines();
    isLoading = true;
    // loadState stays set after the load, so another level load without a reset goes straight to
    // the scene and keeps the cached template.
    if (isLevelScene(currentScene) && !loadState) {
        if (fadeLayout) engine::tweenAlpha(*fadeLayout, 1, 0.25f);
        loadState = true;
        requestState =
            Tools::LoadAssets::loadAssetAsync<engine::SceneObject>(stateTemplateName(), "Variants/States/");
        return;
    }
    // A full bar is left from an earlier load and starts over. A partly filled one keeps its
    // value, so the share already shown for the template or the HUD is not lost.
    if (process && process->fillAmount() >= 1) process->setFillAmount(0);
    auto& sequence = engine::Tweens::sequence();
    sequence.setTarget(*this);
    appendFade(sequence, 1, 0.25f);
    // Waiting for the fade hides the change of scene behind the cover. isStart and async are set
    // together, as update needs both.
    sequence.appendCallback([this, pScene] {
        onStartLoad.invoke();
        isStart = true;
        async = engine::Runtime::get().scenes().loadAsync(pScene);
    });
}

void SceneManager::complete() {
    if (fadeLayout) fadeLayout->setAlpha(1);
    if (blockScene > 0) {
        awaitingBlockers_ = true;
        // A non-zero id means the first-fill routine was already started since the last reset, so
        // it is not started twice.
        if (corountineFirstPool) return;
        nextIndexFirstPool = 0;
        stateLoading = StateLoadingGame::PoolFirst;
        corountineFirstPool = startRoutine(preloadPool());
        return;
    }
    finishLoad();
}

// The order depends on the scene. A level fades the cover away over 1 s and then runs finishStep;
// the main scene runs finishStep while still covered and fades afterwards. StartGame is called
// before the level's fade begins.
void SceneManager::finishLoad() {
    isLoading = false;
    awaitingBlockers_ = false;
    const bool level = isLevelScene(currentScene);
    const bool main = isMain(currentScene);
    if (level)
        if (LevelManger* lm = LevelManger::InstanceRaw()) lm->StartGame();
    auto& sequence = engine::Tweens::sequence();
    sequence.setTarget(*this);
    if (level) {
        sequence.appendInterval(0.25f);
        appendFade(sequence, 0, 1);
    }
    // The name is copied into the callback because currentScene may change before the sequence
    // gets there.
    sequence.appendCallback([this, scene = currentScene] { finishStep(scene); });
    if (main) {
        sequence.appendInterval(0.25f);
        appendFade(sequence, 0, 1);
        sequence.appendCallback([] { engine::Log::info("end load main"); });
    }
}

void SceneManager::finishStep(const std::string& scene) {
    if (camera)
        if (auto* crop = camera->getComponent<CropCamera>()) crop->clearRender();
    // Loops whose owners went away with the old scene are ended now that the new one is in place.
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->cleanAudio();
    if (isMain(scene)) {
        if (dirtyBloom <= 0)
            if (GlowEffect* g = Glow()) g->setGlowing(false);
        if (!mobileServicesStarted) {
            if (engine::Prefs::getInt("firstGameFireBase", 0) == 1) {
                engine::Prefs::setInt("firstGameFireBase", 2);
                Tools::VexaAnalyticTool::LogEvent("InitFirstGameDone");
            }
            Tools::VexaAnalyticTool::LogEvent("InitGameDone");
            mobileServicesStarted = true;
        }
    } else {
        Tools::VexaAnalyticTool::LogEvent("LoadLevelComplete");
        Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("LoadLevelComplete", {}));
    }
}

Tools::AssetLoaderManager* SceneManager::ManagerAsset() {
    if (!managerAsset) managerAsset = getComponent<Tools::AssetLoaderManager>();
    return managerAsset.get();
}

// ---- glow and frame-rate requests
// --------------------------------------------------------------------------

GlowEffect* SceneManager::Glow() const {
    return glows.empty() ? nullptr : glows.back().get();
}

void SceneManager::addGlow(GlowEffect* effect) {
    for (auto& g : glows)
        if (g) g->setEnabled(false);
    glows.emplace_back(effect);
    updateGlow();
}

void SceneManager::removeGlow(GlowEffect* effect) {
    // Dead references go as well; one left at the end of the list would hide a live effect below
    // it from Glow.
    std::erase_if(glows, [effect](const engine::Ref<GlowEffect>& g) { return !g || g.get() == effect; });
    updateGlow();
}

void SceneManager::updateGlow() {
    if (GlowEffect* g = Glow()) g->setGlowing(dirtyBloom > 0 && GlowEffect::isSupported());
}

// Counting lets holders overlap: two marks and one removal leave 1, and the glow stays on. Marks
// and removals have to be paired, as the count is not held at zero.
void SceneManager::markDirtyBloom() {
    ++dirtyBloom;
    if (dirtyBloom > 0)
        if (GlowEffect* g = Glow()) g->setGlowing(true);
}

void SceneManager::removeDirtyBloom() {
    --dirtyBloom;
    if (dirtyBloom <= 0)
        if (GlowEffect* g = Glow()) g->setGlowing(false);
}

void SceneManager::markDirtySlowFps() {
    ++dirtySlowFps;
    if (dirtySlowFps > 0) {
        engine::Application::setTargetFrameRate(60);
        engine::Log::info("FPS" + std::to_string(engine::Application::targetFrameRate()));
    }
}

void SceneManager::removeDirtySlowFps() {
    --dirtySlowFps;
    if (dirtySlowFps <= 0) engine::Log::info("FPS" + std::to_string(engine::Application::targetFrameRate()));
}

// ---- scene components
// --------------------------------------------------------------------------------------

void LoadAllGameOnStart::start() {
    if (SceneManager* sm = SceneManager::Instance()) sm->loadAllGame();
}

}  // namespace VexaEngine::Space
