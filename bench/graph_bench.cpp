// Behaviour trees ticked by their owners through real frames.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace {

// 20 nodes, every one of them executed at every tick: the dynamic composites check their conditions again
// each time while an action keeps running in each branch.
const char* const TreeJson = R"({
    "name": "Enemy", "type": "BehaviourTree", "repeat": true,
    "variables": [{"name": "health", "type": "float", "value": 80}, {"name": "ammo", "type": "int", "value": 12},
                  {"name": "distance", "type": "float", "value": 3.5}, {"name": "alert", "type": "bool", "value": true}],
    "root": {"id": "all", "node": "Parallel", "dynamic": true, "children": [
        {"id": "attack", "node": "Sequence", "dynamic": true, "children": [
            {"id": "inRange", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "distance"}, "op": "Less", "value": 5}},
            {"id": "hasAmmo", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "ammo"}, "op": "Greater", "value": 0}},
            {"id": "aim", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}]},
        {"id": "guard", "node": "Sequence", "dynamic": true, "children": [
            {"id": "isAlert", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "alert"}, "value": true}},
            {"id": "notLow", "node": "Inverter", "child":
                {"id": "low", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "health"}, "op": "Less", "value": 20}}},
            {"id": "patrol", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}]},
        {"id": "choose", "node": "Selector", "dynamic": true, "children": [
            {"id": "flee", "node": "Sequence", "children": [
                {"id": "dying", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "health"}, "op": "Less", "value": 10}},
                {"id": "run", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}]},
            {"id": "hold", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}]},
        {"id": "watch", "node": "Sequence", "dynamic": true, "children": [
            {"id": "alive", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "health"}, "op": "Greater", "value": 0}},
            {"id": "near", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "distance"}, "op": "LessOrEqual", "value": 50}},
            {"id": "armed", "node": "Condition", "task": {"type": "CheckVariable", "variable": {"var": "ammo"}, "op": "NotEqual", "value": 0}},
            {"id": "look", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}]}]}})";

const char* const OneNodeJson = R"({"type": "BehaviourTree", "repeat": true,
    "root": {"id": "aim", "node": "Action", "task": {"type": "Wait", "seconds": 1000}}})";

// What a tree costs before its nodes: the owner, the graph's step and the root's one action.
void TickOneNodeTrees(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    auto tree = engine::graph::readGraph(OneNodeJson, "bench");
    for (long i = 0; i < state.range(0); ++i)
        engine::SceneObject::create("enemy").addComponent<engine::graph::BehaviourTreeOwner>().setGraph(tree);
    rt.step(1.0f / 60);
    for (auto _ : state) rt.step(1.0f / 60);
}
BENCHMARK(TickOneNodeTrees)->Arg(1000)->Unit(benchmark::kMicrosecond);

/// `count` owners of `json`'s tree, stepped frame by frame; counts the nodes executed per frame.
void tickTrees(benchmark::State& state, const std::string& json) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    auto tree = engine::graph::readGraph(json, "bench");
    const auto count = state.range(0);
    for (long i = 0; i < count; ++i)
        engine::SceneObject::create("enemy").addComponent<engine::graph::BehaviourTreeOwner>().setGraph(tree);
    rt.step(1.0f / 60);  // the owners start their trees
    for (auto _ : state) rt.step(1.0f / 60);
    const auto nodes =
        static_cast<double>(std::static_pointer_cast<engine::graph::BehaviourTree>(tree)->nodes().size());
    state.counters["nodes_per_tree"] = nodes;
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The goal: 1,000 trees of 20 nodes in under 0.5 ms per frame. Here every node runs at every tick.
void TickBehaviourTrees(benchmark::State& state) {
    tickTrees(state, TreeJson);
}
BENCHMARK(TickBehaviourTrees)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same trees without the dynamic checks: a tick resumes the running actions (about half the nodes).
void TickResumingTrees(benchmark::State& state) {
    std::string json = TreeJson;
    for (auto at = json.find("\"dynamic\": true"); at != std::string::npos;
         at = json.find("\"dynamic\": true"))
        json.replace(at, 15, "\"dynamic\": false");
    tickTrees(state, json);
}
BENCHMARK(TickResumingTrees)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
