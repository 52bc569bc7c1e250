// The hangar on the real menu scene, brought up from "Home" in a fresh data folder: the plane panel and its
// skill list, the critical rolls, plane and skill upgrades against the real catalogues, and the chooser.
#include <algorithm>

#include "app/activity_server.h"
#include "core/asset_loader_manager.h"
#include "core/load_assets.h"
#include "data/shop.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "presentation/render/render_order.h"
#include "screens/guide_layer.h"
#include "screens/layer_upgrade.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// A running menu with the hangar open and enough money for the upgrades. The menu run is the first
// member, so it is up before the constructor's body runs and is destroyed last. The screen and
// panel pointers are borrowed from its scene.
struct Hangar {
    MenuRun m{[] { engine::Prefs::setInt("firstGame", 9999); }};
    LayerUpgrade* screen = nullptr;
    BoxInfoPlane* info = nullptr;

    // The menu has to be up before the hangar is asked for, and the frames after it let the screen
    // open. The checks here cannot be fatal ones, since those may not be used in a constructor.
    Hangar() {
        EXPECT_TRUE(m.waitMenu());
        MainScene::InstanceRaw()->upgrade();
        m.world.step(Frame, 30);
        screen = LayerUpgrade::InstanceRaw();
        info = screen ? screen->boxInfo.get() : nullptr;
        held("Coin", 1000000);
        held("Crystal", 5000);
    }
    GameManager::Record& record() { return m.record(); }
    // Looks through the main planes, then the support planes, and gives null for an unknown id.
    // Writes through the result reach the player's record.
    PlaneRecord plane(const std::string& id) {
        for (auto& p : record().planes)
            if (p && p->info && p->info->itemID == id) return p;
        for (auto& p : record().spPlanes)
            if (p && p->info && p->info->itemID == id) return p;
        return nullptr;
    }
    /// Shows the plane at a level and lets the skill list choose its row again.
    PlaneRecord show(const std::string& id, int level) {
        // The id must be in the record, as the result is used unchecked. The level is written
        // directly, without payment or limit, so a test can set up any state. Level 0 stands for a
        // plane not owned.
        PlaneRecord p = plane(id);
        p->currentLevel = level;
        screen->setDataMainPlane(p);
        // The skill list makes its choice some frames after the fill, so checks made straight
        // after it would see the old row.
        m.world.step(Frame, 12);
        return p;
    }
    // With one argument this reads the amount held, with two it sets it.
    int held(const std::string& id) { return record().getComonItem(id)->Quantity(); }
    void held(const std::string& id, int quantity) { record().getComonItem(id)->Quantity(quantity); }
    // Hands out the loaded catalogue's own entry. An edit is what the screen reads at its next
    // fill, so make it before show(). The id must exist in the catalogue.
    ShopItemInfo& entry(const std::string& catalogue, const std::string& id) {
        return *VexaEngine::Tools::LoadAssets::LoadShop(catalogue)->getInfoItem(id);
    }
    BoxSkillUI& skills() { return *info->boxSkill; }
    // Finds a row by the index it is bound to, not by its place in the list, since the list can
    // also hold rows out of use.
    ItemSkillUI* row(int index) {
        for (auto& r : skills().items)
            if (r && r->Using() && r->Index() == index) return r.get();
        return nullptr;
    }
    // Looks at the object's own switch, not at its parents'. A missing widget counts as off, so a
    // check for "off" also passes when the reference is empty.
    static bool on(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }
    template <class T>
    static bool on(const engine::Ref<T>& c) {
        return c && c->sceneObject().activeSelf();
    }
    // Empty when no dialog is open, so a search for a word in it fails the test instead of reading
    // a null widget.
    std::string dialogText() {
        HUDLayer* hud = HUDLayer::InstanceRaw();
        return hud && hud->boxDialog && hud->boxDialog->sceneObject().activeSelf() && hud->boxDialog->content
                   ? hud->boxDialog->content->text()
                   : std::string();
    }
};

/// Drops the crystal way from every price step of an entry.
void coinsOnly(ShopItemInfo& entry) {
    // Each payment part carries the group of the way it belongs to. Group 0 is the coin way, so
    // its parts stay and those of every other group go.
    for (auto& step : entry.priceDefines)
        std::erase_if(step.unit, [](const PaymentWay& w) { return w.groupID != 0; });
}
}  // namespace

// ---- panel -------------------------------------------------------------------------------------------

