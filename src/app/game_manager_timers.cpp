// Countdowns, the reaction to inventory changes, the offers' tick and delayed actions.
#include "app/game_manager.h"

std::shared_ptr<VexaEngine::Space::TimeCountDown> GameManager::addTimer(
    std::shared_ptr<VexaEngine::Space::TimeCountDown> pTime) {
    return pTime;
}
void GameManager::removeTimer(const std::shared_ptr<VexaEngine::Space::TimeCountDown>&) {}
std::string GameManager::convertTime(int) { return {}; }
std::string GameManager::formatSpan(double) { return {}; }
engine::Routine GameManager::delayAction(float pDelay, std::function<void()> action) {
    co_await engine::waitSeconds(pDelay);
    if (action) action();
}
engine::Routine GameManager::checkTimePackage() { co_return; }
void GameManager::OnVxEvent(VexaEngine::Space::GameDatabaseInventoryEvent) {}
void GameManager::updateTimers() {}
