/*
 * Raises events by hand and checks when the waiting tasks of a behaviour tree end, what they write
 * to the blackboard and whether they stop listening. Match builds an object whose tree starts in
 * the next frame, so a test steps once before its first event and once more after it, as tasks end
 * in a tick and not inside the event call. Results are read back from the tree's last result, its
 * blackboard, the messages in Heard and the listener counts of the event manager.
 */
#include "level/level_wait_tasks.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "combat/character.h"
#include "core/load_assets.h"
#include "data/game_database.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "level/level_manger.h"
#include "level/wave_types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using engine::graph::BehaviourTreeOwner;
using VexaEngine::Tools::VxEventManager;

namespace {
constexpr float Frame = 1.0f / 60;

// Counts as a message listener itself, so a listener count taken while one is alive is higher by
// 1.
struct Heard : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> names;
    Heard() { VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~Heard() override { VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override { names.push_back(e._message); }
};

struct Match {
    // Declared before the world, so it is made first and destroyed last.
    CleanRun run;
    engine::testing::World world;
    Match() { registerWaveTypes(); }

    /// An object with a character and a behaviour tree whose root is `root` (JSON), started in the next
    /// frame.
    BehaviourTreeOwner& plane(const std::string& name, const std::string& root, bool repeat = false,
                              bool character = true, const std::string& variables = "[]") {
        auto& o = SceneObject::create(name);
        // Kept inactive while it is put together, so that the tree is not enabled before its graph
        // is set and the character it may need is there.
        o.setActive(false);
        if (character) {
            o.addComponent<Health>();
            o.addComponent<Character>();
        }
        auto& owner = o.addComponent<BehaviourTreeOwner>();
        owner.setGraph(engine::graph::readGraph(std::string(R"({"type": "BehaviourTree", "repeat": )") +
                                                (repeat ? "true" : "false") + R"(, "variables": )" +
                                                variables + R"(, "root": )" + root + "}"));
        o.setActive(true);
        return owner;
    }
    // Makes the single task the root of the tree, so the tree's last result is the task's own.
    static std::string action(const std::string& task) {
        return R"({"id": "act", "node": "Action", "task": )" + task + "}";
    }
};

// Gives null when the text describes a graph of another type.
std::shared_ptr<engine::graph::FlowGraph> flowOf(const std::string& text) {
    return std::dynamic_pointer_cast<engine::graph::FlowGraph>(engine::graph::readGraph(text));
}

/// A flow that writes `mark` + "-start" to "log", waits `seconds`, writes `mark` + "-end" and finishes.
std::shared_ptr<engine::graph::FlowGraph> markingFlow(const std::string& mark, float seconds) {
    // `mark` goes into the JSON unescaped, so it must hold no quotes or backslashes.
    // std::to_string writes 0.25 as 0.250000, which is still a JSON number.
    return flowOf(R"({"type": "FlowGraph", "variables": [{"name": "log", "type": "string"}],
        "nodes": [{"id": "start", "node": "Start"},
        {"id": "a", "node": "SetVariable", "variable": {"var": "log"}, "inputs": {"Value": ")" +
                  mark + R"(-start"}},
        {"id": "wait", "node": "Wait", "inputs": {"Seconds": )" +
                  std::to_string(seconds) + R"(}},
        {"id": "b", "node": "SetVariable", "variable": {"var": "log"}, "inputs": {"Value": ")" +
                  mark + R"(-end"}},
        {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["a", "In"]}, {"from": ["a", "Out"], "to": ["wait", "In"]},
        {"from": ["wait", "Out"], "to": ["b", "In"]}, {"from": ["b", "Out"], "to": ["end", "In"]}]})");
}

// The owner is held as a plain pointer and decides which plane the pick-up belongs to. `flow` may
// be null, while Variables is a new map for each event, empty at the least.
PickEvent pick(SceneObject& by, std::string name, std::shared_ptr<engine::graph::FlowGraph> flow,
               std::map<std::string, std::any> variables) {
    PickEvent e;
    e._nameItem = std::move(name);
    e._quantityItem = 1;
    e._owner = &by;
    e.flow = std::move(flow);
    e.Variables = std::make_shared<std::map<std::string, std::any>>(std::move(variables));
    return e;
}

// Reads the plane's own blackboard, where a flow's writes to "log" land. A plane that has run no
// flow has no such variable yet, which reads as an empty string.
std::string logOf(BehaviourTreeOwner& owner) {
    return owner.blackboard().get<std::string>("log").value_or("");
}
}  // namespace

TEST(WaitEventGame, EndsOnTheTickAfterItsMessageButNotOnOneAddressedElsewhere) {
    Match m;
    auto& owner = m.plane("Level", Match::action(R"({"type": "WaitEventGame", "messCompare": "StartGame"})"),
                          false, false);
    SceneObject& other = SceneObject::create("Other");
    m.world.step(Frame);
    ASSERT_TRUE(owner.isRunning());
    // The first has the right name but carries another object, the second carries nothing but has
    // the wrong name. Neither may end the task, even after three frames.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame", {std::any(&other)}));
    VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    m.world.step(Frame, 3);
    EXPECT_TRUE(owner.isRunning());

    // Carrying the tree's own object makes the message count as meant for it.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("StartGame", {std::any(&owner.sceneObject())}));
    EXPECT_TRUE(owner.isRunning()) << "the task ends at the next tick";
    m.world.step(Frame);
    EXPECT_FALSE(owner.isRunning());
    EXPECT_EQ(owner.graph()->lastResult(), std::optional<bool>(true));
    EXPECT_EQ(VxEventManager::ListenerCount<MessageGamePlayEvent>(), 0u) << "it listens only while it runs";
}

TEST(CheckEventGame, AnswersTrueOnceAndListensUntilItsMessageComes) {
    Match m;
    Heard heard;
    auto& owner = m.plane("Level", R"({"id": "seq", "node": "Sequence", "children": [
        {"id": "check", "node": "Condition", "task": {"type": "CheckEventGame", "eventName": "Boss"}},
        {"id": "say", "node": "Action", "task": {"type": "SendGameMessage", "mess": "Seen"}}]})",
                          true, false);
    m.world.step(Frame, 2);
    // Heard is one of the two, the waiting condition the other.
    EXPECT_EQ(VxEventManager::ListenerCount<MessageGamePlayEvent>(), 2u);
    VxEventManager::TriggerEvent(MessageGamePlayEvent("Boss", {std::any(&SceneObject::create("Other"))}));
    VxEventManager::TriggerEvent(MessageGamePlayEvent("Boss"));
    // The tree repeats, so in five frames it comes back to the check. An answer that stayed true
    // would send "Seen" again.
    m.world.step(Frame, 5);
    EXPECT_EQ(std::count(heard.names.begin(), heard.names.end(), "Seen"), 1);
    // Checked again, it listens again; destroyed with its agent, it listens no more.
    EXPECT_EQ(VxEventManager::ListenerCount<MessageGamePlayEvent>(), 2u);
    // The step after it lets the destruction take effect before the count; the one listener left
    // is Heard.
    engine::Object::destroy(&owner.sceneObject());
    m.world.step(Frame);
    EXPECT_EQ(VxEventManager::ListenerCount<MessageGamePlayEvent>(), 1u);
}

