// The inventory slot on real widgets: quantities, score tiers, index names, the craft badge, a
// self-loading coin counter following the player's inventory, and the claim particle with its bursts.
#include "presentation/ui/item_inventory_slot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "data/game_database.h"
#include "data/serialize_game_data_base.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/panel.h"
#include "engine/ui/types.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

// Stands in for a tier display by keeping the last index the slot pushed to it. The start value of
// -1 is no valid tier, so it shows that nothing has been pushed yet.
struct Tier : engine::Component, IBehaviorIndex {
    int last = -1;
    void setBehaviorIndex(int pIndex) override { last = pIndex; }
};

// Builds one slot with its icon, badge, quantity label and a single tier receiver. The world is
// declared first because the constructor creates scene objects in it, and members are destroyed in
// reverse order, so it also goes last. The slot and tier pointers are for use only while the stage
// lives.
struct SlotStage {
    engine::testing::World world;
    ItemInventorySlot* slot = nullptr;
    Tier* tier = nullptr;
    SlotStage() {
        engine::registerUiTypes();
        auto& o = SceneObject::create("Slot");
        o.setActive(false);
        slot = &o.addComponent<ItemInventorySlot>();
        // Self-loading is switched off so that the slot shows just what a test binds through Data.
        slot->autoSelfLoad = false;
        slot->icon = &SceneObject::create("Icon", o.transform()).addComponent<engine::UI2DSprite>();
        slot->iconCateGory = &SceneObject::create("Badge", o.transform()).addComponent<engine::UI2DSprite>();
        slot->quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
        auto& t = SceneObject::create("Frame", o.transform());
        tier = &t.addComponent<Tier>();
        slot->behaviorScores = {&t};
        // Activation comes last, once all widgets are wired, so the slot does not start up with
        // missing references.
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
    // The tier follows score times quantity. With a score of 100, 299 pieces give 29900 and tier
    // 0, 300 give 30000 and tier 1, 999 give 99900 and tier 2, and 1000 give 100000 and tier 3.
    // The order also takes the same slot from the top tier straight down to 0, so a tier left over
    // from the previous binding would be noticed.
    for (Case c : {Case{999, "999", 2}, Case{1000, "1.000", 3}, Case{1234567, "1.234.567", 4},
                   Case{299, "299", 0}, Case{300, "300", 1}}) {
        s.slot->Data(std::make_shared<BaseItemGameInstanced>(&item, c.quantity));
        EXPECT_EQ(s.slot->quantity->text(), c.text);
        EXPECT_EQ(s.tier->last, c.tier) << c.quantity;
    }
    EXPECT_TRUE(s.slot->isInit);
    // Setting the index also renames the slot's object. The number is padded to at least two
    // digits, so 5 becomes "05" while 123 is neither padded nor cut.
    s.slot->Index(5);
    EXPECT_EQ(s.slot->sceneObject().name(), "05");
    EXPECT_EQ(s.slot->Index(), 5);
    s.slot->Index(123);
    EXPECT_EQ(s.slot->sceneObject().name(), "123");
}

// The tier depends on the product of the two arguments. The lower bounds sit just under the round
// numbers, so 29999 is already tier 1, but the top one does not: 199999 is still tier 3 and 200000
// is tier 4.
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
    // Binding a coin after a craft item has to hide the badge the first binding showed, and the
    // third binding has to bring it back. The badge is therefore set both ways on each Data call.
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
        // An empty result must stop the test here, because b is dereferenced on the next lines.
        ASSERT_TRUE(b);
        EXPECT_EQ(b->count, c.count);
        EXPECT_FLOAT_EQ(b->startSize, 1.2f);
    }
    EXPECT_FALSE(claimBurstFor(50)) << "the template's own emission";
}

