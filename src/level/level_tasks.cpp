/*
 * Lets a level's graph start waves and spawn pooled objects, and gives scene components small
 * calls for spawning and sending messages. A wave task keeps the wave object it started and polls
 * its completion flag, while a spawn task finishes within its first call. Messages go out through
 * the event manager, with or without an addressee, or straight to one object's graph.
 */
#include "level/level_tasks.h"

#include "combat/character.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "core/object_pooler.h"
#include "core/pool_managers.h"
#include "engine/graph/graph.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/level_state_manager.h"

namespace VexaEngine::Space {

void respawnAll(engine::SceneObject& object) {
    for (engine::Component* c : object.getComponents<engine::Component>())
        if (auto* r = dynamic_cast<IRespawn*>(c)) r->onRespawn();
}

// Without "wait" the task succeeds in this same call; with it, `onUpdate` ends the task once the
// runner has marked the shared wave object complete.
void RunState::onExecute() {
    LevelStateManager* table = LevelStateManager::Instance();
    _state = table ? table->runState(nameState) : nullptr;
    if (!_state) {
        // Waiting for a wave that never starts would hold the level for ever.
        engine::Log::error("RunState: the wave table has no wave '" + nameState + "'");
        endAction(false);
        return;
    }
    if (!wait.value()) endAction(true);
}

void RunState::onUpdate() {
    if (_state && _state->isComplete) endAction(true);
}

void SpawnObject::onExecute() {
    engine::SceneObject* pTemplate = templateObject.value().get();
    if (engine::isAbsent(pTemplate)) {
        // An absent template counts as success and leaves `storeObject` as it was.
        endAction(true);
        return;
    }
    for (int i = 0; i < quantity; ++i) {
        engine::SceneObject* copy = PoolManagerComon::Instance()->createNewObject(pTemplate);
        if (!copy) continue;
        engine::Vector3 at = startPos.value();
        // The plane's position is read afresh for each copy; without a level or a plane,
        // `startPos` stands.
        if (posMainPlayer) {
            LevelManger* level = LevelManger::InstanceRaw();
            if (Character* plane = level ? level->CurrentPlayer() : nullptr)
                at = plane->transform().position();
        }
        copy->transform().setPosition(at);
        // Position, reset and revival come before activation, so the copy is already in its
        // starting state when it is switched on.
        respawnAll(*copy);
        if (Health* h = copy->getComponent<Health>()) h->Revive(false);
        copy->setActive(true);
        // Each pass overwrites the last: with a quantity of 3, the third copy made is the one left
        // here.
        storeObject.set(engine::Ref<engine::SceneObject>(copy));
    }
    endAction(true);
}

ObjectPooler* SpawnerEnemy::Pooler() {
    if (!_pooler) _pooler = getComponent<ObjectPooler>();
    return _pooler.get();
}

void SpawnerEnemy::spawn() {
    ObjectPooler* pooler = Pooler();
    engine::SceneObject* o = pooler ? pooler->GetPooledSceneObject() : nullptr;
    if (!o) return;
    o->transform().setPosition(transform().position());
    o->setActive(true);
    respawnAll(*o);
}

void TriggerSender::sendTriggerEveryOne(const std::string& pTrigger) {
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(pTrigger));
}

// The target must be set in the same frame, before `lateUpdate` clears it. With none set, the
// message still goes out, carrying a null pointer.
void TriggerSender::sendTriggerTargetSetBefore(const std::string& pTrigger) {
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(pTrigger, {std::any(_target.get())}));
}

void TriggerSender::SendGraphMess(const std::string& pTrigger) {
    if (engine::SceneObject* t = _target.get()) engine::graph::sendEvent(*t, pTrigger);
}

void TriggerSender::sendTriggerOwner(const std::string& pTrigger) {
    Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent(pTrigger, {std::any(&sceneObject())}));
}

void CollectionSpawn::spawn(const std::string& id) {
    for (const SpawnItem& item : items)
        if (item._id == id) return;
}

}  // namespace VexaEngine::Space
