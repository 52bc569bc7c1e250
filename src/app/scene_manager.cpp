#include "app/scene_manager.h"

namespace VexaEngine::Space {

void SceneManager::markDirtySlowFps() {
    ++countFps;
    if (countFps > 0) engine::Application::setTargetFrameRate(60);
}

void SceneManager::removeDirtySlowFps() { --countFps; }

}  // namespace VexaEngine::Space
