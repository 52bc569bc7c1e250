/*
 * Drives the main menu as a stack of named states: entering a state or going back raises the name
 * now on top as a UI message, and the screens react to it. Start-up is staged around the "Main"
 * loading job. The layers are switched on one after the other, and the guide check waits until
 * both the job and the main layer are ready. Around this the code keeps the selected plane
 * carousels, shows and unlocks the chosen plane, sets the game manager's flags before a level
 * starts and opens the dialogs. Progress lives in the game manager's record, while the guide steps
 * are stored in the preferences.
 */
#include "screens/main_menu.h"

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/asset_loader_manager.h"
#include "data/game_database.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/codec.h"
#include "engine/services/game_services.h"
#include "engine/services/notifications.h"
#include "engine/services/store_review.h"
#include "engine/util/date_time.h"
#include "level/group_manager.h"
#include "screens/box_prepare.h"
#include "screens/box_setting.h"
#include "screens/guide_layer.h"
#include "screens/item_picker.h"
#include "screens/layer_upgrade.h"
#include "screens/level_map.h"
#include "screens/plane_carousel.h"
#include "screens/reward_event.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

namespace {
// With no loader present a job counts as finished, so the menu can start without a loading stage
// before it.
float percentJob(const std::string& id) {
    auto* loader = Tools::AssetLoaderManager::InstanceRaw();
    return loader ? loader->getPercentJob(id) : 1.0f;
}

void raise(const std::string& message) {
    Tools::VxEventManager::TriggerEvent(UIMessEvent{message});
}

// Subscribes and files the matching unsubscribe in one step, so the two cannot drift apart. The
// undo keeps a reference to the signal, which must therefore outlive the list.
template <class... Args, class Handler>
void hold(std::vector<std::function<void()>>& undo, engine::Signal<Args...>& signal, Handler handler) {
    const int id = signal.subscribe(std::move(handler));
    undo.push_back([&signal, id] { signal.unsubscribe(id); });
}
}  // namespace

// ---- state stack ------------------------------------------------------------------------------------

void MainScene::push(const std::string& state) {
    // The stack changes before the message goes out, so a listener that looks at stateGames
    // already finds the new state on top.
    stateGames.push_back(state);
    raise(state);
}

void MainScene::upgrade() {
    // A second press while the hangar is open would stack the state twice, and the player would
    // have to go back twice to leave it.
    if (!stateGames.empty() && stateGames.back() == "Upgrade") return;
    push("Upgrade");
}

void MainScene::upgradeSp() {
    push("Upgrade");
    // The tab message follows 0.1 seconds after the state message, which gives the hangar time to
    // come up before it is asked to change tab.
    startRoutine(delayCall(0.1f, [this] { changeTabSp(); }));
}

void MainScene::changeTabSp() {
    raise("ChangeTabSp");
}

void MainScene::choosedMap() {
    GameManager* game = GameManager::InstanceRaw();
    // While level 1 is the highest unlocked there is nothing to choose on the map, so that level
    // starts directly.
    if (!game || game->CurrentLevelUnlock() <= 1) {
        freePlayGuide();
        return;
    }
    push("ChooseMap");
    Tools::VexaAnalyticTool::LogEvent("FightButton");
}

bool MainScene::onBack() {
    // The bottom state is not popped. From "Main", "Upgrade" the call drops "Upgrade", raises
    // "Main" and returns true; with "Main" alone it returns false and raises nothing.
    if (stateGames.size() < 2) return false;
    stateGames.pop_back();
    raise(stateGames.back());
    return true;
}

void MainScene::OnVxEvent(UIMessEvent pEvent) {
    // The menu raises its own state names as this same event, so everything but the log-out is
    // ignored here.
    if (pEvent.Event != "GameServiceLogOut") return;
    if (nameUser) nameUser->setText("UNKNOWN");
    if (idUser) idUser->setText("");
}

