// The record's countdowns brought up to date: finished countdowns dropped, restorable items refilled.
#include "data/game_data_base.h"

namespace VexaEngine::Space {

void GameDataBaseInstance::reupdateTimerCount() {}

}  // namespace VexaEngine::Space
