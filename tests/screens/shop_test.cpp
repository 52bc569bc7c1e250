// The shop on the content pack's layers, through real frames and a real save folder: tabs by category,
// buying list and package entries, owned packages, free and advert claims, the quick buy and the package
// contents view.
#include "screens/shop.h"

#include "app/activity_server.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "core/server_config.h"
#include "data/game_database.h"
#include "engine/services/ads.h"
#include "screens/shop_support.h"
#include "support/http_server.h"

using namespace shop_test;

namespace {

// The pointer is borrowed from the shared game database, so tests use the item without owning it.
BaseItemGame* itemOf(const std::string& id) {
    return GameDatabase::Instance()->getItem(id);
}

/// A price of parts at level 0.
ShopItemInfo priced(BaseItemGame* sold, std::vector<BaseItemGameInstanced> parts) {
    // The parts go into a single step, which makes them one combined price: the buyer needs the
    // whole list, not a choice from it.
    ShopItemInfo info;
    info.itemSell = sold;
    SpecifiedLevelStepMultipeUnit step;
    step.levelRequire = 0;
    // Emptied first so that the price holds exactly the given parts, whatever a newly built step
    // starts with.
    step.unit.clear();
    for (auto& p : parts) {
        PaymentWay way;
        way.exchangeItems = p;
        // A part marked as required has to be held but is not taken. The flag is copied from the
        // part to the payment way.
        way.requireOnly = p.isRequire;
        step.unit.push_back(way);
    }
    info.priceDefines = {step};
    return info;
}

}  // namespace

// Runs on the stage as its constructor leaves it, 15 frames after start-up, without opening the
// shop first.
TEST(Shop, StartUpBuildsEveryTabOnceReportsItsJobsAndHides) {
    ShopStage s;
    ShopManager& shop = s.shop();
    // Has to hold before the rest, as later tests address the tabs by fixed index.
    ASSERT_EQ(shop.shops.size(), 4u);
    EXPECT_FALSE(shop.sceneObject().activeSelf()) << "hidden once built";
    EXPECT_EQ(shop.currentShop()->cateGoryItemLoad, "Pack") << "the last tab built stays chosen";
    for (const char* category : {"Energy", "Crystal", "Coin", "Pack"}) {
        SCOPED_TRACE(category);
        LayerShop& tab = s.tab(category);
        EXPECT_FALSE(tab.firstEnable);
        // The expected number of rows comes from the catalogue itself, so adding an item to the
        // content does not break this check.
        auto* catalogue = VexaEngine::Tools::LoadAssets::LoadShop("MainShop");
        EXPECT_EQ(tab.DataSource()->Count(),
                  static_cast<int>(catalogue->getAllItemCateGoryID(category).size()));
    }
    // The counts above cover the data sources; this shows that a row was really bound to its item.
    EXPECT_NE(s.entry("Coin", "PackCoinS"), nullptr);
}

