// What the graphs of the level, the planes, the items and the enemies wait for in a match: a game message, an
// item or skill button aimed at their plane, a pick-up touched by their plane, an amount of damage taken. The
// tasks turn event-bus records into graph progress; the queue node runs a plane's pick-up effects one at a
// time. Every listener a task registers goes with the task.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/health.h"
#include "core/event_manager.h"
#include "data/items.h"
#include "engine/graph/behaviour_tree.h"
#include "engine/graph/flow_graph.h"
#include "engine/graph/param.h"
#include "engine/graph/task.h"
#include "level/message_address.h"
#include "level/pick_event.h"

namespace VexaEngine::Space {

/// True once when a game message named "eventName" arrives for its object (or for everyone); listens from
/// its first check until then.
class CheckEventGame : public engine::graph::ConditionTask,
                       public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    engine::graph::Param<std::string> eventName;
    bool isRegister = false;

    CheckEventGame() = default;
    CheckEventGame(const CheckEventGame& other) : ConditionTask(other), eventName(other.eventName) {}
    ~CheckEventGame() override;
    void OnVxEvent(MessageGamePlayEvent e) override;

protected:
    bool onCheck() override;

private:
    void stopListening();
};

/// Ends with success at the first tick after a game message with the text `messCompare` reached its object
/// (or everyone). Listens while it runs.
class WaitEventGame : public engine::graph::ActionTask, public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    std::string messCompare;
    bool isComplete = false;

    WaitEventGame() = default;
    WaitEventGame(const WaitEventGame& other) : ActionTask(other), messCompare(other.messCompare) {}
    ~WaitEventGame() override;
    void OnVxEvent(MessageGamePlayEvent e) override;
    /// The caption in a tree view.
    std::string info() const;

protected:
    void onExecute() override;
    void onUpdate() override;
    void onStop() override;
};

/// Ends with success when an item or skill button is pressed for its plane ("indexTarget" into the level
/// manager's `Players`), with the item in "infoItem" and its `controller` flow in "storeInfo". A press for an
/// index outside `Players`, or of an id that names no `ItemGame`, is ignored.
class WaitEventButtonTrigger : public engine::graph::ActionTask,
                               public Tools::VxEventListener<InputButtonTrigger> {
public:
    engine::graph::Param<std::shared_ptr<engine::graph::FlowGraph>> storeInfo;
    engine::graph::Param<engine::Ref<ItemGame>> infoItem;
    bool isComplete = false;

    WaitEventButtonTrigger() = default;
    WaitEventButtonTrigger(const WaitEventButtonTrigger& other)
        : ActionTask(other), storeInfo(other.storeInfo), infoItem(other.infoItem) {}
    ~WaitEventButtonTrigger() override;
    void OnVxEvent(InputButtonTrigger e) override;

protected:
    void onExecute() override;
    void onStop() override;
};

/// Ends when its plane picks something up: "nameItem", "quantity" and "flow" take the pick-up's, and the
/// pick-up's variables are written into the blackboard. Success when the pick-up had an effect flow, failure
/// when it had none (or the agent is gone).
class WaitEventPickItem : public engine::graph::ActionTask, public Tools::VxEventListener<PickEvent> {
public:
    engine::graph::Param<std::string> nameItem;
    engine::graph::Param<int> quantity;
    engine::graph::Param<std::shared_ptr<engine::graph::FlowGraph>> flow;
    bool isComplete = false;

    WaitEventPickItem() = default;
    WaitEventPickItem(const WaitEventPickItem& other)
        : ActionTask(other), nameItem(other.nameItem), quantity(other.quantity), flow(other.flow) {}
    ~WaitEventPickItem() override;
    void OnVxEvent(PickEvent e) override;

protected:
    void onExecute() override;
    void onStop() override;
};

/// Never ends: runs the effect flows of its plane's pick-ups one at a time, in the order picked. Each
/// pick-up's variables reach the blackboard when it is picked, before any queued flow starts.
class WaitEventPickItemPushQueue : public engine::graph::TreeNode, public Tools::VxEventListener<PickEvent> {
public:
    std::vector<PickEvent> events;
    bool init = false;

    WaitEventPickItemPushQueue() = default;
    WaitEventPickItemPushQueue(const WaitEventPickItemPushQueue& other) : TreeNode(other) {}
    ~WaitEventPickItemPushQueue() override;
    void OnVxEvent(PickEvent e) override;
    void OnFlowScriptFinished(bool success);

protected:
    engine::graph::Status onExecute() override;
    void onReset() override;

private:
    void stopListening();

    std::shared_ptr<engine::graph::FlowGraph> assigned_;
    bool startPending_ = false;
    engine::graph::NestedFlow runner_;
};

/// Ends with success once its object has taken "damageTaken" damage in this run; a death of the object sets
/// the sum back to 0. Hits while the task is not running do not count.
class WaitEventTakenDamage : public engine::graph::ActionTask,
                             public Tools::VxEventListener<DamageTakenEvent> {
public:
    engine::graph::Param<float> damageTaken;
    bool isComplete = false;
    float damageTakenTotal = 0;

    WaitEventTakenDamage() = default;
    WaitEventTakenDamage(const WaitEventTakenDamage& other)
        : ActionTask(other), damageTaken(other.damageTaken) {}
    ~WaitEventTakenDamage() override;
    void OnVxEvent(DamageTakenEvent e) override;
    void onRespawn();

protected:
    std::string onInit() override;
    void onExecute() override;

private:
    bool listening_ = false;
    engine::Ref<Health> health_;
    std::uint64_t deathHook_ = 0;
};

/// Registers the waiting tasks with the graph reader (once).
void registerLevelWaitTasks();

}  // namespace VexaEngine::Space