void MainScene::OnVxEvent(TriggerLoadAsset pEvent) {
    // stageLayers switches the map on so that it can build itself. Once that is reported and its
    // job is complete, the layer is hidden until the player asks for it.
    if (pEvent.name == "Main/ChooseMap/Init" && percentJob("Main/ChooseMap") >= 1 && layerChooseMap)
        layerChooseMap->setActive(false);
    // Covers the case where loading finishes after start() has run. The flag keeps later load
    // events from starting the check again.
    if (percentJob("Main") >= 1 && !checkGuide) runStartCheck();
}

// ---- carousels -------------------------------------------------------------------------------------

void MainScene::addSelectedBoxPlane(BoxBasePlane* box) {
    if (!box) return;
    auto held = std::find_if(selectedBoxPlane.begin(), selectedBoxPlane.end(),
                             [box](const auto& r) { return r.get() == box; });
    // Choosing a carousel that is already selected is the request to open the hangar: on the main
    // planes for BoxPlaneMain, on the support tab for the others. Nothing happens when the hangar
    // is already the current state.
    if (held != selectedBoxPlane.end()) {
        if (!stateGames.empty() && stateGames.back() == "Upgrade") return;
        if (dynamic_cast<BoxPlaneMain*>(box))
            upgrade();
        else
            upgradeSp();
        return;
    }
    // A carousel without planes cannot be selected, as there would be no plane to show.
    if (!box->DataSource() || box->DataSource()->Count() == 0) return;
    selectedBoxPlane.emplace_back(box);
    box->selected(true);
    box->updatePage();
}

void MainScene::removeSelectedPlane(BoxBasePlane* box) {
    auto held = std::find_if(selectedBoxPlane.begin(), selectedBoxPlane.end(),
                             [box](const auto& r) { return r.get() == box; });
    if (held == selectedBoxPlane.end()) return;
    box->selected(false);
    selectedBoxPlane.erase(held);
}

void MainScene::clearAllSelected() {
    // References whose carousel no longer exists are dropped without a call, so the list ends up
    // empty either way.
    while (!selectedBoxPlane.empty()) {
        if (BoxBasePlane* box = selectedBoxPlane.back().get()) box->selected(false);
        selectedBoxPlane.pop_back();
    }
}

namespace {
// Walks a copy of the list, so a page change that selects or deselects a carousel cannot
// invalidate the loop. The typeid test asks for the exact type, unlike dynamic_cast, which would
// also accept derived ones, so main and support carousels page separately.
template <class T>
void pageAll(std::vector<engine::Ref<BoxBasePlane>>& boxes, bool next) {
    for (auto& r : std::vector<engine::Ref<BoxBasePlane>>(boxes))
        if (BoxBasePlane* box = r.get(); box && typeid(*box) == typeid(T))
            next ? box->nextPage() : box->previousPage();
}
}  // namespace

void MainScene::nextPage() {
    pageAll<BoxPlaneMain>(selectedBoxPlane, true);
}
void MainScene::previousPage() {
    pageAll<BoxPlaneMain>(selectedBoxPlane, false);
}
void MainScene::nextPageSp() {
    pageAll<BoxSpPlaneMain>(selectedBoxPlane, true);
}
void MainScene::previousPageSp() {
    pageAll<BoxSpPlaneMain>(selectedBoxPlane, false);
}

// ---- the shown plane --------------------------------------------------------------------------------