// The cases share one stage and run in order. The last two name no tab's category and come after
// Pack, so they expect tab 3 to stay chosen; reordering the table changes what they test.
TEST(Shop, ShowBoxShopSelectsTheTabOfACategoryIgnoringCase) {
    ShopStage s;
    struct Case {
        const char* asked;
        int tab;
    } cases[] = {{"COIN", 2}, {"energy", 0}, {"Crystal", 1}, {"Pack", 3}, {"SP_ITEM", 3}, {"", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        s.shop().showBoxShop(c.asked);
        EXPECT_TRUE(s.shop().sceneObject().activeSelf());
        EXPECT_EQ(s.shop().group->CurrentTab(), c.tab);
        // Checks the chosen tab and the other three alike, so a tab left open beside the chosen
        // one fails too.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.shop().shops[static_cast<std::size_t>(i)]->sceneObject().activeSelf(), i == c.tab);
    }
    // Two tabs of one category: the later one.
    s.shop().shops[1]->cateGoryItemLoad = "Coin";
    // Tabs 1 and 2 now both carry Coin, and the later one wins. Tab 3 was chosen before, so the
    // expected 2 is a real change.
    s.shop().showBoxShop("coin");
    EXPECT_EQ(s.shop().group->CurrentTab(), 2);
    // With tabs 1, 2 and 3 all set to Coin, the last of them is expected.
    s.shop().shops[3]->cateGoryItemLoad = "Coin";
    s.shop().showBoxShop("coin");
    EXPECT_EQ(s.shop().group->CurrentTab(), 3);
}

// The pouch costs 5000 coins and holds 30 crystals, so 5000 and 4999 lie on either side of the
// price. Each case builds its own stage, which keeps one purchase out of the next one's save file
// and rewards.
TEST(Shop, AListEntryIsPaidInFullOrNotAtAllAndShortOfTheCurrencyLeadsToItsTab) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
    } cases[] = {{"exactly the price", 5000, true}, {"one short", 4999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopStage s;
        app_test::ActivityServer server;
        // Connected before the purchase so that the activity it logs can be received.
        ASSERT_TRUE(server.connect(s.world));
        Rewards rewards;
        s.hold("Coin", c.coins);
        // The starting crystals are read, not set, and the results are checked as differences from
        // them.
        const int crystals = s.held("Crystal");
        s.shop().showBoxShop("Crystal");
        ItemShop* pouch = s.entry("Crystal", "PackCrystalS");
        ASSERT_TRUE(pouch);
        pouch->buttonBuy->click();  // the entry hands its data to the tab
        s.world.step(Frame, 3);
        if (c.bought) {
            EXPECT_EQ(s.held("Coin"), 0);
            EXPECT_EQ(s.held("Crystal"), crystals + 30);
            ASSERT_EQ(rewards.seen.size(), 1u);
            // The reward names the package that was sold, not the crystals drawn from it.
            EXPECT_EQ(rewards.seen[0].item->item->itemID, "PackCrystalS");
            EXPECT_EQ(s.savedQuantity("Crystal"), crystals + 30) << "saved at once";
            EXPECT_TRUE(TopLayer::Instance()->boxReward->sceneObject().activeSelf());
            ASSERT_TRUE(server.await(s.world, 1));
            EXPECT_TRUE(server.has({"BuyItemShop", {{"Name", "PackCrystalS"}}}));
            continue;
        }
        // From here on only the refused purchase is left, as the paid case has already gone to the
        // next round.
        EXPECT_EQ(s.held("Coin"), c.coins) << "nothing taken";
        EXPECT_EQ(s.held("Crystal"), crystals);
        EXPECT_TRUE(rewards.seen.empty());
        ASSERT_TRUE(s.dialogShown());
        EXPECT_EQ(s.dialog().content->text(), "Not enough Coin!");
        EXPECT_TRUE(s.dialog().btnClose->sceneObject().activeSelf());
        // The first button leads from Crystal, where the purchase was tried, to the tab that sells
        // the missing coins.
        s.dialog().btn1->click();
        EXPECT_EQ(s.shop().currentShop()->cateGoryItemLoad, "Coin");
        EXPECT_FALSE(s.dialogShown());
        // Half a second of frames gives a wrongly logged purchase time to reach the server before
        // its absence is checked.
        s.world.step(Frame, 30);
        for (const auto& a : server.seen()) EXPECT_NE(a.name, "BuyItemShop");
    }
}

