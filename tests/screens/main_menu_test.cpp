// The main menu's controller, start-up, level map, preparation box and item picker on the real menu scene,
// brought up from "Home" in a fresh data folder and stepped through real frames.
#include <fstream>

#include "data/game_database.h"
#include "engine/services/analytics.h"
#include "engine/services/store_review.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "presentation/ui/widget_components.h"
#include "screens/box_prepare.h"
#include "screens/guide_layer.h"
#include "screens/item_picker.h"
#include "screens/level_map.h"
#include "screens/main_menu_support.h"
#include "screens/screen_layers.h"

using namespace menu_test;
using namespace VexaEngine::Space;

namespace {
// Handed to MenuRun as its start function: with the first game marked as done before "Home" loads,
// the "FirstGame" spotlight does not cover the menu.
void returning() {
    engine::Prefs::setInt("firstGame", 9999);
}

/// Every UI message raised while it lives.
struct Messages : VexaEngine::Tools::VxEventListener<UIMessEvent> {
    std::vector<std::string> seen;
    // The event manager is given this object's address, so the listener has to stay in place while
    // it is registered and sign off in its destructor.
    Messages() { VexaEngine::Tools::VxEventManager::AddListener<UIMessEvent>(this); }
    ~Messages() override { VexaEngine::Tools::VxEventManager::RemoveListener<UIMessEvent>(this); }
    void OnVxEvent(UIMessEvent e) override { seen.push_back(e.Event); }
};

// Looks up the instance on each call, because reloading the scene replaces the controller. It
// dereferences without a check, so waitMenu() must have succeeded first.
MainScene& menu() {
    return *MainScene::InstanceRaw();
}

// Reaches the map through the Fight button, which opens it when level 2 is open; with level 1
// alone it would start that level. Callers therefore unlock levels before calling this.
ChooseMapLayer& map(MenuRun& m) {
    m.tap(*MenuRun::shown("CoreFight"));
    m.world.step(Frame, 5);
    return *MainScene::InstanceRaw()->layerChooseMap->getComponent<ChooseMapLayer>();
}

bool reloadMenu(MenuRun& m) {
    return m.reloadMenu();
}
}  // namespace

// ---- controller -------------------------------------------------------------------------------------

TEST(MainScene, TheStateStackPushesUpgradeOnceAndNeverPopsMain) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    // Created after waitMenu(), so the messages of the start-up are not in the list and the check
    // for an empty list holds. Being declared after the run, it is also destroyed, and signed off,
    // before it.
    Messages messages;
    EXPECT_FALSE(menu().onBack()) << "Main alone";
    EXPECT_TRUE(messages.seen.empty());
    menu().upgrade();
    // Upgrade is already on top of the stack, so the second call leaves it at two entries.
    menu().upgrade();
    EXPECT_EQ(menu().stateGames, (std::vector<std::string>{"Main", "Upgrade"}));
    EXPECT_TRUE(MenuRun::shown("LayerUpgrade"));
    EXPECT_FALSE(MenuRun::shown("LayerMain"));
    menu().upgradeSp();
    EXPECT_EQ(menu().stateGames.size(), 3u) << "over Upgrade it pushes again";
    // Three frames are 0.05 s, too early for the delayed tab message. The five that follow bring
    // it to about 0.13 s, past the 0.1 s delay.
    m.world.step(Frame, 3);
    EXPECT_EQ(messages.seen.back(), "Upgrade");
    m.world.step(Frame, 5);
    EXPECT_EQ(messages.seen.back(), "ChangeTabSp") << "0.1 s later";
    // The stack goes from Main, Upgrade, Upgrade to Main, Upgrade, so the message names Upgrade
    // once more; the next back uncovers Main.
    EXPECT_TRUE(menu().onBack());
    EXPECT_EQ(messages.seen.back(), "Upgrade") << "one back leaves the upgrade screen shown";
    EXPECT_TRUE(menu().onBack());
    EXPECT_EQ(messages.seen.back(), "Main");
    EXPECT_TRUE(MenuRun::shown("LayerMain"));
}

