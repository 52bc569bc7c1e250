#include "level/level_manger.h"

#include <algorithm>

#include "app/sound_manager.h"
#include "core/object_pooler.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

void LevelManger::IsMatching(bool value) {
    isMatching = value;
    // The top layer covers the level while no match runs (paused, won or lost).
    if (TopLayer* top = TopLayer::InstanceRaw()) top->sceneObject().setActive(!value);
    Audio::SoundManager* sound = Audio::SoundManager::Instance();
    if (!sound) return;
    auto& states = sound->states;
    auto it = std::find(states.begin(), states.end(), "Matching");
    if (value && it == states.end())
        states.emplace_back("Matching");
    else if (!value && it != states.end())
        states.erase(it);
}

void LevelManger::onDisable() {
    ObjectPooler::poolManager.removeIf(
        [](const PoolerEntry& e) { return !e.container || !e.container->dontDestroyOnload; });
}

}  // namespace VexaEngine::Space
