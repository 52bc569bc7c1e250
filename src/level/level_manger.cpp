#include "level/level_manger.h"

#include "core/object_pooler.h"

namespace VexaEngine::Space {

void LevelManger::onDisable() {
    ObjectPooler::poolManager.removeIf(
        [](const PoolerEntry& e) { return !e.container || !e.container->dontDestroyOnload; });
}

}  // namespace VexaEngine::Space