TEST(MainScene, FightWithOneLevelOpenStartsLevelOneAndLogsNothing) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    // Reads the whole analytics log as it is on disk; a log that does not exist yet gives an empty
    // string.
    auto logged = [] {
        std::ifstream in(engine::Analytics::logPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Its length marks where the new text begins. The search below starts there, so a press logged
    // earlier cannot be taken for one from this call.
    const std::string before = logged();
    menu().choosedMap();
    EXPECT_EQ(m.game().choosedLevel, 1);
    EXPECT_TRUE(m.game().inGame);
    EXPECT_EQ(menu().stateGames.size(), 1u);
    EXPECT_EQ(logged().find("FightButton", before.size()), std::string::npos);
    // With a second level open it opens the map and logs the press.
    m.game().inGame = false;
    // The first call left the game marked as in play, which is reset above. With level 2 open as
    // well, the same method now takes its other branch and pushes the map.
    m.game().CurrentLevelUnlock(2);
    menu().choosedMap();
    m.world.step(Frame, 3);
    EXPECT_EQ(menu().stateGames.back(), "ChooseMap");
}

TEST(MainScene, AnUnownedPlaneWithoutARequirementShowsNeitherAndDisablesFight) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    auto& require = engine::SceneObject::create("Require").addComponent<ItemStorageRequire>();
    engine::SceneObject& level = engine::SceneObject::create("BoxLevel");
    menu().requireUnlock = &require;
    menu().boxLevel = &level;
    // Works on a copy, so setting the level to 0 and later to 3 is done to the object shown and
    // not to the entry in the record.
    auto plane = std::make_shared<PlaneInfoConfig>(*m.record().planes.front());
    plane->CurrentLevel(0);
    // No item and an amount of 0 stand for a plane that has no unlock requirement to show.
    plane->info->conditionUnlock = RequireCondition{nullptr, 0};
    // Hidden beforehand, so the first check fails if the call switches the box on, and the check
    // at level 3 passes only if the call itself shows it.
    level.setActive(false);
    menu().setDataMainPlane(plane);
    EXPECT_FALSE(require.sceneObject().activeSelf());
    EXPECT_FALSE(level.activeSelf()) << "no level shown for it";
    EXPECT_FALSE(menu().btnFight->isEnabled());
    plane->CurrentLevel(3);
    menu().setDataMainPlane(plane);
    EXPECT_TRUE(level.activeSelf());
    EXPECT_FALSE(require.sceneObject().activeSelf());
    EXPECT_TRUE(menu().btnFight->isEnabled());
}

TEST(MainScene, UnlockingRaisesAPlaneListedAtLevelZeroAndTakesOnlyARequirementHeldInFull) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    GameManager::Record& record = m.record();
    auto* coin = GameDatabase::Instance()->getItem("Coin");
    ASSERT_TRUE(coin);
    auto listed = std::make_shared<PlaneInfoConfig>(*record.planes.front());
    PlaneInfo* info = listed->info.get();
    // The plane chooser lists a plane at level 0 for a free try; the menu shows a copy of that record.
    listed->CurrentLevel(0);
    // The list is cut down to this one plane, so a size of 1 after unlocking proves that the
    // existing entry was raised and no second one added.
    record.planes = {listed};
    info->conditionUnlock = RequireCondition{coin, 1500};
    // 1000 of the 1500 coins asked for: the unlock has to refuse and leave the coins as they are,
    // without taking a part payment.
    record.getComonItem(coin)->Quantity(1000);
    // The menu is given another object than the one in the record, so UnlockPlane has to find the
    // listed plane itself; raising the menu's copy would not pass.
    menu().setDataMainPlane(std::make_shared<PlaneInfoConfig>(*listed));
    menu().UnlockPlane();
    EXPECT_EQ(listed->CurrentLevel(), 0) << "not enough held";
    EXPECT_EQ(record.getComonItem(coin)->Quantity(), 1000);

    record.getComonItem(coin)->Quantity(2000);
    menu().UnlockPlane();
    ASSERT_EQ(record.planes.size(), 1u) << "built once";
    EXPECT_EQ(record.planes.front()->CurrentLevel(), 1);
    // 2000 held less the 1500 required.
    EXPECT_EQ(record.getComonItem(coin)->Quantity(), 500);
}

