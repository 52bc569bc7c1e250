// Rewarded, interstitial and banner adverts.
//
// A rewarded request holds one result callback under its key ("DefaultADS" or the placement's name) until
// the advert it asked for is completed, skipped or fails to show, or the player gives up waiting. A newer
// request under the same key ends the older callback with TimeOut first: an advert pays exactly one
// callback, and a callback left over from an advert that ended without a result is never paid by the next.
#include <algorithm>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/server_config.h"
#include "engine/net/http.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "screens/screen_layers.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::VexaAnalyticTool;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr const char* DefaultKey = "DefaultADS";
/// Seconds a rewarded advert is waited for before the player is asked to retry.
constexpr float WaitSeconds = 10;
/// A load failure is retried only while this much of the wait is left.
constexpr float RetryMargin = 2;
/// Seconds between interstitial load requests while none is ready.
constexpr float InterstitialInterval = 3;

/// The current match's id for the reports; "" outside a level.
std::string matchId() {
    if (LevelManger* level = LevelManger::InstanceRaw()) return level->startMatchInfo.matchID;
    return "";
}

std::string rewardKey(const engine::AdPlacement& placement) {
    return placement == engine::AdPlacement::Default ? DefaultKey : placement.name();
}

void setLoadingAds(bool visible) {
    if (TopLayer* top = TopLayer::Instance())
        if (engine::SceneObject* sign = top->LoadingAds()) sign->setActive(visible);
}

void closeDialog() {
    if (HUDLayer* hud = HUDLayer::Instance())
        if (hud->boxDialog) hud->boxDialog->close();
}
}  // namespace

// ---- rewarded adverts ------------------------------------------------------------------------------------

void GameManager::showRewardAds(const std::string&, ResultCallback onResult, PositionADS pos) {
    VexaAnalyticTool::LogEvent("LoadADS",
                               {"Position", toString(pos), "Status", "Loading", "matchID", matchId()});
    const std::uint64_t ticket = ++rewardRequestsMade_;
    startRoutine(checkInternetConnection([this, onResult = std::move(onResult), pos, ticket](bool connected) mutable {
        if (!connected) {
            VexaAnalyticTool::LogEvent("LoadADSConnectionFailed", {"matchID", matchId()});
            if (onResult) onResult(ResultStatusAds::TimeOut);
            return;
        }
        if (ticket < rewardRequestHeld_) {  // a later request's probe answered first
            if (onResult) onResult(ResultStatusAds::TimeOut);
            return;
        }
        rewardRequestHeld_ = ticket;
        endRewardAds(DefaultKey, ResultStatusAds::TimeOut);  // superseded by this request
        if (engine::Ads::isRewardedAdReady()) {
            engine::Ads::showRewardedAd();
        } else {
            setLoadingAds(true);
            engine::Ads::loadRewardedAd();
            addDefaultWait();
        }
        rewardAds[DefaultKey] = [pos, onResult = std::move(onResult)](ResultStatusAds status) {
            VexaAnalyticTool::LogEvent(
                "LoadADS", {"Position", toString(pos), "Status", toString(status), "matchID", matchId()});
            if (onResult) onResult(status);
        };
    }));
}

void GameManager::addDefaultWait() {
    if (std::none_of(timeoutAds.begin(), timeoutAds.end(), [](const CountdownAds& w) { return w.isDefault; }))
        timeoutAds.push_back({true, std::nullopt, WaitSeconds});
}

void GameManager::endRewardAds(const std::string& key, ResultStatusAds status) {
    auto found = rewardAds.find(key);
    if (found == rewardAds.end()) return;
    // Out of the table first: the callback may well ask for another advert.
    ResultCallback callback = std::move(found->second);
    rewardAds.erase(found);
    if (callback) callback(status);
}

void GameManager::updateAdsWaits() {
    const float dt = engine::Time::deltaTime();
    for (std::size_t i = timeoutAds.size(); i-- > 0;) {
        if (i >= timeoutAds.size()) continue;  // a callback changed the list
        CountdownAds& wait = timeoutAds[i];
        const auto drop = [&] { timeoutAds.erase(timeoutAds.begin() + static_cast<std::ptrdiff_t>(i)); };
        if (wait.placeMent && engine::Ads::isRewardedAdReady(*wait.placeMent)) {
            const engine::AdPlacement placement = *wait.placeMent;
            drop();
            setLoadingAds(false);
            engine::Ads::showRewardedAd(placement);
        } else if (!wait.placeMent && engine::Ads::isRewardedAdReady()) {
            drop();
            setLoadingAds(false);
            engine::Ads::showRewardedAd();
        } else if (wait.currentTime > 0) {
            wait.currentTime -= dt;
            if (wait.currentTime > 0) continue;
            if (!wait.placeMent) {
                drop();
                showLoadAdsDialog("Load ADS failed");  // the overlay stays until the player answers
                continue;
            }
            const std::string key = wait.placeMent->name();
            drop();
            if (rewardAds.count(key)) {
                setLoadingAds(false);
                endRewardAds(key, ResultStatusAds::TimeOut);
            }
        }
    }
}

