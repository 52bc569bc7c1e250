// The road from "Home" to a level as a player takes it, through real frames, injected taps on the real
// buttons and screenshots checked by pixels at named widgets.
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "level/level_manger.h"
#include "presentation/ui/widget_components.h"
#include "screens/box_mission_level.h"
#include "screens/box_prepare.h"
#include "screens/box_result.h"
#include "screens/guide_layer.h"
#include "screens/hud_manager.h"
#include "screens/level_map.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// Adds the three colour channels unweighted and leaves out alpha, so the margin of 60 used below
// is counted in summed channel steps, not in percent.
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}

// Reads the live record at the time of the call; a test that compares has to store the value
// before the tap that spends it.
int energy(MenuRun& m) {
    return m.record().getComonItem("Energy")->Quantity();
}
}  // namespace

// No start function is passed to MenuRun, so "firstGame" is unset when "Home" loads and the guide
// opens with its first step.
TEST(MenuFlow, ANewPlayersFirstMenuSpotlightsFightWhichStartsLevelOne) {
    MenuRun m;
    ASSERT_TRUE(m.waitMenu());
    engine::SceneObject* fight = MenuRun::shown("CoreFight");
    ASSERT_TRUE(fight);
    GuideLayer* guide = GuideLayer::InstanceRaw();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isDark()) << "the first-run spotlight";
    EXPECT_EQ(guide->lastState, "FirstGame");
    // MenuRun turns off drawing in every frame and shot() asks for one, so the picture has to be
    // taken before pixelAt reads it below.
    m.shot("new_player_menu");
    // The spotlight's ring sits on fight, and the screen beside it is darkened.
    EXPECT_LT((guide->hole->transform().position() - fight->transform().position()).magnitude(), 1e-3f);
    // The second sample lies 300 pixels above the button's centre, as the screen origin is at the
    // bottom left. If the dark part sums to 90, the button has to sum to more than 150.
    EXPECT_GT(brightness(m.pixelAt(*fight, {0, 0})), brightness(m.pixelAt(*fight, {0, 300})) + 60);

    const int before = energy(m);
    m.tap(*fight);
    // The same value that the returning-player tests store before start-up, so after this tap the
    // profile counts as one that has had its first game.
    EXPECT_EQ(engine::Prefs::getInt("firstGame", 0), 9999);
    EXPECT_EQ(m.game().choosedLevel, 1);
    EXPECT_EQ(energy(m), before - 1) << "level 1 is played at once, without the map";
    EXPECT_FALSE(MenuRun::shown("LayerChooseMap"));
    // Waits up to 120 frames, two seconds of game time, for a scene with "Zone" in its name; the
    // exact name is checked afterwards, so a wrong zone shows up by name and not as a timeout.
    ASSERT_TRUE(m.stepUntil([&] { return m.scenes().currentScene.find("Zone") != std::string::npos; }, 120));
    EXPECT_EQ(m.scenes().currentScene, "Zone1");
}