TEST(ItemInventorySlot, SelfLoadingCoinCounterFollowsTheInventory) {
    // Declared before the world, so it is set up first and torn down after the world is gone.
    CleanRun run;
    engine::testing::World world;
    engine::registerUiTypes();
    SerializeGameDataBase::registerTypes();
    auto& gm = world.add<GameManager>("GameManager");
    world.step(Frame, 15);
    auto coin = gm.Database()->getComonItem("Coin");
    ASSERT_TRUE(coin);
    // The quantity is set before the counter exists, so the first text can only come from the slot
    // loading the record and not from a change event.
    coin->Quantity(1234);

    auto& o = SceneObject::create("Counter");
    o.setActive(false);
    auto& slot = o.addComponent<ItemInventorySlot>();
    slot.quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
    // Unlike in the other tests, autoSelfLoad is left alone here: the slot finds the inventory
    // record for this item by itself, and Data is never called.
    slot.itemToLoad = coin->item.get();
    std::vector<std::string> seen;
    // Storing the label's text at the moment of the event makes the order visible: the listener
    // still sees "1.234", although the label reads "2.000" once the change is complete.
    slot.onChange.addListener([&](GameDatabaseInventoryEvent) { seen.push_back(slot.quantity->text()); });
    o.setActive(true);
    world.step(Frame, 1);
    EXPECT_EQ(slot.quantity->text(), "1.234");
    coin->Quantity(2000);
    // One change gives one event. The assertion also guards the read of seen[0] below.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "1.234") << "onChange runs before the refresh";
    EXPECT_EQ(slot.quantity->text(), "2.000");
    o.setActive(false);
    coin->Quantity(5);
    EXPECT_EQ(slot.quantity->text(), "2.000") << "a disabled counter does not listen";
    // The change to 5 was missed while the counter was disabled, so enabling has to read the
    // record again and not just resume listening.
    o.setActive(true);
    EXPECT_EQ(slot.quantity->text(), "5");
}

// A gem slot at (-200, -300) claims into the home slots of a UI root: the gem home slot when there is one,
// else the coin home slot. The particle flies from the slot's place with the icon's part of its packed page
// and the burst of its quantity.
TEST(ItemInventorySlot, ClaimsLaunchTheHomingParticleFromTheSlotToItsHomeSlot) {
    struct Case {
        int quantity;
        bool gemHome;
        int count;
        float size;
    };
    // The first case has a gem home slot and a small burst. The second has none, so the claim
    // falls back to the coin home slot. With 50 pieces claimBurstFor gives nothing, and the
    // template's own burst of 9 and size of 0.5 must come through.
    for (Case c : {Case{2, true, 2, 1.2f}, Case{7, false, 3, 1.2f}, Case{50, true, 9, 0.5f}}) {
        SCOPED_TRACE(c.quantity);
        engine::testing::World world;
        engine::registerUiTypes();
        auto& root = SceneObject::create("UI Root").addComponent<engine::UIRoot>();
        auto page = std::make_shared<engine::Texture>(64, 32);
        // The icon covers part of a 64 by 32 page. As fractions of the page, 16/64 and 8/32 give
        // an offset of 0.25 each, and 32/64 and 16/32 give a size of 0.5 each, which is the
        // _MainTexRect expected below.
        auto icon = std::make_shared<engine::Sprite>(page, engine::Rect{16, 8, 32, 16});
        BaseItemGame coin, gem;
        coin.itemID = "Coin", gem.itemID = "Gem";
        gem.iconShop = icon.get();
        // Creates a slot under the UI root, already bound to its item. The home flag marks it as a
        // place claims may fly to, and the returned pointer lets the test compare the particle's
        // target with it.
        auto slotOf = [&](const char* name, BaseItemGame* item, int quantity, engine::Vector3 at, bool home) {
            auto& o = SceneObject::create(name, root.transform());
            o.transform().setLocalPosition(at);
            auto& s = o.addComponent<ItemInventorySlot>();
            s.autoSelfLoad = false;
            s.isHome = home;
            s.Data(std::make_shared<BaseItemGameInstanced>(item, quantity));
            return &s;
        };
        ItemInventorySlot* coinHome = slotOf("CoinHome", &coin, 100, {300, 800, 0}, true);
        ItemInventorySlot* gemHome = c.gemHome ? slotOf("GemHome", &gem, 1, {-300, 800, 0}, true) : nullptr;
        ItemInventorySlot* from = slotOf("Reward", &gem, c.quantity, {-200, -300, 0}, false);
        auto& templ = SceneObject::create("Claim");
        templ.setActive(false);
        auto& system = templ.addComponent<engine::ParticleSystem>();
        // A count of 9 differs from the 2 and 3 of the small bursts, so the launched system shows
        // whether its burst was replaced or kept.
        system.emission.bursts = {engine::ParticleBurst{0, 9}};
        system.main.startSize = 0.5f;
        templ.addComponent<engine::ParticleSystemRenderer>();
        from->particleWhenClaim = &templ.addComponent<ParticleHomissile>();

        // The launched particle is a separate object: it comes back active while the template
        // stays inactive, so the same template can serve further claims.
        ParticleHomissile* p = from->showEffect();
        ASSERT_NE(p, nullptr);
        engine::SceneObject& o = p->sceneObject();
        EXPECT_TRUE(o.activeSelf());
        EXPECT_EQ(o.transform().parent(), &root.transform());
        EXPECT_EQ(p->Target.get(), &(c.gemHome ? gemHome : coinHome)->sceneObject());
        // The slot and the particle are both direct children of the UI root, so equal local
        // positions mean the same place on screen.
        EXPECT_EQ(o.transform().localPosition(), (engine::Vector3{-200, -300, 0}));
        auto* launched = o.getComponent<engine::ParticleSystem>();
        // The quantity's burst takes the place of the template's. If it were added, there would be
        // two and too many particles would fly.
        ASSERT_EQ(launched->emission.bursts.size(), 1u);
        EXPECT_EQ(launched->emission.bursts[0].count, c.count);
        EXPECT_FLOAT_EQ(launched->main.startSize, c.size);
        const engine::Material& m = o.getComponent<engine::ParticleSystemRenderer>()->drawMaterial();
        EXPECT_EQ(m.mainTexture(), page);
        EXPECT_EQ(m.getVector("_MainTexRect"), (engine::Vector4{0.25f, 0.25f, 0.5f, 0.5f}));
        EXPECT_FALSE(templ.activeSelf()) << "the template stays as it was";
    }
}

