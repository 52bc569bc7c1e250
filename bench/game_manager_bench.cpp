// One frame of the game manager's per-frame work with 50 running countdowns, 20 of them the refill
// countdowns of 20 restorable items in the inventory, none due yet; each countdown shows `labels` labels.
// Measured two ways: the countdown step with the rest of the manager's frame (save delay, online-gift clock,
// advert waits, interstitial preload) called directly, and a whole runtime frame holding the manager and its
// labels. Goal: under 5 µs per frame for the manager's work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/label.h"
#include "support/data_folder.h"

namespace {

using VexaEngine::Space::BaseItemGame;
using VexaEngine::Space::BaseItemGameInstanced;
using VexaEngine::Space::LimitedModule;
using VexaEngine::Space::TimeCountDown;

constexpr int Countdowns = 50;
constexpr int Restorable = 20;
constexpr float FrameTime = 1.0f / 60;

struct Menu {
    bench::DataFolder data{"kestrova-game-manager-bench"};
    engine::Runtime runtime;
    std::vector<std::unique_ptr<BaseItemGame>> items;
    GameManager* manager = nullptr;

    explicit Menu(int labels) {
        runtime.scenes().create("Bench");
        manager = &engine::SceneObject::create("GameManager").addComponent<GameManager>();
        runtime.step(FrameTime);  // start-up completion
        auto* record = manager->Database();
        const auto now = engine::DateTime::now();
        for (int i = 0; i < Countdowns; ++i) {
            auto t = std::make_shared<TimeCountDown>();
            t->lastimeWheelFree = now;
            t->length = 3600 + i;
            if (i < Restorable) {
                auto item = std::make_unique<BaseItemGame>();
                item->itemID = "Restorable" + std::to_string(i);
                item->limitModule = LimitedModule{5, true, 3600, 1};
                record->addItem(std::make_shared<BaseItemGameInstanced>(item.get(), 2), false);
                t->key = "MainInventory/" + item->itemID;
                items.push_back(std::move(item));
            } else {
                t->key = "Countdown" + std::to_string(i);
            }
            t = manager->addTimer(t);
            for (int l = 0; l < labels; ++l)
                t->LabelTimer().emplace_back(
                    &engine::SceneObject::create("Label").addComponent<engine::UILabel>());
        }
        // Past the save delay of the start-up.
        for (int i = 0; i < 10; ++i) runtime.step(FrameTime);
    }
    bool intact() const { return manager->timer.size() == static_cast<std::size_t>(Countdowns); }
};

void BM_ManagerFrameWork(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    GameManager& gm = *menu.manager;
    for (auto _ : state) {
        // The per-frame order of the manager's update and after-frame work.
        if (gm.delaySave > 0) gm.delaySave -= FrameTime;
        gm.updateTimers();
        if (gm.giftOnlineModule) gm.giftOnlineModule->onlineTime += FrameTime;
        gm.updateAdsWaits();
        gm.updateInterstitial();
        benchmark::ClobberMemory();
    }
    if (!menu.intact()) state.SkipWithError("a countdown ended");
}
BENCHMARK(BM_ManagerFrameWork)->ArgName("labels")->Arg(0)->Arg(1)->Arg(2);

void BM_RuntimeFrameWithManager(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) menu.runtime.step(FrameTime);
    if (!menu.intact()) state.SkipWithError("a countdown ended");
}
BENCHMARK(BM_RuntimeFrameWithManager)->ArgName("labels")->Arg(0)->Arg(1);

/// The runtime frame without the game manager's countdowns, for comparison.
void BM_RuntimeFrameWithoutCountdowns(benchmark::State& state) {
    Menu menu(0);
    menu.manager->timer.clear();
    for (auto _ : state) menu.runtime.step(FrameTime);
}
BENCHMARK(BM_RuntimeFrameWithoutCountdowns);

}  // namespace

BENCHMARK_MAIN();