void MainScene::setDataMainPlane(std::shared_ptr<PlaneInfoConfig> plane) {
    // The panel describes main planes; a support plane leaves both the panel and selectedPlane
    // unchanged.
    if (!plane || dynamic_cast<SupportPlaneInfoConfig*>(plane.get())) return;
    selectedPlane = plane;
    if (boxInfo) boxInfo->Data(plane);
    const int level = plane->CurrentLevel();
    // Level 0 or below means the plane is not owned: it can be tried for free, while its rank
    // stays hidden and the fight button disabled.
    if (btnFreePlay) btnFreePlay->sceneObject().setActive(level <= 0);
    if (boxRank) {
        boxRank->setActive(level > 0);
        if (PlaneInfo* info = plane->info.get())
            if (auto* frames = boxRank->getComponentInChildren<VexaFrameCache>(true))
                frames->setFrameIndex(info->RankPlane);
    }
    PlaneInfo* info = plane->info.get();
    // The price is shown for a plane that is not owned and whose condition asks for at least one
    // piece. An owned plane shows its level instead, whatever its condition says.
    const bool required =
        level <= 0 && info && info->conditionUnlock && info->conditionUnlock->quantityRequire > 0;
    if (required) {
        if (requireUnlock) requireUnlock->sceneObject().setActive(true);
        if (boxLevel) boxLevel->setActive(false);
        if (info->conditionUnlock->craftItem && requireUnlock) {
            // The requirement is filled in before isEnough is asked, because that call takes no
            // argument and answers for the entry it was given.
            requireUnlock->Data(*info->conditionUnlock);
            if (btnUnlock) btnUnlock->setIsEnabled(requireUnlock->isEnough());
        }
    } else {
        if (level > 0 && boxLevel) {
            // The number label is found by the name of the child object, so renaming that object
            // in the scene would leave an old number standing.
            if (engine::Transform* t = boxLevel->transform().find("level"))
                if (auto* label = t->sceneObject().getComponent<engine::UILabel>())
                    label->setText(std::to_string(level));
            boxLevel->setActive(true);
        }
        if (requireUnlock) requireUnlock->sceneObject().setActive(false);
    }
    if (btnFight) btnFight->setIsEnabled(level > 0);
}

// The order matters: the stock is checked before anything changes, then the plane is raised and
// listed, the carousels are refreshed, the pieces are taken, and a single save stores the level
// and the payment together.
void MainScene::UnlockPlane() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game || !selectedPlane) return;
    GameManager::Record* record = game->Database();
    PlaneInfo* info = selectedPlane->info.get();
    if (!record || !info) return;
    // A plane without a condition, or with a quantity of 0, leaves stock empty and is unlocked
    // without payment.
    const std::optional<RequireCondition>& need = info->conditionUnlock;
    // The button may still be live when the stock fell after it was enabled: take nothing on credit.
    std::shared_ptr<BaseItemGameInstanced> stock;
    if (need && need->craftItem && need->quantityRequire > 0) {
        stock = record->getComonItem(need->craftItem.get());
        if (stock->Quantity() < need->quantityRequire) return;
    }
    // Level 1 is the first owned level; setDataMainPlane treats anything below it as not owned.
    selectedPlane->CurrentLevel(1);
    // A plane listed at level 0 (a free try) is raised where it stands, so that it is never built twice.
    auto listed = std::find_if(record->planes.begin(), record->planes.end(),
                               [&](const auto& p) { return p && p->info.get() == info; });
    // There are three cases: an unlisted plane is added, a listed plane that is this same object
    // has just been raised, and a separate object for the same plane is raised to match.
    if (listed == record->planes.end())
        record->planes.push_back(selectedPlane);
    else if (*listed != selectedPlane)
        (*listed)->CurrentLevel(1);
    // Iterates over a copy, since refreshing a carousel may change the selection while the loop
    // runs.
    for (auto& r : std::vector<engine::Ref<BoxBasePlane>>(selectedBoxPlane))
        if (BoxBasePlane* box = r.get()) {
            box->updatePage();
            box->reloadData();
        }
    // The stock was tested above: with 30 pieces held and 20 required, 10 remain, and the result
    // cannot fall below 0.
    if (stock) stock->Quantity(stock->Quantity() - need->quantityRequire);
    game->SaveGame();
    // Shows the plane again at its new level, which hides the price and enables the fight button.
    setDataMainPlane(selectedPlane);
}

// ---- starting play ----------------------------------------------------------------------------------

void MainScene::freePlay(engine::UIButton* button) {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    // The flags, the configuration and the level number are all set before LoadLevel, so loading
    // does not see values left by an earlier run. Level -1 together with isFree marks the free
    // try.
    game->isGuide = false;
    game->isFree = true;
    game->configLevel = std::make_shared<LevelConfig>();
    game->choosedLevel = -1;
    game->LoadLevel(-1);
    // Disabled after the start, so that a second press cannot load the level again while the menu
    // is still visible.
    if (button) button->setIsEnabled(false);
}

