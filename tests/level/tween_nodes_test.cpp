/*
 * Runs tween nodes in small flow graphs, and one as a behaviour-tree task, to check when each
 * passes control on, what its value is meanwhile and whether its tweens die with it. Stage reads a
 * graph from JSON onto a ship: "start" or an event leads into the node, and its Out leads to
 * "mark", which sets the variable "done". The tests start the owner, step the world and watch
 * `done`, the ship's transform and the number of active tweens. Node types have to be registered
 * before a graph naming them is read.
 */
#include "level/tween_nodes.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/graph/registry.h"
#include "level/wave_types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using engine::Vector3;
using engine::graph::FlowGraphOwner;

namespace {
constexpr float Frame = 1.0f / 60;

/// Value out "Callback": notes the time and object of every call.
struct StartProbe : engine::graph::FlowNode {
    // Static, because the graph creates the node itself and the test holds no pointer to it; Stage
    // empties the list for each test.
    static inline std::vector<std::pair<double, SceneObject*>> calls;
    void registerPorts() override {
        // The output's value is itself a callback: connecting it to a node's onStart lets that
        // node call it with the object it moves.
        addValueOutput<NodeEventSceneObject>("Callback", [] {
            return NodeEventSceneObject(
                [](SceneObject* o) { calls.emplace_back(engine::Runtime::instance()->time(), o); });
        });
    }
};

// The run and the world come first, since the ship is created in that world.
struct Stage {
    CleanRun run;
    engine::testing::World world;
    SceneObject& ship = SceneObject::create("Ship");
    Stage() {
        registerWaveTypes();
        // A function-local static runs its initialiser once per process, so the type is registered
        // once however many stages are made.
        static bool probe = [] {
            engine::graph::registerType<StartProbe>("Test::StartProbe");
            return true;
        }();
        (void)probe;
        StartProbe::calls.clear();
    }

    /// A flow graph on the ship, started at once: "start" leads into `entry`; "go" and "stop" are events.
    FlowGraphOwner& flow(const std::string& nodes, const std::string& connections) {
        // Adding a component to an active object would enable it at once; inactive, the ship
        // leaves time to switch off startOnEnable and set the graph.
        ship.setActive(false);
        auto& owner = ship.addComponent<FlowGraphOwner>();
        owner.startOnEnable = false;
        owner.setGraph(engine::graph::readGraph(R"({"type": "FlowGraph",
            "variables": [{"name": "done", "type": "bool"}], "nodes": [{"id": "start", "node": "Start"},
            {"id": "go", "node": "OnEvent", "event": "Go"}, {"id": "stop", "node": "OnEvent", "event": "Stop"},
            {"id": "mark", "node": "SetVariable", "variable": {"var": "done"}, "inputs": {"Value": true}}, )" +
                                                nodes + R"(], "connections": [)" + connections + "]}"));
        ship.setActive(true);
        return owner;
    }
    // False while "mark" has not run, even if the variable cannot be read as a bool.
    bool done(FlowGraphOwner& owner) { return owner.blackboard().get<bool>("done").value_or(false); }
};
}  // namespace

// The node waits for its punch: 0.5 s at 60 frames a second is 30 frames, with two more allowed
// for passing control on.
TEST(TweenNodes, APunchGoesOnWhenItIsOver) {
    Stage s;
    auto& owner = s.flow(R"({"id": "punch", "node": "PunchScale",
        "inputs": {"punch": [0.5, 0.5, 0], "duration": 0.5, "easeType": "Linear", "vibrato": 6}})",
                         R"({"from": ["start", "Out"], "to": ["punch", "In"]},
        {"from": ["punch", "Out"], "to": ["mark", "In"]})");
    owner.startBehaviour();
    int frames = 0;
    bool grew = false;
    // The limit of 120 frames ends the loop if the node never goes on.
    while (!s.done(owner) && frames < 120) {
        s.world.step(Frame);
        ++frames;
        // Remembers any frame above 1.1, because the scale is back at 1 when the loop ends.
        grew |= s.ship.transform().localScale().x > 1.1f;
    }
    EXPECT_TRUE(grew);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_NEAR(s.ship.transform().localScale().x, 1, 1e-5f);
    EXPECT_NEAR(s.ship.transform().localScale().y, 1, 1e-5f);
}