TEST(WaitEventButtonTrigger, APressReachesOnlyThePlaneAtItsIndexAndNamesAnItem) {
    Match m;
    VexaEngine::Tools::registerContentTypes();
    auto& levelObject = SceneObject::create("Level");
    levelObject.setActive(false);
    auto& level = levelObject.addComponent<LevelManger>();
    levelObject.setActive(true);
    const std::string task = Match::action(
        R"({"type": "WaitEventButtonTrigger", "storeInfo": {"var": "flow"}, "infoItem": {"var": "item"}})");
    const std::string variables =
        R"([{"name": "flow", "type": "FlowGraph"}, {"name": "item", "type": "any"}])";
    auto& main = m.plane("Main", task, false, true, variables);
    auto& companion = m.plane("Companion", task, false, true, variables);
    // The order of this list gives the planes their indexes: Main is 0 and Companion 1. The last
    // argument of a button event is matched against it.
    level.Players({engine::Ref<Character>(main.getComponent<Character>()),
                   engine::Ref<Character>(companion.getComponent<Character>())});
    m.world.step(Frame);

    // None of these may end Main's wait: 5 and -1 are no index in a list of two, and the other two
    // have Main's index but a name and number that the task turns down.
    for (InputButtonTrigger ignored :
         {InputButtonTrigger("Boom", 2, 5), InputButtonTrigger("Boom", 2, -1),
          InputButtonTrigger("Nope", 2, 0), InputButtonTrigger("Coin", 6, 0)})
        VxEventManager::TriggerEvent(ignored);
    m.world.step(Frame);
    EXPECT_TRUE(main.isRunning());

    VxEventManager::TriggerEvent(InputButtonTrigger("Boom", 2, 0));
    m.world.step(Frame);
    EXPECT_FALSE(main.isRunning());
    EXPECT_TRUE(companion.isRunning());
    auto item = main.blackboard().get<engine::Ref<ItemGame>>("item");
    // Two checks in one: the variable has a value of that type, and the reference in it points to
    // an item.
    ASSERT_TRUE(item && *item);
    EXPECT_EQ((*item)->itemID, "Boom");
    auto flow = main.blackboard().get<std::shared_ptr<engine::graph::FlowGraph>>("flow");
    ASSERT_TRUE(flow);
    // Shared pointers compare by address, so this asks for the item's own graph and not for an
    // equal copy.
    EXPECT_EQ(*flow, (*item)->controller);
}

