// Paths: `GetPoint` on a 10-segment straight path (goal: at most 30 ns a call), and 1,000 objects each
// walking a path through its action runner (goal: at most 0.1 ms a frame), with no heap allocation once
// running.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/object/scene.h"
#include "engine/runtime/runtime.h"
#include "level/bezier_walk_action.h"
#include "presentation/actions/root_motion_controller.h"
#include "support/allocation_counter.h"

namespace {

using VexaEngine::Space::BezierSplineRaw;
using VexaEngine::Space::BezierWalkAction;

/// Anchors zig-zagging upwards, handles a third of the way along each segment.
std::shared_ptr<BezierSplineRaw> zigZag(int segments) {
    auto path = std::make_shared<BezierSplineRaw>();
    path->points.clear();
    path->modes.assign(static_cast<std::size_t>(segments + 1),
                       VexaEngine::Space::BezierControlPointMode::Free);
    for (int i = 0; i <= segments; ++i) {
        engine::Vector3 anchor{i % 2 == 0 ? -1.0f : 1.0f, static_cast<float>(i), 0};
        if (i > 0) {
            engine::Vector3 previous = path->points.back();
            path->points.push_back(previous + (anchor - previous) / 3);
            path->points.push_back(previous + (anchor - previous) * (2.0f / 3));
        }
        path->points.push_back(anchor);
    }
    return path;
}

void StraightGetPoint(benchmark::State& state) {
    auto path = zigZag(10);
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path->GetPoint(t));
        t += 0.0137f;
        if (t > 1) t -= 1;
    }
}

void WalkersFrame(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    const long walkers = state.range(0);
    auto path = zigZag(10);
    for (long i = 0; i < walkers; ++i) {
        auto& runner = engine::SceneObject::create("Walker").addComponent<RootMotionController>();
        // Looping for ever at a speed that crosses several segments a second.
        auto walk = BezierWalkAction::create(path, 3 + static_cast<float>(i % 7), false);
        walk->setNodeEvent([](int) {});
        walk->loop(VexaCustomAction::VexaAction::LoopForever);
        runner.runAction({walk});
    }
    rt.step(1.0f / 60);
    std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) rt.step(1.0f / 60);
    std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(StraightGetPoint);
// Argument: walking objects.
BENCHMARK(WalkersFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
