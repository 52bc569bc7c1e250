// The menu's meta screens in a frame: the online gift box open with 10 rows counting their time down and
// 6 notice dots listening, goal under 20 µs for the whole frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "core/load_assets.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/label.h"
#include "engine/util/log.h"
#include "screens/box_gift_online.h"
#include "screens/notice_item.h"
#include "support/data_folder.h"

namespace {

using namespace VexaEngine::Space;

constexpr float FrameTime = 1.0f / 60;

void BM_MetaFrameOnlineDots(benchmark::State& state) {
    // Declared before the runtime so that the folder exists when the game manager starts and is
    // removed only after the runtime has gone.
    bench::DataFolder data{"kestrova-meta-bench"};
    engine::Runtime runtime;
    engine::Log::setEnabled(false);
    VexaEngine::Tools::registerContentTypes();
    runtime.scenes().create("Bench");
    auto* manager = &engine::SceneObject::create("GameManager").addComponent<GameManager>();
    runtime.step(FrameTime);
    // The manager has had its first frame by now; a module it already holds is kept, and one is
    // made only if there is none.
    if (!manager->giftOnlineModule) manager->giftOnlineModule = std::make_shared<UI::GiftOnlineModule>();

    auto coin = std::make_unique<BaseItemGame>();
    coin->itemID = "Coin";
    GiftOnlineDataBase gifts;
    for (int i = 0; i < 10; ++i) {
        // Gift i is 100 * (i + 1) coins with a time of i + 1 hours: 100 coins at 3,600 s for the
        // first, 1,000 coins at 36,000 s for the tenth. The entries point at the coin, which must
        // outlive them.
        ItemGiftOnlineInfo g(BaseItemGameInstanced(coin.get(), 100 * (i + 1)), 0);
        g.time = 3600.0 * (i + 1);  // none due: the frame only counts down
        gifts.item.push_back(g);
    }

    auto& boxObject = engine::SceneObject::create("BoxGiftOnline");
    // The box stays inactive until its grid, row template and gift list are set, because
    // activating it is what opens it.
    boxObject.setActive(false);
    auto& grid = engine::SceneObject::create("Grid", boxObject.transform());
    auto& rowObject = engine::SceneObject::create("Gift", boxObject.transform());
    auto& row = rowObject.addComponent<ItemGiftOnline>();
    row.leftTime =
        &engine::SceneObject::create("Left", rowObject.transform()).addComponent<engine::UILabel>();
    row.quantity =
        &engine::SceneObject::create("Quantity", rowObject.transform()).addComponent<engine::UILabel>();
    // The row serves as the template for the box's rows, so it is switched off itself and stays
    // hidden when the box is activated.
    rowObject.setActive(false);
    auto& box = boxObject.addComponent<BoxGiftOnline>();
    box.attachMent = &grid;
    box.templateItem = &row;
    box.databse = &gifts;
    boxObject.setActive(true);

    for (int i = 0; i < 6; ++i) {
        auto& dot = engine::SceneObject::create("Dot" + std::to_string(i)).addComponent<NoticeItem>();
        // All six dots watch the same item and the same timer, so a change to either concerns
        // every one of them.
        dot.itemIDs = {"TicketSpin"};
        dot.timerKey = {"WheelFree"};
    }
    // Twenty frames of 1/60 s make about 0.33 s, enough to pass the 0.2 s mark and keep that first
    // count out of the timing.
    for (int i = 0; i < 20; ++i) runtime.step(FrameTime);  // the dots' first count, 0.2 s after they start
    for (auto _ : state) runtime.step(FrameTime);
    int counting = 0;
    // Counts the rows that are visible and have text in their time label, as proof that the timed
    // frames had a working countdown; 10 is the full list. The null test comes first because the
    // later ones go through the item.
    for (auto& [gift, item] : box.Item)
        if (item && item->sceneObject().activeInHierarchy() && !item->leftTime->text().empty()) ++counting;
    state.counters["rows"] = counting;
}
BENCHMARK(BM_MetaFrameOnlineDots);

}  // namespace

BENCHMARK_MAIN();