TEST(WaitEventPickItem, TakesThePickUpsValuesAndFailsWhenItHasNoFlow) {
    Match m;
    const std::string task = Match::action(R"({"type": "WaitEventPickItem", "nameItem": {"var": "name"},
        "quantity": {"var": "count"}, "flow": {"var": "effect"}})");
    const std::string variables = R"([{"name": "name", "type": "string"}, {"name": "count", "type": "int"},
        {"name": "effect", "type": "FlowGraph"}])";
    auto& plain = m.plane("Plain", task, false, true, variables);
    auto& boosted = m.plane("Boosted", task, false, true, variables);
    m.world.step(Frame);
    auto booster = markingFlow("B", 0);
    // Both trees hear both events and each must take only the one whose owner is its own object.
    // If Boosted accepted this one, it would end with a failure for want of a flow.
    VxEventManager::TriggerEvent(
        pick(plain.sceneObject(), "Coin", nullptr, {{"id", std::string("MainPlane1")}}));
    VxEventManager::TriggerEvent(pick(boosted.sceneObject(), "Booster", booster, {}));
    m.world.step(Frame);
    EXPECT_EQ(plain.graph()->lastResult(), std::optional<bool>(false));
    EXPECT_EQ(plain.blackboard().get<std::string>("name"), "Coin");
    // "id" is not among the declared variables; it comes from the event's map, which is copied
    // even though the task then fails.
    EXPECT_EQ(plain.blackboard().get<std::string>("id"), "MainPlane1")
        << "the variables are copied all the same";
    EXPECT_EQ(boosted.graph()->lastResult(), std::optional<bool>(true));
    EXPECT_EQ(boosted.blackboard().get<std::shared_ptr<engine::graph::FlowGraph>>("effect"), booster);
    EXPECT_EQ(boosted.blackboard().get<int>("count"), 1);
}

