// Missions as the player keeps them: the authored mission definition, one mission's progress with its
// rewards, the groups of missions (a daily module or the achievements) and the record of the day's
// missions and achievements that the player record saves. The container that picks and prepares them
// lives elsewhere; these are the data and their plain accessors.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/observable_list.h"
#include "data/items.h"
#include "data/level_values.h"
#include "engine/graph/blackboard.h"
#include "engine/graph/graph.h"
#include "engine/serial/any_value.h"
#include "engine/util/array.h"

namespace VexaEngine::Space {

/// A mission definition: an item with the graph that measures progress and its variables.
class MissionItem : public BaseItemGame {
public:
    /// Which kind of game event the mission follows, one of `MissionPropertyListen::IDS`.
    std::string listenID;
    /// The flow graph that measures progress.
    std::shared_ptr<engine::graph::Graph> checkComplete;
    std::map<std::string, engine::serial::AnyValue> VariableDict;
    /// One merged variable set per prepared instance, keyed by the mission's `itemID` followed by the
    /// module id; run time only.
    std::map<std::string, std::map<std::string, engine::serial::AnyValue>> VariableDictInstanced;
    /// Key of the instance whose variables the description uses; run time only.
    std::string instancedModuleId;

    const std::string& InstancedModuleId() const { return instancedModuleId; }
    void InstancedModuleId(std::string value) { instancedModuleId = std::move(value); }
    /// The description with its "$Name" words replaced by the instance's variables (missions.cpp).
    std::string Desc() override;
};

/// One reward of a mission tier; `quantiyLevel`, when set, makes the quantity follow the tier.
class RewardInfo : public ILevelSetter {
public:
    engine::Ref<BaseItemGame> item;
    int quantity = 0;
    /// Not saved: filled again from the database whenever the mission is prepared.
    std::shared_ptr<UnitDefineLevel> quantiyLevel;

    /// The level-dependent quantity at its current level when `quantiyLevel` is set, else `quantity`.
    int Quantity() const {
        return quantiyLevel ? quantiyLevel->getUnit(quantiyLevel->currentLevel) : quantity;
    }
    void Quantity(int value) { quantity = value; }
    void setLevel(int pLevel) override {
        if (quantiyLevel) quantiyLevel->setLevel(pLevel);
    }
};

/// The player's progress on one mission. Only `mission`, `process`, `claimed`, `currentLevel` and `rewards`
/// are saved; the rest is filled again whenever the mission is prepared.
class MissionItemInstanced : public Tools::IObservable {
public:
    /// The blackboard of the mission's checker object.
    engine::Ref<engine::graph::Blackboard> blackBoard;
    std::shared_ptr<engine::graph::Graph> condition;
    /// The module entry's own variables.
    std::map<std::string, engine::serial::AnyValue> VariableDict;
    engine::Ref<MissionItem> mission;
    /// Progress of the current tier, 0 to 1.
    float process = 0;
    /// The current tier's reward has been taken.
    bool claimed = false;
    /// Number of tiers.
    int limitLevel = 1;
    /// Current tier, counted from 1 once prepared.
    int currentLevel = 0;
    engine::Array<std::shared_ptr<RewardInfo>> rewards;
    /// The mission's `itemID` followed by its module id.
    std::string moduleID;
    /// Raised when `process` or `claimed` is set through its property.
    Tools::OnChange OnChange;

    MissionItemInstanced() = default;
    MissionItemInstanced(const MissionItemInstanced&) = default;
    MissionItemInstanced& operator=(const MissionItemInstanced&) = default;

    Tools::OnChange& OnChangeEvent() override { return OnChange; }
    engine::graph::Blackboard* BlackBoard() const { return blackBoard.get(); }
    void BlackBoard(engine::graph::Blackboard* value) { blackBoard = value; }
    float Process() const { return process; }
    void Process(float value) {
        process = value;
        OnChangeObject();
    }
    bool Claimed() const { return claimed; }
    void Claimed(bool value) {
        claimed = value;
        OnChangeObject();
    }
    const std::string& ModuleID() const { return moduleID; }
    void ModuleID(std::string value) { moduleID = std::move(value); }
    /// Tells the subscribers that the mission changed.
    void OnChangeObject() {
        if (OnChange.count() > 0) OnChange();
    }

    // The check-graph side (missions.cpp).
    /// The text of the blackboard's "Goal"; empty without one.
    std::string Destiny() const;
    /// "Goal" as a number: 1 without the variable, 0 when its text is no number.
    float DestinyFloat() const;
    /// Opens the current tier: levels the variables and rewards, clears the claim of a tier that exists and
    /// raises the game message "MissionDirty".
    void extraInfo();
};

/// A group of missions: one daily module of the mission database, or the achievements.
class MissionModule {
public:
    std::string IDMission;
    /// For a daily module: decides whether it may be the day's module. Not saved.
    std::shared_ptr<engine::graph::Graph> condition;
    /// Daily modules are tried in descending weight. Not saved.
    int weight = 0;
    /// Variables handed to `condition`. Not saved.
    std::map<std::string, engine::serial::AnyValue> VariableDict;
    engine::Array<std::shared_ptr<MissionItemInstanced>> missions;

    /// The missions (an array that holds none is empty).
    engine::Array<std::shared_ptr<MissionItemInstanced>>& Missions() { return missions; }
};

/// The daily missions the player works on, with the day of the year they belong to.
class MissionDailyModule {
public:
    /// Day of the year, 1 to 366.
    int dateOfYear = 0;
    std::shared_ptr<MissionModule> missionProcessing;
};

/// The saved daily missions and achievements of the player record.
class MissionContainerInfo {
public:
    std::shared_ptr<MissionDailyModule> dailyMission;
    /// The achievements in progress.
    std::shared_ptr<MissionModule> mainMission;
};

/// Registers the mission definition and records with the content reader and the binary formatter, with
/// their members in the order the save files list them. Once per run; later calls do nothing.
void registerMissionRecordTypes();

}  // namespace VexaEngine::Space
