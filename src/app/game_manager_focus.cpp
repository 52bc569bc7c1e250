// Focus changes, come-back notifications, sign-in results and the bridge subscriptions.
#include <algorithm>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "engine/audio/audio.h"
#include "engine/services/game_services.h"
#include "engine/util/date_time.h"
#include "engine/util/log.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::VexaAnalyticTool;
using VexaEngine::Tools::VxEventManager;

namespace {
/// Subscribes `handler` and keeps the way to undo it.
template <class... Args, class Handler>
void hold(std::vector<std::function<void()>>& undo, engine::Signal<Args...>& signal, Handler handler) {
    // The undo step holds the signal by reference and the id by value, so a signal passed in must
    // outlive the list, and undoing detaches this handler alone.
    const int id = signal.subscribe(std::move(handler));
    undo.push_back([&signal, id] { signal.unsubscribe(id); });
}
}  // namespace

// Attaches both sources of callbacks, and onDisable detaches the same two. A step added to one of
// the methods needs its counterpart in the other.
void GameManager::onEnable() {
    subscribeServices();
    VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
}

void GameManager::onDisable() {
    unsubscribeServices();
    VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
}

// Dropping the old subscriptions first makes a repeated call harmless; otherwise one completed
// advert would reach its handler twice. The handlers capture a bare `this`, so they must be undone
// before the manager goes away.
void GameManager::subscribeServices() {
    unsubscribeServices();
    using engine::Ads;
    using engine::GameServices;
    using engine::Notifications;
    hold(unsubscribe_, Ads::rewardedAdLoadFailed(),
         [this](const std::string& error) { loadAdsFailed(error); });
    hold(unsubscribe_, GameServices::userLoginSucceeded(), [this] { OnUserLoginSucceeded(); });
    hold(unsubscribe_, GameServices::userLoginFailed(), [this] { OnUserLoginFailed(); });
    hold(unsubscribe_, Ads::rewardedAdCompleted(),
         [this](engine::AdNetwork network, const engine::AdPlacement& p) {
             onRewardedAdComplete(network, p);
         });
    hold(unsubscribe_, Ads::rewardedAdSkipped(),
         [this](engine::AdNetwork network, const engine::AdPlacement& p) { onRewardedAdSkiped(network, p); });
    hold(unsubscribe_, Notifications::localNotificationOpened(),
         [this](const engine::LocalNotification& n) { OnLocalNotificationOpened(n); });
    hold(unsubscribe_, Notifications::remoteNotificationOpened(),
         [this](const engine::NotificationContent& n) { OnRemoteNotificationOpened(n); });
    hold(
        unsubscribe_, Ads::rewardedAdShowFailed(),
        [this](const engine::AdPlacement& p, const std::string& error) { onRewardedAdShowFailed(p, error); });
}

void GameManager::unsubscribeServices() {
    // The list is moved to a local before the steps run, so the member is already empty while they
    // do, and a second call finds nothing to undo.
    auto undo = std::move(unsubscribe_);
    unsubscribe_.clear();
    for (auto& u : undo) u();
}

void GameManager::OnApplicationFocus(bool focus) {
    // A report of the state already held does nothing. The sign-in handlers below rely on this, as
    // they report focus without knowing whether it was ever lost.
    if (focus == isFocus) return;
    if (focus) {
        VexaAnalyticTool::LogEvent("FocusGame");
        if (Record* record = Database()) {
            std::vector<std::string>& ids = record->IdNotifySchedule();
            // These ids were stored when focus was last lost. The player is back, so the reminders
            // are withdrawn, and the list is emptied to let the next loss start afresh.
            for (const std::string& id : ids) engine::Notifications::cancelPendingLocalNotification(id);
            ids.clear();
        }
        engine::Application::setTargetFrameRate(60);
        engine::AudioListener::setPaused(false);
        isFocus = true;
        return;
    }
    VexaAnalyticTool::LogEvent("UnFocusGame");
    engine::AudioListener::setPaused(true);
    TimeScaleCache = engine::Time::timeScale();
    // The frame rate drops to 10 while focus is away; the branch above puts it back to 60.
    engine::Application::setTargetFrameRate(10);
    Record* record = Database();
    if (record) record->lastInGameTime = engine::DateTime::now();
    if (DatabaseNotifyReward* rewards = DatabaseNotifyReward::Instance()) {
        std::vector<ItemNotifyReward*> byAbsence;
        // Empty slots are left out because the comparison below reads through each pointer. The
        // pointers are borrowed, so sorting them leaves the container's own order alone.
        for (auto& reward : rewards->container)
            if (reward) byAbsence.push_back(reward.get());
        // The longest absence goes first, and equal ones keep their container order: values of 10,
        // 30 and 10 are scheduled as 30, then the two tens as they stood.
        std::stable_sort(
            byAbsence.begin(), byAbsence.end(),
            [](const ItemNotifyReward* a, const ItemNotifyReward* b) { return a->TimeAFK > b->TimeAFK; });
        for (ItemNotifyReward* reward : byAbsence) {
            const std::string id = engine::Notifications::scheduleLocalNotification(
                PrepareNotificationContent(*reward), reward->TimeAFK);
            // The id is the only handle for cancelling the reminder on return, so it goes into the
            // record as soon as it is known.
            if (record) record->IdNotifySchedule().push_back(id);
        }
    }
    // Saving waits until the leave time and the new ids have been written. A record without planes
    // is not saved from here.
    if (_databaseInstanced && !_databaseInstanced->spPlanes.empty()) SaveGame();
    isFocus = false;
}

engine::NotificationContent GameManager::PrepareNotificationContent(ItemNotifyReward& pItem) {
    engine::NotificationContent content;
    content.title = pItem.displayNameItem.Value();
    content.body = pItem.descriptionItem.Value();
    // The payload is the same for every reward; only the title and the body differ between items.
    content.userInfo = {{"string", std::string("OK")}, {"number", std::int64_t{3}}, {"bool", true}};
    content.categoryId = "notification.category.callplayerback";
    content.largeIcon = "ic_stat_home_gift";
    content.smallIcon = "ic_game";
    return content;
}

void GameManager::OnLocalNotificationOpened(const engine::LocalNotification&) {
    VexaAnalyticTool::LogEvent("LocalNTF");
}

void GameManager::OnRemoteNotificationOpened(const engine::NotificationContent&) {
    VexaAnalyticTool::LogEvent("RemoteNTF");
}

// A sign-in result counts as a return to the game, whichever way it went. Focus is restored before
// the event is sent, so its listeners run with sound and frame rate back in place.
void GameManager::OnUserLoginSucceeded() {
    OnApplicationFocus(true);
    VxEventManager::TriggerEvent(UIMessEvent{"GameServiceInitialized"});
}

void GameManager::OnUserLoginFailed() {
    OnApplicationFocus(true);
    engine::Log::info("User login failed.");
}

void GameManager::TokenRecieved(const std::string&) {}
