/*
 * Makes graph tasks wait for game events: messages, button triggers, pick-ups and damage. Each
 * task registers itself with the event manager, drops events that are not for its agent, and then
 * reports to the graph or stores what arrived. How long a registration lasts differs: some tasks
 * listen only while they run, others stay registered between runs so that they can queue events or
 * skip repeated registration. Destructors unregister because the event manager was given the
 * task's own address.
 */
#include "level/level_wait_tasks.h"

#include "combat/character.h"
#include "data/game_database.h"
#include "engine/graph/registry.h"
#include "level/level_manger.h"

namespace VexaEngine::Space {

using Tools::VxEventManager;

// ---- CheckEventGame ---------------------------------------------------------------------------------------

CheckEventGame::~CheckEventGame() {
    stopListening();
}

// The flag makes repeated calls harmless, so the handler and the destructor can both call this.
void CheckEventGame::stopListening() {
    if (!isRegister) return;
    VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    isRegister = false;
}

// Polling never yields true. The check only makes sure the task is listening; the true result
// comes from the event handler through `reportTrueOnce`.
bool CheckEventGame::onCheck() {
    if (!isRegister) {
        VxEventManager::AddListener<MessageGamePlayEvent>(this);
        isRegister = true;
    }
    return false;
}

void CheckEventGame::OnVxEvent(MessageGamePlayEvent e) {
    engine::SceneObject* self = agentObject();
    if (!self) {
        stopListening();
        return;
    }
    MessageAddress to = addressOf(e);
    // A message without an address, or whose address holds no object, is taken as meant for
    // everyone; only one naming another object is dropped.
    if (to.present && to.object && to.object != self) return;
    if (e._message != eventName.value()) return;
    // One registration gives one report. The next `onCheck` finds the flag down and registers
    // again.
    stopListening();
    reportTrueOnce();
}

// ---- WaitEventGame ----------------------------------------------------------------------------------------

WaitEventGame::~WaitEventGame() {
    VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

std::string WaitEventGame::info() const {
    return elementType().name() + " " + messCompare;
}

void WaitEventGame::onExecute() {
    VxEventManager::AddListener<MessageGamePlayEvent>(this);
    isComplete = false;
}

// The handler only raises the flag, so the task ends on an update and not in the middle of the
// event's dispatch.
void WaitEventGame::onUpdate() {
    if (isComplete) endAction(true);
}

void WaitEventGame::onStop() {
    VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
}

void WaitEventGame::OnVxEvent(MessageGamePlayEvent e) {
    // With no message configured nothing matches, and the task goes on waiting.
    if (messCompare.empty()) return;
    MessageAddress to = addressOf(e);
    // Stricter than `CheckEventGame`: once a message has an address, it must name this agent, and
    // an address without an object is refused.
    if (to.present && (!to.object || to.object != agentObject())) return;
    if (e._message == messCompare) isComplete = true;
}

// ---- WaitEventButtonTrigger -------------------------------------------------------------------------------

WaitEventButtonTrigger::~WaitEventButtonTrigger() {
    VxEventManager::RemoveListener<InputButtonTrigger>(this);
}

void WaitEventButtonTrigger::onExecute() {
    VxEventManager::AddListener<InputButtonTrigger>(this);
    isComplete = false;
}

void WaitEventButtonTrigger::onStop() {
    VxEventManager::RemoveListener<InputButtonTrigger>(this);
}

void WaitEventButtonTrigger::OnVxEvent(InputButtonTrigger e) {
    if (!isRunning() || isComplete) return;
    LevelManger* level = LevelManger::InstanceRaw();
    if (!level) return;
    const auto& planes = level->Players();
    // The index comes from the event, so it is checked before use: with two planes, 0 and 1 pass,
    // while -1 and 2 are ignored.
    if (e.indexTarget < 0 || static_cast<std::size_t>(e.indexTarget) >= planes.size()) return;
    Character* plane = planes[static_cast<std::size_t>(e.indexTarget)].get();
    engine::SceneObject* self = agentObject();
    // The trigger counts only when the indexed plane is the agent itself.
    if (!plane || !self || &plane->sceneObject() != self) return;
    GameDatabase* database = GameDatabase::Instance();
    auto* item =
        database ? dynamic_cast<ItemGame*>(database->getItem(e.trigger, CategoryItem(e.cateGory))) : nullptr;
    // An unknown item, or one that is not an `ItemGame`, leaves the task waiting for another
    // trigger.
    if (!item) return;
    // Both outputs are written before the task ends, so whatever runs next can read them.
    infoItem.set(engine::Ref<ItemGame>(item));
    storeInfo.set(item->controller);
    isComplete = true;
    endAction(true);
}

// ---- WaitEventPickItem ------------------------------------------------------------------------------------

namespace {
/// Writes a pick-up's variables into a blackboard: set where the variable exists, added where not.
void copyVariables(const PickEvent& e, engine::graph::Blackboard* board) {
    if (!board || !e.Variables) return;
    for (const auto& [name, value] : *e.Variables)
        if (!board->set(name, value)) board->add(name, value);
}
}  // namespace

WaitEventPickItem::~WaitEventPickItem() {
    VxEventManager::RemoveListener<PickEvent>(this);
}

void WaitEventPickItem::onExecute() {
    isComplete = false;
    VxEventManager::AddListener<PickEvent>(this);
}

void WaitEventPickItem::onStop() {
    VxEventManager::RemoveListener<PickEvent>(this);
}

void WaitEventPickItem::OnVxEvent(PickEvent e) {
    if (!isRunning()) return;
    engine::SceneObject* self = agentObject();
    if (!self) {
        endAction(false);
        return;
    }
    if (e._owner != self || isComplete) return;
    nameItem.set(e._nameItem);
    quantity.set(e._quantityItem);
    // The cast gives null for a missing flow and for a graph of another kind. Name, quantity and
    // variables are still written then, `flow` keeps its earlier value, and the task ends in
    // failure.
    auto effect = std::dynamic_pointer_cast<engine::graph::FlowGraph>(e.flow);
    if (effect) flow.set(effect);
    isComplete = true;
    copyVariables(e, blackboard());
    endAction(effect != nullptr);
}

// ---- WaitEventPickItemPushQueue ---------------------------------------------------------------------------

WaitEventPickItemPushQueue::~WaitEventPickItemPushQueue() {
    stopListening();
}

void WaitEventPickItemPushQueue::stopListening() {
    if (!init) return;
    VxEventManager::RemoveListener<PickEvent>(this);
    init = false;
}

// Runs whether or not the task is executing, so pick-ups made while the tree is elsewhere are
// queued too. Their variables reach the blackboard on arrival, not when their effect starts.
void WaitEventPickItemPushQueue::OnVxEvent(PickEvent e) {
    engine::SceneObject* self = agentObject();
    if (!self) {
        stopListening();
        return;
    }
    if (e._owner != self) return;
    copyVariables(e, blackboard());
    events.push_back(std::move(e));
}

// Runs one effect at a time, in pick-up order. With A (no flow graph), B and C queued, the first
// call discards A and starts B; C stays queued until B finishes and a later call takes it. The
// status is always Running, so this node never finishes by itself.
engine::graph::Status WaitEventPickItemPushQueue::onExecute() {
    if (!init) {
        VxEventManager::AddListener<PickEvent>(this);
        init = true;
    }
    while (!assigned_ && !events.empty()) {
        PickEvent next = std::move(events.front());
        events.erase(events.begin());
        if (auto effect = std::dynamic_pointer_cast<engine::graph::FlowGraph>(next.flow)) {
            assigned_ = std::move(effect);
            startPending_ = true;
        }
    }
    // A newly assigned effect is started on this call, and updated only from the next one.
    if (startPending_) {
        startPending_ = false;
        runner_.start(*this, assigned_, [this](bool success) { OnFlowScriptFinished(success); });
    } else if (runner_.isRunning()) {
        runner_.update();
    }
    return engine::graph::Status::Running;
}

void WaitEventPickItemPushQueue::OnFlowScriptFinished(bool) {
    // An empty `assigned_` is what lets `onExecute` take the next pick-up, whether the effect
    // succeeded or failed.
    assigned_ = nullptr;
}

void WaitEventPickItemPushQueue::onReset() {
    // The queue stays: what was picked still has its effect to run when the tree comes back here.
    startPending_ = false;
    // An interrupted effect is dropped, not resumed; the next call moves on to the queue.
    if (runner_.isRunning()) {
        runner_.stop();
        assigned_ = nullptr;
    }
}

// ---- WaitEventTakenDamage ---------------------------------------------------------------------------------

WaitEventTakenDamage::~WaitEventTakenDamage() {
    if (listening_) VxEventManager::RemoveListener<DamageTakenEvent>(this);
    // The hook captures this task, so it has to go before the task does if the health component
    // outlives it.
    if (Health* h = health_.get()) h->onDeath.removeListener(deathHook_);
}

std::string WaitEventTakenDamage::onInit() {
    // The test on `health_` keeps a repeated init from adding a second death hook.
    if (Health* h = agentComponent<Health>(); h && !health_) {
        health_ = h;
        deathHook_ = h->onDeath.addListener([this] { onRespawn(); });
    }
    return {};
}

// Called on the agent's death, so damage from one life does not count towards the next.
void WaitEventTakenDamage::onRespawn() {
    isComplete = false;
    damageTakenTotal = 0;
}

void WaitEventTakenDamage::onExecute() {
    // The registration outlives the run, and the flag keeps later runs from adding another.
    // Between runs the handler discards what it hears.
    if (!listening_) {
        VxEventManager::AddListener<DamageTakenEvent>(this);
        listening_ = true;
    }
    isComplete = false;
    damageTakenTotal = 0;
}

void WaitEventTakenDamage::OnVxEvent(DamageTakenEvent e) {
    // Hits between runs belong to no run: counting them would end the next one early.
    if (!isRunning() || isComplete) return;
    Character* hit = e.AffectedCharacter;
    engine::SceneObject* self = agentObject();
    if (engine::isAbsent(hit) || !self || &hit->sceneObject() != self) return;
    // With a threshold of 100, hits of 40, 40 and 30 reach 110 and end the task on the third. The
    // extra 10 is lost, since the next run starts from zero. The threshold is read at every hit,
    // so a change during the run takes effect.
    damageTakenTotal += e.DamageCaused;
    if (damageTakenTotal >= damageTaken.value()) {
        isComplete = true;
        endAction(true);
    }
}

// ---- registration -----------------------------------------------------------------------------------------

void registerLevelWaitTasks() {
    // The static initialiser runs once per process, so calling this function again registers
    // nothing twice.
    static bool done = [] {
        using engine::graph::registerType;
        registerType<CheckEventGame>("CheckEventGame").field("eventName", &CheckEventGame::eventName);
        registerType<WaitEventGame>("WaitEventGame").field("messCompare", &WaitEventGame::messCompare);
        registerType<WaitEventButtonTrigger>("WaitEventButtonTrigger")
            .field("storeInfo", &WaitEventButtonTrigger::storeInfo)
            .field("infoItem", &WaitEventButtonTrigger::infoItem);
        registerType<WaitEventPickItem>("WaitEventPickItem")
            .field("nameItem", &WaitEventPickItem::nameItem)
            .field("quantity", &WaitEventPickItem::quantity)
            .field("flow", &WaitEventPickItem::flow);
        registerType<WaitEventPickItemPushQueue>("WaitEventPickItemPushQueue");
        registerType<WaitEventTakenDamage>("WaitEventTakenDamage")
            .field("damageTaken", &WaitEventTakenDamage::damageTaken);
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
