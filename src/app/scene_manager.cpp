#include "app/scene_manager.h"

#include "core/object_pooler.h"

namespace VexaEngine::Space {

void SceneManager::markDirtySlowFps() {
    ++countFps;
    if (countFps > 0) engine::Application::setTargetFrameRate(60);
}

void SceneManager::removeDirtySlowFps() { --countFps; }

// ---- Loading blockers: the part the object pools use (the loader's full versions take its place) ----

void SceneManager::addloading(int pQuantity) {
    blockScene += static_cast<float>(pQuantity);
    maxBlock = blockScene;
}

void SceneManager::loadingDirty(StateLoadingGame pState) {
    blockScene -= 1;
    if (pState != StateLoadingGame::PoolFirst) return;
    if (blockScene <= 0) {
        for (std::size_t i = 0; i < poolRegisterLoading.size(); ++i) {
            SimpleObjectPooler* pool = poolRegisterLoading[i].get();
            if (!pool) continue;
            pool->FillRemain();
            startRoutine(pool->delayCheckSpawnPool());
        }
    }
    stateLoading = StateLoadingGame::PoolAfter;
}

// ---- end of the loading-blocker part ----

}  // namespace VexaEngine::Space