// Despite its name this sets neither the guide flag nor the free flag: it is an ordinary run of
// level 1. Both the first-game guide and the fight button of a new player end up here.
void MainScene::freePlayGuide() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    game->isGuide = false;
    game->isFree = false;
    game->configLevel = std::make_shared<LevelConfig>();
    game->choosedLevel = 1;
    game->LoadLevel(1);
}

void MainScene::preparePlay() {
    // Preparation begins with an empty configuration, so choices made for an earlier level do not
    // carry over.
    if (GameManager* game = GameManager::InstanceRaw()) game->configLevel = std::make_shared<LevelConfig>();
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->boxPrepare) mid->boxPrepare->show();
}

void MainScene::LoadLevel(int pLevel) {
    if (GameManager* game = GameManager::InstanceRaw()) game->LoadLevel(pLevel);
}

void MainScene::test() {
    GameManager* game = GameManager::InstanceRaw();
    if (!game) return;
    // Cleared because an earlier free try leaves the flag set, and the chosen level would then
    // start as a free run.
    game->isFree = false;
    game->LoadLevel(game->choosedLevel);
}

// ---- boxes ------------------------------------------------------------------------------------------

void MainScene::showBoxSetting() {
    // Like the other dialog openers below, this does nothing when the layer or its box is not
    // present.
    if (TopLayer* top = TopLayer::Instance())
        if (top->boxsetting) top->boxsetting->show();
}
void MainScene::showBoxLucky() {
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->boxLucky) mid->boxLucky->show();
}
void MainScene::showBoxDaily() {
    if (MidLayer* mid = MidLayer::Instance()) mid->showBoxDailyGift();
}
void MainScene::showBoxMission() {
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->boxMission) mid->boxMission->show();
}
void MainScene::showBoxOnline() {
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->BoxGiftOnline) mid->BoxGiftOnline->show();
}
void MainScene::showBoxRankServer() {
    // The leaderboard needs initialised game services. Without them the press has no effect and
    // does not trigger a sign-in.
    if (engine::GameServices::isInitialized()) engine::GameServices::showLeaderboardUI("");
}
void MainScene::showBoxShop() {
    Tools::VexaAnalyticTool::LogEvent("PressShop");
    if (MidLayer* mid = MidLayer::Instance())
        if (mid->boxShop) mid->boxShop->show();
}
void MainScene::loginGameService() {
    if (!engine::GameServices::isInitialized()) engine::GameServices::managedInit();
}
void MainScene::downFps() {
    // Whatever the name suggests, this sets the target rate to 60 frames per second.
    engine::Application::setTargetFrameRate(60);
}

// The scene's roots include the one that holds this menu, so it is switched off along with the
// rest.
void MainScene::deactiveAll() {
    for (engine::SceneObject* root : sceneObject().scene()->rootObjects())
        if (root->activeSelf()) root->setActive(false);
    engine::Resources::unloadUnusedAssets();
}

void MainScene::clean() {
    // Inactive roots are left in place, and objects already waiting for destruction are not
    // destroyed a second time.
    for (engine::SceneObject* root : sceneObject().scene()->rootObjects())
        if (root->activeSelf() && !root->destroyPending()) engine::Object::destroy(root);
    engine::Resources::unloadUnusedAssets();
}

// ---- start-up ---------------------------------------------------------------------------------------

void MainScene::awake() {
    Tools::Singleton<MainScene>::awake();
    // The stack starts with the main state, which onBack relies on as the entry it must not
    // remove.
    stateGames.push_back("Main");
    GameManager* game = GameManager::InstanceRaw();
    // The rating prompt is tied to a win count of exactly 3, so counts below or above it do not
    // ask.
    if (game && game->wincount == 3) {
        if (GameManager::Record* record = game->Database()) record->lastOnline = engine::DateTime::now();
        if (engine::StoreReview::canRequestRating()) engine::StoreReview::requestRating();
    }
    startRoutine(stageLayers());
}

