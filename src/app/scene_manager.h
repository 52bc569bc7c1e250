// The whole-run scene loader. Only the frame-rate request count lives here so far; start-up and scene
// loading join it with the application shell.
#pragma once
#include "core/singleton.h"

namespace VexaEngine::Space {

class SceneManager : public Tools::PersistentSingleton<SceneManager> {
public:
    /// One more request for the full frame rate; the target becomes 60 while any is held.
    void markDirtySlowFps();
    /// Takes one request away.
    void removeDirtySlowFps();
    int countDirtyFps() const { return countFps; }

private:
    int countFps = 0;
};

}  // namespace VexaEngine::Space