TEST(Shop, EveryPartOfAPriceMustBeHeldAndOnlyRequiredPartsAreKept) {
    ShopStage s;
    BaseItemGame* coin = itemOf("Coin");
    BaseItemGame* crystal = itemOf("Crystal");
    // Five crystals that must be held but are not spent. The same object serves the last two
    // cases, once with 5 held and once with 4.
    BaseItemGameInstanced needCrystal(crystal, 5);
    needCrystal.isRequire = true;
    struct Case {
        const char* name;
        std::vector<BaseItemGameInstanced> parts;
        int coins, crystals;
        bool bought;
        int coinsAfter, crystalsAfter;
        const char* shortOf;
    } cases[] = {
        {"the second part short pays nothing", {{coin, 100}, {crystal, 5}}, 100, 4, false, 100, 4, "Crystal"},
        {"both parts paid", {{coin, 100}, {crystal, 5}}, 150, 5, true, 50, 0, ""},
        {"a part only required is kept", {{coin, 100}, needCrystal}, 100, 5, true, 0, 5, ""},
        {"a part only required must be held", {{coin, 100}, needCrystal}, 100, 4, false, 100, 4, "Crystal"},
    };
    // In the first case the 100 coins are covered and the crystals are one short. The coins must
    // still be 100 afterwards, so the whole price has to be checked before the first part is
    // taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stage is shared by the cases, so a message left over from a refused one is hidden
        // before the next.
        s.dialog().sceneObject().setActive(false);
        s.hold("Coin", c.coins);
        s.hold("Crystal", c.crystals);
        // Read again in each round because a successful case adds a shield that the next one
        // starts with.
        const int shields = s.held("ItemShield");
        ShopItemInfo info = priced(itemOf("ItemShield"), c.parts);
        // Calls the tab's purchase directly with a made-up price, without a row or a click. No
        // frame is stepped, so the outcome has to be in place when the call returns.
        s.tab("Pack").onBuy(&info);
        EXPECT_EQ(s.held("Coin"), c.coinsAfter);
        EXPECT_EQ(s.held("Crystal"), c.crystalsAfter);
        EXPECT_EQ(s.held("ItemShield"), shields + (c.bought ? 1 : 0)) << "any other item: one of it";
        EXPECT_EQ(s.dialogShown(), !c.bought);
        if (!c.bought) {
            EXPECT_EQ(s.dialog().content->text(), std::string("Not enough ") + c.shortOf + "!");
        }
    }
}

TEST(Shop, ABoughtPackageAddsAndRevealsExactlyItsDrawnContents) {
    ShopStage s;
    Rewards rewards;
    // Exactly the price. The pack gives back 100 crystals, so the balance ends at 100 instead of
    // 0.
    s.hold("Crystal", 200);
    const int coins = s.held("Coin"), elite = s.held("BoxElite");
    s.shop().showBoxShop("Pack");
    ItemShop* starter = s.entry("Pack", "PackStarter");
    ASSERT_TRUE(starter);
    starter->buttonBuy->click();
    s.world.step(Frame, 10);
    EXPECT_EQ(s.held("Crystal"), 100) << "200 paid, 100 drawn";
    EXPECT_EQ(s.held("Coin"), coins + 5000);
    EXPECT_EQ(s.held("BoxElite"), elite + 1);
    // One purchase raises one reward of quantity 1, although three different items are drawn; the
    // reveal box is what lists them.
    ASSERT_EQ(rewards.seen.size(), 1u);
    EXPECT_EQ(rewards.seen[0].item->quantity, 1);
    // The drawn amounts can be compared exactly because each range spans one value: 5000-5001
    // gives 5000 and 1-2 gives 1, the upper end being left out.
    EXPECT_EQ(s.revealed(), (std::vector<std::string>{"Coin x5000", "Crystal x100", "BoxElite x1"}));
    EXPECT_EQ(s.savedQuantity("BoxElite"), elite + 1);
}

