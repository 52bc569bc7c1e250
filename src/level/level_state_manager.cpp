/*
 * Starts waves from the level's table and tracks when they are complete. A start by name finds the
 * entry, clones it, appends the shared loot to the clone and hands that clone to a runner, while
 * the table entry stays as authored. A preview or another sender reaches the same runner code
 * through `BehaviorStateEvent`, which is heard only between enabling and disabling. The runner and
 * the caller hold the same wave object, so its completion flag is visible to both.
 */
#include "level/level_state_manager.h"

#include "combat/character.h"
#include "combat/health.h"
#include "core/pool_managers.h"
#include "core/time_groups.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"
#include "level/group_manager.h"

namespace VexaEngine::Space {

// ---- LevelState -------------------------------------------------------------------------------------------

void LevelState::TotalComplete(int value) {
    // The count is stored even after completion. With a quantity of 5, setting 4 only stores, 5
    // completes and fires, and 6 is stored but returns early. The flag is raised before the hook
    // runs, so a listener that sets the count again cannot fire it twice.
    totalComplete = value;
    if (value < formatInfo.quantity || isComplete) return;
    // Once: a wave that keeps counting past its quantity, or whose runner also ends it, is complete already.
    isComplete = true;
    onCompleteState.invoke();
}

void LevelState::preview() {
    if (!engine::Application::isPlaying()) return;
    Tools::VxEventManager::TriggerEvent(BehaviorStateEvent(BehaviorState::RunState, clone()));
}

// Adds no step itself: it expects the new one to be in the list already. With three steps, point 0
// of the third moves onto the last point of the second.
void LevelState::addNewMove() {
    const std::size_t n = moveInfos.size();
    if (n < 2) return;
    BezierSplineRaw& previous = moveInfos[n - 2].splineRaw;
    BezierSplineRaw& last = moveInfos[n - 1].splineRaw;
    if (previous.points.empty() || last.points.empty()) return;
    last.SetControlPoint(0, previous.points.back(), true);
}

// Only x changes sign, so a second call restores the wave.
void LevelState::FlipX() {
    formatInfo.directionStart.x = -formatInfo.directionStart.x;
    formatInfo.startSpawnPos.x = -formatInfo.startSpawnPos.x;
    for (MoveInfo& m : moveInfos)
        for (engine::Vector3& p : m.splineRaw.points) p.x = -p.x;
}

std::shared_ptr<LevelState> LevelState::clone() const {
    return std::make_shared<LevelState>(*this);
}

// ---- LevelStateManager ------------------------------------------------------------------------------------

LevelStateManager::LevelStateManager(const LevelStateManager& o)
    : Tools::Singleton<LevelStateManager>(o),
      states(o.states),
      scaleState(o.scaleState),
      lootInfo(o.lootInfo),
      limitModule(o.limitModule) {}

LevelStateManager::~LevelStateManager() {
    Tools::VxEventManager::RemoveListener<BehaviorStateEvent>(this);
}

void LevelStateManager::awake() {
    Tools::Singleton<LevelStateManager>::awake();
    auto* element = sceneObject().getComponent<Timer::TimeControllerElement>();
    if (!element) element = &sceneObject().addComponent<Timer::TimeControllerElement>();
    if (auto* keeper = Timer::TimeKeeper::InstanceRaw())
        element->_groupName = keeper->getTimeLineIndex("Global");
}

void LevelStateManager::onEnable() {
    Tools::VxEventManager::AddListener<BehaviorStateEvent>(this);
}

void LevelStateManager::onDisable() {
    Tools::VxEventManager::RemoveListener<BehaviorStateEvent>(this);
}

// The pointer leads into `states`, so it must not be kept across a change to that vector.
const LevelState* LevelStateManager::findState(const std::string& name) const {
    for (const LevelState& s : states)
        if (s.nameState == name) return &s;
    return nullptr;
}

std::shared_ptr<LevelState> LevelStateManager::runState(const std::string& name) {
    currentState = name;
    const LevelState* entry = findState(name);
    if (!entry) return nullptr;
    std::shared_ptr<LevelState> copy = entry->clone();
    if (!lootInfo.empty()) {
        std::vector<LootInfo> shared = findLootInfo(name);
        // Appending to the copy keeps the table entry from growing with each start.
        copy->lootItems.insert(copy->lootItems.end(), shared.begin(), shared.end());
    }
    runState(copy);
    return copy;
}

void LevelStateManager::runState(std::shared_ptr<LevelState> state) {
    if (!state) return;
    if (!state->isManual) {
        auto& runners = GroupManager::managers;
        // Walking backwards makes the erase harmless to the index: with three runners and a dead
        // one at 1, the runner from 2 slides down to 1, but it was already looked at, and 0 comes
        // next. An inactive scene object marks a runner as idle.
        for (std::size_t i = runners.size(); i-- > 0;) {
            GroupManager* m = runners[i].get();
            if (!m) {
                runners.erase(runners.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (m->sceneObject().activeSelf()) continue;
            m->sceneObject().setActive(true);
            m->ParentState(std::move(state));
            return;
        }
        auto& made = engine::SceneObject::create("manager").addComponent<GroupManager>();
        GroupManager::managers.emplace_back(&made);
        made.ParentState(std::move(state));
        return;
    }
    GroupManager* authored = state->groupManager.get();
    if (!authored) {
        engine::Log::warning("LevelStateManager: the hand-placed wave '" + state->nameState +
                             "' has no runner");
        return;
    }
    // The hand-placed runner serves as the template; the wave runs on a pooled copy of it.
    engine::SceneObject* copy = PoolManagerComon::Instance()->createNewObject(&authored->sceneObject());
    if (!copy) return;
    copy->transform().setLocalPosition({0, 0, 0});
    copy->setActive(true);
    if (auto* runner = copy->getComponent<GroupManager>()) runner->ParentState(std::move(state));
}

// Entries follow table order and duplicates are kept. A `forAll` table of two entries plus a
// one-entry table naming the wave twice gives four.
std::vector<LootInfo> LevelStateManager::findLootInfo(const std::string& stateName) const {
    std::vector<LootInfo> out;
    for (const LootInfoForGroup& table : lootInfo) {
        if (table.forAll) {
            out.insert(out.end(), table.lootInfo.begin(), table.lootInfo.end());
            continue;
        }
        for (const std::string& s : table.states)
            if (s == stateName) out.insert(out.end(), table.lootInfo.begin(), table.lootInfo.end());
    }
    return out;
}

FactorEnemy LevelStateManager::getScaleFactor(const engine::SceneObject* pTemplate) const {
    // The null test keeps a null template from matching an entry whose own reference is empty.
    for (const FactorSpecifiedEnemy& s : scaleState.scaleSpecifedEnemies)
        if (pTemplate && s.templateEnemy.get() == pTemplate) return s.factor;
    return {};
}

void LevelStateManager::ActiveThisObject(engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return;
    if (Health* h = pObject->getComponent<Health>()) h->invulnerable = false;
}

void LevelStateManager::DeActiveThisObject(engine::SceneObject* pObject) {
    if (engine::isAbsent(pObject)) return;
    if (Health* h = pObject->getComponent<Health>()) h->invulnerable = true;
}

void LevelStateManager::DeBugString(const std::string& text) {
    engine::Log::info(text);
}

// Cloning again keeps the sender's object untouched by the run. This path adds no shared loot and
// leaves `currentState` alone.
void LevelStateManager::OnVxEvent(BehaviorStateEvent e) {
    if (e._behavior != BehaviorState::RunState || !e._state) return;
    runState(e._state->clone());
}

}  // namespace VexaEngine::Space
