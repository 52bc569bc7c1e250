// The mission host: once per start it opens a new mission day when the day of the year has changed, picks
// the day's daily module by running the authored condition graphs of the daily modules, merges the saved
// progress with the mission database, and prepares every mission on a checker object of its own whose
// graph runs the mission's check graph.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "data/missions.h"
#include "engine/runtime/routine.h"

namespace engine::graph {
class Blackboard;
}
namespace engine::serial {
class AnyValue;
}

namespace VexaEngine::Space {

class VexaNode;

/// Puts a content value on a blackboard: plain numbers, flags and texts as themselves (so that graphs
/// compare them), anything else (a level-dependent value) as the content value.
void putVariable(engine::graph::Blackboard* board, const std::string& name,
                 const engine::serial::AnyValue& value);

class MissionContainer : public Tools::SingletonSerialized<MissionContainer> {
public:
    /// The mission database; set when the component starts and by `LoadState`.
    engine::Ref<MissionDatabase> database;
    /// How the last condition graph ended.
    bool successCondition = false;

    /// The player record's `missionContainerInfo` (the game manager's record). Without a record in hand the
    /// container keeps one of its own for the run.
    std::shared_ptr<MissionContainerInfo> Info() const;
    void Info(std::shared_ptr<MissionContainerInfo> value);

    /// Opens the mission day, picks the day's module and prepares the daily missions and the achievements;
    /// saves the record when anything changed.
    void LoadState();
    /// Brings a saved module in line with the database's module and prepares its missions; true when a
    /// mission was added or removed.
    bool mergeMission(std::shared_ptr<MissionModule>& currentMissionModule,
                      const std::shared_ptr<MissionModule>& defaultMissionModule);
    /// Prepares one mission on its checker object (the child named its `itemID` followed by `pIdModule`).
    void excuteMission(const std::shared_ptr<MissionItemInstanced>& pMission, const std::string& pIdModule);
    /// Orders modules by descending weight.
    static int compareMission(const MissionModule& a, const MissionModule& b);
    void onFinishNode(VexaNode& pNode);
    /// Waits `pDelay` seconds of game time, then calls `action`.
    engine::Routine delayAction(float pDelay, std::function<void()> action);
    /// Sends the graph event "MissionDirty" with "PassLevels" to every graph.
    void testSend();

protected:
    void start() override;

private:
    engine::SceneObject* child(const std::string& name) const;
    std::shared_ptr<MissionContainerInfo> ownInfo_;  // while there is no player record
};

}  // namespace VexaEngine::Space