TEST(Shop, APackageEntryShowsTheOwnedCountAndOpensOnlyAnOwnedOne) {
    ShopStage s;
    app_test::ActivityServer server;
    ASSERT_TRUE(server.connect(s.world));
    s.hold("BoxElite", 0);
    // One crystal below the price of 60, for the refused purchase further down.
    s.hold("Crystal", 59);
    s.shop().showBoxShop("Pack");
    auto* elite = s.special<ItemPackageShop>("BoxElite");
    ASSERT_TRUE(elite);
    // The entry loads itself after a delay, so frames must pass before its buttons and price can
    // be read.
    s.world.step(Frame, 20);
    // The badge is the label's parent object. It is a lambda because its state is read before and
    // after the owned count changes.
    auto badge = [&] { return elite->labelQuantity->transform().parent()->sceneObject().activeSelf(); };
    EXPECT_TRUE(elite->buttonBuy->sceneObject().activeSelf());
    EXPECT_FALSE(elite->btnOpen->sceneObject().activeSelf());
    EXPECT_FALSE(badge());
    EXPECT_EQ(elite->price->text(), "60");

    // None owned: opening gives nothing and the count stays at 0.
    elite->btnOpen->click();
    // Also called directly, past the button, so the refusal has to come from the method itself and
    // not from a hidden button.
    elite->open();
    EXPECT_EQ(s.held("BoxElite"), 0);
    // Short of crystals: nothing bought, nothing logged as bought.
    elite->buttonBuy->click();
    EXPECT_EQ(s.held("Crystal"), 59);
    EXPECT_TRUE(s.dialogShown());

    // No frame is stepped before the checks below, so the entry has to follow the record's change
    // at once.
    s.hold("BoxElite", 2);
    EXPECT_FALSE(elite->buttonBuy->sceneObject().activeSelf());
    EXPECT_TRUE(elite->btnOpen->sceneObject().activeSelf());
    EXPECT_TRUE(badge());
    EXPECT_EQ(elite->labelQuantity->text(), "2");
    Rewards rewards;
    elite->btnOpen->click();
    s.world.step(Frame, 10);
    EXPECT_EQ(s.held("BoxElite"), 1);
    ASSERT_EQ(rewards.seen.size(), 1u);
    EXPECT_EQ(rewards.seen[0].item->item->itemID, "BoxElite");
    // The contents are not compared item by item; it is enough that the box lists something.
    EXPECT_FALSE(s.revealed().empty()) << "its contents are shown";
    EXPECT_EQ(elite->labelQuantity->text(), "1");
    EXPECT_EQ(s.savedQuantity("BoxElite"), 1);

    // Exactly the price, with none owned, so that the buy button applies again.
    s.hold("Crystal", 60);
    s.hold("BoxElite", 0);
    elite->buttonBuy->click();
    // One reward came from opening an owned box and the second comes from this purchase. The
    // bought box is used up at once, so the count ends at 0.
    EXPECT_EQ(rewards.seen.size(), 2u) << "bought: opened at once";
    EXPECT_EQ(s.held("BoxElite"), 0);
    ASSERT_TRUE(server.await(s.world, 3));
    // The three expected entries have arrived; the extra half second lets an unwanted fourth one
    // show up.
    s.world.step(Frame, 30);
    std::vector<std::string> names;
    for (const auto& a : server.seen()) names.push_back(a.name);
    // Sorted because the comparison is about which entries were logged, not the order in which
    // they arrived.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BuyItemShop", "BuyPackage", "OpenPackage"}))
        << "the short purchase logged nothing";
}

TEST(Shop, PackageContentsListEachEntryWithItsRangeAndRate) {
    ShopStage s;
    s.shop().showBoxShop("Pack");
    ItemShop* starter = s.entry("Pack", "PackStarter");
    ASSERT_TRUE(starter);
    EXPECT_TRUE(starter->btnInfo->activeSelf()) << "three entries";
    // Opens the contents view as the info button would, without going through a click.
    starter->onExecute1();
    BoxPackageInfo& info = *s.tab("Pack").boxInfo;
    EXPECT_TRUE(info.sceneObject().activeSelf());
    EXPECT_EQ(info.title->text(), "Starter pack");
    std::vector<std::string> rows;
    for (auto& row : info.items)
        if (row && row->Using()) rows.push_back(row->quantity->text() + " " + row->rate->text());
    // Thousands are grouped with a dot, and a whole percentage has no decimals, unlike the 12.5%
    // further down.
    EXPECT_EQ(rows, (std::vector<std::string>{"5.000-5.001 100%", "100-101 100%", "1-2 100%"}));

    // A package of a single entry that is no package has no contents button.
    ItemPackage single;
    single.items = {ItemRateDropInfo{itemOf("Coin"), {10, 20}, 12.5f}};
    ShopItemInfo one = priced(&single, {{itemOf("Crystal"), 1}});
    // Rebinds the same row to the one-entry package, so the button that was visible above has to
    // disappear.
    starter->Data(&one);
    EXPECT_FALSE(starter->btnInfo->activeSelf());
    info.setData(&single);
    for (auto& row : info.items)
        if (row && row->Using()) {
            EXPECT_EQ(row->rate->text(), "12.5%");
        }
}