// Switches the layers on in separate steps so that their set-up does not fall together. The map
// comes first because it has to be active to build itself, and the main layer follows at the end
// of the frame. When loading is already complete, one extra frame passes before either.
engine::Routine MainScene::stageLayers() {
    if (percentJob("Main") >= 1) co_await engine::nextFrame();
    if (layerChooseMap) layerChooseMap->setActive(true);
    co_await engine::endOfFrame();
    if (layerMain) layerMain->setActive(true);
}

void MainScene::onEnable() {
    // Refills the name labels when a login succeeds later, since start() may have run while no
    // user was signed in.
    hold(unsubscribe_, engine::GameServices::userLoginSucceeded(), [this] { fillUserLabels(); });
    Tools::VxEventManager::AddListener<UIMessEvent>(this);
    Tools::VxEventManager::AddListener<TriggerLoadAsset>(this);
}

void MainScene::onDisable() {
    // Undoes what onEnable subscribed. Without this, a disabled menu would still be called, and
    // enabling it again would double the handlers.
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
    Tools::VxEventManager::RemoveListener<UIMessEvent>(this);
    Tools::VxEventManager::RemoveListener<TriggerLoadAsset>(this);
}

void MainScene::start() {
    if (GameManager* game = GameManager::InstanceRaw())
        if (GameManager::Record* record = game->Database()) {
            // On the very first run there is no earlier session to measure from. Stamping the time
            // now, before comeBackReward is started, keeps a new player from being paid for an
            // absence.
            if (record->firstTimeGame == 0) record->lastInGameTime = engine::DateTime::now();
            ++record->firstTimeGame;
        }
    startRoutine(comeBackReward());
    // Time runs at its normal rate again, whatever the previous scene had set.
    engine::Time::setTimeScale(1);
    GroupManager::clearCache();
    fillUserLabels();
    // When loading finished before the menu began to listen, no further load event may arrive, so
    // the check is started from here.
    if (percentJob("Main") >= 1) runStartCheck();
    if (TopLayer* top = TopLayer::Instance())
        if (top->block) top->block->setActive(false);
}

void MainScene::runStartCheck() {
    // Set before the routine starts, because the routine may wait several frames and load events
    // arriving meanwhile would otherwise start it again.
    checkGuide = true;
    startRoutine(startCheckWhenShown());
}

engine::Routine MainScene::startCheckWhenShown() {
    // The check can come due while the main layer is still being switched on; the guides point at its
    // buttons, so they wait for it.
    while (layerMain && !layerMain->activeInHierarchy()) co_await engine::nextFrame();
    GameManager* game = GameManager::InstanceRaw();
    // A hangar visit scheduled by the game manager opens before the guides are checked, so a guide
    // appears over the right screen.
    if (game && game->scehduleUI == ScheduleUIMain::UPGRADE) upgrade();
    checkStartGuide();
}

void MainScene::onDestroy() {
    if (auto* loader = Tools::AssetLoaderManager::InstanceRaw()) {
        // An id that is already queued is not added again, and clearJob runs after all three are
        // in the list.
        for (const char* id : {"Main/Upgrade", "Main/ChooseMap", "Main/MainScene"})
            if (std::find(loader->destroyJob.begin(), loader->destroyJob.end(), id) ==
                loader->destroyJob.end())
                loader->destroyJob.push_back(id);
        loader->clearJob();
    }
    Tools::Singleton<MainScene>::onDestroy();
}

