/*
 * Covers item entries, packages and item tables, mostly with definitions built on the spot.
 * Setting a quantity clamps it, reports spending through static hooks and then raises an inventory
 * event, and opening a package draws its contents, keeps them for a repeat and reports the box.
 * Counters plugs into those hooks, so it has to exist before the calls it is meant to count.
 * Random draws are checked by the set of values seen or by wide bounds, not by exact sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/data_support.h"
#include "data/game_database.h"
#include "data/items.h"
#include "engine/prefs/prefs.h"
#include "engine/util/random.h"

using namespace VexaEngine::Space;
using data_test::Recorder;

namespace {
/// Counts what the quantity setter and the box opening report to the player record.
struct Counters {
    int coin = 0, crystal = 0;
    std::vector<int> boxes;
    Counters() {
        // Each hook holds a single function and captures this object. A second Counters would
        // replace the first, and the hooks must be emptied before the object is gone, which the
        // destructor does.
        ItemStatistics::coinUsed = [this](int n) { coin += n; };
        ItemStatistics::crystalUsed = [this](int n) { crystal += n; };
        ItemStatistics::boxOpened = [this](int k) { boxes.push_back(k); };
    }
    ~Counters() { ItemStatistics::coinUsed = ItemStatistics::crystalUsed = ItemStatistics::boxOpened = nullptr; }
};
}  // namespace

TEST(Items, QuantityClampsToTheLimitAndAnnouncesRealChanges) {
    Recorder<GameDatabaseInventoryEvent> events;
    BaseItemGame shield;
    shield.itemID = "Shield";
    shield.limitModule = LimitedModule{3, false, 1200, 1};
    BaseItemGameInstanced entry(&shield, 1);

    entry.Quantity(1);
    EXPECT_TRUE(events.seen.empty()) << "no change, no event";
    EXPECT_EQ(entry.changeQuantity, 0);
    // The limit of 3 cuts the request down, and changeQuantity records what really changed: 3 - 1
    // = 2, not the 4 asked for.
    entry.Quantity(5);
    EXPECT_EQ(entry.Quantity(), 3);
    EXPECT_EQ(entry.changeQuantity, 2);
    ASSERT_EQ(events.seen.size(), 1u);
    // The event points to the entry itself, so a listener reads the quantity after clamping.
    EXPECT_EQ(events.seen[0].item, &entry);
    EXPECT_EQ(events.seen[0].behavior, BehaviorDatabase::CHANGE_QUANTITY_ITEM);

    BaseItemGame free;
    BaseItemGameInstanced loose(&free, 0);
    loose.Quantity(-4);
    EXPECT_EQ(loose.Quantity(), -4) << "without a limit module any value is kept";
    BaseItemGameInstanced fresh;
    EXPECT_EQ(fresh.quantity, 1);
    EXPECT_TRUE(fresh.isFree);
}

TEST(Items, SpendingCoinsAndCrystalsIsCountedBeforeTheInventoryEvent) {
    Counters counters;
    std::vector<std::string> order;
    // One object listens to both event types and writes into one list, since two separate
    // recorders could not show which event came first.
    struct Both : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent>,
                  VexaEngine::Tools::VxEventListener<GameDatabaseInventoryEvent> {
        std::vector<std::string>& order;
        explicit Both(std::vector<std::string>& o) : order(o) {
            VexaEngine::Tools::VxEventManager::AddListener<MessageGamePlayEvent>(this);
            VexaEngine::Tools::VxEventManager::AddListener<GameDatabaseInventoryEvent>(this);
        }
        // Both registrations are undone here, as the event manager would otherwise keep a pointer
        // to a destroyed listener.
        ~Both() override {
            VexaEngine::Tools::VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
            VexaEngine::Tools::VxEventManager::RemoveListener<GameDatabaseInventoryEvent>(this);
        }
        void OnVxEvent(MessageGamePlayEvent e) override { order.push_back(e._message); }
        void OnVxEvent(GameDatabaseInventoryEvent) override { order.push_back("inventory"); }
    } listener(order);
    BaseItemGame coin, crystal;
    coin.itemID = "Coin";
    crystal.itemID = "Crystal";
    BaseItemGameInstanced coins(&coin, 500), crystals(&crystal, 10);

    // Going from 500 to 400 counts 100 as spent. The mission message goes out first, so missions
    // are marked before inventory listeners react.
    coins.Quantity(400);
    EXPECT_EQ(counters.coin, 100);
    EXPECT_EQ(order, (std::vector<std::string>{"MissionDirty", "inventory"}));
    order.clear();
    coins.Quantity(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"inventory"})) << "gaining coins is not spending";
    // Spending 10 - 4 = 6 crystals goes to its own counter and leaves the coin total at 100.
    crystals.Quantity(4);
    EXPECT_EQ(counters.crystal, 6);
    EXPECT_EQ(counters.coin, 100);
}

TEST(Items, PackagesOpenInRandomAndQueueModes) {
    BaseItemGame gem;
    gem.itemID = "Gem";
    ItemPackage queue;
    queue.extraType = ExtraType::Queue;
    queue.randomQuantity = {3, 3};
    queue.items = {{&gem, {2, 5}, 100}};
    // Copied from the queue package, so mode and number of draws are the only differences between
    // the two.
    ItemPackage random = queue;
    random.extraType = ExtraType::Random;
    random.randomQuantity = {1, 1};
    // A fixed seed keeps the run repeatable. With 300 rounds over at most four values, each
    // possible quantity is practically certain to turn up.
    engine::Random::setSeed(7);
    std::set<int> queued, drawn;
    for (int i = 0; i < 300; ++i) {
        for (auto& e : queue.ExtractHere(true)) queued.insert(e.quantity);
        for (auto& e : random.ExtractHere(true)) drawn.insert(e.quantity);
    }
    EXPECT_EQ(queued, (std::set<int>{2, 3, 4})) << "queue mode leaves out the upper quantity";
    EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5})) << "random mode includes it";
    EXPECT_EQ(queue.ExtractHere(true).size(), 3u);

    ItemPackage partial;
    // The only item has 60 percent, so about 40 in 100 openings yield nothing, or roughly 80 of
    // the 200 below. The bounds of 40 and 160 leave ample room around that.
    partial.items = {{&gem, {1, 1}, 60}};
    int empty = 0;
    for (int i = 0; i < 200; ++i) empty += partial.ExtractHere(true).empty();
    EXPECT_GT(empty, 40) << "a draw at or above the summed percents gives nothing";
    EXPECT_LT(empty, 160);

    ItemPackage none;
    EXPECT_TRUE(none.ExtractHere(true).empty());
    EXPECT_EQ(none.CacheExtraItemCount(), 0);
}

TEST(Items, RepeatsCacheAndInnerPackagesThatAlwaysOpen) {
    Counters counters;
    BaseItemGame gem, coin;
    gem.itemID = "Gem";
    coin.itemID = "Coin";
    ItemPackage inner;
    inner.alwayExtras = true;
    inner.extraType = ExtraType::Queue;
    inner.randomQuantity = {2, 2};
    // Queue mode leaves out the upper quantity, so {1, 2} can only give 1 and {7, 8} only 7. That
    // makes the contents exact without a seed.
    inner.items = {{&gem, {1, 2}, 100}, {&coin, {7, 8}, 100}};
    ItemPackage box;
    box.itemID = "BoxComon";
    // The quantity of 5 does not multiply the inner package: it is opened once and gives 2
    // entries, not 10.
    box.items = {{&inner, {5, 5}, 100}};

    auto first = box.ExtractHere(true);
    ASSERT_EQ(first.size(), 2u) << "the inner package's contents come instead of it, once";
    EXPECT_EQ(first[0].item.get(), &gem);
    EXPECT_EQ(first[1].quantity, 7);
    // Only the outer box is reported, as kind 0; opening the inner package adds no count.
    EXPECT_EQ(counters.boxes, (std::vector<int>{0}));
    EXPECT_EQ(box.CacheExtraItemCount(), 2);
    auto again = box.ExtractHere(false);
    EXPECT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].item.get(), &coin);
    EXPECT_EQ(counters.boxes.size(), 1u) << "a repeat neither draws nor counts a box";
    box.disableExtracItem();
    EXPECT_EQ(box.CacheExtraItemCount(), 0);
}

TEST(Items, FirstEliteBoxesGiveTheirFixedRewards) {
    data_test::DataFolder data;
    Counters counters;
    auto* db = GameDatabase::Instance();
    ASSERT_NE(db, nullptr);
    // Lookups return the base type, and the cast gives null if the asset is not a package, which
    // the next line catches.
    auto* elite = dynamic_cast<ItemPackage*>(db->getItem("BoxElite"));
    ASSERT_NE(elite, nullptr);

    // The fixed rewards depend on stored counters. Setting this one to 2 selects the first reward,
    // and opening the box moves it on to 3, so it is given once.
    engine::Prefs::setInt("FirstBoxReward", 2);
    auto reward = elite->ExtractHere(true);
    ASSERT_EQ(reward.size(), 3u);
    EXPECT_EQ(reward[0].item->itemID, "Coin");
    EXPECT_EQ(reward[0].quantity, 5000);
    EXPECT_EQ(reward[1].item->itemID, "Crystal");
    EXPECT_EQ(reward[1].quantity, 50);
    EXPECT_EQ(reward[2].item->itemID, "CraftPlane2");
    EXPECT_EQ(reward[2].quantity, 10);
    EXPECT_EQ(engine::Prefs::getInt("FirstBoxReward"), 3);
    // A fixed reward still counts as an opened elite box, kind 1.
    EXPECT_EQ(counters.boxes, (std::vector<int>{1}));

    // With the first counter already at 3, the second one at 1 selects the other fixed reward and
    // then advances to 2. After that neither applies, and the third opening draws normally.
    engine::Prefs::setInt("SecondBox", 1);
    auto second = elite->ExtractHere(true);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[2].item->itemID, "CraftSpPlane3");
    EXPECT_EQ(engine::Prefs::getInt("SecondBox"), 2);
    auto normal = elite->ExtractHere(true);
    EXPECT_FALSE(normal.empty()) << "later elite boxes open normally";
    EXPECT_EQ(engine::Prefs::getInt("FirstBoxReward"), 3);
}

TEST(Items, TablesFindByExactIdAndNameDefinitionsWithoutOne) {
    BaseItemGame a, unnamed;
    a.itemID = "A";
    unnamed.setName("Fallback");
    BaseItemTable t;
    t.info = {&a, &unnamed};
    EXPECT_EQ(t.CountItem(), 2);
    EXPECT_EQ(t.getItem("A"), &a);
    EXPECT_EQ(t.getItem("a"), nullptr) << "ids are case-sensitive";
    EXPECT_EQ(t.getItem("Fallback"), nullptr) << "not before the id list is built";
    // Building the id list gives the nameless definition its asset name as id. The order matters:
    // the same lookup fails before this call and succeeds after it.
    EXPECT_EQ(t.getAllIDItems(), (std::vector<std::string>{"A", "Fallback"}));
    EXPECT_EQ(t.getItem("Fallback"), &unnamed);
    // Comparing addresses shows that the list is returned by reference and not rebuilt on each
    // call.
    EXPECT_EQ(&t.getAllIDItems(), &t.getAllIDItems()) << "the cached list itself";
    BaseTable plain;
    // The base table has no item array at all, while its id list is merely empty, so only the
    // first needs a check before use.
    EXPECT_FALSE(plain.getAllItem());
    EXPECT_TRUE(plain.getAllIDItems().empty());
}