void GameManager::showLoadAdsDialog(const std::string& content) {
    HUDLayer* hud = HUDLayer::Instance();
    if (!hud || !hud->boxDialog) {
        // Nobody could answer the dialog: give up at once rather than cover the screen for good.
        declineRewardAds();
        return;
    }
    engine::Ref<GameManager> self(this);
    auto retry = [self] {
        if (self) self->retryRewardAds();
    };
    auto decline = [self] {
        if (self) self->declineRewardAds();
    };
    hud->showDialog("ERROR", content, ButtonInfo("Retry", retry), ButtonInfo("ui/no", decline, true), true,
                    false);
}

void GameManager::retryRewardAds() {
    closeDialog();
    setLoadingAds(true);
    engine::Ads::loadRewardedAd();
    addDefaultWait();
}

void GameManager::declineRewardAds() {
    closeDialog();
    setLoadingAds(false);
    endRewardAds(DefaultKey, ResultStatusAds::TimeOut);
}

void GameManager::loadAdsFailed(const std::string& pError) {
    auto wait =
        std::find_if(timeoutAds.begin(), timeoutAds.end(), [](const CountdownAds& w) { return w.isDefault; });
    if (wait != timeoutAds.end() && wait->currentTime >= RetryMargin) {
        startRoutine(delayAction(1, [] { engine::Ads::loadRewardedAd(); }));
        return;
    }
    std::erase_if(timeoutAds, [](const CountdownAds& w) { return w.isDefault; });
    showLoadAdsDialog("Load ADS failed: " + pError);
}

void GameManager::onRewardedAdComplete(engine::AdNetwork, const engine::AdPlacement& placement) {
    if (Record* record = Database()) {
        record->getCollectionInfo(true)->watchADS += 1;
        record->getCollectionInfo(false)->watchADS += 1;
    }
    VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
    endRewardAds(rewardKey(placement), ResultStatusAds::Success);
}

void GameManager::onRewardedAdSkiped(engine::AdNetwork, const engine::AdPlacement& placement) {
    endRewardAds(rewardKey(placement), ResultStatusAds::Failed);
}

void GameManager::onRewardedAdShowFailed(const engine::AdPlacement& placement, const std::string& error) {
    engine::Log::warning("rewarded advert '" + placement.name() + "' not shown: " + error);
    endRewardAds(rewardKey(placement), ResultStatusAds::Failed);
}

int GameManager::indexOfads(const engine::AdPlacement& place) const {
    for (std::size_t i = 0; i < timeoutAds.size(); ++i)
        if (timeoutAds[i].placeMent && timeoutAds[i].placeMent->name() == place.name())
            return static_cast<int>(i);
    return -1;
}

engine::Routine GameManager::checkInternetConnection(std::function<void(bool)> action) {
    engine::Log::info("internet");
    bool connected = false;
    if (!ServerConfig::webProbe.empty()) {
        const engine::HttpResponse reply = co_await engine::Http::fetch(
            engine::HttpRequest::get(ServerConfig::webProbe).timeout(ServerConfig::connectionProbeTimeoutMs));
        connected = reply.ok();
    }
    if (action) action(connected);
}

// ---- interstitial and banner -----------------------------------------------------------------------------

void GameManager::showInterstitialAds() {
    engine::Log::info("show Inter gamemanager");
    engine::Ads::showInterstitialAd();
}

void GameManager::updateInterstitial() {
    const float dt = engine::Time::deltaTime();
    const bool ready = engine::Ads::isInterstitialAdReady();
    if (!ready && checkAds <= 0) {
        engine::Ads::loadInterstitialAd();
        checkAds = InterstitialInterval - dt;
    } else if (ready) {
        checkAds = 0;
    } else if (checkAds > 0) {
        checkAds -= dt;
    }
}

void GameManager::showBannerAds(bool pBool) {
    if (pBool)
        engine::Ads::showBannerAd(engine::BannerPosition::Top, engine::BannerSize::SmartBanner);
    else
        engine::Ads::hideBannerAd();
}
