// Loading blockers: parts of a loaded scene that must finish before play starts keep the cover up, move
// the bar as they report, and the last report finishes the load.
#include "app/scene_manager.h"
#include "core/object_pooler.h"
#include "engine/ui/tweens.h"

namespace VexaEngine::Space {

void SceneManager::addloading(int pQuantity) {
    blockScene += static_cast<float>(pQuantity);
    maxBlock = blockScene;
}

float SceneManager::blockerShare() const {
    // Reports that come before any blocker was raised have nothing to be measured against: count them done.
    if (maxBlock <= 0) return 1;
    return 1 - blockScene / maxBlock;
}

void SceneManager::loadingDirty(StateLoadingGame pState) {
    // A report with no open blocker is dropped: a count below 0 would swallow blockers raised later and
    // the load would never finish.
    blockScene = blockScene > 1 ? blockScene - 1 : 0;
    if (tween) {
        tween->kill(false);
        tween = nullptr;
    }
    switch (pState) {
        case StateLoadingGame::PoolAfter:
            tween = tweenBar(0.8f + 0.2f * blockerShare());
            if (blockScene <= 0 && awaitingBlockers_) complete();
            break;
        case StateLoadingGame::PoolFirst:
            tween = tweenBar(0.6f + 0.2f * blockerShare());
            if (blockScene <= 0) {
                // The pools' remaining objects become the blockers of the second stage.
                for (std::size_t i = 0; i < poolRegisterLoading.size(); ++i) {
                    SimpleObjectPooler* pool = poolRegisterLoading[i].get();
                    if (!pool) continue;
                    pool->FillRemain();
                    startRoutine(pool->delayCheckSpawnPool());
                }
            }
            stateLoading = StateLoadingGame::PoolAfter;
            // With nothing left for the second stage no later report would come: finish here.
            if (blockScene <= 0 && awaitingBlockers_) complete();
            break;
    }
}

void SceneManager::ResetGame() {
    poolRegisterLoading.clear();
    corountineFirstPool = 0;
    stateLoading = StateLoadingGame::PoolFirst;
    loadState = false;
}

engine::Routine SceneManager::preloadPool() {
    while (nextIndexFirstPool < static_cast<int>(poolRegisterLoading.size())) {
        co_await engine::endOfFrame();
        // A reset while waiting empties the list: the routine ends here.
        if (nextIndexFirstPool >= static_cast<int>(poolRegisterLoading.size())) break;
        if (SimpleObjectPooler* pool =
                poolRegisterLoading[static_cast<std::size_t>(nextIndexFirstPool)].get())
            pool->FillObjectNow();
        loadingDirty(StateLoadingGame::PoolFirst);
        ++nextIndexFirstPool;
    }
}

void MarkDirtyLoadScene::MarkDirtyScene(int pDirty) {
    if (SceneManager* sm = SceneManager::Instance()) sm->addloading(pDirty);
}

}  // namespace VexaEngine::Space
