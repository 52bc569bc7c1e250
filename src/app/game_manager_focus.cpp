// Focus changes, come-back notifications, sign-in results and the bridge subscriptions.
#include "app/game_manager.h"

void GameManager::onEnable() {}
void GameManager::onDisable() {}
void GameManager::subscribeServices() {}
void GameManager::unsubscribeServices() {}
void GameManager::OnApplicationFocus(bool) {}
engine::NotificationContent GameManager::PrepareNotificationContent(VexaEngine::Space::ItemNotifyReward&) {
    return {};
}
void GameManager::OnLocalNotificationOpened(const engine::LocalNotification&) {}
void GameManager::OnRemoteNotificationOpened(const engine::NotificationContent&) {}
void GameManager::OnUserLoginSucceeded() {}
void GameManager::OnUserLoginFailed() {}
void GameManager::TokenRecieved(const std::string&) {}
