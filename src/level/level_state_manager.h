// The level's wave table at the root of its wave-state template: waves by name, the stat factors of the
// level's enemies, the shared loot tables and caps, and the loot dealt so far. The level's graph starts a
// wave by name; each start runs a fresh copy of the entry on an idle wave runner.
//     std::shared_ptr<LevelState> wave = LevelStateManager::Instance()->runState("Wave1");
//     if (wave && wave->IsComplete()) ...
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "level/level_state.h"

namespace VexaEngine::Space {

class LevelStateManager : public Tools::Singleton<LevelStateManager>,
                          public Tools::VxEventListener<BehaviorStateEvent> {
public:
    std::vector<LevelState> states;
    FactorEnemyState scaleState;
    std::vector<LootInfoForGroup> lootInfo;
    std::vector<LimitLootInfo> limitModule;
    /// Every pick-up template dealt to an enemy since this manager was made.
    std::vector<engine::Ref<PickAbleItem>> itemDroped;
    /// The name last passed to `runState(name)`, found or not.
    static inline std::string currentState;

    LevelStateManager() = default;
    LevelStateManager(const LevelStateManager& o);
    ~LevelStateManager() override;

    /// Starts a copy of the first wave of that name, with the shared loot for it appended, and returns the
    /// copy; none (and logged) when the table has no such wave.
    std::shared_ptr<LevelState> runState(const std::string& name);
    /// Starts the given wave object itself on a runner; callers pass a copy.
    void runState(std::shared_ptr<LevelState> state);
    /// The shared loot entries for a wave name: every `forAll` table, and the others once per listing.
    std::vector<LootInfo> findLootInfo(const std::string& stateName) const;
    /// The factors of the first specific entry for the template, else all 1 (the global ones not folded in).
    FactorEnemy getScaleFactor(const engine::SceneObject* pTemplate) const;
    /// The first wave of that name in the table, or null.
    const LevelState* findState(const std::string& name) const;

    /// Makes the object's health take damage again; nothing without one.
    void ActiveThisObject(engine::SceneObject* pObject);
    /// Makes the object's health ignore damage; nothing without one.
    void DeActiveThisObject(engine::SceneObject* pObject);
    void DeBugString(const std::string& text);

    void OnVxEvent(BehaviorStateEvent e) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace VexaEngine::Space
