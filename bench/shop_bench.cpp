// One frame of the menu with the shop open: 13 bound entries (list rows and self-loading entries past their
// binding delay), three of them showing a running free-claim countdown, under a game manager that writes
// the countdowns' text. Goal: under 10 µs per frame, with no entry bound again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_2d.h"
#include "engine/util/log.h"
#include "screens/shop.h"
#include "support/data_folder.h"

namespace {

using namespace VexaEngine::Space;
using engine::SceneObject;

constexpr float FrameTime = 1.0f / 60;

void ShopFrame(benchmark::State& state) {
    bench::DataFolder data{"kestrova-shop-bench"};
    engine::Log::setEnabled(false);  // a bare game manager reports the run's missions it cannot check
    VexaEngine::Tools::registerContentTypes();
    engine::Runtime runtime;
    runtime.scenes().create("Bench");
    auto& manager = SceneObject::create("GameManager").addComponent<GameManager>();
    runtime.step(FrameTime);

    BaseItemGame coin, sold;
    coin.itemID = "Coin";
    sold.itemID = "Sold";
    std::vector<ShopItemInfo> infos(13);
    for (auto& info : infos) {
        info.itemSell = &sold;
        SpecifiedLevelStepMultipeUnit step;
        step.unit = {PaymentWay{0, BaseItemGameInstanced(&coin, 100), 0, false}};
        info.priceDefines = {step};
    }
    auto& list = SceneObject::create("Shop");
    std::vector<ItemShop*> entries;
    for (int i = 0; i < 13; ++i) {
        auto& o = SceneObject::create("Entry", list.transform());
        o.setActive(false);
        auto& entry = o.addComponent<ItemShop>();
        entry.nameItem = &SceneObject::create("Name", o.transform()).addComponent<engine::UILabel>();
        entry.price = &SceneObject::create("Price", o.transform()).addComponent<engine::UILabel>();
        entry.iconItem = &SceneObject::create("Icon", o.transform()).addComponent<engine::UI2DSprite>();
        entry.buttonBuy = &SceneObject::create("Buy", o.transform()).addComponent<engine::UIButton>();
        if (i < 3) {
            // A free entry whose claim is counting down.
            entry.loadBySelf = true;
            entry.timerFree = true;
            entry.nameTargetShop = "Bench";
            entry.itemIDToLoad = "Free" + std::to_string(i);
            entry.btnBuyFree = &SceneObject::create("Free", o.transform()).addComponent<engine::UIButton>();
            entry.boxTimer = &SceneObject::create("Timer", o.transform());
            entry.labelTimer =
                &SceneObject::create("Label", entry.boxTimer->transform()).addComponent<engine::UILabel>();
            auto countdown = std::make_shared<TimeCountDown>();
            countdown->key = shopTimerKey("Bench", entry.itemIDToLoad);
            countdown->lastimeWheelFree = engine::DateTime::now();
            countdown->length = 3600;
            manager.addTimer(countdown);
        }
        entry.Data(&infos[static_cast<std::size_t>(i)]);
        o.setActive(true);
        entries.push_back(&entry);
    }
    for (int i = 0; i < 30; ++i) runtime.step(FrameTime);  // past every entry's binding delay
    int binds = 0;
    for (ItemShop* e : entries) binds += e->bindCount();

    for (auto _ : state) runtime.step(FrameTime);

    int after = 0;
    for (ItemShop* e : entries) after += e->bindCount();
    state.counters["rebinds"] = after - binds;
    state.counters["countdownLabels"] = static_cast<double>(manager.timer.size());
    if (after != binds) state.SkipWithError("an entry was bound again");
    if (entries[0]->labelTimer->text().empty()) state.SkipWithError("the countdown writes no text");
}

}  // namespace

BENCHMARK(ShopFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
