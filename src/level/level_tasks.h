// What the level's graphs use to drive a level: start a wave by name, raise a game message, spawn copies of a
// template; and the small scene components that animations and event hooks call (spawners, message senders).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/task.h"
#include "engine/object/scene_object.h"
#include "level/level_state.h"
#include "level/send_game_message.h"

class ObjectPooler;

namespace VexaEngine::Space {

/// Starts the wave `nameState`; with "wait" it runs until the wave is complete. A name the wave table lacks
/// fails at once.
class RunState : public engine::graph::ActionTask {
public:
    std::string nameState;
    engine::graph::Param<bool> wait{true};
    std::shared_ptr<LevelState> _state;

protected:
    void onExecute() override;
    void onUpdate() override;
};

/// Puts `quantity` copies of "templateObject" from the common pool at "startPos" (or at the main plane),
/// respawned and revived, and stores the last one in "storeObject".
class SpawnObject : public engine::graph::ActionTask {
public:
    engine::graph::Param<engine::Vector3> startPos;
    bool posMainPlayer = false;
    int quantity = 1;
    engine::graph::Param<engine::Ref<engine::SceneObject>> templateObject;
    engine::graph::Param<engine::Ref<engine::SceneObject>> storeObject;

protected:
    void onExecute() override;
};

/// Takes the next object of its pooler to its own position.
class SpawnerEnemy : public engine::Component {
public:
    engine::Ref<ObjectPooler> _pooler;

    ObjectPooler* Pooler();
    void spawn();
};

/// Raises game messages for animation events and event hooks.
class TriggerSender : public engine::Component {
public:
    /// The addressee of the next send; cleared after every frame's updates.
    engine::Ref<engine::SceneObject> _target;

    void sendTriggerEveryOne(const std::string& pTrigger);
    void sendTriggerTargetSetBefore(const std::string& pTrigger);
    void SendGraphMess(const std::string& pTrigger);
    void setObjectTarget(engine::SceneObject* pObject) { _target = pObject; }
    void sendTriggerOwner(const std::string& pTrigger);

protected:
    void lateUpdate() override { _target = nullptr; }
};

struct SpawnItem {
    std::string _id;
    engine::Ref<engine::SceneObject> _object;
};

/// Data only: `spawn` compares ids and does nothing else.
class CollectionSpawn : public engine::Component {
public:
    std::vector<SpawnItem> items;

    void spawn(const std::string& id);
};

/// A marker.
class RespawnAble : public engine::Component {};

/// Calls `onRespawn` once on every component of the object that has the reset hook.
void respawnAll(engine::SceneObject& object);

}  // namespace VexaEngine::Space