TEST(MainScene, LongNamesKeepSevenLettersAndDots) {
    // The limit lies between nine and ten letters: nine stay whole, while ten are cut to seven and
    // get three dots. The function is static, so no menu is started for it.
    const std::pair<std::string, std::string> cases[] = {
        {"Abcdefghij", "Abcdefg..."}, {"Abcdefghi", "Abcdefghi"}, {"", ""}};
    for (const auto& [name, shown] : cases) EXPECT_EQ(MainScene::shortName(name), shown) << name;
}

// ---- start-up ---------------------------------------------------------------------------------------

TEST(MainSceneStartUp, ThirtyHoursAwayGrantTheTwentyFourHourRewardOnceAndAThirdWinAsksForARating) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    auto* coin = GameDatabase::Instance()->getItem("Coin");
    ItemNotifyReward longest;
    longest.itemID = "ComeBack3";
    // 9000 coins cannot be mistaken for the expected 2000, so the total shows at once if this
    // longer reward is granted by error.
    longest.items = {ItemRateDropInfo{coin, {9000, 9001}, 100}};
    longest.TimeAFK = 72 * 3600;
    DatabaseNotifyReward::Instance()->container.emplace_back(&longest);
    ASSERT_EQ(DatabaseNotifyReward::Instance()->container.size(), 3u);
    // Thirty hours are 108000 s, which is past the 24 h reward (86400 s) but short of the added
    // one (259200 s).
    m.record().lastInGameTime = engine::DateTime::now().addSeconds(-30 * 3600.0);
    const int coins = m.record().getComonItem(coin)->Quantity();
    m.game().wincount = 3;
    const int ratings = engine::StoreReview::ratingRequestCount();

    // The grant and the rating request belong to the menu's start-up, so the scene has to be
    // loaded again for the changed time and win count to be looked at.
    ASSERT_TRUE(reloadMenu(m));
    EXPECT_EQ(m.record().getComonItem(coin)->Quantity(), coins + 2000) << "the 24 h reward alone";
    EXPECT_TRUE(TopLayer::Instance()->boxReward->sceneObject().activeSelf());
    EXPECT_EQ(engine::StoreReview::ratingRequestCount(), ratings + 1);

    // The time is not set back again before this reload, so the reward must stay out; a win count
    // of 4 must not ask for a rating either.
    m.game().wincount = 4;
    ASSERT_TRUE(reloadMenu(m));
    EXPECT_EQ(m.record().getComonItem(coin)->Quantity(), coins + 2000) << "nothing at a second start";
    EXPECT_EQ(engine::StoreReview::ratingRequestCount(), ratings + 1);
    // The shared container holds a pointer to the local reward, so the entry is taken out before
    // that local goes out of scope.
    DatabaseNotifyReward::Instance()->container.pop_back();
}

TEST(MainSceneStartUp, AFirstStartGrantsNothingAndAfterTheUpgradeButtonOpensUpgradeOnce) {
    // Started without the returning function, so both the first-start values and the guide's first
    // step are the ones of a new profile.
    MenuRun m;
    ASSERT_TRUE(m.waitMenu());
    EXPECT_EQ(m.record().getComonItem("Coin")->Quantity(), 1000) << "no come-back reward on a first start";
    EXPECT_EQ(m.record().firstTimeGame, 1);
    EXPECT_EQ(GuideLayer::InstanceRaw()->lastState, "FirstGame");

    // Set on the game manager, which is kept across scenes, so the request is still there when the
    // menu scene has been loaded again.
    m.game().scehduleUI = ScheduleUIMain::UPGRADE;
    ASSERT_TRUE(reloadMenu(m));
    EXPECT_EQ(menu().stateGames, (std::vector<std::string>{"Main", "Upgrade"}));
    m.world.step(Frame, 30);
    // Half a second later the stack still has two entries, so the request was not carried out a
    // second time.
    EXPECT_EQ(menu().stateGames.size(), 2u);
}

