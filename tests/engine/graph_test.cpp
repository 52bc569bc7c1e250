/*
 * Checks blackboards, behaviour trees, flow graphs and the loader that builds both kinds of graph
 * from JSON. Small tasks and nodes are registered by name so that the JSON in the tests can use
 * them; they either write to a shared log or change blackboard variables, and the tests read the
 * results there. Most graphs run under an owner component that the world's steps drive, while
 * others are cloned and started by hand. A graph's first tick happens inside its start, so step
 * counts in the tests begin after that tick.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/graph/registry.h"
#include "engine/graph/standard_tasks.h"
#include "engine/graph/tree_nodes.h"
#include "engine/reflect/reflect.h"
#include "engine/runtime/runtime.h"
#include "engine/util/color.h"
#include "engine/util/errors.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace engine;
using namespace engine::graph;

namespace {

// Points to a vector local to the running test, or is null, in which case notes are dropped. A
// test that sets it must clear it before that vector is destroyed.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

/// Runs "seconds", noting every callback.
struct Charge : ActionTask {
    Param<float> seconds{1.0f};
    std::string onInit() override {
        note("init");
        return {};
    }
    void onExecute() override { note("execute"); }
    void onUpdate() override {
        note("update");
        // Compares the task's own elapsed time, so with a time scale of 0 onUpdate still runs but
        // this never becomes true.
        if (elapsedTime() >= seconds.value()) endAction(true);
    }
    void onStop() override { note("stop"); }
    void onPause() override { note("pause"); }
};

/// Reads "amount", adds it to "total" (an output) and succeeds.
struct AddTo : ActionTask {
    Param<int> amount{1};
    Param<int> total;
    void onExecute() override {
        // The sum is written back through the parameter, so when "total" is bound to a variable
        // the blackboard changes, even if the variable did not exist yet.
        total.set(total.value() + amount.value());
        endAction(true);
    }
};

/// Holds while "flag" holds.
struct FlagSet : ConditionTask {
    Param<bool> flag;
    bool onCheck() override { return flag.value(); }
};

/// Adds value in "Amount" to its total each time a flow enters "In".
struct Accumulate : FlowNode {
    int total = 0;
    ValueInput<int> amount;
    FlowOutput out;
    void registerPorts() override {
        amount = addValueInput<int>("Amount", 1);
        out = addFlowOutput("Out");
        // The output is a function asked on demand, so a reader gets the total as it stands at
        // that moment. The total belongs to the node and grows over all flows in one run.
        addValueOutput<int>("Total", [this] { return total; });
        addFlowInput("In", [this](Flow f) {
            total += amount.value();
            out.call(f);
        });
    }
};

/// Calls "Do" "Count" times (value out "Index"), then "Done"; a break inside the body ends the loop.
struct Loop : FlowNode {
    // Kept in the node rather than in the flow handler, because the "Index" output reads it while
    // the body runs.
    int current = 0;
    bool broken = false;
    ValueInput<int> count;
    FlowOutput body, done;
    void registerPorts() override {
        // The port's name is "Count" and its id is "Loops"; graphs must use the id, as a case in
        // the loading errors shows.
        count = addValueInput<int>({"Count", "Loops"});
        body = addFlowOutput("Do");
        done = addFlowOutput("Done");
        addValueOutput<int>("Index", [this] { return current; });
        addFlowInput("In", [this](Flow f) {
            // Cleared on each entry, or a loop that was broken once would never run its body
            // again.
            broken = false;
            f.beginBreakBlock([this] { broken = true; });
            // The break only sets a flag, so the body call returns normally and the loop ends at
            // the next check. The increment still happens first: after a break at index 3, "Index"
            // reads 4.
            for (current = 0; current < count.value() && !broken; ++current) body.call(f);
            f.endBreakBlock();
            done.call(f);
        });
    }
};

/// Breaks the flow when value in "Condition" holds, else carries it on.
struct BreakIf : FlowNode {
    ValueInput<bool> condition;
    FlowOutput out;
    void registerPorts() override {
        condition = addValueInput<bool>("Condition");
        out = addFlowOutput("Out");
        addFlowInput("In", [this](Flow f) {
            // The condition is fetched when the flow arrives, so connected nodes are evaluated
            // afresh on each pass of a loop.
            if (condition.value())
                f.breakFlow();
            else
                out.call(f);
        });
    }
};

/// A latent node that notes each of its steps and its break.
struct Blink : LatentAction<int> {
    // Names the input port that supplies invoke's argument; the graphs set it as "Times".
    Blink() : LatentAction({"Times"}) {}
    Steps invoke(int times) override {
        for (int i = 0; i < times; ++i) {
            note("blink " + std::to_string(i));
            // Suspends the routine until the next frame. With "Times" 3 the notes come in three
            // consecutive frames, and the routine ends only when it is resumed once more after the
            // last note.
            co_await nextStep();
        }
    }
    void onBreak() override { note("blink broken"); }
};

struct Turret : Component {
    int shots = 0;
    float heat = 0;
    // Returns the running total, not the number just fired, so two calls with 2 and 5 give 2 and
    // then 7.
    int fire(int count) { return shots += count; }
    float getHeat() const { return heat; }
    void setHeat(float h) { heat = h; }
};

// Called at the start of the tests that need these types, so registerType runs again each time.
// The reflected component is defined only once per process, through the static variable's
// initialiser.
void registerTestTypes() {
    registerType<Charge>("Test::Charge").field("seconds", &Charge::seconds);
    registerType<AddTo>("Test::AddTo").field("amount", &AddTo::amount).field("total", &AddTo::total);
    registerType<FlagSet>("Test::FlagSet").field("flag", &FlagSet::flag);
    registerType<Accumulate>("Accumulate");
    registerType<Loop>("Loop");
    registerType<BreakIf>("BreakIf");
    registerType<Blink>("Blink");
    static bool reflected = [] {
        reflect::define<Turret>("Test::Turret")
            .field("shots", &Turret::shots)
            .property("heat", &Turret::getHeat, &Turret::setHeat)
            .method("fire", &Turret::fire);
        return true;
    }();
    (void)reflected;
}

std::shared_ptr<Graph> read(const std::string& text) {
    // The file name passed here is the one the loading test looks for in its error messages.
    return readGraph(text, "test.json");
}

template <class Owner>
Owner& ownerOf(engine::testing::World& world, const std::string& text, const std::string& name = "Agent") {
    auto& owner = world.add<Owner>(name);
    // Only assigns the graph. Unless the test turns startOnEnable off or starts it itself, the
    // owner starts it during the next world step.
    owner.setGraph(read(text));
    return owner;
}

}  // namespace

// A variable's type is fixed by its first value or its declaration. A plain set converts to that
// type or refuses, while setOrAdd may change the type.
TEST(Blackboards, VariablesKeepTheirOrderTypeAndConvertOnSet) {
    engine::testing::World world;
    auto& bb = world.add<Blackboard>();
    bb.add("goal", 30);
    bb.add("name", "Boss");  // texts passed as char pointers are kept as std::string
    bb.declare("speed", typeid(float));
    EXPECT_TRUE(bb.has<int>("goal"));
    // The type must match exactly here; that an int could be converted to a float does not count.
    EXPECT_FALSE(bb.has<float>("goal"));
    EXPECT_TRUE(bb.has<std::string>("name"));
    // Declaring without a value gives the type's zero value, so reading yields 0 and not an empty
    // result.
    EXPECT_EQ(bb.get<float>("speed"), 0.0f);

    EXPECT_TRUE(bb.set("speed", 3));  // converted to the variable's type
    EXPECT_TRUE(bb.has<float>("speed"));
    EXPECT_FLOAT_EQ(*bb.get<float>("speed"), 3.0f);
    EXPECT_FALSE(bb.set("speed", std::string("fast")));  // does not convert: left as it was
    EXPECT_FALSE(bb.set("missing", 1));
    EXPECT_FALSE(bb.get<int>("missing"));

    bb.setOrAdd("goal", 40);     // same type: set
    bb.setOrAdd("goal", 2.5f);   // another type: replaced in place
    bb.setOrAdd("extra", true);  // missing: added at the end
    std::vector<std::string> names;
    for (auto& v : bb.variables()) names.push_back(v.name);
    // "goal" became a float but kept its first place, and "extra" was appended.
    EXPECT_EQ(names, (std::vector<std::string>{"goal", "name", "speed", "extra"}));
    EXPECT_TRUE(bb.has<float>("goal"));

    // Copying in what a blackboard lacks keeps what it has.
    auto& clone = world.add<Blackboard>("Clone");
    clone.add("name", std::string("Mine"));
    // The clone has only "name", so "goal", "speed" and "extra" are copied in that order and
    // "extra" ends up last.
    clone.addMissingFrom(bb);
    EXPECT_EQ(*clone.get<std::string>("name"), "Mine");
    EXPECT_EQ(clone.variables().back().name, "extra");

    Blackboard& global = Blackboard::global();
    // Without a name the default is "Global", so both calls must return the same blackboard, which
    // lives in the persistent scene.
    EXPECT_EQ(&global, &Blackboard::global("Global"));
    EXPECT_EQ(global.sceneObject().scene(), &world.runtime().scenes().persistent());
}

TEST(Blackboards, AuthoredVariablesReadWithTheirTypes) {
    engine::testing::World world;
    auto& bb = world.add<Blackboard>();
    // Shorter forms are filled up: a Vector3 with two numbers gets z = 0 and a colour without
    // alpha gets 1. The entry without a value is only declared and holds an empty reference.
    bb.readVariables(nlohmann::json::parse(R"([
        {"name": "goal", "type": "int", "value": 30},
        {"name": "offset", "type": "Vector3", "value": [1, 2]},
        {"name": "tint", "type": "Color", "value": {"r": 1, "g": 0.5, "b": 0}},
        {"name": "target", "type": "SceneObject"}])"));
    EXPECT_EQ(*bb.get<int>("goal"), 30);
    EXPECT_EQ(*bb.get<Vector3>("offset"), Vector3(1, 2, 0));
    EXPECT_EQ(*bb.get<Color>("tint"), Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(bb.has<Ref<SceneObject>>("target"));
    EXPECT_THROW(bb.readVariables(nlohmann::json::parse(R"([{"name": "x", "type": "int", "value": "ten"}])"),
                                  "a.json"),
                 ContentError);
}

TEST(BehaviourTrees, AnActionRunsOverSeveralFramesInScaledTime) {
    registerTestTypes();
    std::vector<std::string> log;
    gLog = &log;
    bool finished = false, succeeded = false;
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({
        "name": "Charger", "type": "BehaviourTree",
        "root": {"id": "seq", "node": "Sequence", "children": [
            {"id": "charge", "node": "Action", "task": {"type": "Test::Charge", "seconds": 0.5}},
            {"id": "rest", "node": "Action", "task": {"type": "Wait", "seconds": 0.25}}]}})");
    // Has to be set before the first step, or the owner would also start the tree by itself.
    owner.startOnEnable = false;
    owner.startBehaviour([&](bool ok) {
        finished = true;
        succeeded = ok;
    });
    EXPECT_EQ(log, (std::vector<std::string>{"init", "execute"}));  // the first tick runs inside the start
    world.step(0.25f);
    EXPECT_EQ(owner.behaviour()->find("charge")->status(), Status::Running);
    world.runtime().setTimeScale(0);  // scaled time stands still: the task is updated but does not advance
    // Three frames with a scale of 0 call onUpdate three times while elapsed time stays at 0.25 s.
    world.step(0.25f, 3);
    EXPECT_EQ(owner.behaviour()->find("charge")->status(), Status::Running);
    world.runtime().setTimeScale(1);
    world.step(0.25f);  // 0.5 s: the charge ends, the wait starts in the same tick
    EXPECT_EQ(log.back(), "stop");
    EXPECT_EQ(owner.behaviour()->find("rest")->status(), Status::Running);
    EXPECT_FALSE(finished);
    world.step(0.25f);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(owner.isRunning());
    // One update at 0.25 s, three while time stood still and one that reached 0.5 s. The first
    // tick executed the task without updating it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 5);
    // Cleared while the world still exists, so notes made during its teardown are dropped.
    gLog = nullptr;
}

TEST(BehaviourTrees, RealTimeTreesIgnoreTheTimeScaleAndClonesStartFromTheRoot) {
    registerTestTypes();
    engine::testing::World world;
    const std::string tree = R"({"type": "BehaviourTree", %s
        "variables": [{"name": "n", "type": "int"}],
        "root": {"id": "seq", "node": "Sequence", "children": [
            {"id": "add", "node": "Action", "task": {"type": "Test::AddTo", "total": {"var": "n"}}},
            {"id": "wait", "node": "Action", "task": {"type": "Wait", "seconds": 0.5}}]}})";
    auto with = [&](const char* setting) {
        std::string t = tree;
        // Puts the extra setting where "%s" stands, so both trees are equal apart from their time
        // source.
        t.replace(t.find("%s"), 2, setting);
        return t;
    };
    auto& scaled = ownerOf<BehaviourTreeOwner>(world, with(""));
    auto& real = ownerOf<BehaviourTreeOwner>(world, with(R"("unscaledTime": true,)"));
    world.runtime().setTimeScale(0);
    // The first step starts both trees. The other two add 0.5 s of real time, just enough for the
    // wait in the unscaled tree, while the scaled one gains nothing.
    world.step(0.25f, 3);
    EXPECT_TRUE(scaled.isRunning());
    EXPECT_FALSE(real.isRunning());
    EXPECT_EQ(real.graph()->lastResult(), true);

    // A copy of the running tree runs from its root, not from where the original stands.
    auto& other = world.add<Blackboard>("Other");
    auto copy = scaled.graph()->clone();
    copy->start(&scaled, &other, false);
    // The copy ran "add" on its own blackboard, where "n" began at 0. Had it continued at "wait",
    // "n" would still be 0.
    EXPECT_EQ(*other.get<int>("n"), 1);
}

TEST(BehaviourTrees, StoppingAndPausingReachTheRunningTask) {
    registerTestTypes();
    std::vector<std::string> log;
    gLog = &log;
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({"type": "BehaviourTree",
        "root": {"id": "charge", "node": "Action", "task": {"type": "Test::Charge", "seconds": 10}}})");
    // Selects pausing when the component is disabled, so that enabling it again resumes the
    // running task.
    owner.disableAction = DisableAction::Pause;
    world.step();
    owner.setEnabled(false);
    // The pause arrives inside setEnabled, before another step is made.
    EXPECT_EQ(log.back(), "pause");
    EXPECT_TRUE(owner.isPaused());
    world.step();
    owner.setEnabled(true);  // resumes
    world.step();
    EXPECT_EQ(log.back(), "update");
    // The charge needs 10 s and is far from done, so the task ends only because of this call; the
    // given false becomes the graph's result.
    owner.stopBehaviour(false);
    EXPECT_EQ(log.back(), "stop");
    EXPECT_EQ(owner.graph()->lastResult(), false);
    gLog = nullptr;
}

TEST(BehaviourTrees, ConditionsChooseTheBranchAndBlackboardValuesFlowThroughParameters) {
    registerTestTypes();
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({
        "name": "Chooser", "type": "BehaviourTree", "repeat": true,
        "variables": [{"name": "armed", "type": "bool"}, {"name": "score", "type": "int", "value": 0},
                      {"name": "step", "type": "int", "value": 5}],
        "root": {"id": "pick", "node": "Selector", "children": [
            {"id": "fire", "node": "Sequence", "children": [
                {"id": "isArmed", "node": "Condition", "task": {"type": "Test::FlagSet", "flag": {"var": "armed"}}},
                {"id": "big", "node": "Action",
                 "task": {"type": "Test::AddTo", "amount": {"var": "step"}, "total": {"var": "score"}}}]},
            {"id": "idle", "node": "Action",
             "task": {"type": "Test::AddTo", "amount": 1, "total": {"var": "Global/idleTicks"}}}]}})");
    // With "repeat" the tree makes one pass per step. "armed" is false, so the first branch fails
    // and the selector falls through to "idle".
    world.step();
    Blackboard& bb = owner.blackboard();
    EXPECT_EQ(*bb.get<int>("score"), 0);
    EXPECT_EQ(*Blackboard::global().get<int>("idleTicks"), 1);  // an output adds the missing variable
    bb.set("armed", true);
    // Two passes through the armed branch add 5 each, giving 10.
    world.step(1.0f / 60, 2);
    EXPECT_EQ(*bb.get<int>("score"), 10);
    // The amount is read from the blackboard each time the task executes, so the next pass adds 1
    // and makes 11 without restarting the tree.
    bb.set("step", 1);
    world.step();
    EXPECT_EQ(*bb.get<int>("score"), 11);
    // Still 1 from the first pass: once the first branch succeeds, the selector does not go on to
    // "idle".
    EXPECT_EQ(*Blackboard::global().get<int>("idleTicks"), 1);
}

TEST(BehaviourTrees, DecoratorsTable) {
    registerTestTypes();
    struct Case {
        const char* name;
        const char* root;  // under a tree that ends when its root ends
        int frames;        // frames stepped after the start
        std::optional<bool> result;
    };
    // Frames last 0.25 s and the start already makes one tick. So "repeat" with three rounds is
    // done after 2 frames and still open after 1, a wait or timeout of 0.5 s needs 2 frames, and
    // decorators over instant children are done with 0. In "parallel first failure" the failing
    // condition ends the node although its sibling still waits.
    const Case cases[] = {
        {"inverter", R"({"id": "i", "node": "Inverter", "child":
            {"id": "c", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "n"}, "op": "Less", "value": 0}}})",
         0, true},
        {"inverter of a success", R"({"id": "i", "node": "Inverter", "child":
            {"id": "c", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "n"}, "value": 0}}})",
         0, false},
        {"force failure", R"({"id": "f", "node": "ForceResult", "success": false, "child":
            {"id": "w", "node": "Action", "task": {"type": "Wait", "seconds": 0}}})",
         0, false},
        {"repeat three times", R"({"id": "r", "node": "Repeat", "mode": "Times", "times": 3, "child":
            {"id": "a", "node": "Action", "task": {"type": "Test::AddTo", "total": {"var": "n"}}}})",
         2, true},
        {"repeat not yet done", R"({"id": "r", "node": "Repeat", "mode": "Times", "times": 3, "child":
            {"id": "a", "node": "Action", "task": {"type": "Test::AddTo", "total": {"var": "n"}}}})",
         1, std::nullopt},
        {"timeout", R"({"id": "t", "node": "Timeout", "seconds": 0.5, "child":
            {"id": "w", "node": "Action", "task": {"type": "Wait", "seconds": 5}}})",
         2, false},
        {"conditional refuses", R"({"id": "g", "node": "Conditional",
            "task": {"type": "CheckVariable", "variable": {"var": "n"}, "op": "Greater", "value": 0},
            "child": {"id": "w", "node": "Action", "task": {"type": "Wait", "seconds": 0}}})",
         0, false},
        {"parallel first failure", R"({"id": "p", "node": "Parallel", "children": [
            {"id": "w", "node": "Action", "task": {"type": "Wait", "seconds": 5}},
            {"id": "c", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "n"}, "value": 0, "invert": true}}]})",
         0, false},
        {"parallel waits for all", R"({"id": "p", "node": "Parallel", "children": [
            {"id": "w", "node": "Action", "task": {"type": "Wait", "seconds": 0.5}},
            {"id": "c", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "n"}, "value": 0}}]})",
         2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            R"({"type": "BehaviourTree", "variables": [{"name": "n", "type": "int"}], "root": )" +
            std::string(c.root) + "}";
        // A new world for each case gives a new blackboard, so "n" starts at 0 again.
        engine::testing::World world;
        auto graph = read(text);
        auto run = graph->clone();
        auto& bb = world.add<Blackboard>();
        // There is no agent, and with false as the third argument the graph does not update
        // itself, so the loop below calls update after each step.
        run->start(nullptr, &bb, false);
        for (int i = 0; i < c.frames; ++i) {
            world.step(0.25f);
            run->update();
        }
        // An empty result means the tree has not ended yet, which is different from ending with
        // false.
        EXPECT_EQ(run->lastResult(), c.result);
    }
}

TEST(BehaviourTrees, AnEventWakesAWaitingTaskAndAConditionReportsItOnce) {
    registerTestTypes();
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({
        "name": "Waiter", "type": "BehaviourTree",
        "variables": [{"name": "got", "type": "string"}, {"name": "n", "type": "int"}],
        "root": {"id": "seq", "node": "Sequence", "children": [
            {"id": "wait", "node": "Action", "task": {"type": "WaitEvent", "event": "Go", "value": {"var": "got"}}},
            {"id": "count", "node": "Repeat", "child": {"id": "once", "node": "Sequence", "children": [
                {"id": "heard", "node": "Condition", "task": {"type": "CheckEvent", "event": "Ping"}},
                {"id": "add", "node": "Action", "task": {"type": "Test::AddTo", "total": {"var": "n"}}}]}}]}})");
    world.step(1.0f / 60, 3);
    EXPECT_EQ(owner.behaviour()->find("wait")->status(), Status::Running);
    owner.sendEvent("Other", std::string("x"));
    world.step();
    EXPECT_EQ(owner.behaviour()->find("wait")->status(), Status::Running);
    // The value is stored as the event arrives, but the node's status changes only when the tree
    // ticks, hence the check of "got" before the step.
    graph::sendEvent(owner.sceneObject(), "Go", std::string("now"));  // to every owner on the object
    EXPECT_EQ(*owner.blackboard().get<std::string>("got"), "now");
    world.step();  // the tree sees the end at its next tick and moves on
    EXPECT_EQ(owner.behaviour()->find("wait")->status(), Status::Success);
    // "Ping" has not been heard, so the inner sequence fails on each tick; Repeat goes on all the
    // same and stays running.
    EXPECT_EQ(owner.behaviour()->find("count")->status(), Status::Running);

    Graph::sendGlobalEvent("Ping");
    // The condition is true for one tick per event and then false again, so three frames after one
    // "Ping" add just 1.
    world.step(1.0f / 60, 3);  // one event, one true
    EXPECT_EQ(*owner.blackboard().get<int>("n"), 1);
    Graph::sendGlobalEvent("Ping");
    world.step();
    Graph::sendGlobalEvent("Ping");
    world.step();
    // Two more events, each followed by its own step, raise the count from 1 to 3.
    EXPECT_EQ(*owner.blackboard().get<int>("n"), 3);
}

TEST(FlowGraphs, PortsCarryFlowsAndValuesAndABreakEndsTheLoop) {
    registerTestTypes();
    engine::testing::World world;
    // "atThree" has no flow connection: it is evaluated when BreakIf asks for its condition.
    // Likewise "save" asks "acc" for the total only once the loop is done.
    auto asset = read(R"({
        "name": "Counter", "type": "FlowGraph",
        "variables": [{"name": "step", "type": "int", "value": 2}, {"name": "total", "type": "int"}],
        "nodes": [
            {"id": "start", "node": "Start"},
            {"id": "loop", "node": "Loop", "inputs": {"Loops": 5}},
            {"id": "stop", "node": "BreakIf"},
            {"id": "atThree", "node": "Compare", "op": "GreaterOrEqual", "inputs": {"B": 3}},
            {"id": "acc", "node": "Accumulate", "inputs": {"Amount": {"var": "step"}}},
            {"id": "save", "node": "SetVariable", "variable": {"var": "total"}},
            {"id": "end", "node": "Finish"}],
        "connections": [
            {"from": ["start", "Out"], "to": ["loop", "In"]},
            {"from": ["loop", "Do"], "to": ["stop", "In"]},
            {"from": ["loop", "Index"], "to": ["atThree", "A"]},
            {"from": ["atThree", "Result"], "to": ["stop", "Condition"]},
            {"from": ["stop", "Out"], "to": ["acc", "In"]},
            {"from": ["loop", "Done"], "to": ["save", "In"]},
            {"from": ["acc", "Total"], "to": ["save", "Value"]},
            {"from": ["save", "Out"], "to": ["end", "In"]}]})");
    auto& bb = world.add<Blackboard>();
    std::optional<bool> reported;
    auto run = asset->clone();
    // Indices 0, 1 and 2 each add the step of 2, which makes 6; at index 3 the comparison holds
    // and the flow breaks before reaching "acc".
    run->start(nullptr, &bb, false, [&](bool ok) { reported = ok; });
    EXPECT_EQ(reported, true);            // ran to "Finish" inside the start
    EXPECT_EQ(*bb.get<int>("total"), 6);  // indices 0, 1 and 2, then the break at 3
    EXPECT_FALSE(run->isRunning());

    // A clone keeps the authored literals and connections; the asset itself never ran.
    auto again = asset->clone();
    bb.set("step", 10);
    again->start(nullptr, &bb, false);
    // Three passes of 10. The result is not 36, because the clone's Accumulate starts from 0, and
    // not 6, because a variable the blackboard already has keeps its value instead of taking the
    // authored 2.
    EXPECT_EQ(*bb.get<int>("total"), 30);
    // Running the clones must leave the graph they were copied from unstarted.
    EXPECT_FALSE(asset->isRunning());
}

TEST(FlowGraphs, LatentNodesStepOncePerFrameAndBreak) {
    registerTestTypes();
    std::vector<std::string> log;
    gLog = &log;
    engine::testing::World world;
    // "Break" on the latent node is an input port of its own, so an event can end the routine from
    // outside while it is suspended.
    auto& owner = ownerOf<FlowGraphOwner>(world, R"({
        "name": "Blinker", "type": "FlowGraph",
        "variables": [{"name": "done", "type": "bool"}],
        "nodes": [
            {"id": "start", "node": "Start"},
            {"id": "blink", "node": "Blink", "inputs": {"Times": 3}},
            {"id": "wait", "node": "Wait", "inputs": {"Seconds": 0.5}},
            {"id": "mark", "node": "SetVariable", "variable": {"var": "done"}, "inputs": {"Value": true}},
            {"id": "stopBlink", "node": "OnEvent", "event": "Quiet"}],
        "connections": [
            {"from": ["start", "Out"], "to": ["blink", "In"]},
            {"from": ["blink", "Out"], "to": ["wait", "In"]},
            {"from": ["wait", "Out"], "to": ["mark", "In"]},
            {"from": ["stopBlink", "Out"], "to": ["blink", "Break"]}]})");
    world.step(0.25f);  // the start: the routine runs to its first wait
    EXPECT_EQ(log, (std::vector<std::string>{"blink 0"}));
    world.step(0.25f, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"blink 0", "blink 1", "blink 2"}));
    // The third note was followed by another suspension, so the routine needs this extra frame to
    // finish before its "Out" fires.
    world.step(0.25f);  // the routine ends: "Out" enters the wait
    // The first 0.25 s of the wait; the variable may change only after the second.
    world.step(0.25f);
    EXPECT_FALSE(*owner.blackboard().get<bool>("done"));
    world.step(0.25f);
    EXPECT_TRUE(*owner.blackboard().get<bool>("done"));
    EXPECT_TRUE(owner.isRunning());  // no Finish: the graph runs on

    // Entered again, then broken by an event.
    owner.stopBehaviour();
    owner.startBehaviour();
    world.step(0.25f);
    owner.sendEvent("Quiet");
    // The event runs through "stopBlink" into "Break" at once, with no step in between.
    EXPECT_EQ(log.back(), "blink broken");
    const auto blinks =
        std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("blink ", 0) == 0; });
    world.step(0.25f, 4);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("blink ", 0) == 0; }),
              blinks);
    gLog = nullptr;
}

TEST(Graphs, ACloneStartedForAnOwnerCanFinishInsideItsStart) {
    registerTestTypes();
    std::vector<bool> results;
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({"type": "BehaviourTree", "repeat": true,
        "root": {"id": "idle", "node": "Action", "task": {"type": "Wait", "seconds": 100}}})",
                                              "Checker");
    world.step();
    // The finish node takes its success from the comparison: level 3 is below 6 and gives false,
    // level 7 gives true.
    auto condition = read(R"({
        "name": "Condition", "type": "FlowGraph",
        "variables": [{"name": "level", "type": "int"}],
        "nodes": [{"id": "start", "node": "Start"},
                  {"id": "enough", "node": "Compare", "op": "GreaterOrEqual", "inputs": {"A": {"var": "level"}, "B": 6}},
                  {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["end", "In"]},
                        {"from": ["enough", "Result"], "to": ["end", "Success"]}]})");
    for (int level : {3, 7}) {
        // The variable is missing in the first round and present in the second, and this call
        // handles both.
        owner.blackboard().setOrAdd("level", level);
        // Declared as a pointer to the base type on purpose: blackboard types match exactly, and
        // the check below asks for this very type.
        std::shared_ptr<Graph> copy = condition->clone();
        owner.blackboard().add("flow", copy);
        // The third argument asks the graph to update itself and the last one names the graph it
        // runs under. Since it finishes during the start, the callback comes before start returns.
        copy->start(
            &owner, &owner.blackboard(), true, [&](bool ok) { results.push_back(ok); }, owner.graph());
        EXPECT_EQ(results.size(), level == 3 ? 1u : 2u);  // before start returned
    }
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(owner.blackboard().has<std::shared_ptr<Graph>>("flow"));
    // Either no updater exists or it holds no graph; a graph that ended inside its start must not
    // stay in its list.
    EXPECT_EQ(GraphUpdater::instanceRaw() ? GraphUpdater::instanceRaw()->count() : 0u, 0u);
}

TEST(Graphs, ASelfUpdatingChildRunsOnItsOwnAndStopsWithItsAgent) {
    registerTestTypes();
    std::vector<bool> results;
    engine::testing::World world;
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({"type": "BehaviourTree", "repeat": true,
        "root": {"id": "idle", "node": "Action", "task": {"type": "Wait", "seconds": 100}}})");
    world.step();
    auto slow = read(R"({"type": "FlowGraph", "nodes": [
        {"id": "start", "node": "Start"}, {"id": "wait", "node": "Wait", "inputs": {"Seconds": 0.5}},
        {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["wait", "In"]}, {"from": ["wait", "Out"], "to": ["end", "In"]}]})");
    auto first = slow->clone();
    first->start(
        &owner, &owner.blackboard(), true, [&](bool ok) { results.push_back(ok); }, owner.graph());
    // Nothing here updates "first" by hand, so the wait of 0.5 s can only pass because the graph
    // updates itself.
    world.step(0.25f, 2);
    EXPECT_EQ(results, (std::vector<bool>{true}));

    auto second = slow->clone();
    // Started without a parent graph, so that only the agent ties it to the owner's object.
    second->start(&owner, &owner.blackboard(), true, [&](bool ok) { results.push_back(ok); });
    Object::destroy(&owner.sceneObject());
    // 0.75 s would be enough for the wait to end and report success, so the unchanged number of
    // results shows that the graph was stopped without a callback.
    world.step(0.25f, 3);
    EXPECT_FALSE(second->isRunning());  // ended quietly with its agent
    EXPECT_EQ(results.size(), 1u);
}

TEST(Graphs, NestedFlowGraphRunsFromABlackboardVariableOnAnEvent) {
    registerTestTypes();
    engine::testing::World world;
    // The tree declares "FlowAction" without a value. The condition comes first in the sequence,
    // so "run" does not ask for the graph before the event arrives.
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({
        "name": "Weapon", "type": "BehaviourTree", "repeat": true,
        "variables": [{"name": "FlowAction", "type": "FlowGraph"}],
        "root": {"id": "onExcute", "node": "Sequence", "children": [
            {"id": "heard", "node": "Condition", "task": {"type": "CheckEvent", "event": "Excute"}},
            {"id": "run", "node": "SubFlow", "flow": {"var": "FlowAction"}}]}})");
    world.step();
    // The reader returns the base type, while the variable was declared as a flow graph, so the
    // pointer is cast before it is stored.
    auto action = std::dynamic_pointer_cast<FlowGraph>(read(R"({"name": "Shoot", "type": "FlowGraph",
        "variables": [{"name": "shots", "type": "int"}],
        "nodes": [{"id": "start", "node": "Start"}, {"id": "wait", "node": "Wait", "inputs": {"Seconds": 0.2}},
                  {"id": "acc", "node": "Accumulate", "inputs": {"Amount": 3}},
                  {"id": "save", "node": "SetVariable", "variable": {"var": "shots"}},
                  {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["wait", "In"]}, {"from": ["wait", "Out"], "to": ["acc", "In"]},
                        {"from": ["acc", "Out"], "to": ["save", "In"]}, {"from": ["acc", "Total"], "to": ["save", "Value"]},
                        {"from": ["save", "Out"], "to": ["end", "In"]}]})"));
    owner.blackboard().set("FlowAction", action);
    owner.sendEvent("Excute");
    // The event lets the sequence pass to "run", which starts the flow graph. Its wait of 0.2 s is
    // still open, so the node stays running.
    world.step(0.1f);
    EXPECT_EQ(owner.behaviour()->find("run")->status(), Status::Running);
    EXPECT_EQ(*owner.blackboard().get<int>("shots"), 0);  // declared by the flow graph when it started
    world.step(0.1f, 2);
    // The two further steps complete the wait; Accumulate then adds 3 once, and SetVariable writes
    // the total to the blackboard that tree and flow graph share.
    EXPECT_EQ(*owner.blackboard().get<int>("shots"), 3);
    EXPECT_EQ(owner.behaviour()->find("run")->status(), Status::Resting);  // done; the tree went round again
}

TEST(Graphs, ReflectiveCallsReachTheAgentsComponents) {
    registerTestTypes();
    engine::testing::World world;
    // The tasks depend on one another: "fire" stores its return value in "after", "cool" writes
    // the heat that "read" fetches back, and "check" succeeds only if "after" is 2.
    auto& owner = ownerOf<BehaviourTreeOwner>(world, R"({
        "name": "Gunner", "type": "BehaviourTree",
        "variables": [{"name": "count", "type": "int", "value": 2}, {"name": "after", "type": "int"},
                      {"name": "heat", "type": "float"}],
        "root": {"id": "seq", "node": "Sequence", "children": [
            {"id": "fire", "node": "Action", "task": {"type": "CallMethod", "component": "Test::Turret", "method": "fire",
                "arguments": [{"var": "count"}], "result": {"var": "after"}}},
            {"id": "cool", "node": "Action", "task": {"type": "SetProperty", "component": "Test::Turret", "property": "heat", "value": 0.5}},
            {"id": "read", "node": "Action", "task": {"type": "GetProperty", "component": "Test::Turret", "property": "heat",
                "value": {"var": "heat"}}},
            {"id": "check", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "after"}, "op": "Equal", "value": 2}}]}})");
    // Added after the graph was read, so loading needs only the reflected type; the component
    // itself is looked up when the tasks run.
    auto& turret = owner.sceneObject().addComponent<Turret>();
    bool ok = false;
    owner.startOnEnable = false;
    // No task waits, so the sequence is through in the first tick and "ok" is set when this call
    // returns.
    owner.startBehaviour([&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    EXPECT_EQ(turret.shots, 2);
    EXPECT_FLOAT_EQ(turret.heat, 0.5f);
    EXPECT_FLOAT_EQ(*owner.blackboard().get<float>("heat"), 0.5f);

    // A flow graph calls the same method; without the component the graph fails, it does not crash.
    auto flow = read(R"({"type": "FlowGraph", "nodes": [
        {"id": "start", "node": "Start"},
        {"id": "fire", "node": "CallMethod", "component": "Test::Turret", "method": "fire", "inputs": {"Arg0": 5}},
        {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["fire", "In"]}, {"from": ["fire", "Out"], "to": ["end", "In"]}]})");
    std::optional<bool> result;
    flow->clone()->start(&owner, nullptr, false, [&](bool r) { result = r; });
    EXPECT_EQ(result, true);
    // The turret had fired 2 and the argument 5 is added to that.
    EXPECT_EQ(turret.shots, 7);
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    auto& bare = world.add<BehaviourTreeOwner>("Bare");
    // "Bare" has no Turret. The result still holds true from the run above, so the callback must
    // really be called for it to become false.
    flow->clone()->start(&bare, nullptr, false, [&](bool r) { result = r; });
    // Taken off before the ASSERT below, which can leave the test early while the sink still
    // refers to the local vector.
    Log::setSink(nullptr);
    EXPECT_EQ(result, false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("node \"fire\""), std::string::npos) << errors[0];
}

TEST(Graphs, ParametersWithoutAValue) {
    engine::testing::World world;
    auto& bb = world.add<Blackboard>();
    Param<Ref<SceneObject>> target;
    target.bind("target");
    // The variable does not exist yet at this point. The binding must still find it when it is
    // added later, without being resolved again.
    target.resolve(&bb);
    EXPECT_TRUE(target.isNone());  // bound to a missing variable
    bb.add("target", Ref<SceneObject>(&bb.sceneObject()));
    EXPECT_FALSE(target.isNone());
    Object::destroy(&bb.sceneObject());
    // The object is removed in this step. The parameter outlives its blackboard and must then
    // report no value rather than use what is gone.
    world.step();
    EXPECT_TRUE(target.isNone());  // its blackboard went with the object
    Param<std::shared_ptr<FlowGraph>> flow;
    // An empty pointer counts as no value, whereas the plain number below always has one.
    EXPECT_TRUE(flow.isNone());
    Param<int> number{3};
    EXPECT_FALSE(number.isNone());
}

TEST(GraphLoading, ErrorsNameTheGraphAndTheNode) {
    registerTestTypes();
    struct Case {
        const char* what;
        const char* json;
        const char* node;     // named in the message
        const char* mention;  // also in the message
    };
    // Each case has one wrong place, and the message must name the node where it lies. For a bad
    // connection that is the end which does not fit: "f2" for an unknown output, "f3" for an
    // unknown input. In the case with two connections the first one is valid, so the complaint
    // must come from the flow led into the value port.
    const Case cases[] = {
        {"unknown node type",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n1", "node": "Sequnce"}})", "n1",
         "Sequnce"},
        {"unknown task type",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n2", "node": "Action", "task": {"type": "Fly"}}})",
         "n2", "Fly"},
        {"task of the wrong kind",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n3", "node": "Condition", "task": {"type": "Wait"}}})",
         "n3", "action task"},
        {"unknown field",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n4", "node": "Action", "task": {"type": "Wait", "secs": 1}}})",
         "n4", "secs"},
        {"unknown variable",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n5", "node": "Action", "task": {"type": "Wait", "seconds": {"var": "delay"}}}})",
         "n5", "delay"},
        {"bad literal",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n6", "node": "Action", "task": {"type": "Wait", "seconds": "soon"}}})",
         "n6", "seconds"},
        {"invert on an action",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n8", "node": "Action", "task": {"type": "Wait", "invert": true}}})",
         "n8", "invert"},
        {"decorator without child",
         R"({"name": "G", "type": "BehaviourTree", "root": {"id": "n7", "node": "Inverter"}})", "n7",
         "child"},
        {"unknown flow node type",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f1", "node": "Strat"}]})", "f1", "Strat"},
        {"unknown output port",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f2", "node": "Start"}, {"id": "f3", "node": "Finish"}],
            "connections": [{"from": ["f2", "Output"], "to": ["f3", "In"]}]})",
         "f2", "Output"},
        {"unknown input port",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f2", "node": "Start"}, {"id": "f3", "node": "Finish"}],
            "connections": [{"from": ["f2", "Out"], "to": ["f3", "Enter"]}]})",
         "f3", "Enter"},
        {"port named instead of its id",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f4", "node": "Loop", "inputs": {"Count": 3}}]})",
         "f4", "Count"},
        {"unknown node in a connection",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f2", "node": "Start"}],
            "connections": [{"from": ["f2", "Out"], "to": ["f9", "In"]}]})",
         "f9", "no such node"},
        {"flow output into a value input", R"({"name": "G", "type": "FlowGraph", "nodes": [
            {"id": "a", "node": "Accumulate"}, {"id": "f5", "node": "Loop"}, {"id": "s", "node": "OnEvent", "event": "e"}],
            "connections": [{"from": ["a", "Total"], "to": ["f5", "Loops"]}, {"from": ["s", "Out"], "to": ["f5", "Loops"]}]})",
         "f5", "Loops"},
        {"unknown reflected member",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f6", "node": "GetProperty", "component": "Test::Turret", "property": "ammo"}]})",
         "f6", "ammo"},
        {"duplicate id",
         R"({"name": "G", "type": "FlowGraph", "nodes": [{"id": "f7", "node": "Start"}, {"id": "f7", "node": "Start"}]})",
         "f7", "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message is examined, so the exception is caught by hand instead of with
        // EXPECT_THROW; a graph that loads without error is reported explicitly.
        try {
            read(c.json);
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("test.json"), std::string::npos) << message;
            EXPECT_NE(message.find("graph \"G\""), std::string::npos) << message;
            // The search includes the quotes, so an id is not matched by chance inside a longer
            // word.
            EXPECT_NE(message.find(std::string("node \"") + c.node + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.mention), std::string::npos) << message;
        }
    }
    // Text that is cut off fails as JSON already and gives a different exception from valid JSON
    // with wrong content, as in the next two lines.
    EXPECT_THROW(read(R"({"type": "FlowGraph", "nodes": [)"), FormatError);
    EXPECT_THROW(read(R"({"type": "Tree"})"), ContentError);
    EXPECT_THROW(read(R"({"type": "FlowGraph", "extra": 1})"), ContentError);
}

TEST(GraphLoading, GraphsFromFilesNameOtherGraphsByPath) {
    registerTestTypes();
    engine::testing::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Graphs");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // graph is loaded from the file.
    std::ofstream(dir.file("Graphs/Shoot.json")) << R"({"type": "FlowGraph",
        "nodes": [{"id": "start", "node": "Start"}, {"id": "end", "node": "Finish"}],
        "connections": [{"from": ["start", "Out"], "to": ["end", "In"]}]})";
    std::ofstream(dir.file("Graphs/Gun.json")) << R"({"type": "BehaviourTree",
        "root": {"id": "run", "node": "SubFlow", "flow": "Graphs/Shoot"}})";
    std::ofstream(dir.file("Graphs/Inline.json"))
        << R"({"type": "BehaviourTree", "variables": [{"name": "n", "type": "int"}],
        "root": {"id": "run", "node": "SubFlow", "flow": {"type": "FlowGraph", "nodes": [
            {"id": "start", "node": "Start"}, {"id": "set", "node": "SetVariable", "variable": {"var": "n"}, "inputs": {"Value": 4}}],
            "connections": [{"from": ["start", "Out"], "to": ["set", "In"]}]}}})";
    std::ofstream(dir.file("Graphs/Loop.json")) << R"({"type": "BehaviourTree",
        "root": {"id": "run", "node": "SubFlow", "flow": "Graphs/Loop"}})";
    // The resolver refers to the local folder, so it has to be taken out again before the test
    // ends.
    setGraphResolver([&](std::string_view path) { return readGraphUnder(dir.path(), path); });
    clearGraphCache();

    auto gun = loadGraph("Graphs/Gun");
    // The file gives no name, so the graph is called after the last part of its path.
    EXPECT_EQ(gun->name(), "Gun");
    EXPECT_EQ(loadGraph("Graphs/Gun"), gun);  // read once
    engine::testing::World world;
    std::optional<bool> result;
    // The sub-graph runs from Start to Finish within one tick, so the tree around it also ends
    // inside its own start.
    gun->clone()->start(nullptr, nullptr, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);

    // A flow graph written inside the node that runs it: it never finishes, so the tree waits on it.
    auto& bb = world.add<Blackboard>();
    auto inlined = loadGraph("Graphs/Inline")->clone();
    inlined->start(nullptr, &bb, false);
    // The inline flow graph writes into the blackboard given to the tree that runs it.
    EXPECT_EQ(*bb.get<int>("n"), 4);
    EXPECT_TRUE(inlined->isRunning());

    EXPECT_THROW(loadGraph("Graphs/Loop"), ContentError);  // names itself
    EXPECT_THROW(loadGraph("Graphs/Missing"), ContentError);
    setGraphResolver(nullptr);
    // The cached graphs came from this test's folder; without clearing, a later load of the same
    // path could return them.
    clearGraphCache();
}
