// The action runners' frame: 10,000 running moves stepped and written each frame, spread over 10,000
// runners or 1,000 runners of 10. Goal: under 25 ns per action per frame, and no heap allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "presentation/actions/root_motion_controller.h"
#include "presentation/actions/value_actions.h"
#include "support/allocation_counter.h"

namespace {

using VexaCustomAction::EaseCustomType;
using VexaCustomAction::VexaMove;

constexpr long Actions = 10000;

void RunnerFrame(benchmark::State& state, EaseCustomType ease) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    const long perRunner = state.range(0);
    for (long r = 0; r < Actions / perRunner; ++r) {
        auto& runner = engine::SceneObject::create("m").addComponent<RootMotionController>();
        for (long a = 0; a < perRunner; ++a) {
            // Long enough never to end while measured.
            auto move = VexaMove::to({1000, 1000, 0}, 1e6f, true);
            move->setEase(ease);
            runner.runAction({move});
        }
    }
    rt.step(1.0f / 60);  // starts and first steps
    std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) rt.step(1.0f / 60);
    std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Actions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void EaseOutQuad(benchmark::State& state) {
    RunnerFrame(state, EaseCustomType::easeOutQuad);
}

// The basis of the goal: the same work as a bare loop over heap objects, each with a virtual step that eases
// three components and writes one position, with no runner, list or callbacks around it.
struct BareStep {
    virtual ~BareStep() = default;
    virtual void apply(float dt) = 0;
};
struct BareMove final : BareStep {
    engine::Transform* target = nullptr;
    VexaCustomAction::EaseCurve curve = nullptr;
    engine::Vector3 from, to{1000, 1000, 0}, current;
    float time = 0, duration = 1e6f;
    void apply(float dt) override {
        time += dt;
        float t = std::min(time / duration, 1.0f);
        current = {curve(from.x, to.x, t), curve(from.y, to.y, t), curve(from.z, to.z, t)};
        target->setLocalPosition(current);
    }
};

void BareLoop(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    std::vector<std::unique_ptr<BareStep>> steps;
    for (long i = 0; i < Actions; ++i) {
        auto m = std::make_unique<BareMove>();
        m->target = &engine::SceneObject::create("m").transform();
        m->curve = VexaCustomAction::easeCurve(EaseCustomType::easeOutQuad);
        steps.push_back(std::move(m));
    }
    for (auto _ : state)
        for (auto& s : steps) s->apply(1.0f / 60);
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Actions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void EaseOutExpo(benchmark::State& state) {
    RunnerFrame(state, EaseCustomType::easeOutExpo);
}

}  // namespace

// Argument: actions per runner.
BENCHMARK(EaseOutQuad)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(EaseOutExpo)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