TEST(Shop, AFreeClaimGrantsOnceAndItsCountdownSurvivesARestart) {
    ShopStage s;
    // Below the limit of 5, so the claim's single unit shows up in full: 2 becomes 3.
    s.hold("Energy", 2);
    s.shop().showBoxShop("Energy");
    ItemShop* free = s.special("FreeEnergy");
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->btnBuyFree->sceneObject().activeSelf());
    EXPECT_FALSE(free->boxTimer->activeSelf());
    free->btnBuyFree->click();
    s.world.step(Frame, 3);
    EXPECT_EQ(s.held("Energy"), 3);
    EXPECT_FALSE(free->btnBuyFree->sceneObject().activeSelf());
    EXPECT_TRUE(free->boxTimer->activeSelf());
    EXPECT_EQ(free->labelTimer->text().substr(0, 5), "00:29") << "half an hour to the next";
    auto countdown = s.record().getTimerCountdownId("ShopMain/Energy");
    ASSERT_TRUE(countdown);
    // The label must be registered with the countdown exactly once, even though the claim makes
    // the entry refresh itself.
    EXPECT_EQ(std::count(countdown->LabelTimer().begin(), countdown->LabelTimer().end(), free->labelTimer),
              1);
    // Gives the delayed save time to write the file that is read next.
    s.world.step(Frame, 10);
    auto file = s.saved();
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->getTimerCountdownId("ShopMain/Energy")) << "the countdown is in the file";

    // Destroys the game and the layers but leaves the data folder, so the next start can know of
    // the claim only from the files.
    s.stop();
    s.start();
    s.shop().showBoxShop("Energy");
    // The old pointer died with the stopped run. It is fetched again before anything reads it.
    free = s.special("FreeEnergy");
    s.world.step(Frame, 2);
    // Still 3: loading a running countdown must not grant the energy a second time.
    EXPECT_EQ(s.held("Energy"), 3);
    EXPECT_FALSE(free->btnBuyFree->sceneObject().activeSelf()) << "still counting down after the restart";
    EXPECT_TRUE(free->boxTimer->activeSelf());
    EXPECT_EQ(free->labelTimer->text().substr(0, 5), "00:29");

    // When the time has passed the free claim is offered again and the label leaves the countdown.
    s.record().getTimerCountdownId("ShopMain/Energy")->length = 0.01;
    // Waits against a real two-second limit and ends as soon as the button is back. The wait can
    // also end by running out, so the button is checked again afterwards.
    engine::testing::stepUntil(
        s.world, [&] { return free->btnBuyFree->sceneObject().activeSelf(); },
        std::chrono::milliseconds{2000});
    EXPECT_TRUE(free->btnBuyFree->sceneObject().activeSelf());
    EXPECT_FALSE(free->boxTimer->activeSelf());
}