// ---- level map --------------------------------------------------------------------------------------

TEST(LevelMap, TheLastPlayedStageChoosesTheNodeAndTheLinesAreReused) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    // Done before map() is called, as Fight leads to the map only with a second level open. Levels
    // 1 to 4 are unlocked at difficulty 0.
    m.openUpTo(4);
    ChooseMapLayer& layer = map(m);
    struct Case {
        Pos stage;
        int chosen;
    } cases[] = {
        {{0, 0}, 1},   // a new record
        {{3, 0}, 3},   // an open level
        {{9, 0}, 4},   // locked at difficulty 0: the highest open one below
        {{16, 0}, 4},  // past the map (won from level 15): from the last node down
    };
    // Counted after the map was first built and before the four rebuilds, so lines created anew by
    // a rebuild would raise the number.
    const std::size_t children = layer.attachMent->transform().childCount();
    for (const Case& c : cases) {
        // Set anew for each case, because reloadMap() writes the level it chose back into this
        // field: after {9, 0} it holds 4.
        m.record().lastPlayStage = c.stage;
        layer.reloadMap();
        EXPECT_EQ(m.game().choosedLevel, c.chosen) << c.stage.x;
        EXPECT_EQ(m.record().lastPlayStage.x, c.chosen);
    }
    EXPECT_EQ(layer.lines().size(), 14u);
    EXPECT_EQ(layer.attachMent->transform().childCount(), children) << "no new lines per rebuild";
}

TEST(LevelMap, AGateOpensOnlyBehindAnOpenLevelAndStarsShowPerDifficulty) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    m.game().CurrentLevelUnlock(4);
    // Twelve stars satisfy the first gate, so the one thing that can keep level 6 locked is that
    // level 5 is not open.
    m.record().getComonItem("Star")->Quantity(12);
    auto done = [] {
        auto mission = std::make_shared<MissionItemInstanced>();
        mission->Process(1.0f);
        return mission;
    };
    m.game().container->getLevelInfo(2, 0)->infos->missions = {done(), done(), done()};
    m.game().container->getLevelInfo(2, 1)->infos->missions = {done(),
                                                               std::make_shared<MissionItemInstanced>()};
    ChooseMapLayer& layer = map(m);
    EXPECT_TRUE(m.game().container->getLevelInfo(6, 0)->isLocked) << "level 5 is not open yet";
    // Three stars per difficulty in a row: 0 to 2 are lit by the three finished missions of
    // difficulty 0, 3 by the single one of difficulty 1, 4 is its unfinished mission, and 5 to 8
    // have no finished mission behind them.
    const std::vector<int> expected{0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (auto& item : layer.items) {
        // Index 1 is level 2, the level given missions above; empty and unused entries are passed
        // over.
        if (!item || !item->Using() || item->Index() != 1) continue;
        for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(item->stars[k]->_nIndexNow, expected[k]) << k;
    }

    m.game().CurrentLevelUnlock(5);
    // Switching the layer off and on makes it activate again, and with level 5 open that is when
    // the gate is expected to open.
    layer.sceneObject().setActive(false);
    layer.sceneObject().setActive(true);
    EXPECT_FALSE(m.game().container->getLevelInfo(6, 0)->isLocked);
    EXPECT_EQ(layer.blockMap[0]->text(), "12/12");
}

// ---- preparation box --------------------------------------------------------------------------------