TEST(ItemInventorySlotRequire, HeldAgainstNeededAndTheRefillLabel) {
    engine::testing::World world;
    engine::registerUiTypes();
    auto& o = SceneObject::create("Require");
    o.setActive(false);
    auto& slot = o.addComponent<ItemInventorySlotRequire>();
    slot.autoSelfLoad = false;
    slot.quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
    slot.labelTimer = &SceneObject::create("Timer", o.transform()).addComponent<engine::UILabel>();
    std::vector<int> filled;
    // The listener notes the quantity on each binding, and the list is checked after the third
    // Data call: 3, 1234 and 2, one entry per call and in order.
    slot.onFillData.addListener([&](std::shared_ptr<ItemRequireInfo> v) { filled.push_back(v->quantity); });
    o.setActive(true);
    world.step(Frame);

    BaseItemGame piece, energy;
    piece.itemID = "Piece", energy.itemID = "Energy";
    energy.limitModule = LimitedModule{};
    // The inventory limit of 5 is what the conversion turns into the required amount, so 2 held
    // pieces read "2/ 5". An item without a limit module converts to a requirement of 0.
    energy.limitModule->limitInInventory = 5;
    auto need = std::make_shared<ItemRequireInfo>(&piece, 3);
    need->quantityRequire = 10;
    slot.Data(need);
    EXPECT_EQ(slot.quantity->text(), "3/ 10");
    need->quantityRequire = 0;
    need->quantity = 1234;
    // The same object is bound again with new numbers inside, so Data has to refresh the label
    // even when the pointer has not changed.
    slot.Data(need);
    EXPECT_EQ(slot.quantity->text(), "1234") << "no requirement, no separators";
    auto limited = ItemRequireInfo::convertFromBaseItemGameInstanced(
        std::make_shared<BaseItemGameInstanced>(&energy, 2));
    EXPECT_EQ(limited->quantityRequire, 5);
    EXPECT_EQ(
        ItemRequireInfo::convertFromBaseItemGameInstanced(std::make_shared<BaseItemGameInstanced>(&piece, 2))
            ->quantityRequire,
        0);
    slot.Data(limited);
    EXPECT_EQ(slot.quantity->text(), "2/ 5");
    EXPECT_EQ(filled, (std::vector<int>{3, 1234, 2}));

    // The refill countdown of the loaded item shows and hides the label; other keys are ignored.
    slot.itemToLoad = &energy;
    EXPECT_FALSE(slot.labelTimer->sceneObject().activeSelf());
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Start, "MainInventory/Piece"});
    EXPECT_FALSE(slot.labelTimer->sceneObject().activeSelf());
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Start, "MainInventory/Energy"});
    EXPECT_TRUE(slot.labelTimer->sceneObject().activeSelf());
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Running, "MainInventory/Energy"});
    EXPECT_TRUE(slot.labelTimer->sceneObject().activeSelf());
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Complete, "MainInventory/Energy"});
    EXPECT_FALSE(slot.labelTimer->sceneObject().activeSelf());
    o.setActive(false);  // no longer listening
    VexaEngine::Tools::VxEventManager::TriggerEvent(EventTimer{TimerState::Start, "MainInventory/Energy"});
    // The Complete event has already hidden the label, so if the slot still handled this Start the
    // flag would turn true.
    EXPECT_FALSE(slot.labelTimer->sceneObject().activeSelf());
}