TEST(WaitEventPickItemPushQueue, RunsTwoPickUpsOfOneFrameOneAfterTheOther) {
    Match m;
    auto& plane = m.plane("Main", R"({"id": "queue", "node": "WaitEventPickItemPushQueue"})");
    SceneObject& other = SceneObject::create("Other");
    m.world.step(Frame);
    VxEventManager::TriggerEvent(
        pick(plane.sceneObject(), "Booster", markingFlow("A", 0.25f), {{"level", 2}}));
    // Picked by another object, so neither its flow nor its variable "stray" may reach this plane.
    VxEventManager::TriggerEvent(pick(other, "Shield", markingFlow("X", 0), {{"stray", 1}}));
    VxEventManager::TriggerEvent(
        pick(plane.sceneObject(), "Shield", markingFlow("B", 0.25f), {{"seconds", 3.0f}}));
    // Both pick-ups' variables are there before either flow starts.
    EXPECT_EQ(plane.blackboard().get<int>("level"), 2);
    EXPECT_EQ(plane.blackboard().get<float>("seconds"), 3.0f);
    EXPECT_FALSE(plane.blackboard().has("stray"));
    EXPECT_EQ(logOf(plane), "");

    m.world.step(Frame);
    EXPECT_EQ(logOf(plane), "A-start");
    std::vector<std::string> seen{"A-start"};
    // Sixty frames make 1 second, twice what the two waits of 0.25 seconds need together.
    for (int i = 0; i < 60; ++i) {
        m.world.step(Frame);
        // Looks at the log once a frame, so a mark overwritten within the same frame would go
        // unseen. That "A-end" is expected in the list means B may not start in the very frame in
        // which A ends.
        if (logOf(plane) != seen.back()) seen.push_back(logOf(plane));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A-start", "A-end", "B-start", "B-end"}));
    EXPECT_TRUE(plane.isRunning()) << "the queue never ends";
    engine::Object::destroy(&plane.sceneObject());
    m.world.step(Frame);
    EXPECT_EQ(VxEventManager::ListenerCount<PickEvent>(), 0u);
}

TEST(WaitEventTakenDamage, EndsWhenTheHitsOfOneRunReachTheThresholdAndADeathStartsOver) {
    Match m;
    auto* bystander = &SceneObject::create("Bystander").addComponent<Character>();
    // Counted with the bystander already there and before the boss exists, so the last check asks
    // that all listeners which came with the boss are gone.
    const std::size_t listeners = VxEventManager::ListenerCount<DamageTakenEvent>();
    auto& owner = m.plane("Boss", R"({"id": "seq", "node": "Sequence", "children": [
        {"id": "hurt", "node": "Action", "task": {"type": "WaitEventTakenDamage", "damageTaken": 100}},
        {"id": "say", "node": "Action", "task": {"type": "SendGameMessage", "mess": "Phase"}},
        {"id": "again", "node": "Action", "task": {"type": "WaitEventGame", "messCompare": "Again"}}]})",
                          true);
    Heard heard;
    auto* boss = owner.getComponent<Character>();
    // Steps after each hit, so that a threshold reached by it has already ended the task when the
    // next line looks.
    auto hit = [&](Character* who, float damage) {
        VxEventManager::TriggerEvent(DamageTakenEvent(who, nullptr, 0, damage, 0));
        m.world.step(Frame);
    };
    m.world.step(Frame);
    // The sum runs 60, still 60 after the bystander's hit, 0 at the death, then 50 and 100.
    // Counting the bystander would give 120 and end the task early; ignoring the death would give
    // 110 at the next hit.
    hit(boss, 60);
    hit(bystander, 60);
    // Invokes the event directly, without taking the health down, since the reset hangs on onDeath
    // alone.
    owner.getComponent<Health>()->onDeath.invoke();
    hit(boss, 50);
    EXPECT_TRUE(heard.names.empty()) << "the death set the sum back to 0";
    // Brings the sum to exactly 100: reaching the threshold is enough, it need not be passed.
    hit(boss, 50);
    EXPECT_EQ(heard.names, std::vector<std::string>{"Phase"});

    // Hits while the task waits its turn belong to no run.
    hit(boss, 150);
    // Two frames let the sequence finish and the repeating tree begin again, so that the damage
    // task is listening before the next hit.
    VxEventManager::TriggerEvent(MessageGamePlayEvent("Again"));
    m.world.step(Frame, 2);
    auto phases = [&] { return std::count(heard.names.begin(), heard.names.end(), "Phase"); };
    // With the 150 from before carried over, this hit would already bring the second "Phase". From
    // 0 it takes 60 and then 40.
    hit(boss, 60);
    EXPECT_EQ(phases(), 1);
    hit(boss, 40);
    EXPECT_EQ(phases(), 2);

    engine::Object::destroy(&owner.sceneObject());
    m.world.step(Frame);
    EXPECT_EQ(VxEventManager::ListenerCount<DamageTakenEvent>(), listeners);
}