TEST(PreparationBox, TheCoinShareFollowsTheMissingStars) {
    // One missing star takes the share from 100 to 80, four and five both give 40, so there is a
    // lower limit, and a surplus such as -2 counts as nothing missing.
    const std::pair<int, float> cases[] = {{5, 40}, {4, 40}, {1, 80}, {0, 100}, {-2, 100}};
    for (auto [missing, share] : cases) EXPECT_FLOAT_EQ(LayerPrepare::goldShare(missing), share) << missing;

    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    auto* box = MidLayer::Instance()->boxPrepare->sceneObject().getComponent<LayerPrepare>();
    // Level 1 at difficulty 2 asks for 6 stars.
    m.record().getComonItem("Star")->Quantity(1);
    // One star held of six leaves five missing, so the text has to show the lowest share, 40.
    box->showInfo(1, 2);
    EXPECT_TRUE(box->goldReceived->sceneObject().activeSelf());
    EXPECT_NE(box->goldReceived->text().find("40"), std::string::npos) << box->goldReceived->text();
    // With six of six held the share is 100 and the label is not needed. The box has to be shown
    // again, since that is when it compares the stars.
    m.record().getComonItem("Star")->Quantity(6);
    box->showInfo(1, 2);
    EXPECT_FALSE(box->goldReceived->sceneObject().activeSelf());
    // The menu's level-0 call and a level past the table have no coin drop: no share, nothing read.
    m.record().getComonItem("Star")->Quantity(0);
    // No stars are held here, so a hidden label cannot be explained by a met requirement.
    for (int level : {0, 99}) {
        box->showInfo(level, 0);
        EXPECT_FALSE(box->goldReceived->sceneObject().activeSelf()) << level;
    }
}

TEST(PreparationBox, TheHighestOpenDifficultyIsChosenWithItsMarkerOnceAndReplayChoosesTheLastPlayed) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    m.game().CurrentLevelUnlock(3);
    // Opens difficulty 1 of level 3 and leaves difficulty 2 locked, which makes 1 the highest that
    // can be chosen.
    m.game().container->getLevelInfo(3, 1)->isLocked = false;
    m.game().choosedLevel = 3;
    auto* box = MidLayer::Instance()->boxPrepare->sceneObject().getComponent<LayerPrepare>();
    // Switches the box off first, so that preparePlay() has to open it anew, then gives it 12
    // frames (0.2 s) to settle.
    auto open = [&] {
        box->sceneObject().setActive(false);
        menu().preparePlay();
        m.world.step(Frame, 12);
    };
    auto marker = [&] { return &box->_chooseHardMode->groupTab[1]->transform().child(0)->sceneObject(); };
    open();
    EXPECT_EQ(box->_chooseHardMode->currentTab, 1);
    EXPECT_EQ(m.game().choosedHard, 1);
    EXPECT_TRUE(marker()->activeSelf());
    // The key is made of the level and the difficulty, so the marker is remembered for this pair
    // alone.
    EXPECT_EQ(engine::Prefs::getInt("ShowUnlockLevel3Mode1", 0), 1);
    EXPECT_FALSE(box->_chooseHardMode->groupTab[2]->Button()->isEnabled());

    // Hidden by hand, so the check after the second opening fails if the box shows the marker
    // again.
    marker()->setActive(false);
    m.game().scehduleUI = ScheduleUIMain::REPLAY;
    m.record().lastPlayStage = Pos{3, 0};
    open();
    EXPECT_EQ(box->_chooseHardMode->currentTab, 0) << "replay: the difficulty last played";
    EXPECT_FALSE(marker()->activeSelf()) << "the marker shows once";
}

// ---- item picker ------------------------------------------------------------------------------------

