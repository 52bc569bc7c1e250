// The shop as a player reaches it from "Home": short of coins for a quick buy, a pack bought and revealed, a
// free claim counting down across a restart; taps on the real buttons, the files on disk and the pixels
// drawn at named widgets.
#include <algorithm>
#include <filesystem>

#include "core/asset_loader_manager.h"
#include "screens/box_prepare.h"
#include "screens/box_show_reward.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"
#include "screens/shop.h"

using namespace menu_test;
using namespace VexaEngine::Space;
namespace fs = std::filesystem;

namespace {
// Adds the three colour channels and leaves alpha out, so the thresholds below are sums: 150 is an
// average of 50 a channel, 450 an average of 150.
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}

// Looked up anew on each call, because the test goes through two runs and a shop kept from the
// first would dangle in the second. The result is dereferenced unchecked, so call it once the menu
// has loaded.
ShopManager& shop() {
    return *ShopManager::InstanceRaw();
}

// Passing true also searches inactive objects, so an entry is found while its tab is hidden.
// Returns the first match by object name, or null.
template <class T = ItemShop>
T* special(const std::string& name) {
    for (T* e : shop().sceneObject().getComponentsInChildren<T>(true))
        if (e->sceneObject().name() == name) return e;
    return nullptr;
}

// Rows not in use or without data are skipped before their item is compared, so a leftover row
// cannot match. The category is compared exactly, case included. The pointer is borrowed from the
// tab, and null means no such row.
ItemShop* listEntry(const std::string& category, const std::string& itemID) {
    for (auto& tab : shop().shops)
        if (tab && tab->cateGoryItemLoad == category)
            for (auto& e : tab->items)
                if (e && e->Using() && e->Data() && e->Data()->LabelName() == itemID) return e.get();
    return nullptr;
}

// Relies on shops and groupTab running in parallel: the button at index i opens the tab at index
// i. An unknown category throws, which ends the test with a named reason.
engine::SceneObject& tabButton(const std::string& category) {
    for (std::size_t i = 0; i < shop().shops.size(); ++i)
        if (shop().shops[i]->cateGoryItemLoad == category) return shop().group->groupTab[i]->sceneObject();
    throw std::runtime_error("no tab " + category);
}

// The preference that both runs set to 9999 before their menu is waited for.
const char* Returning = "firstGame";
}  // namespace

