// The inventory slot on real widgets: quantities, score tiers, index names, the craft badge, a
// self-loading coin counter following the player's inventory, and the claim burst sizes.
#include "presentation/ui/item_inventory_slot.h"

#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "data/serialize_game_data_base.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

struct Tier : engine::Component, IBehaviorIndex {
    int last = -1;
    void setBehaviorIndex(int pIndex) override { last = pIndex; }
};

struct SlotStage {
    engine::testing::World world;
    ItemInventorySlot* slot = nullptr;
    Tier* tier = nullptr;
    SlotStage() {
        engine::registerUiTypes();
        auto& o = SceneObject::create("Slot");
        o.setActive(false);
        slot = &o.addComponent<ItemInventorySlot>();
        slot->autoSelfLoad = false;
        slot->icon = &SceneObject::create("Icon", o.transform()).addComponent<engine::UI2DSprite>();
        slot->iconCateGory = &SceneObject::create("Badge", o.transform()).addComponent<engine::UI2DSprite>();
        slot->quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
        auto& t = SceneObject::create("Frame", o.transform());
        tier = &t.addComponent<Tier>();
        slot->behaviorScores = {&t};
        o.setActive(true);
    }
};

}  // namespace

TEST(ItemInventorySlot, QuantityTextTierAndIndexName) {
    SlotStage s;
    BaseItemGame item;
    item.categoryItem = CategoryItem::COIN;
    item.score = 100;
    struct Case {
        int quantity;
        const char* text;
        int tier;
    };
    for (Case c : {Case{999, "999", 2}, Case{1000, "1.000", 3}, Case{1234567, "1.234.567", 4},
                   Case{299, "299", 0}, Case{300, "300", 1}}) {
        s.slot->Data(std::make_shared<BaseItemGameInstanced>(&item, c.quantity));
        EXPECT_EQ(s.slot->quantity->text(), c.text);
        EXPECT_EQ(s.tier->last, c.tier) << c.quantity;
    }
    EXPECT_TRUE(s.slot->isInit);
    s.slot->Index(5);
    EXPECT_EQ(s.slot->sceneObject().name(), "05");
    EXPECT_EQ(s.slot->Index(), 5);
    s.slot->Index(123);
    EXPECT_EQ(s.slot->sceneObject().name(), "123");
}

TEST(ItemInventorySlot, ScoreTierBoundsAndNoWrap) {
    EXPECT_EQ(itemScoreTier(1, 29999), 1);
    EXPECT_EQ(itemScoreTier(1, 59999), 2);
    EXPECT_EQ(itemScoreTier(1, 99999), 3);
    EXPECT_EQ(itemScoreTier(1, 199999), 3);
    EXPECT_EQ(itemScoreTier(1, 200000), 4);
    // 1000 × 3,000,000 overflows 32 bits; the tier stays the top one.
    EXPECT_EQ(itemScoreTier(1000, 3000000), 4);
}

TEST(ItemInventorySlot, CraftBadgeFollowsTheBoundItem) {
    SlotStage s;
    BaseItemGame coin, craft;
    coin.categoryItem = CategoryItem::COIN;
    craft.categoryItem = CategoryItem::CRAFT;
    s.slot->Data(std::make_shared<BaseItemGameInstanced>(&craft, 1));
    EXPECT_TRUE(s.slot->iconCateGory->sceneObject().activeSelf());
    s.slot->Data(std::make_shared<BaseItemGameInstanced>(&coin, 1));
    EXPECT_FALSE(s.slot->iconCateGory->sceneObject().activeSelf());
    s.slot->Data(std::make_shared<BaseItemGameInstanced>(&craft, 1));
    EXPECT_TRUE(s.slot->iconCateGory->sceneObject().activeSelf());
}

TEST(ItemInventorySlot, ClaimBurstBySize) {
    struct Case {
        int quantity;
        int count;
    };
    for (Case c : {Case{2, 2}, Case{7, 3}, Case{10, 3}}) {
        auto b = claimBurstFor(c.quantity);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->count, c.count);
        EXPECT_FLOAT_EQ(b->startSize, 1.2f);
    }
    EXPECT_FALSE(claimBurstFor(50)) << "the template's own emission";
}

TEST(ItemInventorySlot, SelfLoadingCoinCounterFollowsTheInventory) {
    CleanRun run;
    engine::testing::World world;
    engine::registerUiTypes();
    SerializeGameDataBase::registerTypes();
    auto& gm = world.add<GameManager>("GameManager");
    world.step(Frame, 15);
    auto coin = gm.Database()->getComonItem("Coin");
    ASSERT_TRUE(coin);
    coin->Quantity(1234);

    auto& o = SceneObject::create("Counter");
    o.setActive(false);
    auto& slot = o.addComponent<ItemInventorySlot>();
    slot.quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
    slot.itemToLoad = coin->item.get();
    std::vector<std::string> seen;
    slot.onChange.addListener([&](GameDatabaseInventoryEvent) { seen.push_back(slot.quantity->text()); });
    o.setActive(true);
    world.step(Frame, 1);
    EXPECT_EQ(slot.quantity->text(), "1.234");
    coin->Quantity(2000);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "1.234") << "onChange runs before the refresh";
    EXPECT_EQ(slot.quantity->text(), "2.000");
    o.setActive(false);
    coin->Quantity(5);
    EXPECT_EQ(slot.quantity->text(), "2.000") << "a disabled counter does not listen";
    o.setActive(true);
    EXPECT_EQ(slot.quantity->text(), "5");
}
