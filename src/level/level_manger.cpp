#include "level/level_manger.h"

#include <algorithm>

#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "combat/character.h"
#include "core/event_manager.h"
#include "core/object_pooler.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "screens/screen_layers.h"

namespace VexaEngine::Space {

void LevelManger::awake() {
    Tools::Singleton<LevelManger>::awake();
    SceneManager* scenes = SceneManager::InstanceRaw();
    if (!engine::Application::isPlaying() || !scenes || !scenes->cacheStatePreload) return;
    engine::instantiate(*scenes->cacheStatePreload).setName(scenes->cacheStatePreload->name());
}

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

Character* LevelManger::CurrentPlayer() const {
    if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(players.size())) return nullptr;
    return players[static_cast<std::size_t>(currentPlayerIndex)].get();
}

void LevelManger::addIgnoreObjectWithLayer(engine::SceneObject* pObject, int layer) {
    ConnectLayerTrigger* record = checkAssignedObject(pObject);
    if (!record) {
        ignoreRecords.push_back({0, engine::Ref<engine::SceneObject>(pObject)});
        record = &ignoreRecords.back();
    }
    record->layer |= static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

void LevelManger::removeIgnoreObject(engine::SceneObject* pObject) {
    std::erase_if(ignoreRecords,
                  [pObject](const ConnectLayerTrigger& r) { return r.ignoreObject.get() == pObject; });
}

ConnectLayerTrigger* LevelManger::checkAssignedObject(const engine::SceneObject* pObject) {
    if (ignoreRecords.empty() || !pObject) return nullptr;
    for (auto it = ignoreRecords.rbegin(); it != ignoreRecords.rend(); ++it)
        if (it->ignoreObject.get() == pObject) return &*it;
    return nullptr;
}

void LevelManger::StartGame() {
    currentDelayStartGame = delayStartGame;
    startRoutine(delayAction(delayStartGame, [] { engine::Physics::get().setAutoSimulation(true); }));
}

engine::Routine LevelManger::delayAction(float pDelay, std::function<void()> pAction) {
    co_await engine::waitSeconds(pDelay);
    if (pAction) pAction();
}

void LevelManger::update() {
    if (!isInitDone || currentDelayStartGame <= 0) return;
    currentDelayStartGame -= engine::Time::deltaTime();
    if (currentDelayStartGame > 0) return;
    isPlaying = true;
    startTime = true;
    IsMatching(true);
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame"));
}

void LevelManger::onDisable() {
    ObjectPooler::poolManager.removeIf(
        [](const PoolerEntry& e) { return !e.container || !e.container->dontDestroyOnload; });
}

}  // namespace VexaEngine::Space
