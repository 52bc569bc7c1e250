// Rewarded, interstitial and banner adverts.
#include "app/game_manager.h"

void GameManager::showRewardAds(const std::string&, ResultCallback, PositionADS) {}
void GameManager::showInterstitialAds() {}
void GameManager::showBannerAds(bool) {}
int GameManager::indexOfads(const engine::AdPlacement&) const { return -1; }
engine::Routine GameManager::checkInternetConnection(std::function<void(bool)>) { co_return; }
void GameManager::loadAdsFailed(const std::string&) {}
void GameManager::onRewardedAdComplete(engine::AdNetwork, const engine::AdPlacement&) {}
void GameManager::onRewardedAdSkiped(engine::AdNetwork, const engine::AdPlacement&) {}
void GameManager::updateAdsWaits() {}
void GameManager::updateInterstitial() {}
