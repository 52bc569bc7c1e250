// A menu frame with the lucky wheel's box open and its 12 slots turning: the whole runtime step of the
// content pack's overlay layers, the wheel's routine included, without drawing. Part of the meta screens'
// frame budget (20 µs for the online box, the wheel and six dots together).
#include <benchmark/benchmark.h>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/util/log.h"
#include "screens/screen_layers.h"
#include "screens/wheel_manager.h"
#include "support/data_folder.h"

namespace {

using namespace VexaEngine::Space;

constexpr float FrameTime = 1.0f / 60;

void SpinningWheelFrame(benchmark::State& state) {
    bench::DataFolder data{"kestrova-wheel-bench"};
    engine::Log::setEnabled(false);
    engine::Runtime runtime;
    VexaEngine::Tools::registerContentTypes();
    runtime.scenes().create("Bench");
    auto* manager = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
    engine::instantiate(*manager);
    runtime.step(FrameTime);
    engine::instantiate(*engine::Resources::load<engine::SceneObject>("Variants/prefabs/ui/HUD"));
    runtime.step(FrameTime);
    MidLayer::Instance()->showBoxLucky();
    for (int i = 0; i < 30; ++i) runtime.step(FrameTime);
    WheelManager* wheel = WheelManager::InstanceRaw();
    if (!wheel || wheel->cacheInfos.size() != 12) {
        state.SkipWithError("no 12-slot wheel");
        return;
    }
    // A spin long enough never to stop while measured.
    wheel->parallax->randomTimeWheel = {100000, 100000};
    wheel->startRollFree();
    for (int i = 0; i < 10; ++i) runtime.step(FrameTime);
    for (auto _ : state) runtime.step(FrameTime);
    if (!wheel->parallax->spinning) state.SkipWithError("the wheel stopped");
}

}  // namespace

BENCHMARK(SpinningWheelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
