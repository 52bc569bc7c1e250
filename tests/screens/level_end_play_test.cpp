// Level 1 after the real start-up, played to its end by injected touches on the real buttons of the revive
// box and the result box, drawn by the off-screen renderer: two deaths and a revive, a declined revive, a
// won run counted up, and the way home.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "screens/level_run.h"

using namespace VexaEngine::Space;
using level_run::child;
using level_run::Frame;
using level_run::LevelRun;

TEST(LevelEndPlay, ReviveByCrystalsThenDeclineShowsTheLossAndAWonRunCountsUpAndGoesHome) {
    LevelRun r;
    engine::Prefs::setInt("FirstGuideSkill", 1);  // the laser's guide came in an earlier run
    LevelManger* level = r.playLevelOne();
    ASSERT_NE(level, nullptr);
    GameManager* game = GameManager::Instance();
    auto crystal = game->Database()->getComonItem("Crystal");
    crystal->Quantity(30);
    HUDLayer* overlay = HUDLayer::Instance();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->boxReborn);
    engine::SceneObject& reborn = overlay->boxReborn->sceneObject();

    // The first death: the frozen level under the revive box at the first price and three free revives.
    r.killPlane();
    ASSERT_TRUE(reborn.activeInHierarchy()) << "the revive box is offered";
    EXPECT_EQ(LevelRun::global(), 0);
    engine::SceneObject* crystalButton = child(reborn, "Crystal");
    engine::SceneObject* watch = child(reborn, "Watch");
    ASSERT_TRUE(crystalButton && watch);
    EXPECT_EQ(LevelRun::text(crystalButton), "10");
    EXPECT_EQ(LevelRun::text(child(*watch, "Free")), "3/3");
    r.world.step(Frame, 20);
    r.shot("revive-10.png");
    const engine::Color32 gold = r.pixelAt(*crystalButton);
    EXPECT_GT(gold.r, 150) << "the crystal button is drawn gold";

    // A crystal revive: the plane is back, the clock runs again.
    r.tap(*crystalButton);
    r.world.step(Frame, 20);  // the box fades out
    EXPECT_FALSE(reborn.activeSelf());
    EXPECT_EQ(crystal->Quantity(), 20);
    EXPECT_TRUE(level->IsMatching());
    EXPECT_EQ(LevelRun::global(), 1);
    Character* plane = level->CurrentPlayer();
    EXPECT_EQ(plane->_health->currentHealth, plane->_health->InitialHealth);
    EXPECT_EQ(level->historyMatch.timeLifes.size(), 2u);
    const float clock = level->CurrentTime();
    r.world.step(Frame, 60);
    EXPECT_GT(level->CurrentTime(), clock + 0.5f) << "the match clock runs again";

    // The second death costs 20; declining shows the loss.
    r.killPlane();
    ASSERT_TRUE(reborn.activeInHierarchy());
    EXPECT_EQ(LevelRun::text(crystalButton), "20");
    r.world.step(Frame, 20);
    r.tap(*child(reborn, "Decline"));
    GUIManager* hud = GUIManager::InstanceRaw();
    ASSERT_TRUE(hud && hud->boxResult);
    BoxResult* result = hud->boxResult.get();
    r.world.step(Frame, 80);
    ASSERT_TRUE(result->sceneObject().activeInHierarchy());
    EXPECT_TRUE(result->lose->activeSelf());
    EXPECT_FALSE(result->win->activeSelf());
    EXPECT_EQ(game->lastResultWin, 0);
    r.shot("loss.png");

    // Home from the loss.
    r.tap(*child(*result->lose, "LoseHome"));
    EXPECT_TRUE(r.until([] { return LevelRun::inMain(); }, 900)) << "Home loads the main scene";

    // A won run: the win panel 2.1 s into the result, score and coins counted up, the mission done.
    level = r.playLevelOne();
    ASSERT_NE(level, nullptr);
    level->_infoLevel->goldTaken = 120;
    const int coinsBefore = game->Database()->getComonItem("Coin")->Quantity();
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    hud = GUIManager::InstanceRaw();
    result = hud->boxResult.get();
    ASSERT_TRUE(r.until([&] { return result->sceneObject().activeInHierarchy(); }, 300));
    r.world.step(Frame, 5);
    engine::SceneObject* next = child(*result->win, "WinNext");
    ASSERT_NE(next, nullptr);
    r.graphics.requestFrame();
    r.world.step(Frame);
    EXPECT_GT(r.pixelAt(*next).r, 150) << "Next is drawn gold";
    EXPECT_LT(r.pixelAt(*next).b, 120);
    r.world.step(Frame, 120);  // 2.1 s
    EXPECT_TRUE(result->win->activeSelf());
    EXPECT_GT(level->_infoLevel->score, 0);
    EXPECT_EQ(result->getScore(), level->_infoLevel->score) << "the score has counted up";
    EXPECT_EQ(result->score->text(), StringUtils::addDotMoney(level->_infoLevel->score));
    EXPECT_EQ(result->coinTaken->text(), "120");
    EXPECT_EQ(game->Database()->getComonItem("Coin")->Quantity(), coinsBefore + 120 + 100)
        << "the coins of the result and the mission's reward";
    ASSERT_FALSE(level->_infoLevel->missions.empty());
    EXPECT_EQ(level->_infoLevel->missions[0]->process, 1);
    r.shot("win.png");

    EXPECT_TRUE(game->container->getLevelInfo(1, 0)->isPassed);
    EXPECT_FALSE(game->container->getLevelInfo(2, 0)->isLocked);

    // Level 2 now open brings its one-time feature notice, whose button leaves for home.
    engine::SceneObject* notice = engine::SceneObject::find("BoxNewFeature");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(LevelRun::text(child(*notice, "Name")), "New: plane upgrades");
    r.shot("feature.png");
    r.tap(*child(*notice, "Go"));
    EXPECT_TRUE(r.until([] { return LevelRun::inMain(); }, 900));
}