TEST(MenuFlow, AReturningPlayerGoesFromTheMapThroughThePreparationBoxIntoLevelTwo) {
    // Runs before "Home" loads, so the start-up code already finds these preferences.
    // "FirstOpenPrepare" stays unset, which leaves the preparation box its guide step further
    // down.
    MenuRun m([] {
        engine::Prefs::setInt("firstGame", 9999);
        engine::Prefs::setInt("FirstGuideSkill", 1);  // level 1 taught the laser
    });
    ASSERT_TRUE(m.waitMenu());
    // Level 1 won with one mission: level 2 open, the last stage the one after it.
    m.game().CurrentLevelUnlock(2);
    auto one = m.game().container->getLevelInfo(1, 0);
    one->isPassed = true;
    // A mission counts as done from a Process of 1 upwards. One done and one untouched mission
    // give level 1 a single star, which the star frames on its node have to show.
    auto done = std::make_shared<MissionItemInstanced>();
    done->Process(1.0f);
    one->infos->missions = {done, std::make_shared<MissionItemInstanced>()};
    // The x of the stage is the level. The map reads it when it chooses its node, so it is set
    // before the tap that opens the map.
    m.record().lastPlayStage = Pos{2, 0};
    m.record().getComonItem("Star")->Quantity(1);
    EXPECT_FALSE(MenuRun::shown("LayerChooseMap")) << "the map builds itself at start-up, then hides";

    m.tap(*MenuRun::shown("CoreFight"));
    m.world.step(Frame, 30);
    ASSERT_TRUE(MenuRun::shown("LayerChooseMap"));
    EXPECT_FALSE(MenuRun::shown("LayerMain"));
    auto* map = MenuRun::shown("LayerChooseMap")->getComponent<ChooseMapLayer>();
    ASSERT_EQ(map->DataSource()->Count(), 15);
    // Finds the map node of a level counted from 1, while Index() counts from 0: node(2) looks for
    // Index 1. Empty and unused entries of the list are skipped. Since it returns a reference, a
    // level without a node throws.
    auto node = [&](int level) -> ChooseMapBtn& {
        for (auto& item : map->items)
            if (item && item->Using() && item->Index() == level - 1) return *item;
        throw std::runtime_error("no node " + std::to_string(level));
    };
    EXPECT_TRUE(node(1).tab->Button()->isEnabled());
    EXPECT_TRUE(node(2).tab->Button()->isEnabled());
    EXPECT_FALSE(node(3).tab->Button()->isEnabled());
    EXPECT_EQ(node(3).tab->Sprite()->spriteName, "MapNodeLocked");
    EXPECT_EQ(node(5).tab->Sprite()->spriteName, "MapNodeLocked");
    EXPECT_TRUE(node(5).Data()->isBoss && node(10).Data()->isBoss && node(15).Data()->isBoss);
    // Frame 0 is the earned star and frame 1 the missing one, so one finished mission of two gives
    // 0 and then 1.
    EXPECT_EQ(node(1).stars[0]->_nIndexNow, 0) << "level 1's one star";
    EXPECT_EQ(node(1).stars[1]->_nIndexNow, 1);
    ASSERT_EQ(map->lines().size(), 14u);
    EXPECT_EQ(map->lines()[0]->getComponent<VexaFrameCache>()->_nIndexNow, 0);
    EXPECT_EQ(map->lines()[1]->getComponent<VexaFrameCache>()->_nIndexNow, 1) << "the line to level 3";
    // One star held out of the twelve that the first gate asks for.
    EXPECT_EQ(map->blockMap[0]->text(), "1/12");
    EXPECT_EQ(map->select->transform().parent(), &node(2).transform()) << "the marker on level 2";
    EXPECT_EQ(m.game().choosedLevel, 2);
    m.shot("returning_player_map");

    m.tap(node(2).sceneObject());
    m.tap(*MenuRun::shown("CorePlayMap"));
    m.world.step(Frame, 60);
    engine::SceneObject* box = MenuRun::shown("BoxPrepare");
    ASSERT_TRUE(box);
    auto* prepare = box->getComponent<LayerPrepare>();
    EXPECT_EQ(prepare->level->text(), "[FFDC00]MAP 2:[-]Level 2");
    EXPECT_FALSE(prepare->_chooseHardMode->groupTab[1]->Button()->isEnabled());
    EXPECT_FALSE(prepare->_chooseHardMode->groupTab[2]->Button()->isEnabled());
    EXPECT_EQ(prepare->_chooseHardMode->currentTab, 0);
    EXPECT_TRUE(prepare->btnPlay->isEnabled());
    EXPECT_TRUE(MenuRun::shown("CorePrepare")) << "past level 1 the picker shows";
    auto* missions = box->transform().find("Missions")->sceneObject().getComponent<BoxMissionLevel>();
    ASSERT_TRUE(missions);
    // Counts active rows alone, because the list may hold empty entries or rows that are switched
    // off.
    int rows = 0;
    for (auto& row : missions->items)
        if (row && row->sceneObject().activeSelf()) {
            ++rows;
            EXPECT_EQ(row->content->text(), "Win the level");
        }
    EXPECT_EQ(rows, 1) << "the level's mission at the chosen difficulty";
    GuideLayer* guide = GuideLayer::InstanceRaw();
    EXPECT_EQ(guide->lastState, "FirstOpenPrepare");
    m.shot("preparation_box");

    // The guide is passed on the box, then leads onto Play.
    m.tap(*MenuRun::shown("CorePrepare"));
    EXPECT_EQ(guide->lastState, "StartGameNow");
    EXPECT_EQ(engine::Prefs::getInt("FirstOpenPrepare", 0), 1);
    // Taken after the guide tap and right before Play, so the difference covers the launch alone.
    // The same value is compared with the saved file at the end.
    const int before = energy(m);
    engine::SceneObject* play = MenuRun::shown("CoreStartGameNow");
    ASSERT_TRUE(play);
    m.tap(*play);
    EXPECT_EQ(energy(m), before - 1);
    EXPECT_TRUE(engine::Prefs::hasKey("ItemUsed"));
    EXPECT_EQ(m.record().lastPlayStage.x, 2);
    ASSERT_TRUE(m.stepUntil([&] { return m.scenes().currentScene.find("Zone") != std::string::npos; }, 120));
    m.world.step(Frame, 30);
    EXPECT_FALSE(MenuRun::shown("BoxPrepare"));

    // Pause, home and yes bring back the menu; the record on disk holds the launch.
    ASSERT_TRUE(m.stepUntil([&] { return !m.scenes().isLoading && MenuRun::shown("Pause"); }, 900));
    m.world.step(Frame, 240);  // the intro flight and the countdown
    m.tap(*MenuRun::shown("Pause"));
    m.world.step(Frame, 10);
    engine::SceneObject* home = MenuRun::shown("Home");
    ASSERT_TRUE(home) << "the pause box";
    m.shot("pause_box");
    m.tap(*home);
    m.world.step(Frame, 20);
    auto* yes = MenuRun::shown("Btn1");
    ASSERT_TRUE(yes) << "the leave dialog";
    m.tap(*yes);
    ASSERT_TRUE(m.waitMenu());
    EXPECT_TRUE(m.scenes().currentScene.find("Main") != std::string::npos);
    EXPECT_FALSE(m.game().inGame);
    // The level is left from its pause box, so this makes sure the menu does not start with the
    // game time still altered.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    m.shot("back_in_the_menu");
    // Loads a separate record from disk, so the checks below fail if the launch changed the live
    // record without being saved.
    auto saved = GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lastPlayStage.x, 2);
    EXPECT_EQ(saved->getComonItem("Energy")->Quantity(), before - 1);
}

