#include "level/group_manager.h"

#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "core/object_pooler.h"
#include "level/player_enviroment.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

void GroupManager::clearCache() {
    SceneManager* scenes = SceneManager::InstanceRaw();
    if (scenes) scenes->ResetGame();
    PlayerEnviroment::eviromentInstant.clear();
    Audio::SoundManager::PoolInGameAudios.clear();
    if (auto* sound = Audio::SoundManager::InstanceRaw()) sound->stopAllRoutines();
    if (!scenes || !SceneManager::isLevelScene(scenes->currentScene))
        if (TopLayer* top = TopLayer::InstanceRaw()) top->inGame(false);
    // Collected first: what a deactivated object does on its way out may change the registry.
    std::vector<engine::Ref<engine::SceneObject>> live;
    ObjectPooler::poolManager.forEach([&](const PoolerEntry& entry) {
        if (!entry.key || !entry.container) return;
        for (auto& pooled : entry.container->poolObjects)
            if (pooled) live.push_back(pooled);
    });
    for (auto& pooled : live)
        if (pooled) pooled->setActive(false);
}

}  // namespace VexaEngine::Space
