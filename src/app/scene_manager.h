// The whole-run scene loader. Only the frame-rate request count and the loading blockers that the object
// pools raise live here so far; start-up and scene loading join it with the application shell.
#pragma once
#include <vector>

#include "core/singleton.h"

class SimpleObjectPooler;

namespace VexaEngine::Space {

// ---- Loading blockers: the part the object pools use (the loader's full versions take its place) ----
/// Loading stage: registered pools get their first object, then the rest over frames.
enum class StateLoadingGame : int { PoolFirst = 0, PoolAfter = 1 };
// ---- end of the loading-blocker part ----

class SceneManager : public Tools::PersistentSingleton<SceneManager> {
public:
    /// One more request for the full frame rate; the target becomes 60 while any is held.
    void markDirtySlowFps();
    /// Takes one request away.
    void removeDirtySlowFps();
    int countDirtyFps() const { return countFps; }

    // ---- Loading blockers: the part the object pools use (the loader's full versions take its place) ----
    /// Pool objects made per frame and per pool in the second stage.
    int loadObjectPerFrame = 2;
    /// Pools waiting for their first object, in registration order.
    std::vector<engine::Ref<SimpleObjectPooler>> poolRegisterLoading;
    StateLoadingGame stateLoading = StateLoadingGame::PoolFirst;
    /// Blockers still open (whole numbers).
    float blockScene = 0;
    /// The blocker count at the last addition.
    float maxBlock = 0;
    /// A load is in progress; pools raise and report blockers only while it is set.
    bool isLoading = false;

    /// Raises `pQuantity` blockers.
    void addloading(int pQuantity);
    /// One blocker of stage `pState` is done; the end of the first stage hands the pools their remainder.
    void loadingDirty(StateLoadingGame pState);
    // ---- end of the loading-blocker part ----

private:
    int countFps = 0;
};

}  // namespace VexaEngine::Space
