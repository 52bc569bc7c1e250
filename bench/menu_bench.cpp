// The main menu's per-frame and per-opening work: the unlock watcher's scan of a 10-plane catalogue that
// the player cannot afford (it runs every frame while it waits), goal under 5 µs; and a rebuild of the
// 15-node level map over its pooled nodes and lines, goal under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "engine/util/log.h"
#include "screens/level_map.h"
#include "screens/plane_carousel.h"
#include "support/data_folder.h"

namespace {

using namespace VexaEngine::Space;

constexpr float FrameTime = 1.0f / 60;

// Member order matters: the data folder is made before the runtime and, as members are destroyed
// in reverse, outlives it. The manager pointer does not own its component, which belongs to a
// scene object.
struct Menu {
    bench::DataFolder data{"kestrova-menu-bench"};
    engine::Runtime runtime;
    GameManager* manager = nullptr;

    Menu() {
        // The switch is global and nothing here turns it back on, so logging stays off for the
        // benchmarks that follow as well.
        engine::Log::setEnabled(false);  // a bare game manager reports the run's missions it cannot check
        VexaEngine::Tools::registerContentTypes();
        runtime.scenes().create("Bench");
        manager = &engine::SceneObject::create("GameManager").addComponent<GameManager>();
        runtime.step(FrameTime);
    }
};

void UnlockWatcherScan(benchmark::State& state) {
    Menu menu;
    // These two vectors own the items, while the shop entries, the prices and the watcher are
    // built from raw pointers to them. Each item sits in its own heap block, so moving its
    // unique_ptr into a growing vector leaves those pointers valid.
    std::vector<std::unique_ptr<PlaneInfo>> planes;
    std::vector<std::unique_ptr<BaseItemGame>> prices;
    ShopDatabase shop;
    auto& watcher = engine::SceneObject::create("Watcher").addComponent<CheckUnlockPlane>();
    for (int i = 0; i < 10; ++i) {
        auto plane = std::make_unique<PlaneInfo>();
        plane->itemID = "BenchPlane" + std::to_string(i);
        plane->categoryItem = CategoryItem::PLANE;
        auto unlock = std::make_unique<BaseItemGame>();
        unlock->itemID = "BenchCard" + std::to_string(i);
        ShopItemInfo entry;
        entry.itemSell = plane.get();
        SpecifiedLevelStepMultipeUnit step;
        // All three amounts ask for the same card, 10 and 50 under a first field of 0 and 500
        // under 1. Ten planes thus give the scan 30 price entries over 10 different cards.
        step.unit = {{0, BaseItemGameInstanced(unlock.get(), 10), 0},
                     {0, BaseItemGameInstanced(unlock.get(), 50), 0},
                     {1, BaseItemGameInstanced(unlock.get(), 500), 0}};
        entry.priceDefines = {step};
        shop.items.push_back(entry);
        watcher.infos.emplace_back(plane.get());
        planes.push_back(std::move(plane));
        prices.push_back(std::move(unlock));
    }
    watcher.shop = &shop;
    watcher.check();  // the inventory entries are made on first use
    // With nothing affordable no plane is unlocked, so every pass finds the same state and repeats
    // the same full scan.
    for (auto _ : state) watcher.check();
}

void ReloadMap(benchmark::State& state) {
    Menu menu;
    engine::SceneObject& layerObject = engine::SceneObject::create("Map");
    engine::SceneObject& nodes = engine::SceneObject::create("Nodes", layerObject.transform());
    engine::SceneObject& node = engine::SceneObject::create("Node", layerObject.transform());
    node.addComponent<engine::UISprite>();
    node.addComponent<engine::UIButton>();
    auto& tab = node.addComponent<VexaTabUi>();
    auto& button = node.addComponent<ChooseMapBtn>();
    button.tab = &tab;
    // The node is only the pattern handed to the layer as templateItem, so it is kept inactive and
    // does not appear on the map itself; the line below is treated the same way.
    node.setActive(false);
    engine::SceneObject& line = engine::SceneObject::create("Line", layerObject.transform());
    line.addComponent<engine::UISprite>();
    line.addComponent<VexaFrameCache>();
    line.setActive(false);
    auto& group = layerObject.addComponent<VexaGroupTabUi>();
    group.autoInit = false;
    auto& layer = layerObject.addComponent<ChooseMapLayer>();
    layer.attachMent = &nodes;
    layer.templateItem = &button;
    layer.lineDefault = &line;
    layer.group = &group;
    // Run after the layer's four references are set, so that its first frame already finds them in
    // place.
    menu.runtime.step(FrameTime);
    // The first load has to create the nodes and lines. Doing it untimed leaves the loop measuring
    // only rebuilds that reuse them.
    layer.reloadMap();
    for (auto _ : state) layer.reloadMap();
    // Taken from the layer's own data source rather than written as a constant, so the report
    // shows the map size that was really rebuilt.
    state.counters["nodes"] = static_cast<double>(layer.DataSource()->Count());
}

}  // namespace

BENCHMARK(UnlockWatcherScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReloadMap)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
