/*
 * Runs small behaviour trees read from JSON and checks the level's tasks by what they leave
 * behind: game messages sent in order, wave managers made and objects placed. A test stages its
 * waves or templates, hands the tasks to runTree, and steps the world, since nothing in the tree
 * runs until a frame does. Heard has to exist before the first step, or the messages of that tick
 * would be missed.
 */
#include "level/level_tasks.h"

#include <gtest/gtest.h>

#include "core/pool_managers.h"
#include "data/missions.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "level/wave_types.h"
#include "level/waves_support.h"

using namespace wave_test;

namespace {
// Registers its own address for as long as it lives, so the destructor has to take it out again.
// Names are kept in order of arrival, duplicates included.
struct Heard : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> names;
    Heard() { VexaEngine::Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~Heard() override { VexaEngine::Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override { names.push_back(e._message); }
};

// Splices `tasks`, a comma-separated list of JSON nodes, into the children of one Sequence, so a
// failing task keeps those after it from running. `variables` must be a whole JSON array. The wave
// types are registered before the text that names them is read.
engine::graph::BehaviourTreeOwner& runTree(const std::string& tasks, const std::string& variables = "[]") {
    registerWaveTypes();
    auto& owner = SceneObject::create("Level").addComponent<engine::graph::BehaviourTreeOwner>();
    owner.setGraph(engine::graph::readGraph(R"({"type": "BehaviourTree", "variables": )" + variables +
                                            R"(, "root": {"id": "seq", "node": "Sequence", "children": [)" +
                                            tasks + "]}}"));
    return owner;
}
}  // namespace

TEST(LevelTasks, RunStateWithoutWaitEndsInItsTickAndWithWaitWhenTheWaveCompletes) {
    Stage s;
    Heard heard;
    SceneObject& a = s.enemy("A");
    s.table.states = {s.wave("W", a, 2, 0.5f)};
    runTree(R"({"id": "run", "node": "Action", "task": {"type": "RunState", "nameState": "W", "wait": false}},
               {"id": "say", "node": "Action", "task": {"type": "SendGameMessage", "mess": "Started"}},
               {"id": "wait", "node": "Action", "task": {"type": "RunState", "nameState": "W"}},
               {"id": "win", "node": "Action", "task": {"type": "SendGameMessage", "mess": "WinGame"}})");
    s.world.step(Frame);
    EXPECT_EQ(heard.names, std::vector<std::string>{"Started"});
    // Both RunState tasks name W, yet each starts a wave with a manager of its own: one left
    // flying by the first task, one that the third is waiting for.
    EXPECT_EQ(GroupManager::managers.size(), 2u);
    s.world.step(Frame, 10);
    EXPECT_TRUE(heard.names.size() == 1u) << "the second wave is still flying";
    ASSERT_TRUE(s.stepUntil([&] { return heard.names.size() == 2u; }, 3));
    EXPECT_EQ(heard.names.back(), "WinGame");
}

TEST(LevelTasks, RunStateOfANameTheTableLacksFailsAtOnce) {
    Stage s;
    Heard heard;
    auto& owner =
        runTree(R"({"id": "run", "node": "Action", "task": {"type": "RunState", "nameState": "Nope"}},
               {"id": "win", "node": "Action", "task": {"type": "SendGameMessage", "mess": "WinGame"}})");
    s.world.step(Frame, 3);
    EXPECT_TRUE(heard.names.empty());
    EXPECT_FALSE(owner.isRunning());
}

TEST(LevelTasks, SpawnObjectPlacesRevivedCopiesAndStoresTheLast) {
    Stage s;
    SceneObject& t = s.enemy("Prop", 40);
    auto& owner =
        runTree(R"({"id": "spawn", "node": "Action", "task": {"type": "SpawnObject", "quantity": 3,
        "startPos": [1, 2, 0], "templateObject": {"var": "what"}, "storeObject": {"var": "last"}}})",
                R"([{"name": "what", "type": "SceneObject"}, {"name": "last", "type": "SceneObject"}])");
    // Set before the first step, because the task looks up its template when it runs. The value is
    // stored as a Ref, the type the blackboard is asked for below.
    owner.blackboard().setOrAdd("what", std::any(engine::Ref<SceneObject>(&t)));
    // A pooled copy left at 0 health comes back full.
    SceneObject* parked = PoolManagerComon::Instance()->createNewObject(&t);
    ASSERT_TRUE(parked);
    parked->getComponent<Health>()->currentHealth = 0;
    s.world.step(Frame);
    SceneObject* last = owner.blackboard().get<engine::Ref<SceneObject>>("last").value_or(nullptr).get();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->activeSelf());
    EXPECT_EQ(last->transform().position(), (engine::Vector3{1, 2, 0}));
    // The parked copy was reused as one of the three and refilled from 0 to the 40 its template
    // was made with.
    EXPECT_EQ(parked->getComponent<Health>()->currentHealth, 40);
    EXPECT_TRUE(parked->activeSelf());
}