TEST(ItemInventorySlotRequire, ItsLabelJoinsACountdownOnStartAndLeavesItOnRebindingAndDestruction) {
    CleanRun run;
    engine::testing::World world;
    engine::registerUiTypes();
    auto& game = world.add<GameManager>("GameManager");
    world.step(Frame);
    auto* record = game.Database();
    BaseItemGame* energy = GameDatabase::Instance()->getItem("Energy");
    // The rest of the test depends on Energy having a limit and refilling by itself. The checks
    // run from left to right, so a missing item or module fails here before it is dereferenced.
    ASSERT_TRUE(energy && energy->limitModule && energy->limitModule->isRestoreAble);
    auto held = record->getComonItem(energy);
    // Filling the record up to its limit leaves nothing to restore, so spending a single piece
    // later is what sets the countdown going.
    held->Quantity(energy->limitModule->limitInInventory);

    auto& o = SceneObject::create("Require");
    auto& slot = o.addComponent<ItemInventorySlotRequire>();
    slot.autoSelfLoad = false;
    slot.itemToLoad = energy;
    slot.quantity = &SceneObject::create("Quantity", o.transform()).addComponent<engine::UILabel>();
    // The label sits apart, so that it outlives the slot.
    auto& label = SceneObject::create("Timer").addComponent<engine::UILabel>();
    slot.labelTimer = &label;
    // This frame lets the slot start before it is bound.
    world.step(Frame);
    slot.Data(ItemRequireInfo::convertFromBaseItemGameInstanced(held));
    // Counts how often the label appears in a countdown's list: 0 means it is not attached, 1
    // attached, and 2 or more registered twice. The begin and end iterators come from separate
    // calls, so LabelTimer has to return a reference to one container and not a copy.
    auto listed = [&](const std::shared_ptr<TimeCountDown>& c) {
        return std::count(c->LabelTimer().begin(), c->LabelTimer().end(),
                          engine::Ref<engine::UILabel>(&label));
    };

    held->Quantity(held->Quantity() - 1);  // spending starts the refill countdown
    // The countdown is fetched after the spending, since it does not exist while the record is
    // full.
    auto countdown = record->getTimerCountdownRestoreModule(energy);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(listed(countdown), 1) << "a countdown that starts while shown writes into the label";
    EXPECT_TRUE(label.sceneObject().activeSelf());
    world.step(Frame);
    // Only the first five characters are compared, so whatever follows them cannot fail the test.
    EXPECT_EQ(label.text().substr(0, 5), "00:19");
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(listed(countdown), 1) << "once, however often it is enabled";

    BaseItemGame piece;
    piece.itemID = "Piece";
    // Rebinding has to detach the label from the old item's countdown. Otherwise the refill time
    // of Energy would go on being written beside a Piece.
    slot.Data(std::make_shared<ItemRequireInfo>(&piece, 1));
    EXPECT_EQ(listed(countdown), 0) << "bound to another item, the label leaves the refill countdown";
    // Bound to Energy again and then switched off and on, the slot must put the label back on the
    // same countdown exactly once.
    slot.Data(ItemRequireInfo::convertFromBaseItemGameInstanced(held));
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(listed(countdown), 1);
    // The object is destroyed within this call, so the list can be checked without stepping a
    // frame. Neither o nor slot may be used from here on.
    engine::Object::destroyImmediate(&o);
    EXPECT_EQ(listed(countdown), 0) << "a destroyed slot leaves it";
    // The label outlives the slot and the countdown is still held by this test, so a leftover link
    // would overwrite this text in the next frame.
    label.setText("kept");
    world.step(Frame);
    EXPECT_EQ(label.text(), "kept") << "nothing writes into it any more";
}