TEST(Shop, ASelfLoadingEntryBindsOnceAfterItsDelayNotEveryFrame) {
    ShopStage s;
    s.shop().showBoxShop("Pack");
    auto* elite = s.special<ItemPackageShop>("BoxElite");
    ASSERT_TRUE(elite);
    // Lets the entry's own delay run out, so the count read next is a settled one.
    s.world.step(Frame, 30);
    // The number of binds at start-up is not fixed here; what matters is that it stays put over
    // the next 60 frames.
    const int binds = elite->bindCount();
    s.world.step(Frame, 60);
    EXPECT_EQ(elite->bindCount(), binds) << "a second of frames rebinds nothing";
    // Leaving the tab and coming back disables and enables the entry. No frame is stepped
    // afterwards, so the expected extra bind must happen on enabling.
    s.shop().showBoxShop("Coin");
    s.shop().showBoxShop("Pack");
    EXPECT_EQ(elite->bindCount(), binds + 1) << "enabled again after the delay: bound once more";
}

TEST(Shop, AModelLoadEndingAfterANewerBindIsDropped) {
    ShopStage s;
    s.shop().showBoxShop("Coin");
    ItemShop* row = s.entry("Coin", "PackCoinS");
    ASSERT_TRUE(row);
    // The row gets its model holder from the test: an empty child object whose child count shows
    // whether a model was put in.
    engine::SceneObject& holder = engine::SceneObject::create("Model", row->transform());
    row->attamentModel = &holder;
    row->compareRenderQueue = row->iconItem;
    BaseItemGame plane;
    plane.itemID = "ModelItem";
    plane.modelRef.runtimeKey = "plane/MainPlane1";
    // Both entries are prepared up front so that the two binds below follow each other with no
    // frame between them.
    ShopItemInfo withModel = priced(&plane, {{itemOf("Coin"), 1}});
    ShopItemInfo other = priced(itemOf("ItemShield"), {{itemOf("Coin"), 1}});
    row->Data(&withModel);
    row->Data(&other);  // before the first load has ended
    s.world.step(Frame, 30);
    // The first load had 30 frames to finish, but the row shows another item by then, so its
    // result must be thrown away.
    EXPECT_EQ(holder.transform().childCount(), 0u) << "the older load's model is not put in";
    // The same bind again, this time with nothing after it. The one child proves that the model
    // does load, so the empty holder above came from dropping it and not from a failed load.
    row->Data(&withModel);
    s.world.step(Frame, 30);
    EXPECT_EQ(holder.transform().childCount(), 1u);
}

namespace {
/// A page that answers the connectivity probe, as the advert path asks for one first.
struct Probe {
    engine::testing::HttpServer http;
    // Keeps the configured address so that the destructor can put it back; the setting is global
    // and would otherwise reach later tests.
    std::string saved = ServerConfig::webProbe;
    Probe() {
        http.routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        // Started before its address is asked for and written into the configuration.
        http.start();
        ServerConfig::webProbe = http.url("/");
        engine::Ads::settings() = engine::AdSettings{};
        // Short times keep the test quick: the advert is loaded and watched within the 120 frames
        // stepped later.
        engine::Ads::settings().loadDelay = 0.1f;
        engine::Ads::settings().advertLength = 0.5f;
    }
    ~Probe() {
        // The advert settings are global as well, so they go back to their defaults for the next
        // case.
        engine::Ads::settings() = engine::AdSettings{};
        ServerConfig::webProbe = saved;
    }
};
}  // namespace