// A new player's whole first level: fight from the first menu, any guide of the level clicked through as it
// comes, the plane firing on its own until the win panel, and home again with level 1's stars on disk.
TEST(MenuFlow, ANewPlayerWinsLevelOneFromTheFirstMenuAndComesHomeWithItsStars) {
    MenuRun m;
    ASSERT_TRUE(m.waitMenu());
    m.tap(*MenuRun::shown("CoreFight"));
    ASSERT_TRUE(
        m.stepUntil([&] { return m.scenes().currentScene == "Zone1" && !m.scenes().isLoading; }, 300));

    // Looks everything up again on each call, since the GUI manager belongs to the level scene and
    // may not exist yet. The box and its win part both have to be active in the hierarchy, as a
    // box showing something else is no win.
    auto winPanel = [] {
        GUIManager* gui = GUIManager::InstanceRaw();
        BoxResult* box = gui ? gui->boxResult.get() : nullptr;
        return box && box->sceneObject().activeInHierarchy() && box->win && box->win->activeInHierarchy();
    };
    std::vector<std::string> guides;
    // Declared outside the loop so that the message after it can report the count. It counts loop
    // turns: a turn that answers a guide adds one, though it steps 33 frames (30 to settle, one
    // for the shot, two for the tap).
    long frame = 0;
    // The limit of 12000 turns is 200 seconds of game time at 60 frames a second, so a level that
    // is not won ends the test with a failure and does not hang it.
    for (; frame < 12000 && !winPanel(); ++frame) {
        GuideLayer* guide = GuideLayer::InstanceRaw();
        if (guide && guide->isDark()) {
            // The step's target shines through the dark: the player taps it.
            std::string target;
            // Finds the guide step whose trigger is the current state and builds the button's
            // object name from its focus id: an id of "Fight" gives "CoreFight".
            for (const GuideInfo& g : guide->containerGuide)
                if (g.triggerToExcute == guide->lastState) target = "Core" + g.IDButonFocus;
            engine::SceneObject* button = MenuRun::shown(target);
            ASSERT_TRUE(button) << "the spotlit " << target;
            // Stored before the tap, because the tap can move lastState on to another step.
            guides.push_back(guide->lastState);
            m.world.step(Frame, 30);
            m.shot("level_one_guide_" + guide->lastState);
            m.tap(*button);
            // Goes back to the loop's conditions without a further step, so a following guide step
            // or the win panel is noticed at once.
            continue;
        }
        m.world.step(Frame);
    }
    ASSERT_TRUE(winPanel()) << "won within " << frame << " frames";
    m.world.step(Frame, 240);  // the count-up of score, stars and coins
    m.shot("level_one_won");
    // A step that was clicked through leaves a 1 in the preferences under its own name.
    for (const std::string& g : guides) EXPECT_EQ(engine::Prefs::getInt(g, 0), 1) << g;

    // Level 1 brings the plane upgrades: their notice over the panel leads home.
    ASSERT_TRUE(MenuRun::shown("BoxNewFeature"));
    EXPECT_TRUE(MenuRun::shown("WinHome"));
    engine::SceneObject* go = MenuRun::shown("Go");
    ASSERT_TRUE(go);
    m.tap(*go);
    ASSERT_TRUE(m.waitMenu());
    EXPECT_NE(m.scenes().currentScene.find("Main"), std::string::npos);
    EXPECT_FALSE(GuideLayer::InstanceRaw()->isDark()) << "no first-game spotlight the second time";
    EXPECT_FALSE(GUIManager::InstanceRaw()) << "the level, its HUD and win panel went with its scene";
    m.shot("home_after_level_one");

    auto saved = GameManager::LoadFile<GameManager::Record>("GameInfo.dat", false);
    auto levels = GameManager::LoadFile<LevelContainer>("level_container.dat", false);
    ASSERT_TRUE(saved && levels);
    auto one = levels->getLevelInfo(1, 0);
    EXPECT_TRUE(one->isPassed);
    int stars = 0;
    // An empty mission slot and an unfinished mission both add nothing; a Process of 1 or more
    // adds one star.
    for (auto& mission : one->infos->missions) stars += mission && mission->Process() >= 1 ? 1 : 0;
    EXPECT_GE(stars, 1) << "level 1's stars";
    // Level 1 is the one level this fresh profile has played, so the stars held in total must
    // equal the stars counted on it.
    EXPECT_EQ(saved->getComonItem("Star")->Quantity(), stars);
    EXPECT_FALSE(levels->getLevelInfo(2, 0)->isLocked) << "level 2 opens";
    EXPECT_EQ(m.record().lastPlayStage.x, 2) << "the map opens on level 2";
}
