/*
 * Runs the mission system from a single mission's goal and text up to a whole game start with the
 * default content. The container tests share one path: fix the date, build a player record, step a
 * world that has a container in it and call LoadState, which picks the day's module and prepares a
 * checker for each mission. Statistics set on the record then feed the check graphs, and their
 * results show in the missions' progress. Because the record lives outside the world, a second
 * world around the same record plays the part of a restart.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/game_manager.h"
#include "data/data_support.h"
#include "data/mission_container.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/graph/registry.h"
#include "engine/util/clock.h"
#include "engine/util/date_time.h"
#include "engine/util/log.h"

using namespace VexaEngine::Space;
using engine::serial::AnyValue;

namespace {

/// The local clock fixed at noon of a date for the length of a test.
struct FixedDay {
    FixedDay(int year, int month, int day) {
        engine::DateTime noon(year, month, day, 12, 0, 0, engine::DateTimeKind::Local);
        engine::Clock::setNow(noon.toTimePoint());
    }
    // Clears the fixed time instead of restoring an earlier one. After an inner FixedDay ends, the
    // date of an outer one no longer holds, so code that depends on the day must not follow it.
    ~FixedDay() { engine::Clock::setNow(std::nullopt); }
};
// Year, month and day, read by index. The weekday matters because the condition graph of the
// weekend module tests it.
constexpr int Wednesday[] = {2026, 6, 10};
constexpr int Saturday[] = {2026, 6, 13};

/// A player record with a data folder of its own; each world gets a game manager holding it.
struct Player {
    data_test::DataFolder folder;
    std::shared_ptr<GameDataBaseInstance> record = std::make_shared<GameDataBaseInstance>();

    GameManager& manager() {
        // A manager whose start-up has completed, holding this record. The default record that its
        // creation saves when it finds no save file is not what the tests look for in the file.
        const bool hadSave = std::filesystem::exists(GameManager::dataFile("/GameInfo.dat"));
        auto& m = engine::SceneObject::create("GameManager").addComponent<GameManager>();
        if (!hadSave) forgetSave();
        m._databaseInstanced = record;
        m.first = false;
        m.delaySave = 0;
        return m;
    }
    // Look this up again after LoadState rather than keeping the reference: a new mission day puts
    // a different statistics object into the record.
    CollectionInfo& daily() { return *record->getCollectionInfo(true); }
    CollectionInfo& allTime() { return *record->getCollectionInfo(false); }
    std::shared_ptr<MissionContainerInfo>& info() { return record->missionContainerInfo; }
    /// The record as the save file holds it; none when nothing was saved.
    std::shared_ptr<GameDataBaseInstance> saved() {
        return GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
    }
    void forgetSave() { std::filesystem::remove(GameManager::dataFile("/GameInfo.dat")); }
};

/// The container of the default pack, made from its template.
MissionContainer& makeContainer() {
    // The types have to be known before the template is loaded, because loading creates its
    // components by their type names.
    VexaEngine::Tools::registerContentTypes();
    auto* authored = engine::Resources::load<engine::SceneObject>("Variants/prefabs/MissionContainer");
    EXPECT_NE(authored, nullptr);
    return *engine::instantiate(*authored).getComponent<MissionContainer>();
}

// Children that are only marked for destruction are listed by default, which lets a test count
// checkers that were tried and rejected before the next step removes them. Duplicate names are
// kept for the same reason.
std::vector<std::string> childNames(const MissionContainer& container, bool withPending = true) {
    std::vector<std::string> names;
    for (auto& c : container.sceneObject().children())
        if (c->alive() && (withPending || !c->destroyPending())) names.push_back(c->name());
    return names;
}

// An empty entry, or one whose definition is missing, shows up as "?" and keeps its place, so a
// comparison notices it instead of skipping it.
std::vector<std::string> missionIds(const MissionModule& module) {
    std::vector<std::string> ids;
    for (auto& m : module.missions) ids.push_back(m && m->mission ? m->mission->itemID : "?");
    return ids;
}

// Returns the module's own object, not a copy, so a change made through the result alters the
// record. The result is null when no entry has the id, and entries without a definition are passed
// over.
std::shared_ptr<MissionItemInstanced> find(const MissionModule& module, const std::string& id) {
    for (auto& m : module.missions)
        if (m && m->mission && m->mission->itemID == id) return m;
    return nullptr;
}

/// Every graph event "MissionDirty" that reaches a running graph, with its value.
std::vector<std::string>* gHeard = nullptr;
// Copies ids into the vector gHeard points to and does nothing while that is null. The pointer
// form of any_cast yields null for a value that is not a string, so such an event is ignored
// instead of throwing.
struct HearMissionDirty : engine::graph::ActionTask {
    HearMissionDirty() { receiveEvents(); }
    void onGraphEvent(const engine::graph::GraphEvent& e) override {
        if (gHeard && e.name == "MissionDirty")
            if (auto* id = std::any_cast<std::string>(&e.value)) gHeard->push_back(*id);
    }
};

MissionItem describedAs(const std::string& text) {
    MissionItem m;
    m.descriptionItem = LocalString(text);
    return m;
}

}  // namespace

TEST(MissionDefinitions, DescriptionsTakeTheInstanceVariables) {
    UnitDefineLevel tiers;
    tiers.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    // At level 2 this makes $Tier read 15, the amount of the step itself; summed steps would give
    // 5 + 15 = 20.
    tiers.isSpecifiedUnit = true;
    tiers.unitDefines = {{1, 5}, {2, 15}};
    tiers.setLevel(2);
    struct Case {
        const char* text;
        const char* instance;  // the instance the description reads, "" for the first one
        const char* expected;
    };
    const Case cases[] = {
        {"Destroy $Goal enemies", "B", "Destroy 30 enemies"},
        {"Destroy $Goal, enemies", "B", "Destroy $Goal, enemies"},  // the comma is part of the name looked up
        {"Destroy $Goal enemies", "", "Destroy 7 enemies"},         // the first instance
        {"Win $Tier levels, $Goal times $Goal", "B", "Win 15 levels, 30 times 30"},
        {"Spend $Coins coins", "B", "Spend $Coins coins"},       // no such variable
        {"Spend $Empty coins", "B", "Spend $Empty coins"},       // a variable without a value
        {"Destroy $Goal enemies", "Z", "Destroy $Goal enemies"}  // an instance that was never prepared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MissionItem m = describedAs(c.text);
        // "A" sorts first among the keys, so its 7 is what an empty instance id falls back to,
        // while an unknown id such as "Z" replaces nothing.
        m.VariableDictInstanced["A"] = {{"Goal", AnyValue(7)}};
        m.VariableDictInstanced["B"] = {
            {"Goal", AnyValue(30)}, {"Tier", AnyValue(tiers)}, {"Empty", AnyValue()}};
        m.InstancedModuleId(c.instance);
        EXPECT_EQ(m.Desc(), c.expected);
    }
    EXPECT_EQ(describedAs("Destroy $Goal enemies").Desc(), "Destroy $Goal enemies") << "nothing prepared yet";
}

TEST(MissionDefinitions, GoalsTiersAndRewards) {
    data_test::Recorder<MessageGamePlayEvent> messages;
    engine::testing::World world;
    auto& board = world.add<engine::graph::Blackboard>();
    MissionItemInstanced m;
    EXPECT_EQ(m.Destiny(), "");
    EXPECT_FLOAT_EQ(m.DestinyFloat(), 1) << "no blackboard";
    m.BlackBoard(&board);
    EXPECT_FLOAT_EQ(m.DestinyFloat(), 1) << "no Goal";
    // A Goal that exists but cannot be read as a number counts as 0, whereas a missing Goal or
    // blackboard counts as 1. The text "30" and the number 30 give the same goal.
    for (auto [goal, number] : std::vector<std::pair<std::any, float>>{
             {std::string("30"), 30}, {30, 30}, {std::string("thirty"), 0}, {2.5f, 2.5f}, {std::any(), 0}}) {
        board.add("Goal", goal);
        EXPECT_FLOAT_EQ(m.DestinyFloat(), number) << m.Destiny();
    }

    // A tier opens: tier 0 becomes 1, the claim of an existing tier is cleared, levels follow.
    auto definition = std::make_unique<MissionItem>();
    UnitDefineLevel goal;
    goal.algrothimTypeUpgrade = AlgrothimPriceItem::ConstrainDefineFromeSpecifiedLevel;
    goal.isSpecifiedUnit = true;
    goal.unitDefines = {{1, 5}, {2, 15}, {3, 30}};
    // The goal is stored under two instances so that the test can show a tier change reaching
    // both, not just the one a mission happens to use.
    definition->VariableDictInstanced["X"] = {{"Goal", AnyValue(goal)}};
    definition->VariableDictInstanced["Y"] = {{"Goal", AnyValue(goal)}};
    // The blackboard holds a level value of its own, separate from those in the definition, so
    // extraInfo has to set the level in both places.
    board.add("Goal", AnyValue(goal));
    m.mission = definition.get();
    auto reward = std::make_shared<RewardInfo>();
    reward->quantity = 4;
    reward->quantiyLevel = std::make_shared<UnitDefineLevel>(goal);
    m.rewards = {reward};
    // The claim is cleared while the current tier is no higher than this limit: tiers 1 and 3
    // reopen the mission, tier 4 does not.
    m.limitLevel = 3;
    m.claimed = true;
    m.extraInfo();
    EXPECT_EQ(m.currentLevel, 1);
    EXPECT_FALSE(m.claimed);
    ASSERT_EQ(messages.seen.size(), 1u);
    EXPECT_EQ(messages.seen[0]._message, "MissionDirty");
    EXPECT_TRUE(messages.seen[0]._objects.empty());
    EXPECT_EQ(m.Destiny(), "5") << "the checker's copy follows the tier";
    EXPECT_EQ(reward->Quantity(), 5) << "the level-dependent quantity pays, not the stored one";

    m.claimed = true;
    m.currentLevel = 3;
    m.extraInfo();
    EXPECT_FALSE(m.claimed);
    EXPECT_EQ(m.Destiny(), "30");
    EXPECT_EQ(definition->VariableDictInstanced["Y"]["Goal"].toString(), "30")
        << "every instance of the definition";
    m.claimed = true;
    m.currentLevel = 4;  // past the last tier: the claim stays
    m.extraInfo();
    EXPECT_TRUE(m.claimed);
    // Each of the three extraInfo calls sent its message, including the last one, which left the
    // claim in place.
    EXPECT_EQ(messages.seen.size(), 3u);
}

TEST(MissionDefinitions, SendMissionEventRaisesTheIdAndSucceedsInTheSameStep) {
    // Registration comes first because the graph text below names its task by type, and reading
    // the graph has to find that type.
    registerMissionTypes();
    data_test::Recorder<MissionEvent> events;
    engine::testing::World world;
    auto tree = engine::graph::readGraph(R"({"type": "BehaviourTree",
        "variables": [{"name": "MissionID", "type": "string", "value": "DailySpin"}],
        "root": {"id": "send", "node": "Action", "task": {"type": "SendMissionEvent", "mess": {"var": "MissionID"}}}})",
                                         "send.json");
    auto& board = world.add<engine::graph::Blackboard>();
    std::optional<bool> result;
    // The world is never stepped, so the result can only be set if the tree finishes inside start
    // itself. An optional tells "not finished" apart from "failed". The blackboard passed in is
    // empty, so the id comes from the variable declared in the tree.
    tree->clone()->start(nullptr, &board, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].missionID, "DailySpin");
    EXPECT_EQ(events.seen[0].moduleID, "");
}

TEST(MissionContainer, TheDaysModuleIsPickedByItsConditionGraphs) {
    struct Case {
        const int* day;
        int wins;  // levels won so far, which the beginner condition reads
        const char* module;
        int checkersTried;
        std::vector<std::string> missions;
    };
    // The number of checkers tried follows from the weights 9, 5 and 1. Saturday succeeds at once
    // with the weekend module; a Wednesday without wins fails there and succeeds with the beginner
    // module, so 2; with 20 wins both fail and the standard module is the third.
    const Case cases[] = {
        {Saturday, 0, "DailyWeekend", 1, {"DailyDestroyEnemy", "DailySpin", "DailyWatchADS", "DailyOpenBox"}},
        {Wednesday, 0, "DailyBeginner", 2, {"DailyPassLevel", "DailyDestroyEnemy", "DailyUpgrade"}},
        {Wednesday,
         20,
         "DailyStandard",
         3,
         {"DailyPassLevel", "DailyDestroyEnemy", "DailyUseCoin", "DailySpin", "DailyWatchADS"}},
    };
    const std::vector<std::string> achievements{"AchievementPassLevel", "AchievementDestroyEnemy",
                                                "AchievementUseCrystal", "AchievementUpgrade",
                                                "AchievementSpin"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        FixedDay day(c.day[0], c.day[1], c.day[2]);
        // A new player in each round gives every case its own folder and record, so each one is a
        // first start without a module left from the case before.
        Player player;
        player.allTime().winCount = c.wins;
        // The 4 wins mark these statistics as old: after the load both the object and its count
        // must have been replaced.
        auto yesterday = std::make_shared<CollectionDailyInfo>();
        yesterday->winCount = 4;
        player.record->collectionDailyInfo = yesterday;
        engine::testing::World world;
        player.manager();
        MissionContainer& container = makeContainer();
        world.step();
        container.LoadState();

        ASSERT_TRUE(player.info()) << "a first start makes the mission record";
        ASSERT_TRUE(player.info()->dailyMission);
        // Days are counted from 1 January as day 1: January to May 2026 have 151 days, so 10 June
        // is 161 and 13 June is 164.
        EXPECT_EQ(player.info()->dailyMission->dateOfYear, c.day[2] == 13 ? 164 : 161);
        EXPECT_NE(player.record->collectionDailyInfo, yesterday) << "a new mission day starts its statistics";
        EXPECT_EQ(player.daily().winCount, 0);
        ASSERT_TRUE(player.info()->dailyMission->missionProcessing);
        const MissionModule& daily = *player.info()->dailyMission->missionProcessing;
        EXPECT_EQ(daily.IDMission, c.module);
        EXPECT_EQ(missionIds(daily), c.missions);
        ASSERT_TRUE(player.info()->mainMission) << "the achievements are copied";
        EXPECT_EQ(missionIds(*player.info()->mainMission), achievements);
        EXPECT_NE(player.info()->mainMission, container.database->achievements)
            << "a copy, not the database's";

        // The record went to the save file with all of it.
        auto saved = player.saved();
        ASSERT_TRUE(saved && saved->missionContainerInfo && saved->missionContainerInfo->dailyMission);
        ASSERT_TRUE(saved->missionContainerInfo->dailyMission->missionProcessing);
        EXPECT_EQ(saved->missionContainerInfo->dailyMission->missionProcessing->IDMission, c.module);
        EXPECT_EQ(missionIds(*saved->missionContainerInfo->dailyMission->missionProcessing), c.missions);
        EXPECT_EQ(missionIds(*saved->missionContainerInfo->mainMission), achievements);

        // Modules are tried by weight, each on a copy of the checker; the search stops at the first success.
        std::vector<int> weights;
        for (auto& m : container.database->dailyMissions) weights.push_back(m->weight);
        EXPECT_EQ(weights, (std::vector<int>{9, 5, 1}));
        auto names = childNames(container);
        // Rejected checkers are only marked for destruction at this point and still count as
        // children. The step that follows removes them, which is why the same count then drops to
        // 1.
        EXPECT_EQ(std::count(names.begin(), names.end(), "Checker"), c.checkersTried);
        world.step();
        names = childNames(container);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Checker"), 1)
            << "the chosen module's checker stays";
        // A mission's own checker is named after the mission id followed by the module id, and the
        // achievements use "Achievements" as their module id. Without the second part, a mission
        // that appears in several modules would share one name.
        EXPECT_NE(std::find(names.begin(), names.end(), c.missions[0] + c.module), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "AchievementSpinAchievements"), names.end());
    }
}

TEST(MissionContainer, CheckGraphsMeasureProgressAndClaimsOpenTheNextTier) {
    FixedDay day(Wednesday[0], Wednesday[1], Wednesday[2]);
    Player player;
    std::vector<std::string> heard;
    gHeard = &heard;
    // The listening task must be registered before readGraph meets its name in the graph text
    // below.
    engine::graph::registerType<HearMissionDirty>("Test::HearMissionDirty");
    engine::testing::World world;
    player.manager();
    player.allTime().winCount = 5;
    auto& listener = world.add<engine::graph::BehaviourTreeOwner>("Listener");
    listener.setGraph(engine::graph::readGraph(
        R"({"type": "BehaviourTree", "root": {"id": "hear", "node": "Action", "task": {"type": "Test::HearMissionDirty"}}})"));
    MissionContainer& container = makeContainer();
    world.step();
    container.LoadState();
    // Has to come after LoadState, which starts the day's statistics afresh; values set earlier
    // would be lost. The all-time wins above are not reset and can be set before it.
    player.daily().enemySmall = 20;  // the new day's statistics
    player.daily().enemyBoss = 5;
    const MissionModule& daily = *player.info()->dailyMission->missionProcessing;
    ASSERT_EQ(daily.IDMission, "DailyBeginner");
    auto hunt = find(daily, "DailyDestroyEnemy");
    ASSERT_TRUE(hunt);
    EXPECT_EQ(hunt->moduleID, "DailyDestroyEnemyDailyBeginner");
    EXPECT_EQ(hunt->Destiny(), "50") << "the module's own goal wins over the definition's";
    // The definition object is shared by the modules that use the mission, so the instance has to
    // be chosen right before the text is read. Otherwise the description could show another
    // module's goal.
    hunt->mission->InstancedModuleId(hunt->moduleID);
    EXPECT_EQ(hunt->mission->Desc(), "Destroy 50 enemies");
    ASSERT_TRUE(hunt->BlackBoard());
    EXPECT_EQ(*hunt->BlackBoard()->get<std::string>("ListenID"), "DestroyEnemy");
    EXPECT_EQ(*hunt->BlackBoard()->get<std::string>("MissionID"), "DailyDestroyEnemy");
    EXPECT_EQ(hunt->currentLevel, 1);
    int changes = 0;
    hunt->OnChangeEvent().add(&changes, [&] { ++changes; });

    world.step(0.05f);
    EXPECT_FLOAT_EQ(hunt->Process(), 0) << "the checks run when their event comes, 0.1 s after the start";
    EXPECT_TRUE(heard.empty());
    // Three more steps of 0.05 s bring the total to 0.2 s, past the 0.1 s at which the checks get
    // their event.
    world.step(0.05f, 3);
    // 20 small enemies and 5 bosses make 25 of the 50 wanted.
    EXPECT_FLOAT_EQ(hunt->Process(), 0.5f);
    EXPECT_GT(changes, 0);
    // One event per prepared mission, carrying its id.
    std::vector<std::string> expected{
        "DailyPassLevel",          "DailyDestroyEnemy",     "DailyUpgrade",       "AchievementPassLevel",
        "AchievementDestroyEnemy", "AchievementUseCrystal", "AchievementUpgrade", "AchievementSpin"};
    // Sorting both lists leaves the order of arrival open and still catches an event that is
    // missing or came twice.
    std::sort(expected.begin(), expected.end());
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected);

    // More enemies, then the game message: the check runs again in the next frame.
    player.daily().enemyMedium = 40;
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("MissionDirty"));
    world.step();
    EXPECT_FLOAT_EQ(hunt->Process(), 1);
    auto spend = find(daily, "DailyUpgrade");
    ASSERT_TRUE(spend);
    EXPECT_FLOAT_EQ(spend->Process(), 0) << "each mission follows its own count";

    // An achievement of three tiers: claiming the first opens the second, with its own goal and reward.
    auto wins = find(*player.info()->mainMission, "AchievementPassLevel");
    ASSERT_TRUE(wins);
    EXPECT_FLOAT_EQ(wins->Process(), 1) << "achievements count all time";
    EXPECT_EQ(wins->limitLevel, 3);
    ASSERT_EQ(wins->rewards.size(), 1u);
    EXPECT_EQ(wins->rewards[0]->item->itemID, "Crystal");
    EXPECT_EQ(wins->rewards[0]->Quantity(), 10);
    // Order matters here: the tier is raised before extraInfo runs, because extraInfo reads the
    // current tier to clear the claim and to set the level of the goal and the reward.
    wins->Claimed(true);
    wins->currentLevel += 1;
    wins->extraInfo();
    EXPECT_FALSE(wins->Claimed());
    EXPECT_EQ(wins->Destiny(), "15");
    EXPECT_EQ(wins->rewards[0]->Quantity(), 20);
    world.step();  // the game message of the new tier sends every checker round again
    // Progress is measured against the new goal without resetting the count: the same 5 wins are
    // now a third of 15.
    EXPECT_NEAR(wins->Process(), 5.0f / 15, 1e-5);
    // The vector is local to this test, so the pointer must not outlast it.
    gHeard = nullptr;
}

TEST(MissionContainer, ASavedModuleMergesWithTheDatabase) {
    FixedDay day(Wednesday[0], Wednesday[1], Wednesday[2]);
    Player player;
    // Plays one start of the game: a new world and manager around the same record. It returns how
    // many module checkers were tried, counted before another step can remove the rejected ones; 0
    // means the saved module was kept without running a condition graph.
    auto start = [&player] {
        engine::testing::World world;
        player.manager();
        MissionContainer& container = makeContainer();
        world.step();
        container.LoadState();
        auto names = childNames(container);
        return std::count(names.begin(), names.end(), "Checker");
    };
    EXPECT_EQ(start(), 2);
    ASSERT_EQ(player.info()->dailyMission->missionProcessing->IDMission, "DailyBeginner");
    auto today = player.record->collectionDailyInfo;

    // A restart on the same day with the same module runs no condition graph and saves nothing.
    player.forgetSave();
    EXPECT_EQ(start(), 0);
    EXPECT_FALSE(player.saved());
    EXPECT_EQ(player.record->collectionDailyInfo, today);

    // The saved module (as read from the save file) lost a mission the database has and kept one it no
    // longer has, and one whose definition is gone; the others keep their progress and order.
    {
        // A reference to the record's own pointer, so the edits below change what is saved
        // afterwards. They leave the order DailyPassLevel, DailyOpenBox, DailyDestroyEnemy and an
        // entry without a definition.
        auto& module = player.info()->dailyMission->missionProcessing;
        find(*module, "DailyPassLevel")->process = 0.5f;
        find(*module, "DailyDestroyEnemy")->currentLevel = 2;
        module->missions.erase(module->missions.begin() + 2);  // DailyUpgrade
        auto retired = std::make_shared<MissionItemInstanced>();
        retired->mission = engine::Resources::load<MissionItem>("Variants/Database/Missions/DailyOpenBox");
        module->missions.insert(module->missions.begin() + 1, retired);
        module->missions.push_back(std::make_shared<MissionItemInstanced>());
    }
    auto record = std::make_shared<GameDataBaseInstance>(*player.record);
    // The trip through the file drops members that are not saved, such as the tier limit. The
    // merge then has to fill them in from the database, which an object kept in memory would not
    // show.
    GameManager::SaveFile<GameDataBaseInstance>("/GameInfo.dat", record);
    player.record = player.saved();
    ASSERT_TRUE(player.record);
    EXPECT_EQ(start(), 0);
    const auto& merged = *player.info()->dailyMission->missionProcessing;
    // The two entries the database does not list are gone, the kept ones stay in their saved order
    // and the missing DailyUpgrade is added at the end.
    EXPECT_EQ(missionIds(merged),
              (std::vector<std::string>{"DailyPassLevel", "DailyDestroyEnemy", "DailyUpgrade"}));
    EXPECT_FLOAT_EQ(find(merged, "DailyPassLevel")->process, 0.5f);
    EXPECT_EQ(find(merged, "DailyDestroyEnemy")->currentLevel, 2);
    EXPECT_EQ(find(merged, "DailyDestroyEnemy")->limitLevel, 1) << "unsaved members come from the database";
    EXPECT_EQ(find(merged, "DailyDestroyEnemy")->rewards[0]->Quantity(), 200);
    EXPECT_FLOAT_EQ(find(merged, "DailyUpgrade")->process, 0);
    EXPECT_EQ(find(merged, "DailyUpgrade")->currentLevel, 1) << "the newcomer is prepared too";
    ASSERT_TRUE(player.saved());
    EXPECT_EQ(missionIds(*player.saved()->missionContainerInfo->dailyMission->missionProcessing),
              missionIds(merged));

    // A saved module whose id the database no longer holds is replaced the same day.
    player.info()->dailyMission->missionProcessing->IDMission = "DailyRetired";
    player.forgetSave();
    // The day has not changed, yet the modules are tried again: weekend fails and beginner
    // succeeds, which makes 2. The replacement starts from zero, so the earlier half progress on
    // DailyPassLevel is gone.
    EXPECT_EQ(start(), 2);
    EXPECT_EQ(player.info()->dailyMission->missionProcessing->IDMission, "DailyBeginner");
    EXPECT_FLOAT_EQ(find(*player.info()->dailyMission->missionProcessing, "DailyPassLevel")->process, 0);
    EXPECT_TRUE(player.saved());

    // The next day: a fresh daily module and new day statistics; the achievements keep their progress.
    find(*player.info()->mainMission, "AchievementSpin")->process = 0.25f;
    auto achievements = player.info()->mainMission;
    today = player.record->collectionDailyInfo;
    player.forgetSave();
    {
        // Thursday 11 June, day 162 of the year. It is still no weekend and no wins were added, so
        // the beginner module is again the second one tried.
        FixedDay tomorrow(Wednesday[0], Wednesday[1], Wednesday[2] + 1);
        EXPECT_EQ(start(), 2);
    }
    EXPECT_NE(player.record->collectionDailyInfo, today);
    EXPECT_EQ(player.info()->dailyMission->dateOfYear, 162);
    // Compares pointers: the achievements object itself is carried into the new day, not rebuilt
    // with its values copied over.
    EXPECT_EQ(player.info()->mainMission, achievements);
    EXPECT_FLOAT_EQ(find(*player.info()->mainMission, "AchievementSpin")->process, 0.25f);
    EXPECT_TRUE(player.saved());
}

TEST(MissionContainer, WithoutARecordOrItsTemplateChildren) {
    FixedDay day(Saturday[0], Saturday[1], Saturday[2]);
    std::vector<std::string> errors;
    // Collects error lines only, over both blocks below. The sink refers to the local vector and
    // so has to be removed before the test returns.
    engine::Log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    {
        // No game manager: the container keeps the day's missions itself.
        engine::testing::World world;
        MissionContainer& container = makeContainer();
        world.step();
        container.LoadState();
        ASSERT_TRUE(container.Info() && container.Info()->dailyMission->missionProcessing);
        EXPECT_EQ(container.Info()->dailyMission->missionProcessing->IDMission, "DailyWeekend");
    }
    {
        // A bare container (no checker templates) picks no module and prepares no checker, but does not fail.
        engine::testing::World world;
        // Added directly instead of made from the template, so it has no children to copy a
        // checker from.
        auto& bare = world.add<MissionContainer>("Missions");
        world.step();
        bare.LoadState();
        ASSERT_TRUE(bare.Info());
        EXPECT_FALSE(bare.Info()->dailyMission->missionProcessing);
        // Copying the achievements needs no condition graph, so all five are there even though no
        // daily module could be chosen.
        ASSERT_TRUE(bare.Info()->mainMission);
        EXPECT_EQ(bare.Info()->mainMission->missions.size(), 5u);
        EXPECT_TRUE(childNames(bare).empty());
    }
    engine::Log::setSink(nullptr);
    EXPECT_FALSE(errors.empty());
}
