/*
 * Describes the level's data and components to the content reader, and its tasks and nodes to the
 * graph runtime, under the names by which they are looked up. Enumerations come first, then
 * records and components under their full namespace name, then graph types under a bare name.
 * Fields give access to data, and methods give calls that can be made by name. Several groups of
 * types are registered by helpers from other headers, called in between. The whole pass hangs on
 * one local static, so it runs on the first call only.
 */
#include "level/wave_types.h"

#include <string>

#include "combat/character.h"  // complete for the inline calls of health.h
#include "combat/shield_control.h"
#include "engine/graph/registry.h"
#include "engine/serial/codec.h"
#include "level/ai_machine.h"
#include "level/dop_item.h"
#include "level/group_manager.h"
#include "level/level_state_manager.h"
#include "level/level_tasks.h"
#include "level/level_wait_tasks.h"
#include "level/move_to_target.h"
#include "level/moving_leader.h"
#include "level/player_enviroment.h"
#include "level/tween_nodes.h"

namespace VexaEngine::Space {

void registerWaveTypes() {
    // If a registration throws, `done` counts as uninitialised and the next call runs the whole
    // lambda again from the top, including the parts that had already succeeded.
    static bool done = [] {
        using namespace engine::serial;
        // Put in front of each name given to define, so MoveInfo is registered as
        // "VexaEngine::Space::MoveInfo". It is a std::string because two character literals cannot
        // be joined with +.
        const std::string S = "VexaEngine::Space::";

        // Each pair ties a text to an enumerator, so the enumerators can be reordered in the
        // header without touching this table, while a new one needs its own entry here.
        enumeration<TypeLook>({{"LookDirection", TypeLook::LookDirection},
                               {"LookMainPlayer", TypeLook::LookMainPlayer},
                               {"LookDown", TypeLook::LookDown},
                               {"None", TypeLook::None}});
        enumeration<ConditionEndMoveType>({{"EndMove", ConditionEndMoveType::EndMove},
                                           {"DestroyAll", ConditionEndMoveType::DestroyAll},
                                           {"DestroyQuantity", ConditionEndMoveType::DestroyQuantity},
                                           {"CustomTrigger", ConditionEndMoveType::CustomTrigger}});
        enumeration<CompleteAction>(
            {{"Nothing", CompleteAction::Nothing}, {"DestroyLeft", CompleteAction::DestroyLeft}});
        enumeration<AIBaseType>({{"Group", AIBaseType::Group}, {"SelfEmiter", AIBaseType::SelfEmiter}});
        enumeration<BehaviorState>({{"RunState", BehaviorState::RunState}});

        // The three fields belong to one end condition: which kind it is, a quantity and a trigger
        // text. They are registered independently, so nothing here checks that the one filled in
        // fits the kind.
        define<ConditionEndMoveInfo>(S + "ConditionEndMoveInfo")
            .field("condition", &ConditionEndMoveInfo::condition)
            .field("destroyQuantity", &ConditionEndMoveInfo::destroyQuantity)
            .field("triggerString", &ConditionEndMoveInfo::triggerString);
        // The key is spelled as the member is, here and in the other odd names below. The text is
        // what gets looked up, so correcting the spelling on this side alone would cut off data
        // that uses the present one.
        define<EventNodeMove>(S + "EventNodeMove")
            .field("nodeListen", &EventNodeMove::nodeListen)
            .field("onComplate", &EventNodeMove::onComplate);
        // `lookType` and `conditionComplete` draw on types registered above. The order of the
        // fields here follows no rule of the language; each is tied to its member by pointer.
        define<MoveInfo>(S + "MoveInfo")
            .field("indexStateMove", &MoveInfo::indexStateMove)
            .field("DelayStart", &MoveInfo::DelayStart)
            .field("RowDelay", &MoveInfo::RowDelay)
            .field("splineRaw", &MoveInfo::splineRaw)
            .field("lookType", &MoveInfo::lookType)
            .field("durationMove", &MoveInfo::durationMove)
            .field("speedBase", &MoveInfo::speedBase)
            .field("curvesMoving", &MoveInfo::curvesMoving)
            .field("loop", &MoveInfo::loop)
            .field("onCompleteNode", &MoveInfo::onCompleteNode)
            .field("conditionComplete", &MoveInfo::conditionComplete)
            .field("onComplete", &MoveInfo::onComplete)
            .field("onStart", &MoveInfo::onStart);
        // These helpers register types declared in other headers of the level, so that one call to
        // this function brings them in as well.
        registerEnemyAiTypes();
        registerLootTypes();
        registerMoveToTargetTypes();
        // From here the small records come before the ones that hold them: LootInfo before the
        // group record with its `lootInfo` field, and the enemy factors before the per-state
        // record.
        define<LootInfo>(S + "LootInfo")
            .field("baseLoot", &LootInfo::baseLoot)
            .field("items", &LootInfo::items)
            .field("percent", &LootInfo::percent)
            .field("dropCountRange", &LootInfo::dropCountRange);
        define<LootInfoForGroup>(S + "LootInfoForGroup")
            .field("lootInfo", &LootInfoForGroup::lootInfo)
            .field("forAll", &LootInfoForGroup::forAll)
            .field("states", &LootInfoForGroup::states);
        define<LimitLootInfo>(S + "LimitLootInfo")
            .field("item", &LimitLootInfo::item)
            .field("quantity", &LimitLootInfo::quantity);
        define<FactorEnemy>(S + "FactorEnemy")
            .field("scaleHealth", &FactorEnemy::scaleHealth)
            .field("scaleDeffense", &FactorEnemy::scaleDeffense)
            .field("scaleDamage", &FactorEnemy::scaleDamage)
            .field("scaleDamageSelf", &FactorEnemy::scaleDamageSelf);
        // Pairs one enemy template with a factor of its own, where `scaleGlobal` in the next
        // record names no template.
        define<FactorSpecifiedEnemy>(S + "FactorSpecifiedEnemy")
            .field("templateEnemy", &FactorSpecifiedEnemy::templateEnemy)
            .field("factor", &FactorSpecifiedEnemy::factor);
        define<FactorEnemyState>(S + "FactorEnemyState")
            .field("scaleGlobal", &FactorEnemyState::scaleGlobal)
            .field("scaleSpecifedEnemies", &FactorEnemyState::scaleSpecifedEnemies);
        // One wave with its formation, moves, attack and loot. Members left out of this list are
        // not reachable by name, so a new setting has to be added here as well as in the class.
        define<LevelState>(S + "LevelState")
            .field("nameState", &LevelState::nameState)
            .field("comment", &LevelState::comment)
            .field("nameGroup", &LevelState::nameGroup)
            .field("isExpaned", &LevelState::isExpaned)
            .field("isManual", &LevelState::isManual)
            .field("formatInfo", &LevelState::formatInfo)
            .field("groupManager", &LevelState::groupManager)
            .field("moveInfos", &LevelState::moveInfos)
            .field("attackInfo", &LevelState::attackInfo)
            .field("lootItems", &LevelState::lootItems)
            .field("_completeAction", &LevelState::_completeAction)
            .field("onCompleteState", &LevelState::onCompleteState)
            .method("preview", &LevelState::preview);

        // `runState` is overloaded, so its bare address would be ambiguous. The cast picks the
        // overload that takes a name and returns the state as a shared pointer; a change to that
        // signature must be repeated in the cast.
        define<LevelStateManager>(S + "LevelStateManager")
            .field("states", &LevelStateManager::states)
            .field("scaleState", &LevelStateManager::scaleState)
            .field("lootInfo", &LevelStateManager::lootInfo)
            .field("limitModule", &LevelStateManager::limitModule)
            .method("ActiveThisObject", &LevelStateManager::ActiveThisObject)
            .method("DeActiveThisObject", &LevelStateManager::DeActiveThisObject)
            .method("DeBugString", &LevelStateManager::DeBugString)
            // Flow graphs start waves by name through this (the bonus waves of a zone).
            .method("runState",
                    static_cast<std::shared_ptr<LevelState> (LevelStateManager::*)(const std::string&)>(
                        &LevelStateManager::runState));
        // A row's references sit inside this record, which is why the group manager below needs a
        // visitor to reach them.
        define<DictionnaryGroupManager>(S + "DictionnaryGroupManager")
            .field("leader", &DictionnaryGroupManager::leader)
            .field("elements", &DictionnaryGroupManager::elements);
        // `leaderGroup` is a vector of rows, and the visitor shows the references buried in it to
        // whoever has to redirect them. Two rows with three elements each give 2 x (1 + 3) = 8
        // calls.
        define<GroupManager>(S + "GroupManager")
            .field("isManual", &GroupManager::isManual)
            .field("leaderGroup", &GroupManager::leaderGroup)
            // A copy of a hand-placed wave's runner leads its own rows, not the template's.
            .refsWithin("leaderGroup", [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                // The field arrives as an untyped pointer, so this cast must name the exact type
                // of `leaderGroup`; the compiler cannot notice if the two drift apart. Rows are
                // taken by reference so that a change made by `fn` lands in the real data and not
                // in a copy.
                for (DictionnaryGroupManager& row : *static_cast<std::vector<DictionnaryGroupManager>*>(p)) {
                    fn(row.leader);
                    // Any further reference added to a row has to be passed to `fn` here too, or a
                    // copy would keep pointing at the template's object.
                    for (auto& m : row.elements) fn(m);
                }
            });
        // Registered by name alone, with no fields or methods to reach, as are MovingAbility and
        // RespawnAble below.
        define<MovingLeader>(S + "MovingLeader");
        define<GroupElement>(S + "GroupElement")
            .field("RotationSpeed", &GroupElement::RotationSpeed)
            .field("speedSpringPoss", &GroupElement::speedSpringPoss)
            .method("detachMoveGroup", &GroupElement::detachMoveGroup)
            .method("pauseSelf", &GroupElement::pauseSelf)
            .method("resumeSelft", &GroupElement::resumeSelft)
            .method("pauseGroup", &GroupElement::pauseGroup);
        define<MovingAbility>(S + "MovingAbility");

        define<CharacterInstancedConfig>(S + "CharacterInstancedConfig")
            .field("target", &CharacterInstancedConfig::target)
            .field("targetRef", &CharacterInstancedConfig::targetRef)
            .field("Health", &CharacterInstancedConfig::Health)
            .field("DamgageBasic", &CharacterInstancedConfig::DamgageBasic)
            .field("Defense", &CharacterInstancedConfig::Defense)
            .field("DamgeSelf", &CharacterInstancedConfig::DamgeSelf)
            .field("DurationDamage", &CharacterInstancedConfig::DurationDamage)
            .field("isBoss", &CharacterInstancedConfig::isBoss)
            .field("score", &CharacterInstancedConfig::score);
        // Holds three settings side by side under separate keys; nothing here chooses between
        // them.
        define<CharacterInstancedConfigGroup>(S + "CharacterInstancedConfigGroup")
            .field("easy", &CharacterInstancedConfigGroup::easy)
            .field("medium", &CharacterInstancedConfigGroup::medium)
            .field("hard", &CharacterInstancedConfigGroup::hard);

        define<SpawnerEnemy>(S + "SpawnerEnemy").method("spawn", &SpawnerEnemy::spawn);
        // Only calls are exposed, no data, so content can name this component but sets nothing on
        // it through this table.
        define<TriggerSender>(S + "TriggerSender")
            .method("sendTriggerEveryOne", &TriggerSender::sendTriggerEveryOne)
            .method("sendTriggerTargetSetBefore", &TriggerSender::sendTriggerTargetSetBefore)
            .method("SendGraphMess", &TriggerSender::SendGraphMess)
            .method("setObjectTarget", &TriggerSender::setObjectTarget)
            .method("sendTriggerOwner", &TriggerSender::sendTriggerOwner);
        define<SpawnItem>(S + "SpawnItem")
            .field("_id", &SpawnItem::_id)
            .field("_object", &SpawnItem::_object);
        // Its `items` are the SpawnItem records defined just above, each an `_id` with an
        // `_object`.
        define<CollectionSpawn>(S + "CollectionSpawn")
            .field("items", &CollectionSpawn::items)
            .method("spawn", &CollectionSpawn::spawn);
        define<RespawnAble>(S + "RespawnAble");

        using engine::graph::registerType;
        // From here on the names go to the graph registry and carry no namespace prefix, so they
        // must be unique among the graph types themselves.
        registerType<RunState>("RunState")
            .field("nameState", &RunState::nameState)
            .field("wait", &RunState::wait);
        registerSendGameMessage();
        // `storeObject` is registered like the inputs, so a graph can say where the spawned object
        // is to be kept.
        registerType<SpawnObject>("SpawnObject")
            .field("startPos", &SpawnObject::startPos)
            .field("posMainPlayer", &SpawnObject::posMainPlayer)
            .field("quantity", &SpawnObject::quantity)
            .field("templateObject", &SpawnObject::templateObject)
            .field("storeObject", &SpawnObject::storeObject);
        registerLevelWaitTasks();
        // Has a once-only guard of its own, so it does no harm if other code has already called
        // it.
        registerTweenNodes();
        registerPlayerEnviromentTypes();
        registerShieldControlType();  // the pick-up, item and skill graphs raise shields by name
        // The value itself is never used; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
