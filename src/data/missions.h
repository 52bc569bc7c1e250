// The mission database (the daily modules and the achievements), the mission table, the kinds of game event
// a mission follows, the mission event, and the graph task and nodes that mission graphs use.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "data/game_data_base.h"
#include "data/mission_records.h"
#include "data/vx_data_asset.h"
#include "engine/graph/flow_graph.h"
#include "engine/graph/task.h"
#include "engine/util/array.h"

namespace VexaEngine::Space {

/// The authored missions: the daily modules, one of which is the player's for a day, and the achievements.
class MissionDatabase : public VxDataAsset {
public:
    engine::Array<std::shared_ptr<MissionModule>> dailyMissions;
    std::shared_ptr<MissionModule> achievements;

    static inline engine::Ref<MissionDatabase> dataBase;
    /// The database, loaded from "Variants/Database/MissionDatabase" on first use.
    static MissionDatabase* Instance();
};

class MissionTable : public BaseTableGeneric<MissionItem> {};

class MissionPropertyListen {
public:
    /// What a mission's `listenID` may name.
    static inline const std::vector<std::string> IDS{"Passlevel", "UseCoin", "UserCrystal", "DestroyEnemy",
                                                     "WatchADS",  "Upgrade", "OpenBox",     "Spin"};
};

/// A mission changed: the mission rows and the badge refresh themselves.
struct MissionEvent {
    std::string missionID;
    std::string moduleID;

    MissionEvent() = default;
    explicit MissionEvent(std::string pID) : missionID(std::move(pID)) {}
};

/// Raises `MissionEvent` {"mess", ""} and succeeds at once.
class SendMissionEvent : public engine::graph::ActionTask {
public:
    engine::graph::Param<std::string> mess;

protected:
    void onExecute() override;
};

/// True once for every game message (`MessageGamePlayEvent`) named "message" raised since the last check,
/// while the graph runs.
class CheckGameMessage : public engine::graph::ConditionTask,
                         public Tools::VxEventListener<MessageGamePlayEvent> {
public:
    CheckGameMessage() = default;
    CheckGameMessage(const CheckGameMessage& other) : ConditionTask(other), message(other.message) {}
    ~CheckGameMessage() override;
    engine::graph::Param<std::string> message;
    void OnVxEvent(MessageGamePlayEvent e) override;

protected:
    bool onCheck() override { return false; }
    void onGraphStarted() override;
    void onGraphStopped() override;

private:
    bool listening_ = false;
};

/// The count a mission of that listen id follows in the statistics (0 for an unknown id).
int missionCount(const CollectionInfo& statistics, const std::string& listenID);

/// Flow node "MissionStatistic": value out "Value" (int) is the count the listen id of value in "ListenID"
/// (string) follows in the player record's statistics: those of the mission day when value in "Daily" (bool)
/// holds, else those of all time; 0 without a record.
class MissionStatistic : public engine::graph::FlowNode {
public:
    void registerPorts() override;

private:
    engine::graph::ValueInput<std::string> listenID_;
    engine::graph::ValueInput<bool> daily_;
};

/// Flow node "SetMissionProcess": flow in "In" sets the progress of value in "Mission" (the mission record)
/// to value in "Value" (float) over value in "Goal" (float), kept within 0 to 1, then flow out "Out"; value
/// out "Done" (bool) tells whether the last progress set reached 1.
class SetMissionProcess : public engine::graph::FlowNode {
public:
    void registerPorts() override;

private:
    engine::graph::ValueInput<std::shared_ptr<MissionItemInstanced>> mission_;
    engine::graph::ValueInput<float> value_, goal_;
    engine::graph::FlowOutput out_;
    bool done_ = false;
};

/// Flow node "DayOfWeek": value out "Day" (int) is today's day of the week by the local clock, 0 for Sunday
/// to 6 for Saturday.
class DayOfWeek : public engine::graph::FlowNode {
public:
    void registerPorts() override;
};

/// Today's day of the year by the local clock, 1 to 366.
int dayOfYearToday();

/// Registers the mission database, the mission table and the mission graph task and nodes. Once per run.
void registerMissionTypes();

}  // namespace VexaEngine::Space
