// The wave runner: takes a running wave copy, spawns its enemies from the enemy pool (or uses those placed
// by hand in its template), lays them out in the formation, splits them into rows each led by a formation
// leader, deals the wave's loot, counts deaths and path ends, and releases its leaders and itself when the
// wave is over. Runners and leaders are reused through static lists.
#pragma once
#include <memory>
#include <vector>

#include "core/event_manager.h"
#include "core/time_groups.h"
#include "engine/object/scene_object.h"
#include "level/formation_info.h"

namespace VexaEngine::Space {

class MovingLeader;
class GroupElement;
class AIMachine;
class LevelState;
struct LootInfo;

/// One row: its leader and members.
struct DictionnaryGroupManager {
    engine::Ref<MovingLeader> leader;
    std::vector<engine::Ref<GroupElement>> elements;

    DictionnaryGroupManager() = default;
    DictionnaryGroupManager(MovingLeader* pLeader, std::vector<engine::Ref<GroupElement>> pElements);
};

class GroupManager : public TimeControlBehavior, public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    /// A hand-placed wave's template.
    bool isManual = false;
    /// The members of the running wave still counted.
    std::vector<engine::Ref<GroupElement>> elements;
    std::vector<DictionnaryGroupManager> leaderGroup;
    std::shared_ptr<LevelState> _parentState;
    /// Complete, but the survivors stay and the runner waits for them.
    bool completeAndWating = false;
    /// Members detached since the runner was enabled or last set up.
    int countDetach = 0;
    engine::Ref<AIMachine> mAi;
    /// Template index of the `Queue` and `RandomForAll` spawn rules.
    int indexQueue = 0;

    static inline std::vector<engine::Ref<MovingLeader>> leaders;
    static inline std::vector<engine::Ref<GroupManager>> managers;

    GroupManager() = default;
    GroupManager(const GroupManager& o);
    ~GroupManager() override;

    const std::shared_ptr<LevelState>& ParentState() const { return _parentState; }
    /// Sets the wave up at once: enemies, rows, leaders on their first step, loot.
    void ParentState(std::shared_ptr<LevelState> state);

    /// Passes the message to every row's leader, last row first.
    void OnVxEvent(MessageGamePlayEvent e) override;
    /// A member died.
    void detachElement(GroupElement* member);
    /// A row passed its last movement step.
    void onComplete(MovingLeader* leader);
    /// Releases the rows' leaders.
    void detachAllChild();
    /// The template of the next enemy.
    engine::SceneObject* randomInFlagEnemy(const std::vector<std::string>& paths,
                                           const std::vector<engine::Ref<engine::SceneObject>>& templates,
                                           TypeSpawn typeSpawn, bool isFirst);
    std::vector<std::vector<engine::SceneObject*>> initState();
    void initMove(const std::vector<std::vector<engine::SceneObject*>>& rows);
    void initLoot();
    bool isValidateShow() const;

    /// Clears what the last level left behind before another level or the menu: the leader and runner
    /// lists, the scene loader's match state, the planes' shared effects, the in-level sound pool and the
    /// sound manager's pending delays, the top layer's level mode outside a level scene, the graph
    /// routines, and every live pooled object is deactivated.
    static void clearCache();
    /// Fills the lists with idle, deactivated leaders ("leader": a time element in "Enemies", an action
    /// runner and a `MovingLeader`) and runners ("manager": a time element in the group after "Enemies", a
    /// runner and an `AIMachine`), so that the waves of a level take them instead of making them mid-match.
    static void preloadIdle(int pLeaders, int pRunners);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void finishWaiting();
    MovingLeader* takeLeader();
    bool dealDrop(const LootInfo& entry, GroupElement* member);
    bool listening_ = false;
    int waitingSurvivors_ = 0, goneWhileWaiting_ = 0, missing_ = 0;
};

}  // namespace VexaEngine::Space