TEST(ItemPicker, TheFirstTwoHeldItemsAreChosenAndAnUnheldOneOpensTheQuickBuyAndIsChosenWhenBought) {
    MenuRun m(returning);
    ASSERT_TRUE(m.waitMenu());
    // Marks the box's guide step as passed beforehand, so it does not come up over the picker.
    engine::Prefs::setInt("FirstOpenPrepare", 1);
    auto ids = GameDatabase::Instance()->findItemsNameTable(CategoryItem::SP_ITEM);
    ASSERT_GE(ids.size(), 2u);
    m.record().getComonItem(ids[0])->Quantity(2);
    m.record().getComonItem(ids[1])->Quantity(0);
    m.game().CurrentLevelUnlock(2);
    m.game().choosedLevel = 2;
    menu().preparePlay();
    m.world.step(Frame, 12);
    // Collects the ids from the level's configuration, which is what the picker's choices have to
    // end up in, and keeps their order.
    auto used = [&] {
        std::vector<std::string> out;
        for (auto& item : m.game().configLevel->itemUsed) out.push_back(item->itemID);
        return out;
    };
    EXPECT_EQ(used(), std::vector<std::string>{ids[0]}) << "the unheld second one stays unchosen";
    auto* picker = MidLayer::Instance()->boxPrepare->sceneObject().getComponentInChildren<BoxItemSkill>();
    ItemButtonOutGame* unheld = nullptr;
    for (auto& row : picker->items)
        if (row && row->Using() && row->Data()->item->item->itemID == ids[1]) unheld = row.get();
    ASSERT_TRUE(unheld);
    EXPECT_EQ(unheld->quantity->text(), "+");
    // Runs the row's button action directly. With none held it opens the purchase dialog for this
    // item and does not choose it.
    unheld->executeWrap();
    ASSERT_TRUE(BoxShopDialog::find());
    EXPECT_EQ(BoxShopDialog::find()->cacheItem.get(), GameDatabase::Instance()->getItem(ids[1]));
    EXPECT_TRUE(BoxShopDialog::find()->sceneObject().activeSelf()) << "the quick buy opens";
    m.record().getComonItem(ids[1])->Quantity(1);  // bought
    // No frame is stepped and the row is not called in between, so the change of quantity itself
    // has to choose the item.
    EXPECT_TRUE(unheld->Data()->isChoosed);
    EXPECT_EQ(used(), (std::vector<std::string>{ids[0], ids[1]}));
    // Choosing an item that is already chosen takes it out again.
    unheld->choose();
    EXPECT_EQ(used(), std::vector<std::string>{ids[0]});
    auto* box = MidLayer::Instance()->boxPrepare->sceneObject().getComponent<LayerPrepare>();
    EXPECT_FALSE(box->desItemSp->sceneObject().activeSelf()) << "an unchosen item hides the description";
}

TEST(MenuMaintenance, DeactiveAllHidesTheMenusRootsAndCleanDestroysThemBothUnloadingWhatNothingUses) {
    // Each way gets a run of its own, because the first one leaves the menu hidden.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "clean" : "deactiveAll");
        MenuRun m(returning);
        ASSERT_TRUE(m.waitMenu());
        engine::Scene* scene = menu().sceneObject().scene();
        // These references read as empty once their object is destroyed, which is how the end of
        // the test tells destroyed roots from hidden ones.
        std::vector<engine::Ref<engine::SceneObject>> roots;
        for (engine::SceneObject* root : scene->rootObjects())
            if (root->activeSelf()) roots.emplace_back(root);
        ASSERT_FALSE(roots.empty());
        // Holding this reference does not count as a use: the template is expected to be unloaded
        // and the reference to turn empty.
        engine::Ref<engine::SceneObject> loose =
            engine::Resources::load<engine::SceneObject>("Variants/prefabs/enemies/Boss");
        ASSERT_TRUE(loose);
        const engine::Ref<GameDatabase> database = GameDatabase::Instance();
        if (destroy)
            menu().clean();
        else
            menu().deactiveAll();
        m.world.step(Frame);
        EXPECT_FALSE(loose) << "nothing used the boss template";
        EXPECT_TRUE(database) << "the game manager, kept across scenes, holds the database";
        // After clean() the reference must be empty; after deactiveAll() the object must still
        // exist and be switched off. The message asks for the name only if there is still an
        // object.
        for (auto& root : roots)
            EXPECT_TRUE(destroy ? !root : !root->activeSelf()) << (root ? root->name() : "");
    }
}