TEST(BoxInfoPlane, LayersFollowTheLevelItsLimitAndThePriceWays) {
    // The flags after oneWay are the expected state of the five layers. A plane not owned shows
    // the unlock layer in place of the two-way prices, and the single-price layer only if one way
    // is left.
    struct Case {
        const char* what;
        const char* plane;
        int level;
        bool oneWay;
        bool limit, able, twoWay, single, unlock;
    } cases[] = {
        {"at the limit", "MainPlane1", 80, false, true, false, true, false, false},
        {"one below the limit", "MainPlane1", 79, false, false, true, true, false, false},
        {"not owned, two ways", "MainPlane2", 0, false, false, true, false, false, true},
        {"not owned, one way", "MainPlane2", 0, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        // A hangar of its own for each case, because coinsOnly() changes the loaded catalogue.
        Hangar h;
        if (c.oneWay) coinsOnly(h.entry("UpgradePlane", c.plane));
        h.show(c.plane, c.level);
        BoxInfoPlane& info = *h.info;
        EXPECT_EQ(Hangar::on(info.layerLimitSkillPlane), c.limit) << c.what;
        EXPECT_EQ(Hangar::on(info.layerAbleUpgradePlane), c.able) << c.what;
        EXPECT_EQ(Hangar::on(info.layerTwoWay), c.twoWay) << c.what;
        EXPECT_EQ(Hangar::on(info.layerOneWay), c.single) << c.what;
        EXPECT_EQ(Hangar::on(info.layerUnlock), c.unlock) << c.what;
    }
}

TEST(BoxInfoPlane, StarsSkillRowAndSlotFollowThePlane) {
    Hangar h;
    BoxInfoPlane& info = *h.info;
    // A star's picture index is 1 when lit and 0 when dark, so the result reads as a row of lamps.
    auto lit = [&] {
        std::vector<int> frames;
        for (auto& s : info.stars) frames.push_back(s->_nIndexNow);
        return frames;
    };
    h.show("MainPlane1", 1);
    EXPECT_EQ(lit(), (std::vector<int>{1, 0, 0})) << "rank 0 lights star 0";
    h.show("MainPlane1", 61);
    EXPECT_EQ(lit(), (std::vector<int>{1, 1, 1})) << "rank 2 lights three";

    info.chooseIndexskill(1);
    // Fills the panel again with the plane it already shows, as a refresh after an upgrade would.
    info.Data(info.Data());
    EXPECT_EQ(h.skills().indexChoosed, 1) << "a refill keeps the chosen row";
    h.show("MainPlane3", 1);
    EXPECT_EQ(h.skills().indexChoosed, 0) << "another plane starts at row 0";

    // The pieces have to be in the record before show(), which writes the slot's text.
    h.held("CraftPlane2", 2);
    h.show("MainPlane2", 5);
    ASSERT_TRUE(info.slot && info.slot->quantity);
    EXPECT_EQ(info.slot->quantity->text(), "2/ 10") << "the pieces of the next rank threshold";
    h.show("MainPlane2", 0);
    EXPECT_EQ(info.slot->quantity->text(), "2/ 60") << "the unlock requirement";
    h.show("MainPlane2", 70);
    EXPECT_EQ(info.slot->quantity->text(), "2") << "above every threshold nothing more is needed";
}

TEST(BoxInfoPlane, MissingDataIsLeftOutInsteadOfRead) {
    // Each case damages one piece of data, and the panel should then hide what it cannot fill. In
    // the last case the prices are intact, so the two-way layer stays on.
    struct Case {
        const char* what;
        std::function<void(Hangar&)> spoil;
        bool twoWay, single;
    } cases[] = {
        {"no catalogue entry",
         [](Hangar&) {
             auto& items = VexaEngine::Tools::LoadAssets::LoadShop("UpgradePlane")->items;
             // Entries without an item are kept; the check for one also guards the read of its id.
             std::erase_if(items,
                           [](ShopItemInfo& e) { return e.itemSell && e.itemSell->itemID == "MainPlane1"; });
         },
         false, false},
        {"no price at the next level",
         [](Hangar& h) { h.entry("UpgradePlane", "MainPlane1").priceDefines.at(0).levelRequire = 5; }, false,
         false},
        {"more labels than ways",
         [](Hangar& h) {
             // A third label for a catalogue entry with two ways; the spare one must be switched
             // off.
             auto& extra = engine::SceneObject::create("ExtraPrice").addComponent<engine::UILabel>();
             h.info->priceLabels.emplace_back(&extra);
         },
         true, false},
    };
    for (const Case& c : cases) {
        // The second case edits the entry that the first one erased, so every case needs a freshly
        // loaded catalogue.
        Hangar h;
        c.spoil(h);
        h.show("MainPlane1", 1);
        EXPECT_EQ(Hangar::on(h.info->layerTwoWay), c.twoWay) << c.what;
        EXPECT_EQ(Hangar::on(h.info->layerOneWay), c.single) << c.what;
        EXPECT_FALSE(Hangar::on(h.info->labelRequire)) << c.what;
        // Only the case with the extra label has a third one to look at.
        if (h.info->priceLabels.size() > 2) {
            EXPECT_FALSE(Hangar::on(h.info->priceLabels[2])) << c.what;
        }
    }
    // A chart ability the definition lacks charts 0; a stat without a limit shows a full bar.
    Hangar h;
    h.show("MainPlane1", 1);
    ASSERT_TRUE(h.info->chart5->stats);
    EXPECT_EQ(h.info->chart5->stats->GetStatAmount(TypeStats::SpeedAttach), 0);
    EXPECT_GT(h.info->chart5->stats->GetStatAmount(TypeStats::Health), 0);
    AbilityConfig unlimited;
    unlimited.startUnit = 40;
    // The bar shows the start value over the limit: 40 of 80 gives 0.5. Without a limit there is
    // nothing to divide by, and the bar is full.
    EXPECT_FLOAT_EQ(AbilityItem::fillOf(unlimited), 1);
    unlimited.limitUnit = 80;
    EXPECT_FLOAT_EQ(AbilityItem::fillOf(unlimited), 0.5f);
}

// ---- skills ------------------------------------------------------------------------------------------

TEST(BoxSkillUI, TheChosenSkillShowsItsLockItsLimitAndItsPrices) {
    Hangar h;
    BoxSkillUI& skills = h.skills();
    // The definition is changed in place, and each change shows only after the next show() or
    // chooseIndex().
    PlaneInfo& falcon = *h.plane("MainPlane1")->info;
    // The plane is shown at level 9, one short of the requirement, so the lock text has to name
    // level 10.
    falcon.skills.at(0).requireLevelUnlock = 10;
    h.show("MainPlane1", 9);
    EXPECT_FALSE(Hangar::on(skills.layerAbleUpgradeSkill));
    ASSERT_TRUE(Hangar::on(skills.labelRequireLevel));
    EXPECT_NE(skills.labelRequireLevel->text().find("10"), std::string::npos)
        << skills.labelRequireLevel->text();

    falcon.skills.at(0).requireLevelUnlock = 1;
    // The skill's limit is 10, so this fills the bar and takes the upgrade layer away.
    h.plane("MainPlane1")->upgradeSkill["BigLaser"] = 10;
    h.show("MainPlane1", 9);
    EXPECT_TRUE(Hangar::on(skills.layerLimitSkill));
    EXPECT_FALSE(Hangar::on(skills.layerAbleUpgradeSkill));
    EXPECT_FLOAT_EQ(skills.progress->fillAmount(), 1);

    // From level 0 the row shows the price of the first step. Part 0 is the sum to pay, part 1 an
    // item that only has to be held, which is why its text is worded differently.
    h.plane("MainPlane1")->upgradeSkill["BigLaser"] = 0;
    h.show("MainPlane1", 9);
    ASSERT_EQ(skills.infoTrade.size(), 2u);
    EXPECT_EQ(skills.infoTrade[0].items[0].quantity->text(), " 500");
    EXPECT_EQ(skills.infoTrade[0].items[1].quantity->text(), "Need 1") << "a required part";
    EXPECT_FLOAT_EQ(skills.progress->fillAmount(), 0);

    // A skill that cannot rise shows a full bar rather than dividing by zero.
    falcon.skills.at(0).limitUpgrade = 0;
    skills.chooseIndex(0);
    EXPECT_FLOAT_EQ(skills.progress->fillAmount(), 1);
    falcon.skills.at(0).limitUpgrade = 10;

    // With fewer price rows than ways, or without a catalogue entry, nothing past the data is read.
    skills.infoTrade.pop_back();
    // Choosing the same index again makes the list read its data anew, which is how each change in
    // this block takes effect.
    skills.chooseIndex(0);
    EXPECT_EQ(skills.infoTrade[0].items[0].quantity->text(), " 500");
    skills.targetShop = "NoSuchShop";
    skills.chooseIndex(0);
    // An unknown shop gives no price, so the label is switched off instead of keeping the old 500.
    EXPECT_FALSE(Hangar::on(skills.infoTrade[0].items[0].quantity));
    // A row or a tab past the list chooses nothing.
    skills.chooseIndex(7);
    h.info->chooseIndexskill(7);
    h.info->Data(h.info->Data());
    h.m.world.step(Frame, 12);
    // The index is kept as asked even though no row has it, so no row's tab is pressed either.
    EXPECT_EQ(skills.IndexChoosed(), 7);
    EXPECT_FALSE(h.row(0)->getComponent<VexaTabUi>()->Pressed());
}

TEST(BoxSkillUI, AnUpgradedRowPlaysItsEffectForTwoSecondsAndAnotherPlanesDoesNot) {
    Hangar h;
    h.show("MainPlane1", 5);
    ASSERT_TRUE(h.screen->choosedSkill);
    // Upgrades the skill chosen on the screen, hence the check before it that there is one.
    h.screen->upgradeSkill();
    ASSERT_TRUE(h.row(0));
    EXPECT_TRUE(h.row(0)->effectPlaying());
    EXPECT_TRUE(h.row(0)->spriteEffect->sceneObject().activeSelf());
    // 110 frames fall just short of the two seconds; the 15 after them go past the end.
    h.m.world.step(Frame, 110);
    EXPECT_TRUE(h.row(0)->effectPlaying());
    h.m.world.step(Frame, 15);
    EXPECT_FALSE(h.row(0)->effectPlaying());
    EXPECT_FALSE(h.row(0)->spriteEffect->sceneObject().activeSelf());

    // This plane has the same skill id in the same row. An effect tied to the id or the row alone
    // would show up here.
    h.plane("MainPlane3")->upgradeSkill["BigLaser"] = 5;
    h.show("MainPlane3", 5);
    EXPECT_EQ(h.row(0)->Data()->info->skillId(), "BigLaser");
    EXPECT_FALSE(h.row(0)->effectPlaying()) << "the same skill on another plane";
}

// ---- critical rolls ----------------------------------------------------------------------------------

TEST(LayerUpgrade, CriticalRollsAgainstTheRate) {
    // A normal roll is critical when it is below the rate: at rate 1 only roll 0 is. Paying with
    // crystals widens the range: rate 1 also takes roll 1, and rate 67 already covers all hundred
    // rolls. A rate of 0 stays at none either way.
    struct Case {
        int rate;
        bool crystal;
        std::vector<int> critical;  // the rolls that are critical; {-1} for all of them
    } cases[] = {
        {0, false, {}},   {0, true, {}},   {100, false, {-1}},
        {67, true, {-1}}, {1, false, {0}}, {1, true, {0, 1}},
    };
    // Goes through every possible roll, so an error of one at the edge of the range cannot hide.
    for (const Case& c : cases)
        for (int roll = 0; roll < 100; ++roll) {
            const bool expected = c.critical == std::vector<int>{-1} ||
                                  std::find(c.critical.begin(), c.critical.end(), roll) != c.critical.end();
            EXPECT_EQ(LayerUpgrade::isCritical(c.rate, roll, c.crystal), expected)
                << "rate " << c.rate << (c.crystal ? " crystal" : " normal") << " roll " << roll;
        }
}

TEST(LayerUpgrade, ACriticalUpgradeRecordsTheLevelBeforeItOnce) {
    Hangar h;
    // A bare record with only a definition, since recordCritical() needs neither a screen nor a
    // payment.
    PlaneInfoConfig record;
    record.info = h.plane("MainPlane1")->info;
    LayerUpgrade::recordCritical(record, 4);
    // The same level a second time must not be added again; each list below still holds a single
    // 4.
    LayerUpgrade::recordCritical(record, 4);
    // Every ability of the definition gets its own list of critical levels.
    ASSERT_EQ(record.upgradeExtraAbility.size(), record.info->currentAbility.size());
    for (auto& [id, levels] : record.upgradeExtraAbility) EXPECT_EQ(levels, (engine::Array<int>{{4}})) << id;

    // Through the screen at a rate of 100: a plane raised from 0 to 1 records 0.
    PlaneInfo& viper = *h.plane("MainPlane2")->info;
    // At a rate of 100 every roll is critical, so the outcome does not hang on the random numbers.
    viper.upgradeRateCriticalConfig = UnitDefineLevel(100);
    viper.upgradeRateCriticalConfig.unitDefines.clear();
    auto plane = h.show("MainPlane2", 0);
    h.screen->upgradePlane();
    EXPECT_EQ(plane->CurrentLevel(), 1);
    ASSERT_FALSE(plane->upgradeExtraAbility.empty());
    // The level recorded is the one before the rise, so 0 and not 1.
    for (auto& [id, levels] : plane->upgradeExtraAbility) EXPECT_EQ(levels, (engine::Array<int>{{0}})) << id;
    EXPECT_TRUE(Hangar::on(h.screen->effectBaokich));
    EXPECT_TRUE(Hangar::on(h.screen->textBaokick));
    h.m.world.step(Frame, 90);
    EXPECT_FALSE(Hangar::on(h.screen->effectBaokich)) << "the effect is one-shot";
}

// ---- upgrades ----------------------------------------------------------------------------------------

TEST(LayerUpgrade, PlaneUpgradesPayBothPartsOrNothing) {
    Hangar h;
    // No pieces but plenty of coins: the payment can fail only on its second part. Taking the
    // coins before checking the pieces would show up as a loss.
    h.held("CraftPlane2", 0);
    auto viper = h.show("MainPlane2", 20);
    const int coins = h.held("Coin");
    h.screen->upgradePlane();
    EXPECT_EQ(viper->CurrentLevel(), 20);
    EXPECT_EQ(h.held("Coin"), coins) << "only the second part is short: nothing is paid";
    EXPECT_NE(h.dialogText().find("Part of plane 2"), std::string::npos) << h.dialogText();

    // Short of pieces the dialog's yes opens the lucky box; short of coins, the shop at the coin tab.
    HUDLayer& hud = *HUDLayer::InstanceRaw();
    // Presses the dialog's yes; what it opens depends on which part was short.
    hud.boxDialog->onButtonFunc1();
    h.m.world.step(Frame, 2);
    ASSERT_TRUE(TopLayer::InstanceRaw()->boxLucky);
    EXPECT_TRUE(TopLayer::InstanceRaw()->boxLucky->sceneObject().activeSelf());
    // Closed by hand so that it does not stay open over the steps that follow.
    TopLayer::InstanceRaw()->boxLucky->sceneObject().setActive(false);
    // Now both parts are short, and the dialog names the coins, the first of them.
    h.held("Coin", 10);
    h.screen->upgradePlane();
    EXPECT_NE(h.dialogText().find("Coin"), std::string::npos) << h.dialogText();
    hud.boxDialog->onButtonFunc1();
    h.m.world.step(Frame, 2);
    ASSERT_TRUE(ShopManager::Instance() && ShopManager::Instance()->currentShop());
    EXPECT_EQ(ShopManager::Instance()->currentShop()->cateGoryItemLoad, "Coin");
    EXPECT_EQ(h.held("Coin"), 10);
    h.held("Coin", coins);

    // The step from 20 to 21 costs 10 pieces, so 2 of the 12 are left.
    h.held("CraftPlane2", 12);
    h.screen->upgradePlane();
    EXPECT_EQ(viper->CurrentLevel(), 21);
    EXPECT_EQ(h.held("CraftPlane2"), 2);
    EXPECT_LT(h.held("Coin"), coins);

    // At the limit nothing is taken, whatever the buttons showed.
    h.show("MainPlane2", 80);
    const int before = h.held("Coin");
    h.screen->upgradePlane();
    h.screen->upgradePlane1();
    EXPECT_EQ(viper->CurrentLevel(), 80);
    EXPECT_EQ(h.held("Coin"), before);
}

TEST(LayerUpgrade, SkillUpgradesReadTheLevelLiveAndKeepRequiredParts) {
    Hangar h;
    app_test::ActivityServer server;
    // The server has to be connected before the first upgrade, or the report of it could not be
    // checked.
    ASSERT_TRUE(server.connect(h.m.world));
    auto falcon = h.show("MainPlane1", 5);
    // A missing entry counts as level 0, so the first upgrade has to create it with 1.
    falcon->upgradeSkill.erase("BigLaser");
    const int coins = h.held("Coin");
    h.screen->upgradeSkill();
    EXPECT_EQ(falcon->upgradeSkill["BigLaser"], 1) << "a skill without an entry reaches 1";
    // The report arrives some frames after the upgrade, so the test steps until it is there.
    ASSERT_TRUE(h.m.stepUntil([&] {
        for (auto& a : server.seen())
            if (a.name == "UpgradeSkill") return true;
        return false;
    }));
    EXPECT_TRUE(server.has({"UpgradeSkill", {{"Name", "BigLaser"}, {"Level", "1"}, {"Type", "Gold"}}}));
    // A second tap before the row is chosen again pays the next level's price, not the old one.
    h.screen->upgradeSkill();
    EXPECT_EQ(falcon->upgradeSkill["BigLaser"], 2);
    // 500 for level 1 and 750 for level 2. A price kept from the time the row was chosen would
    // give 1000.
    EXPECT_EQ(coins - h.held("Coin"), 500 + 750);

    // The crystal way needs this ticket in hand, so it is granted before the upgrade.
    h.held("TicketSkill", 3);
    const int crystals = h.held("Crystal");
    h.screen->upgradeSkill1();
    EXPECT_EQ(falcon->upgradeSkill["BigLaser"], 3);
    EXPECT_EQ(h.held("TicketSkill"), 3) << "the required ticket is held, not spent";
    EXPECT_LT(h.held("Crystal"), crystals);

    // A skill at its limit, or one the plane's level has not unlocked, takes nothing.
    falcon->upgradeSkill["BigLaser"] = 10;
    // Shown again so that the screen works with the changed level of the skill.
    h.show("MainPlane1", 5);
    const int atLimit = h.held("Coin");
    h.screen->upgradeSkill();
    EXPECT_EQ(falcon->upgradeSkill["BigLaser"], 10);
    // At level 0 the plane is not owned and its first skill is locked.
    auto viper = h.show("MainPlane2", 0);
    h.screen->upgradeSkill();
    // No coins have moved since the refusal at the limit, so this one sum covers both refusals.
    EXPECT_EQ(h.held("Coin"), atLimit);
    EXPECT_EQ(viper->upgradeSkill[viper->info->skills.at(0).skillId()], 0);
}

TEST(LayerUpgrade, SupportPlanesAreSelectedForBothSlotsAndHaveTheirTab) {
    Hangar h;
    // Despite its name the method takes a support plane too, and the select button then fills the
    // support slots.
    h.screen->setDataMainPlane(h.plane("SpPlane2"));
    ASSERT_TRUE(h.screen->btnSelect->isEnabled());
    h.screen->selectMainPlane();
    EXPECT_EQ(h.record().selectedSupportPlane1, "SpPlane2");
    EXPECT_EQ(h.record().selectedSupportPlane2, "SpPlane2");
    // A plane already selected cannot be selected again.
    EXPECT_FALSE(h.screen->btnSelect->isEnabled());

    // The tab is changed by an event, as other screens would ask for it. The tab group and the
    // chooser each keep an index, and both must follow.
    VexaEngine::Tools::VxEventManager::TriggerEvent(UIMessEvent{"ChangeTabSp"});
    h.m.world.step(Frame, 5);
    EXPECT_EQ(h.screen->getComponent<VexaGroupTabUi>()->currentTab, 1);
    EXPECT_EQ(h.screen->boxplanes->currentIndexTab, 1);
    ASSERT_TRUE(h.screen->selectedPlane);
    EXPECT_EQ(h.screen->selectedPlane->info->categoryItem, CategoryItem::SP_PLANE);
}

// ---- chooser -----------------------------------------------------------------------------------------

TEST(BoxChoosePlane, ListsByLevelThenRankAndPagesWithinTheList) {
    Hangar h;
    BoxChoosePlane& chooser = *h.screen->boxplanes;
    // Two planes share level 5, so their order depends on the rank, lower first. The third has the
    // lowest rank number to gain nothing from: its level 3 alone puts it behind them.
    h.plane("MainPlane2")->currentLevel = 5;  // rank 2
    h.plane("MainPlane1")->currentLevel = 5;  // rank 1
    h.plane("MainPlane3")->currentLevel = 3;
    // The levels were written straight into the record, so the list has to be built again to sort
    // by them.
    chooser.reloadIndex(0);
    auto listed = chooser.DataSource()->ToArray();
    ASSERT_GE(listed.size(), 3u);
    EXPECT_EQ(listed[0]->info->itemID, "MainPlane1");
    EXPECT_EQ(listed[1]->info->itemID, "MainPlane2");
    EXPECT_EQ(listed[2]->info->itemID, "MainPlane3");

    chooser.currentPage = 0;
    // Going back from the first page has to stay at 0 and not reach -1.
    chooser.previousPage();
    EXPECT_EQ(chooser.currentPage, 0);
    EXPECT_FALSE(chooser.btnPrevious->isEnabled());
    EXPECT_TRUE(chooser.btnNext->isEnabled());

    // A list of one set directly as the data source; both paging buttons have nowhere to lead.
    auto one = std::make_shared<BoxChoosePlane::List>();
    one->Add(h.plane("MainPlane1"));
    chooser.DataSource(one);
    EXPECT_FALSE(chooser.btnNext->isEnabled()) << "one plane: no paging";
    EXPECT_FALSE(chooser.btnPrevious->isEnabled());
}

TEST(BoxChoosePlane, SwitchingTabsReusesTheModelsBuilt) {
    Hangar h;
    BoxChoosePlane& chooser = *h.screen->boxplanes;
    // The chooser counts each model holder it makes, so an unchanged count after switching tabs
    // shows that the old ones were used again.
    const int built = chooser.modelsBuilt;
    EXPECT_EQ(built, static_cast<int>(h.record().planes.size() + h.record().spPlanes.size()))
        << "one model per plane of both tabs, built while the menu loaded";
    auto* tabs = h.screen->getComponent<VexaGroupTabUi>();
    tabs->changeTab(1);
    h.m.world.step(Frame, 3);
    tabs->changeTab(0);
    h.m.world.step(Frame, 3);
    EXPECT_EQ(chooser.modelsBuilt, built);
    // Holders of both tabs stay under the same parent, including those of the tab not shown.
    EXPECT_EQ(chooser.attachMentModel->transform().childCount(), static_cast<std::size_t>(built));
}

namespace {
/// The loading-job progress heard while it lives.
struct JobLog : VexaEngine::Tools::VxEventListener<TriggerLoadAsset> {
    std::vector<TriggerLoadAsset> heard;
    // Registers itself for as long as it lives. The destructor has to take it out again, or the
    // event manager would go on calling a listener that is gone.
    JobLog() { VexaEngine::Tools::VxEventManager::AddListener<TriggerLoadAsset>(this); }
    ~JobLog() override { VexaEngine::Tools::VxEventManager::RemoveListener<TriggerLoadAsset>(this); }
    void OnVxEvent(TriggerLoadAsset e) override { heard.push_back(std::move(e)); }
    // A job reports its progress several times over; it counts as done once a report reaches 1.
    bool heardDone(const std::string& id) const {
        return std::any_of(heard.begin(), heard.end(),
                           [&](auto& e) { return e.name == id && e.percent >= 1; });
    }
};

/// A runtime key for a resource path, as the addressable groups list them.
void addressable(const std::string& key, const std::string& path) {
    // Adds a new group with a single entry, which ties the key to the full asset path of the
    // prefab. Whether the file exists is not checked here.
    VexaEngine::Tools::AddressableDatabase::Instance()->groups.push_back(
        {{{key, "Assets/Kestrova/Resources/" + path + ".prefab"}}});
}

/// Gives a plane's definition a model reference and drops the holder built while the menu loaded, so the
/// chooser's next build makes the holder again and loads the model into it.
void refer(Hangar& h, const std::string& plane, const std::string& key) {
    h.plane(plane)->info->modelRef.runtimeKey = key;
    auto& cache = h.screen->boxplanes->cacheModel;
    // Both the object and its cache entry have to go. With the entry left in place the chooser
    // would take the plane as already built, and with the object left the old holder would stay in
    // the scene.
    if (auto it = cache.find(plane); it != cache.end()) {
        if (it->second) engine::Object::destroyImmediate(it->second.get());
        cache.erase(it);
    }
}
}  // namespace

TEST(BoxChoosePlane, AReferencedModelLoadsIntoItsOwnHolderOnceAndReportsItsJob) {
    Hangar h;
    BoxChoosePlane& chooser = *h.screen->boxplanes;
    addressable("menu/MainPlane1", "Variants/prefabs/planes/MenuMainPlane1");
    // The two planes get models of different kinds, one without sprites and one with them, so a
    // model landing in the wrong holder can be told apart below.
    refer(h, "MainPlane2", "menu/MainPlane1");
    refer(h, "MainPlane3", "menu/SpPlane3");
    // Set before the build, so that the loaded parts have a layer to take over; it is checked on
    // every one of them further down.
    chooser.attachMentModel->setLayer(7);
    // The hangar's own build may have completed the job already; a fresh load reports it again.
    VexaEngine::Tools::AssetLoaderManager::InstanceRaw()
        ->getJob("Main/Upgrade/MainPlane/Model")
        ->clearProgress();
    // Starts listening after the old progress is cleared and before the new build, so it hears
    // only this load.
    JobLog log;
    const int built = chooser.modelsBuilt;
    chooser.reloadIndex(0);
    // The two holders are made at once, while their models are still to come.
    EXPECT_EQ(chooser.modelsBuilt, built + 2);
    engine::SceneObject* second = chooser.cacheModel["MainPlane2"].get();
    engine::SceneObject* third = chooser.cacheModel["MainPlane3"].get();
    ASSERT_TRUE(second && third && chooser.loadingModel);
    EXPECT_EQ(second->transform().childCount(), 0u) << "empty until its load ends";
    ASSERT_TRUE(h.m.stepUntil([&] { return second->transform().childCount() > 0; }, 10));
    // The wait above ends with the first model; one more frame lets the other one land.
    h.m.world.step(Frame);
    EXPECT_EQ(second->transform().childCount(), 1u);
    EXPECT_EQ(third->transform().childCount(), 1u) << "each load lands in the holder it was started for";
    EXPECT_FALSE(second->getComponentInChildren<engine::SpriteRenderer>(true)) << "the main plane's model";
    EXPECT_TRUE(third->getComponentInChildren<engine::SpriteRenderer>(true)) << "the support plane's model";
    for (engine::SceneObject* holder : {second, third}) {
        auto* order = holder->getComponentInChildren<RenderQueueModifier>(true);
        ASSERT_TRUE(order);
        // Each model is told to sort its drawing against the chooser's reference renderer, or it
        // could end up behind the panel.
        EXPECT_EQ(order->m_target.get(), chooser.compareRender.get());
    }
    for (auto* t : second->getComponentsInChildren<engine::Transform>(true))
        EXPECT_EQ(t->sceneObject().layer(), 7) << t->sceneObject().name();
    EXPECT_TRUE(log.heardDone("Main/Upgrade/MainPlane/Model"));

    // Keeps the current request. If the chooser still holds the same one after both tab changes,
    // no new load was started.
    auto request = chooser.loadingModel;
    auto* tabs = h.screen->getComponent<VexaGroupTabUi>();
    tabs->changeTab(1);
    h.m.world.step(Frame, 3);
    for (auto& sp : h.record().spPlanes)
        EXPECT_EQ(chooser.cacheModel[sp->info->itemID]->transform().childCount(), 1u)
            << sp->info->itemID << ": support planes load theirs by key while the menu loads";
    tabs->changeTab(0);
    h.m.world.step(Frame, 3);
    EXPECT_EQ(chooser.loadingModel, request) << "no model is loaded again";
    EXPECT_EQ(chooser.modelsBuilt, built + 2);
    EXPECT_EQ(second->transform().childCount(), 1u);
}

TEST(BoxChoosePlane, AModelLoadThatBringsNothingLeavesItsHolderEmpty) {
    Hangar h;
    BoxChoosePlane& chooser = *h.screen->boxplanes;
    addressable("menu/Missing", "Variants/prefabs/planes/NoSuchPlane");
    // The two failures differ: here the key is unknown, in the next line it is known but its
    // prefab is not there.
    refer(h, "MainPlane2", "menu/Nowhere");  // no group has the key
    refer(h, "MainPlane3", "menu/Missing");  // the key's file is not there
    refer(h, "MainPlane5", "menu/SpPlane3");
    chooser.reloadIndex(0);
    // The holders are made even for models that fail, so they can be fetched before the load ends.
    engine::SceneObject* nowhere = chooser.cacheModel["MainPlane2"].get();
    engine::SceneObject* missing = chooser.cacheModel["MainPlane3"].get();
    ASSERT_TRUE(nowhere && missing && chooser.cacheModel["MainPlane5"]);
    // A holder that goes before its load ends is skipped by it.
    engine::Object::destroyImmediate(chooser.cacheModel["MainPlane5"].get());
    h.m.world.step(Frame, 10);
    // Failed models still count as finished; otherwise the load would never end.
    ASSERT_TRUE(chooser.loadingModel && chooser.loadingModel->isDone);
    EXPECT_EQ(nowhere->transform().childCount(), 0u);
    EXPECT_EQ(missing->transform().childCount(), 0u);
    // Pages past the destroyed holder. There is nothing to check here but that the chooser gets
    // through it.
    chooser.nextPage();
    chooser.nextPage();
    h.m.world.step(Frame, 3);
}

// ---- guides and language -------------------------------------------------------------------------------

TEST(LayerUpgrade, TheFirstUpgradeGuidesFollowThePlaneAndThePreference) {
    // The first number is the stored preference, then come the plane's level and that of its
    // laser. An empty guide means none may be raised: the laser has already been upgraded, or it
    // is not the first plane.
    struct Case {
        int pressed, level, laser;
        const char* plane;
        const char* guide;
    } cases[] = {
        {0, 1, 0, "MainPlane1", "FirstUpgrade1"},
        {10, 5, 0, "MainPlane1", "FirstUpgradeSkill"},
        {10, 5, 2, "MainPlane1", ""},
        {0, 1, 0, "MainPlane3", ""},
    };
    for (const Case& c : cases) {
        Hangar h;
        // The preference and the laser's level are set before show(), so that the screen never
        // sees a mixed state.
        engine::Prefs::setInt("FirstPressUpgrade", c.pressed);
        h.plane(c.plane)->upgradeSkill["BigLaser"] = c.laser;
        h.show(c.plane, c.level);
        GuideLayer* guide = GuideLayer::InstanceRaw();
        // Opening the hangar or showing the plane may have raised a guide already. Clearing the
        // name makes sure that what is read below comes from checkGuide().
        guide->lastState.clear();
        h.screen->checkGuide();
        h.m.world.step(Frame, 10);
        EXPECT_EQ(guide->lastState, c.guide) << c.plane << " at " << c.level;
        if (std::string(c.guide) == "FirstUpgrade1") {
            // Raising the first guide moves the preference on to 2.
            EXPECT_EQ(engine::Prefs::getInt("FirstPressUpgrade", 0), 2);
        }
    }
}

TEST(BoxInfoPlane, ALanguageChangeFillsThePanelAgain) {
    Hangar h;
    h.show("MainPlane1", 3);
    ASSERT_NE(h.info->power->text().find("Power"), std::string::npos);
    engine::Localization::setCurrentLanguage("Deutsch");
    // Setting the language does not touch the texts already written; this event makes the panel
    // write them again. It does so within the call, so no frame is stepped before the check.
    VexaEngine::Tools::VxEventManager::TriggerEvent(UIMessEvent{"ChangeLanguage"});
    EXPECT_NE(h.info->power->text().find("Kraft"), std::string::npos) << h.info->power->text();
    // The language is global and would carry over into later tests.
    engine::Localization::setCurrentLanguage("English");
}

TEST(BoxInfoPlane, AHiddenPanelFilledWhileTheMenuLoadsStillCompletesItsJobs) {
    // A bare world without the menu, so that nothing but this panel can complete the jobs.
    engine::testing::World world;
    // The content types have to be registered before the plane's definition is loaded below.
    VexaEngine::Tools::registerContentTypes();
    auto& loader =
        engine::SceneObject::create("Loader").addComponent<VexaEngine::Tools::AssetLoaderManager>();
    using Job = VexaEngine::Tools::SubAssetInfo;
    // Ability and Skill each make up half of MainPlane. The names from the root down form the path
    // by which a job is asked for, as in "Main/Upgrade/MainPlane/Skill".
    Job mainPlane{"MainPlane", 1, {Job{"Ability", 0.5f, {}}, Job{"Skill", 0.5f, {}}}};
    Job upgrade{"Upgrade", 1, {mainPlane}};
    loader.subAssets = {Job{"Main", 1, {upgrade}}};
    auto plane = std::make_shared<PlaneInfoConfig>();
    plane->info =
        VexaEngine::Tools::LoadAssets::loadAsset<PlaneInfo>("MainPlane1", "Variants/Database/Planes/");
    plane->currentLevel = 1;

    engine::SceneObject& root = engine::SceneObject::create("Info");
    auto& info = root.addComponent<BoxInfoPlane>();
    info.targetShop.clear();
    auto& abilities =
        engine::SceneObject::create("Abilities", root.transform()).addComponent<BoxAbilityInfo>();
    // Both lists build their rows in the asynchronous mode used while the menu loads, the mode in
    // which they report to these jobs.
    abilities.loadAsync = true;
    engine::SceneObject& abilityRow = engine::SceneObject::create("Row", abilities.transform());
    abilities.templateItem = &abilityRow.addComponent<AbilityItem>();
    auto& skills = engine::SceneObject::create("Skills", root.transform()).addComponent<BoxSkillUI>();
    skills.loadAsync = true;
    engine::SceneObject& skillRow = engine::SceneObject::create("Row", skills.transform());
    skills.templateItem = &skillRow.addComponent<ItemSkillUI>();
    info.boxAbility = &abilities;
    info.boxSkill = &skills;
    // Hidden before the first frame, so the panel has never been active when its data arrives.
    // Work that waited for it to be shown would leave the jobs open.
    root.setActive(false);
    world.step(1.0f / 60);

    info.Data(plane);
    world.step(1.0f / 60);
    // One frame after the fill both jobs have to be complete, even though the panel is still
    // hidden.
    EXPECT_GE(loader.getPercentJob("Main/Upgrade/MainPlane/Ability"), 1);
    EXPECT_GE(loader.getPercentJob("Main/Upgrade/MainPlane/Skill"), 1);
    EXPECT_FALSE(abilities.sceneObject().activeSelf()) << "built, then hidden until asked for";
}