// Without waiting, Out still fires one frame after the node is entered, not at once, and the value
// goes on to its end.
TEST(TweenNodes, AFloatWithoutWaitGoesOnAfterOneFrameWhileItsValueMoves) {
    Stage s;
    auto& owner = s.flow(R"({"id": "tween", "node": "TweenFloat",
        "inputs": {"from": 2, "to": 10, "duration": 1, "easeType": "Linear", "wait": false}})",
                         R"({"from": ["start", "Out"], "to": ["tween", "In"]},
        {"from": ["tween", "Out"], "to": ["mark", "In"]})");
    owner.startBehaviour();
    auto* node = static_cast<TweenFloat*>(owner.flow()->find("tween"));
    EXPECT_EQ(node->value, 2.0f) << "the value is at its start as soon as the node is entered";
    EXPECT_FALSE(s.done(owner));
    s.world.step(Frame);
    EXPECT_TRUE(s.done(owner));
    EXPECT_GT(node->value, 2.0f);
    EXPECT_LT(node->value, 10.0f);
    // With the frame before, 61 frames cover the 1 s duration, so the value is exactly at 10.
    s.world.step(Frame, 60);
    EXPECT_EQ(node->value, 10.0f);
}

// With isFrom the given position is the start and the ship's own position the goal. The order is:
// jump, delay, onStart, move, Out.
TEST(TweenNodes, APositionFromAPointJumpsThereAndMovesBackAfterItsDelay) {
    Stage s;
    auto& owner = s.flow(R"({"id": "probe", "node": "Test::StartProbe"},
        {"id": "move", "node": "TweenPosition", "inputs": {"position": [0, 5, 0], "duration": 0.5,
         "easeType": "Linear", "isFrom": true, "islocal": true, "waitingQueue": true, "delay": 0.25}})",
                         R"({"from": ["start", "Out"], "to": ["move", "In"]},
        {"from": ["probe", "Callback"], "to": ["move", "onStart"]},
        {"from": ["move", "Out"], "to": ["mark", "In"]})");
    const double began = engine::Runtime::instance()->time();
    owner.startBehaviour();
    // The jump happens on entry and does not wait for the delay.
    EXPECT_EQ(s.ship.transform().localPosition(), (Vector3{0, 5, 0}));
    int frames = 0;
    while (!s.done(owner) && frames < 120) {
        s.world.step(Frame);
        ++frames;
    }
    ASSERT_EQ(StartProbe::calls.size(), 1u);
    // onStart is called when the delay of 0.25 s is over, not when the node is entered.
    EXPECT_NEAR(StartProbe::calls[0].first - began, 0.25, 2 * Frame);
    EXPECT_EQ(StartProbe::calls[0].second, &s.ship);
    // The delay counts in the waiting time: 0.25 + 0.5 = 0.75 s, 45 frames, give or take two.
    EXPECT_NEAR(frames * Frame, 0.75f, 2 * Frame);
    EXPECT_EQ(s.ship.transform().localPosition(), (Vector3{0, 0, 0}));
}

// Control passes on at once, yet the node keeps hold of its move so that Break can still end it.
TEST(TweenNodes, AMoveThatDoesNotWaitGoesOnAtOnceAndABreakStillStopsIt) {
    Stage s;
    auto& owner = s.flow(R"({"id": "move", "node": "TweenPosition", "inputs": {"position": [0, 4, 0],
         "duration": 1, "easeType": "Linear", "relative": true, "waitingQueue": false}})",
                         R"({"from": ["start", "Out"], "to": ["move", "In"]},
        {"from": ["move", "Out"], "to": ["mark", "In"]}, {"from": ["stop", "Out"], "to": ["move", "Break"]})");
    owner.startBehaviour();
    // True before any step, unlike TweenFloat, which takes a frame.
    EXPECT_TRUE(s.done(owner));
    // A quarter of the 1 s duration covers a quarter of the 4 units, so y is 1.
    s.world.step(0.25f);
    EXPECT_NEAR(s.ship.transform().position().y, 1, 1e-4f);
    owner.sendEvent("Stop");
    // These steps would bring the move to its end; y still at 1 shows that it was killed, not
    // completed.
    s.world.step(0.25f, 3);
    EXPECT_NEAR(s.ship.transform().position().y, 1, 1e-4f);
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

