// The hangar as a player meets it: from "Home" in a fresh data folder, taps on the real buttons, screenshots
// checked by pixels at named widgets, and the record on disk afterwards.
#include "engine/ui/label.h"
#include "engine/util/random.h"
#include "screens/guide_layer.h"
#include "screens/layer_upgrade.h"
#include "screens/main_menu_support.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}

std::string textOf(engine::Ref<engine::UILabel>& label) {
    return label ? label->text() : std::string("<none>");
}
}  // namespace

TEST(UpgradeFlow, ThePlayerRaisesThePlaneAndItsLaserAndTheRecordKeepsBoth) {
    MenuRun m([] { engine::Prefs::setInt("firstGame", 9999); });
    ASSERT_TRUE(m.waitMenu());
    engine::Random::setSeed(7);
    m.record().getComonItem("Coin")->Quantity(20000);
    m.record().getComonItem("Crystal")->Quantity(500);
    EXPECT_FALSE(MenuRun::shown("LayerUpgrade")) << "built while the menu loaded, then hidden";

    m.tap(*MenuRun::shown("Hangar"));
    m.world.step(Frame, 40);
    ASSERT_TRUE(MenuRun::shown("LayerUpgrade"));
    LayerUpgrade* screen = LayerUpgrade::InstanceRaw();
    ASSERT_TRUE(screen && screen->boxInfo);
    BoxInfoPlane& info = *screen->boxInfo;
    ASSERT_TRUE(screen->selectedPlane);
    EXPECT_EQ(screen->selectedPlane->info->itemID, "MainPlane1");
    EXPECT_FALSE(MenuRun::shown("HangarCover")) << "the hangar's loading cover is gone";
    EXPECT_EQ(textOf(info.namePlane), "Falcon");
    EXPECT_EQ(textOf(info.levelPlane), "1");
    EXPECT_EQ(info.stars[0]->_nIndexNow, 1);
    EXPECT_EQ(info.stars[1]->_nIndexNow, 0);
    EXPECT_NE(textOf(info.power).find("Power"), std::string::npos);
    ASSERT_TRUE(info.chart5 && info.chart5->sceneObject().activeInHierarchy());
    EXPECT_EQ(info.chart5->stats->_Stats().size(), 5u);
    EXPECT_TRUE(MenuRun::shown("TwoWay"));
    const std::string coinPrice = textOf(info.priceLabels[0]);
    EXPECT_FALSE(coinPrice.empty());
    EXPECT_FALSE(textOf(info.priceLabels[1]).empty()) << "the crystal way";
    m.shot("upgrade_open");
    // The panel is drawn: its upgrade button is bright against the dark backdrop.
    engine::SceneObject* coinButton = MenuRun::shown("CoreUpgrade");
    ASSERT_TRUE(coinButton);
    EXPECT_GT(brightness(m.pixelAt(*coinButton, {60, 0})),
              brightness(m.pixelAt(*coinButton, {0, -130})) + 100);

    const int coins = m.record().getComonItem("Coin")->Quantity();
    m.tap(*coinButton);
    m.world.step(Frame, 10);
    EXPECT_EQ(screen->selectedPlane->CurrentLevel(), 2);
    EXPECT_EQ(textOf(info.levelPlane), "2");
    EXPECT_LT(m.record().getComonItem("Coin")->Quantity(), coins);
    EXPECT_EQ(coins - m.record().getComonItem("Coin")->Quantity(), std::stoi(coinPrice));
    EXPECT_TRUE(MenuRun::shown("EffectUpgrade"));
    GuideLayer* guide = GuideLayer::InstanceRaw();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->lastState, "FirstUpgrade2");
    EXPECT_TRUE(guide->isDark());
    m.shot("upgrade_after_first");

    // The guide leads onto the laser's coin button; the laser rises and its row plays the effect.
    engine::SceneObject* skillButton = MenuRun::shown("CoreUpgradeSkill");
    ASSERT_TRUE(skillButton);
    ASSERT_TRUE(screen->choosedSkill && screen->choosedSkill->info);
    EXPECT_EQ(screen->choosedSkill->info->skillId(), "BigLaser");
    m.tap(*skillButton);
    m.world.step(Frame, 10);
    EXPECT_EQ(screen->selectedPlane->upgradeSkill["BigLaser"],
              2);  // a new record starts the laser at level 1
    bool playing = false;
    for (auto& row : info.boxSkill->items)
        if (row && row->Using() && row->Data()->info->skillId() == "BigLaser") playing = row->effectPlaying();
    EXPECT_TRUE(playing);
    m.shot("upgrade_skill");

    // Next leads to a plane not owned: its unlock requirement in place of the prices.
    m.tap(*MenuRun::shown("Next"));
    m.world.step(Frame, 20);
    ASSERT_TRUE(screen->selectedPlane);
    EXPECT_EQ(screen->selectedPlane->CurrentLevel(), 0);
    EXPECT_TRUE(MenuRun::shown("Unlock"));
    EXPECT_FALSE(MenuRun::shown("TwoWay"));
    ASSERT_TRUE(info.slot && info.slot->quantity);
    EXPECT_EQ(info.slot->quantity->text().rfind("0/ ", 0), 0u) << info.slot->quantity->text();
    m.shot("upgrade_not_owned");

    // The plane's stats open over the panel and close on a tap.
    m.tap(*MenuRun::shown("Stats"));
    m.world.step(Frame, 5);
    ASSERT_TRUE(MenuRun::shown("Abilities"));
    int rows = 0;
    for (auto& row : info.boxAbility->items) rows += row && row->Using() && row->sceneObject().activeSelf();
    EXPECT_EQ(rows, static_cast<int>(screen->selectedPlane->info->currentAbility.size()));
    m.shot("upgrade_stats");
    m.tap(*MenuRun::shown("Abilities"));
    m.world.step(Frame, 20);
    EXPECT_FALSE(MenuRun::shown("Abilities"));

    // The support tab lists the support planes, charted on three stats.
    m.tap(*MenuRun::shown("TabSp"));
    m.world.step(Frame, 20);
    ASSERT_TRUE(screen->selectedPlane);
    EXPECT_EQ(screen->selectedPlane->info->categoryItem, CategoryItem::SP_PLANE);
    EXPECT_TRUE(info.chart3->sceneObject().activeSelf());
    EXPECT_FALSE(info.chart5->sceneObject().activeSelf());
    m.shot("upgrade_support");
    // The support plane's menu model, loaded by its key, draws on the stage in front of its panel.
    engine::SceneObject& stage = screen->boxplanes->compareRender->sceneObject();
    EXPECT_GT(brightness(m.pixelAt(stage)), brightness(m.pixelAt(stage, {0, 80})) + 150);

    // Back to the menu; the record on disk holds the plane's level, the laser and the payment.
    m.tap(*MenuRun::shown("Back"));
    m.world.step(Frame, 60);
    EXPECT_FALSE(MenuRun::shown("LayerUpgrade"));
    auto saved = GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    ASSERT_TRUE(saved);
    auto plane = saved->getPlane("MainPlane1");
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->CurrentLevel(), 2);
    EXPECT_EQ(plane->upgradeSkill["BigLaser"], 2);
    EXPECT_EQ(saved->getComonItem("Coin")->Quantity(), m.record().getComonItem("Coin")->Quantity());
}
