// What the level's graphs cost between events: a game message that concerns none of the waiting tasks and
// plane effects, and a counted loop in a flow graph.
#include <benchmark/benchmark.h>

#include <string>

#include "core/event_manager.h"
#include "engine/graph/loader.h"
#include "engine/graph/owner.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "level/player_enviroment.h"
#include "level/wave_types.h"
#include "support/allocation_counter.h"

namespace {

using namespace VexaEngine::Space;

// Goal: under 5 µs per message, no allocation.
void MessageMatchingNothing(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    registerWaveTypes();
    // One tree is read and given to all 100 owners. Its root waits for "StartGame" while the timed
    // message is "UpdateHud", so each trigger pays for the comparison and no task ever completes.
    auto tree = engine::graph::readGraph(R"({"type": "BehaviourTree", "root": {"id": "wait", "node": "Action",
        "task": {"type": "WaitEventGame", "messCompare": "StartGame"}}})",
                                         "bench");
    for (int i = 0; i < 100; ++i)
        engine::SceneObject::create("Waiter").addComponent<engine::graph::BehaviourTreeOwner>().setGraph(
            tree);
    auto& aura = engine::SceneObject::create("Aura");
    aura.setActive(false);
    for (int i = 0; i < 30; ++i) {
        auto& plane = engine::SceneObject::create("Plane");
        // The plane is switched off before its component is added and switched on again only once
        // the list is filled, so the component never goes live with an empty list.
        plane.setActive(false);
        plane.addComponent<PlayerEnviroment>().enviroments.push_back(
            EviromentPlayerTrigger{"Aura", engine::Ref<engine::SceneObject>(&aura), true, {}});
        plane.setActive(true);
    }
    rt.step(1.0f / 60);  // the waiting tasks start and listen
    // Built once outside the timed loop, so that making its string counts neither as time nor as
    // an allocation per message.
    const MessageGamePlayEvent message("UpdateHud");
    const std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) VexaEngine::Tools::VxEventManager::TriggerEvent(message);
    const std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    // Reported next to the time because the cost of a message depends on how many listeners it
    // reaches; a fast result with few listeners would say little.
    state.counters["listeners"] =
        static_cast<double>(VexaEngine::Tools::VxEventManager::ListenerCount<MessageGamePlayEvent>());
    state.counters["allocs_per_message"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // This list is static and outlives the local runtime, so it is emptied here while the scene
    // objects still exist; entries left in it would carry over into whatever runs next in the
    // process.
    PlayerEnviroment::eviromentInstant.clear();
}
BENCHMARK(MessageMatchingNothing)->Unit(benchmark::kMicrosecond);

// Goal: under 0.5 ms for 10,000 passes.
void ForLoopOverOneNode(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    auto& owner = engine::SceneObject::create("Looper").addComponent<engine::graph::FlowGraphOwner>();
    // "Go" enters the loop at In, and each pass leaves through Do into the Branch. Nothing is
    // connected after the Branch, so a pass costs the loop's own step plus one node.
    owner.setGraph(engine::graph::readGraph(R"({"type": "FlowGraph", "nodes": [
        {"id": "go", "node": "OnEvent", "event": "Go"},
        {"id": "loop", "node": "ForLoop", "inputs": {"Loops": 10000}},
        {"id": "body", "node": "Branch"}],
        "connections": [{"from": ["go", "Out"], "to": ["loop", "In"]}, {"from": ["loop", "Do"], "to": ["body", "In"]}]})",
                                            "bench"));
    rt.step(1.0f / 60);
    const engine::graph::GraphEvent go{"Go", {}};
    // One iteration is one event and therefore all 10,000 passes: the 0.5 ms goal reads as 500 µs
    // in the report, or 50 ns a pass.
    for (auto _ : state) owner.sendEvent(go);
}
BENCHMARK(ForLoopOverOneNode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