TEST(ShopFlow, ShortOfCoinsTheShopOpensAtCoinAPackIsRevealedAndAFreeClaimOutlivesARestart) {
    // Lies outside the run's own data folder because it has to carry the files from the first run
    // to the second. It is emptied first, since a failed ASSERT leaves the test before the removal
    // at its end.
    const fs::path kept = fs::temp_directory_path() / "kestrova-shop-flow-files";
    fs::remove_all(kept);
    {
        // The enclosing block ends this run: m is destroyed at the closing brace, before the
        // second run is constructed.
        MenuRun m([] {
            engine::Prefs::setInt(Returning, 9999);
            engine::Prefs::setInt("FirstOpenPrepare", 1);
        });
        ASSERT_TRUE(m.waitMenu());
        EXPECT_GE(VexaEngine::Tools::AssetLoaderManager::InstanceRaw()->getPercentJob("Main/Shop"), 1.0f);
        EXPECT_FALSE(shop().sceneObject().activeSelf()) << "built while the menu loaded, then hidden";
        // The amounts steer the whole run: 1000 coins are too few for the quick buy, 200 crystals
        // are exactly the starter pack's price, and zero bombs make the row offer a purchase.
        m.record().getComonItem("Coin")->Quantity(1000);
        m.record().getComonItem("Crystal")->Quantity(200);
        m.record().getComonItem("Boom")->Quantity(0);
        m.game().CurrentLevelUnlock(2);
        m.game().choosedLevel = 2;
        MainScene::InstanceRaw()->preparePlay();
        m.world.step(Frame, 40);

        // No bomb held: its row offers the quick buy, which the coins do not pay for.
        ASSERT_TRUE(MenuRun::shown("CoreItemBoom"));
        m.tap(*MenuRun::shown("CoreItemBoom"));
        m.world.step(Frame, 20);
        BoxShopDialog* quick = BoxShopDialog::find();
        // Existence and visibility are checked together, because the dialog object can exist while
        // it is hidden.
        ASSERT_TRUE(quick && quick->sceneObject().activeInHierarchy());
        m.shot("shop_quick_buy");
        EXPECT_GT(brightness(m.pixelAt(quick->btnYes->sceneObject(), {75, 0})), 400) << "the gold buy button";
        m.tap(quick->btnYes->sceneObject());
        m.world.step(Frame, 20);
        BoxDialog& dialog = *HUDLayer::Instance()->boxDialog;
        ASSERT_TRUE(dialog.sceneObject().activeInHierarchy());
        EXPECT_EQ(dialog.content->text(), "Not enough Coin!");
        // Accepting the message should lead to the tab of the currency that was short, here Coin,
        // and close the dialog.
        m.tap(dialog.btn1->sceneObject());  // "ui/yes"
        m.world.step(Frame, 30);
        ASSERT_TRUE(shop().sceneObject().activeInHierarchy());
        EXPECT_EQ(shop().currentShop()->cateGoryItemLoad, "Coin");
        EXPECT_FALSE(dialog.sceneObject().activeInHierarchy());
        EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), 1000) << "nothing taken";
        m.shot("shop_coin");
        // The chosen tab is lit, the others are not.
        EXPECT_NE(m.pixelAt(tabButton("Coin"), {-40, 12}), m.pixelAt(tabButton("Energy"), {-40, 12}));
        // Looked up as a bound row, so a hit already shows that the Coin tab has its data before
        // the icon's pixel is read.
        ItemShop* bag = listEntry("Coin", "PackCoinS");
        ASSERT_TRUE(bag);
        EXPECT_GT(brightness(m.pixelAt(bag->iconItem->sceneObject())), 150) << "the entry's icon is drawn";

        // A pack bought on its tab: paid, its contents drawn into the inventory and revealed.
        m.tap(tabButton("Pack"));
        m.world.step(Frame, 10);
        ItemShop* starter = listEntry("Pack", "PackStarter");
        ASSERT_TRUE(starter && starter->sceneObject().activeInHierarchy());
        m.tap(starter->buttonBuy->sceneObject());
        m.world.step(Frame, 60);
        // 200 held, less 200 for the price, plus 100 from the pack's own contents leaves 100.
        EXPECT_EQ(m.record().getComonItem("Crystal")->Quantity(), 100) << "200 paid, 100 drawn";
        // The earlier 1000 coins are still whole after the refused quick buy, and the pack adds
        // 5000.
        EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), 6000);
        auto* reveal = TopLayer::Instance()->boxReward->sceneObject().getComponent<BoxShowReward>();
        ASSERT_TRUE(reveal->sceneObject().activeInHierarchy());
        // Collects the rows that are both in use and visible. The pointers belong to the reveal
        // box, so they are read here, before the claim button is tapped.
        std::vector<engine::SceneObject*> rows;
        for (auto& row : reveal->boxExtract->items)
            if (row && row->Using() && row->sceneObject().activeInHierarchy())
                rows.push_back(&row->sceneObject());
        // An ASSERT rather than an EXPECT, because rows[0] is indexed below.
        ASSERT_EQ(rows.size(), 3u) << "coins, crystals and an elite box";
        m.shot("shop_pack_revealed");
        EXPECT_GT(brightness(m.pixelAt(*rows[0], {0, 8})), 150) << "the first drawn item's picture";
        // The reveal is claimed before the test goes back to tapping the shop's own entries.
        m.tap(*reveal->claimButton);
        m.world.step(Frame, 60);
        m.shot("shop_pack");
        // A package's contents: each entry with its quantity range and chance.
        m.tap(*starter->btnInfo);
        m.world.step(Frame, 30);
        // Index 3 is the Pack tab, so this line depends on the order of the tabs: Energy, Crystal,
        // Coin, Pack.
        BoxPackageInfo& info = *shop().shops[3]->boxInfo;
        ASSERT_TRUE(info.sceneObject().activeInHierarchy());
        EXPECT_EQ(info.title->text(), "Starter pack");
        m.shot("shop_package_info");
        EXPECT_GT(brightness(m.pixelAt(info.icon->sceneObject())), 150) << "the package's picture";
        // The close button is found by its child name, so renaming that object breaks the test.
        m.tap(info.sceneObject().transform().find("Close")->sceneObject());
        m.world.step(Frame, 30);
        EXPECT_FALSE(info.sceneObject().activeInHierarchy());

        // The free energy: claimed once, then its countdown.
        m.tap(tabButton("Energy"));
        m.world.step(Frame, 10);
        ItemShop* free = special("FreeEnergy");
        ASSERT_TRUE(free && free->btnBuyFree->sceneObject().activeInHierarchy());
        // Read before the claim because the test does not set the starting energy. The expectation
        // below caps at 5: a start of 4 gives 5, and a start of 5 stays at 5.
        const int energy = m.record().getComonItem("Energy")->Quantity();
        m.tap(free->btnBuyFree->sceneObject());
        m.world.step(Frame, 30);
        EXPECT_EQ(m.record().getComonItem("Energy")->Quantity(), std::min(energy + 1, 5));
        EXPECT_TRUE(free->boxTimer->activeInHierarchy());
        // Half an hour has just begun to run, so the hours and minutes read 00:29. Comparing five
        // characters keeps the seconds out of it.
        EXPECT_EQ(free->labelTimer->text().substr(0, 5), "00:29");
        m.shot("shop_free_claimed");

        // Every change is in the files.
        auto saved = GameManager::LoadFile<GameDataBaseInstance>("/GameInfo.dat", false);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->getComonItem("Crystal")->Quantity(), 100);
        EXPECT_EQ(saved->getComonItem("Coin")->Quantity(), 6000);
        EXPECT_TRUE(saved->getTimerCountdownId("ShopMain/Energy"));
        // Copied after the checks above, while the first run's folder is still in place. The
        // target was removed at the start, so the recursive copy creates it afresh.
        fs::copy(engine::Application::persistentDataPath(), kept, fs::copy_options::recursive);
    }
    // The second run gets the kept files through its setup function, before the menu is waited
    // for.
    MenuRun again([&] {
        // Overwriting is needed because the new run's folder may already hold files of the same
        // names, and the copy would otherwise fail on them.
        fs::copy(kept, engine::Application::persistentDataPath(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        engine::Prefs::setInt(Returning, 9999);
    });
    ASSERT_TRUE(again.waitMenu());
    EXPECT_EQ(again.record().getComonItem("Coin")->Quantity(), 6000);
    // The coin counter's add-more button opens the shop at its tab.
    engine::SceneObject* more = MenuRun::shown("More");
    // Checked before the tap, which dereferences it.
    ASSERT_TRUE(more);
    again.tap(*more);
    again.world.step(Frame, 30);
    ASSERT_TRUE(shop().sceneObject().activeInHierarchy());
    EXPECT_EQ(shop().currentShop()->cateGoryItemLoad, "Coin");
    again.tap(tabButton("Energy"));
    again.world.step(Frame, 10);
    // Fetched again by name, since the entry used earlier belonged to the first run and is gone.
    ItemShop* free = special("FreeEnergy");
    EXPECT_FALSE(free->btnBuyFree->sceneObject().activeInHierarchy()) << "still counting down";
    ASSERT_TRUE(free->boxTimer->activeInHierarchy());
    // Less than a minute has counted off since the claim, restart included, so the minutes still
    // read 29.
    EXPECT_EQ(free->labelTimer->text().substr(0, 5), "00:29");
    again.shot("shop_free_after_restart");
    // One fixed point could fall between two glyphs, so 41 points from -40 to 40 are sampled along
    // the middle of the label and the brightest is kept.
    int brightest = 0;  // along the countdown's text
    for (int x = -40; x <= 40; x += 2)
        brightest =
            std::max(brightest, brightness(again.pixelAt(free->labelTimer->sceneObject(), {float(x), 0})));
    EXPECT_GT(brightest, 450) << "the countdown is drawn";
    // Reached when no ASSERT has stopped the test; otherwise the removal at the start of the next
    // run clears the folder.
    fs::remove_all(kept);
}
