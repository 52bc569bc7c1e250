/*
 * Pins down which members of the mission records reach the serialised form, and how missions and
 * rewards behave through their properties. The first test builds a small tree of records, turns it
 * into a document and compares the member names by class. The second counts change events and
 * follows a reward as its level is set.
 */
#include "data/mission_records.h"

#include <gtest/gtest.h>

#include "data/data_support.h"
#include "engine/serial/formatter.h"

using namespace VexaEngine::Space;

namespace {
/// The member names each class of the document is written with, by class name.
std::map<std::string, std::vector<std::string>> membersByClass(const engine::NrbfDocument& doc) {
    std::map<std::string, std::vector<std::string>> out;
    for (auto& c : doc.classes) out[c.name] = c.memberNames;
    return out;
}
}  // namespace

TEST(MissionRecords, ClassesAreWrittenWithTheirSavedMembersOnly) {
    registerMissionRecordTypes();
    auto info = std::make_shared<MissionContainerInfo>();
    info->dailyMission = std::make_shared<MissionDailyModule>();
    info->dailyMission->dateOfYear = 12;
    auto module = std::make_shared<MissionModule>();
    module->IDMission = "daily_a";
    // The weight gets a value here so that its absence from the member list below shows it is left
    // out on purpose, not because it was unset.
    module->weight = 9;
    auto mission = std::make_shared<MissionItemInstanced>();
    mission->process = 0.5f;
    auto reward = std::make_shared<RewardInfo>();
    reward->quantity = 3;
    mission->rewards = {reward};
    module->missions = {mission};
    info->dailyMission->missionProcessing = module;
    info->mainMission = std::make_shared<MissionModule>();

    engine::BinaryFormatter f;
    auto members = membersByClass(f.toDocument(engine::SerialObject::of(info)));
    using V = std::vector<std::string>;
    // The comparison includes the order of the names, so reordering the saved members fails the
    // test as well.
    EXPECT_EQ(members["VexaEngine.Space.MissionContainerInfo"], (V{"dailyMission", "mainMission"}));
    EXPECT_EQ(members["VexaEngine.Space.MissionDailyModule"], (V{"dateOfYear", "missionProcessing"}));
    EXPECT_EQ(members["VexaEngine.Space.MissionModule"], (V{"IDMission", "missions"}));
    EXPECT_EQ(members["VexaEngine.Space.MissionItemInstanced"],
              (V{"mission", "process", "claimed", "currentLevel", "rewards"}));
    EXPECT_EQ(members["VexaEngine.Space.RewardInfo"], (V{"item", "quantity"}));
}

TEST(MissionRecords, PropertiesTellSubscribersAndRewardsFollowTheirLevel) {
    MissionItemInstanced m;
    int changes = 0;
    m.OnChangeEvent().add(&changes, [&] { ++changes; });
    m.Process(1);
    m.Claimed(true);
    // One event for each of the two setters.
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(m.Process(), 1);
    EXPECT_TRUE(m.Claimed());
    EXPECT_EQ(m.limitLevel, 1);

    RewardInfo r;
    r.Quantity(7);
    r.setLevel(3);
    EXPECT_EQ(r.Quantity(), 7) << "without a level-dependent quantity the stored one pays";
    r.quantiyLevel = std::make_shared<UnitDefineLevel>(10);
    r.quantiyLevel->stepUnit = 5;
    // The level has to be set again after the level value is attached: the linear rule then gives
    // 10 + 3 * 5 = 25, which takes the place of the stored 7.
    r.setLevel(3);
    EXPECT_EQ(r.Quantity(), r.quantiyLevel->getUnit(3));
    EXPECT_NE(r.Quantity(), 7);
}