// The firstGame preference holds the guide step: 0 shows the first guide, 1 the one after the
// first game, and other values neither. Each step is stored inside the guide's callback, so the
// same guide comes up again on the next visit until that callback has run.
void MainScene::checkStartGuide() {
    const int a = engine::Prefs::getInt("FirstBoxReward", 0);
    const int b = engine::Prefs::getInt("firstGame", 0);
    const int c = engine::Prefs::getInt("FirstOpenGoogle", 0);
    GameManager* game = GameManager::InstanceRaw();
    SceneManager* scenes = SceneManager::InstanceRaw();
    if (b == 0) {
        // The mark set here is taken back in the guide's callback, so the two calls must stay
        // paired.
        if (scenes) scenes->markDirtyBloom();
        if (game)
            if (GameManager::Record* record = game->Database()) {
                record->firstOnline = engine::DateTime::now();
                game->SaveGame();
            }
        Tools::VxEventManager::TriggerEvent(GuideEvent(
            "FirstGame",
            [this] {
                if (SceneManager* s = SceneManager::InstanceRaw()) s->removeDirtyBloom();
                // This value matches neither step tested in this function, so while it stays
                // stored no firstGame guide is shown.
                engine::Prefs::setInt("firstGame", 9999);
                freePlayGuide();
            },
            true));
        // Returning here also skips the sign-in below, so the login does not interrupt the very
        // first guide.
        return;
    }
    // Signs in the first time this point is reached, and afterwards when the previous scene has
    // "Home" in its name. Coming back from other scenes does not ask again.
    if (c == 0 || (scenes && scenes->previousScene.find("Home") != std::string::npos)) {
        engine::GameServices::managedInit();
        engine::Prefs::setInt("FirstOpenGoogle", 1);
    }
    if (b == 1) {
        const bool won = game && game->lastResultWin == 1;
        // The result of the last game picks the guide, "SecondGameWin" or "SecondGameLose"; both
        // store step 2 and lead to the hangar.
        Tools::VxEventManager::TriggerEvent(GuideEvent(
            std::string("SecondGame") + (won ? "Win" : "Lose"),
            [this] {
                engine::Prefs::setInt("firstGame", 2);
                upgrade();
            },
            true));
    } else if (a == 1) {
        // The reward box guide waits its turn: it is considered when no firstGame guide is due.
        Tools::VxEventManager::TriggerEvent(GuideEvent(
            "FirstRewardBox1", [] { engine::Prefs::setInt("FirstBoxReward", 2); }, false));
    }
}

std::string MainScene::shortName(const std::string& pName) {
    // Up to nine characters are kept whole. "ABCDEFGHIJ", with ten, becomes "ABCDEFG...".
    return pName.size() > 9 ? pName.substr(0, 7) + "..." : pName;
}

void MainScene::fillUserLabels() {
    std::optional<engine::LocalUser> user = engine::GameServices::localUser();
    // With nobody signed in the labels show fixed words. A log-out event writes different ones,
    // "UNKNOWN" and an empty id.
    if (nameUser) nameUser->setText(user ? shortName(user->userName) : "GUEST");
    if (idUser) idUser->setText(user ? shortName(user->id) : "UNKNOWN");
}

engine::Routine MainScene::comeBackReward() {
    GameManager* game = GameManager::InstanceRaw();
    GameManager::Record* record = game ? game->Database() : nullptr;
    DatabaseNotifyReward* rewards = DatabaseNotifyReward::Instance();
    if (record && rewards) {
        std::vector<ItemNotifyReward*> sorted;
        for (auto& r : rewards->container)
            if (r) sorted.push_back(r.get());
        // The longest absence comes first, so the first threshold that has been reached is also
        // the best reward earned. The stable sort keeps the authored order among equal times.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](ItemNotifyReward* x, ItemNotifyReward* y) { return x->TimeAFK > y->TimeAFK; });
        for (ItemNotifyReward* reward : sorted) {
            const double away = engine::DateTime::now().secondsSince(record->LastInGameTime());
            // TimeAFK is compared in seconds. After 5000 seconds away, a reward at 86400 is
            // skipped, one at 3600 is granted, and the break below ends the search.
            if (reward->TimeAFK > away) continue;
            // Restarts the clock, so that the same absence cannot be paid a second time.
            record->lastInGameTime = engine::DateTime::now();
            for (BaseItemGameInstanced& drawn : reward->ExtractHere(true))
                if (drawn.item) {
                    auto entry = record->getComonItem(drawn.item.get());
                    entry->Quantity(entry->Quantity() + drawn.Quantity());
                }
            // The reward box is shown before the event is raised, so that it is up when the reward
            // arrives.
            if (TopLayer* top = TopLayer::Instance())
                if (top->boxReward) top->boxReward->show();
            Tools::VxEventManager::TriggerEvent(
                RewardEvent{std::make_shared<BaseItemGameInstanced>(reward, 1)});
            game->SaveGame();
            break;
        }
        // The player is back, so the reminders still pending are cancelled, whether or not a
        // reward was due. The ids are cleared after that, since the loop needs them.
        if (!record->IdNotifySchedule().empty()) {
            for (const std::string& id : record->IdNotifySchedule())
                engine::Notifications::cancelPendingLocalNotification(id);
            record->IdNotifySchedule().clear();
        }
    }
    // Nothing follows this wait. It is what makes the function a coroutine, which its Routine
    // return type depends on.
    co_await engine::nextFrame();
}

