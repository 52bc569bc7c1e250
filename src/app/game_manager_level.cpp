// Level launch and the guide preferences.
#include "app/game_manager.h"

void GameManager::LoadLevel(int) {}
void GameManager::LoadScene(const std::string&) {}
bool GameManager::CheckGuide(const std::string&) { return false; }
void GameManager::disableGuide(const std::string&) {}
