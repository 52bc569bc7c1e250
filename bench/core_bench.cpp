// The frame loop, singleton access, event dispatch and time-group reads.
#include <benchmark/benchmark.h>

#include "core/event_manager.h"
#include "core/singleton.h"
#include "core/time_groups.h"
#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"

namespace {

struct Ticker : engine::Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

// Still overrides update, so the frame loop has a callback to make; against Ticker, the only
// difference is the write to a field of the component.
struct Empty : engine::Component {
    void update() override {}
};

template <class C>
void FrameLoop(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    const auto n = state.range(0);
    for (long i = 0; i < n; ++i) engine::SceneObject::create("t").addComponent<C>();
    rt.step(1.0f / 60);  // starts
    for (auto _ : state) rt.step(1.0f / 60);
    // kIsRate with kInvert turns the total of component updates into seconds per update: 1,000
    // components in a 10 µs frame give 1e-8, shown as 10n.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The loop's own cost: an empty per-frame callback. Then with a callback that touches its component.
BENCHMARK_TEMPLATE(FrameLoop, Empty)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameLoop, Ticker)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct Manager : VexaEngine::Tools::Singleton<Manager> {};

void InstanceOnAHeldSlot(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    // Called once before timing, so the loop measures only repeat calls and not the first one's
    // work.
    Manager::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(Manager::Instance());
}
BENCHMARK(InstanceOnAHeldSlot);

struct Ping {
    int v;
};
struct Listener : VexaEngine::Tools::VxEventListener<Ping> {
    int sum = 0;
    void OnVxEvent(Ping p) override { sum += p.v; }
};

void TriggerEvent(benchmark::State& state) {
    using VexaEngine::Tools::VxEventManager;
    // Sized once and never grown: AddListener is given pointers to the elements, which a
    // reallocation would leave dangling.
    std::vector<Listener> listeners(static_cast<std::size_t>(state.range(0)));
    for (auto& l : listeners) VxEventManager::AddListener<Ping>(&l);
    for (auto _ : state) VxEventManager::TriggerEvent(Ping{1});
    // Must run before the vector is destroyed; the function is also run again for other arguments,
    // and leftover listeners would add to the next run's dispatch.
    for (auto& l : listeners) VxEventManager::RemoveListener<Ping>(&l);
    state.counters["ns_per_listener"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * state.range(0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(TriggerEvent)->Arg(1)->Arg(100);

void TimeGroupReadThreeDeep(benchmark::State& state) {
    using namespace VexaEngine::Timer;
    engine::Runtime rt;
    rt.scenes().create("Bench");
    auto& keeper = engine::SceneObject::create("keeper").addComponent<TimeKeeper>();
    for (int i = 0; i < 3; ++i) {
        auto& g = engine::SceneObject::create("g").addComponent<TimeController>();
        // Parents are 0, 1 and 2 in the order of adding, so the element's group 3 below is the
        // last one added, with the longest chain above it. Changing the loop count means changing
        // that number too.
        g._parent = i;  // each group under the one before
        g.TimScale(0.9f);
        keeper.addTimerGroup(&g);
    }
    auto& element = engine::SceneObject::create("e").addComponent<TimeControllerElement>();
    element._groupName = 3;
    rt.step(1.0f / 60);
    for (auto _ : state) benchmark::DoNotOptimize(element.deltaTime());
}
BENCHMARK(TimeGroupReadThreeDeep);

}  // namespace

BENCHMARK_MAIN();