// The action is taken by value and so lives in the routine across the wait; a reference could
// outlast the caller's object. An empty action is allowed.
engine::Routine MainScene::delayCall(float seconds, std::function<void()> action) {
    co_await engine::waitSeconds(seconds);
    if (action) action();
}

void registerMainMenuTypes() {
    // Runs a single time through the static's initialiser, like the registration functions of the
    // other screens can be called from here without harm on a repeated call.
    static bool done = [] {
        using engine::serial::define;
        const std::string S = "VexaEngine::Space::";
        // One call to this function also registers the types of the screens the menu uses, so a
        // caller does not have to list them.
        registerLevelMapTypes();
        registerBoxPrepareTypes();
        registerItemPickerTypes();
        registerPlaneCarouselTypes();
        registerBoxSettingTypes();
        define<ItemStorageRequire>(S + "ItemStorageRequire")
            .field("icon", &ItemStorageRequire::icon)
            .field("quantity", &ItemStorageRequire::quantity)
            .field("btnAddMore", &ItemStorageRequire::btnAddMore)
            .field("onAddMore", &ItemStorageRequire::onAddMore)
            .method("clickMore", &ItemStorageRequire::clickMore);
        registerInfoPlaneTypes();
        registerUpgradeTypes();
        // The strings are what content refers to, so they must stay as they are even when a member
        // is renamed. Run-time state such as stateGames and selectedPlane is not registered.
        define<MainScene>(S + "MainScene")
            .field("boxInfo", &MainScene::boxInfo)
            .field("requireUnlock", &MainScene::requireUnlock)
            .field("btnUnlock", &MainScene::btnUnlock)
            .field("btnFreePlay", &MainScene::btnFreePlay)
            .field("btnFight", &MainScene::btnFight)
            .field("boxRank", &MainScene::boxRank)
            .field("boxLevel", &MainScene::boxLevel)
            .field("nameUser", &MainScene::nameUser)
            .field("idUser", &MainScene::idUser)
            .field("layerMain", &MainScene::layerMain)
            .field("layerChooseMap", &MainScene::layerChooseMap)
            .field("layerPrepare", &MainScene::layerPrepare)
            .method("upgrade", &MainScene::upgrade)
            .method("upgradeSp", &MainScene::upgradeSp)
            .method("choosedMap", &MainScene::choosedMap)
            .method("btnBack", &MainScene::btnBack)
            .method("UnlockPlane", &MainScene::UnlockPlane)
            .method("freePlayGuide", &MainScene::freePlayGuide)
            .method("preparePlay", &MainScene::preparePlay)
            .method("LoadLevel", &MainScene::LoadLevel)
            .method("test", &MainScene::test)
            .method("showBoxSetting", &MainScene::showBoxSetting)
            .method("showBoxLucky", &MainScene::showBoxLucky)
            .method("showBoxDaily", &MainScene::showBoxDaily)
            .method("showBoxMission", &MainScene::showBoxMission)
            .method("showBoxOnline", &MainScene::showBoxOnline)
            .method("showBoxRankServer", &MainScene::showBoxRankServer)
            .method("showBoxShop", &MainScene::showBoxShop)
            .method("loginGameService", &MainScene::loginGameService)
            .method("downFps", &MainScene::downFps)
            .method("deactiveAll", &MainScene::deactiveAll)
            .method("clean", &MainScene::clean)
            .method("nextPage", &MainScene::nextPage)
            .method("previousPage", &MainScene::previousPage)
            .method("nextPageSp", &MainScene::nextPageSp)
            .method("previousPageSp", &MainScene::previousPageSp);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