// Entering the node again does not replace its running tween, so it has to keep track of several
// and kill them all.
TEST(TweenNodes, ABreakKillsEveryTweenTheNodeStartedAndSoDoesTheGraphsEnd) {
    Stage s;
    auto& owner = s.flow(
        R"({"id": "shake", "node": "ShakePosition",
        "inputs": {"strength": [0.5, 0.5, 0], "duration": 2, "easeType": "Linear", "vibrato": 10}})",
        R"({"from": ["go", "Out"], "to": ["shake", "In"]}, {"from": ["stop", "Out"], "to": ["shake", "Break"]})");
    owner.startBehaviour();
    owner.sendEvent("Go");
    s.world.step(Frame);
    owner.sendEvent("Go");
    s.world.step(Frame);
    EXPECT_EQ(engine::Tweens::activeCount(), 2);
    owner.sendEvent("Stop");
    // Counted without a step in between: the kill takes effect within the event itself.
    EXPECT_EQ(engine::Tweens::activeCount(), 0);

    owner.sendEvent("Go");
    owner.sendEvent("Go");
    s.world.step(Frame);
    // Stopping the graph must clean up as Break does, though no Break arrives.
    owner.stopBehaviour();
    EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

// The same punch as a task: without waiting it reports success at once and plays on; with waiting
// it stays running, and stopping it kills the punch.
TEST(TweenPunchScale, WithoutWaitingItSucceedsAtOnceAndWaitingItsStopKillsThePunch) {
    Stage s;
    s.ship.setActive(false);
    auto& owner = s.ship.addComponent<engine::graph::BehaviourTreeOwner>();
    owner.startOnEnable = false;
    s.ship.setActive(true);
    // The two trees differ only in waitActionFinish.
    auto tree = [](bool wait) {
        return engine::graph::readGraph(
            std::string(R"({"type": "BehaviourTree", "root": {"id": "punch", "node": "Action", "task":
            {"type": "TweenPunchScale", "ammount": [0.4, 0.4, 0], "duration": 0.5, "waitActionFinish": )") +
            (wait ? "true" : "false") + "}}}");
    };
    owner.setGraph(tree(false));
    owner.startBehaviour();
    // Read before any step, so the success comes from the start itself.
    EXPECT_EQ(owner.graph()->lastResult(), std::optional<bool>(true));
    s.world.step(Frame, 6);
    EXPECT_NE(s.ship.transform().localScale(), Vector3::one()) << "the punch plays on";
    // With the 6 frames before, 36 frames or 0.6 s outlast the 0.5 s punch, so the second tree
    // starts with no tween left over.
    s.world.step(Frame, 30);
    EXPECT_EQ(engine::Tweens::activeCount(), 0);

    owner.setGraph(tree(true));
    owner.startBehaviour();
    // 0.1 s into a 0.5 s punch, so the waiting task has to be still running.
    s.world.step(Frame, 6);
    EXPECT_TRUE(owner.isRunning());
    auto* task = static_cast<TweenPunchScale*>(owner.behaviour()->find("punch")->hostedTask());
    EXPECT_EQ(task->id.size(), 36u);
    // The punch is tagged with the task's id, which lets the task find and kill exactly its own
    // tween.
    EXPECT_TRUE(engine::Tweens::isTweening(task->id));
    owner.stopBehaviour();
    EXPECT_FALSE(engine::Tweens::isTweening(task->id));
}