TEST(Shop, AnAdvertClaimGrantsOnlyWhenTheAdvertIsWatchedToTheEnd) {
    enum class End { Watched, Closed, NoFill };
    struct Case {
        const char* name;
        End end;
        bool granted;
    } cases[] = {{"watched", End::Watched, true},
                 {"closed early", End::Closed, false},
                 {"no advert", End::NoFill, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopStage s;
        Probe probe;
        // Set after the Probe is built, because its constructor resets the advert settings and
        // would wipe this out.
        if (c.end == End::NoFill) engine::Ads::settings().loadOutcome = engine::AdLoadOutcome::Fail;
        const int coins = s.held("Coin");
        s.shop().showBoxShop("Coin");
        ItemShop* watch = s.special("WatchCoin");
        ASSERT_TRUE(watch);
        EXPECT_EQ(watch->nameItem->text(), "Advert coins");
        watch->btnBuyFree->click();
        // The connectivity probe answers in real time; the advert then runs in frames.
        engine::testing::stepUntil(
            s.world, [&] { return engine::Ads::isShowingAd() || s.dialogShown(); }, std::chrono::seconds{5});
        // Without an advert the wait above ends on the dialog instead, which is why both
        // conditions are in it.
        EXPECT_EQ(engine::Ads::isShowingAd(), c.end != End::NoFill);
        // Closed as soon as it shows, well short of its half-second length.
        if (c.end == End::Closed) engine::Ads::closeAd();
        // 120 frames at 1/60 are two seconds, enough for the watched advert to run to its end.
        s.world.step(Frame, 120);
        EXPECT_EQ(s.held("Coin"), coins + (c.granted ? 1000 : 0));
        // The countdown belongs to the grant: a failed or closed advert must leave none behind, so
        // the claim is not used up.
        EXPECT_EQ(s.record().getTimerCountdownId("ShopMain/PackCoinAds") != nullptr, c.granted);
        EXPECT_EQ(watch->boxTimer->activeSelf(), c.granted);
    }
}

// A quick buy is a fixed bundle of three for 25000 coins, so 25000 and 24999 lie on either side of
// the price. The refused case goes on to try both answers of the dialog.
TEST(Shop, QuickBuyTakes25000CoinsForThreeAndShortOfThemOffersTheShopOrTheDialogAgain) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
    } cases[] = {{"exactly 25000", 25000, true}, {"24999", 24999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopStage s;
        Rewards rewards;
        s.hold("Coin", c.coins);
        s.hold("Boom", 0);
        // Opened directly with an item, as a row without stock would do it.
        BoxShopDialog::showBoxWithItem(itemOf("Boom"));
        BoxShopDialog* quick = BoxShopDialog::find();
        ASSERT_TRUE(quick);
        EXPECT_TRUE(quick->sceneObject().activeSelf());
        EXPECT_EQ(quick->title->text(), "SHOPPING");
        EXPECT_EQ(quick->price->text(), "25.000");
        quick->btnYes->click();
        s.world.step(Frame, 30);
        if (c.bought) {
            EXPECT_EQ(s.held("Coin"), 0);
            EXPECT_EQ(s.held("Boom"), 3);
            EXPECT_EQ(s.savedQuantity("Boom"), 3) << "the quick buy is saved";
            EXPECT_EQ(s.savedQuantity("Coin"), 0);
            ASSERT_EQ(rewards.seen.size(), 1u);
            // One reward carrying a quantity of 3, not three separate ones.
            EXPECT_EQ(rewards.seen[0].item->quantity, 3);
            EXPECT_FALSE(quick->sceneObject().activeSelf());
            continue;
        }
        EXPECT_EQ(s.held("Coin"), 24999);
        EXPECT_EQ(s.held("Boom"), 0);
        EXPECT_FALSE(quick->sceneObject().activeSelf());
        ASSERT_TRUE(s.dialogShown());
        // Unlike the message on a shop tab, this one has no close button, so the player leaves it
        // by answering yes or no.
        EXPECT_FALSE(s.dialog().btnClose->sceneObject().activeSelf());
        s.dialog().btn2->click();  // "ui/no"
        EXPECT_FALSE(s.dialogShown());
        EXPECT_TRUE(quick->sceneObject().activeSelf()) << "the quick buy again";
        // The dialog comes back with the item it was opened for, so the purchase can be tried
        // again without choosing it anew.
        EXPECT_EQ(quick->cacheItem.get(), itemOf("Boom"));
        // The coins are still one short, so this brings the message up a second time, now to be
        // answered with yes.
        quick->btnYes->click();
        s.dialog().btn1->click();  // "ui/yes"
        EXPECT_EQ(s.shop().currentShop()->cateGoryItemLoad, "Coin");
        EXPECT_TRUE(s.shop().sceneObject().activeSelf());
    }
}
