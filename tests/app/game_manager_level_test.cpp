/*
 * Checks what GameManager::LoadLevel does with the player's record, the chosen items, the screens
 * and the leftovers of the previous level, and when the guides may show. A launch has two parts:
 * energy, items and clean-up are dealt with inside the call, while the scene request and the
 * switch of the screens follow in a delayed step that needs frames to run. The tests therefore
 * check once straight after the call and again after stepping the world. Results are read from the
 * live record, the saved file, the preferences and the analytics log, with a new run set up for
 * each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/object_pooler.h"
#include "core/time_groups.h"
#include "data/data_support.h"
#include "data/serialize_game_data_base.h"
#include "engine/l10n/localization.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "engine/services/social_login.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "level/player_enviroment.h"
#include "support/overlay_layers.h"
#include "support/save_sample.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using VexaEngine::Timer::TimeController;
using VexaEngine::Timer::TimeKeeper;

namespace {
constexpr float Frame = 1.0f / 60;

// Worked out on each call, because the data path differs from one run to the next.
std::filesystem::path recordFile() {
    return engine::Application::persistentDataPath() + "/GameInfo.dat";
}

// A file that cannot be opened gives an empty string, so callers can search or compare without
// testing for it first.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A new run, and what it reports to the analytics.
struct RunState : CleanRun {
    bool analyticsLogged(const std::string& event) const {
        // Searches the raw log for text such as "event":"LoadLevelStart". The closing quote keeps
        // a longer name with the same beginning from matching, and the spacing has to be exactly
        // this.
        return fileText(engine::Analytics::logPath()).find("\"event\":\"" + event + "\"") !=
               std::string::npos;
    }
};

/// The whole-run layers the launch talks to, from the content pack's HUD template.
struct Layers : engine::testing::OverlayLayers {
    TimeController* global = nullptr;

    explicit Layers(engine::testing::World& world) {
        mid->boxPrepare->sceneObject().setActive(true);  // the launch comes from the preparation box
        auto& keeper = world.add<TimeKeeper>("TimeKeeper");
        // Tests set this group's scale to 0 and expect a launch to bring it back to 1, which they
        // read through the pointer kept here.
        global = &SceneObject::create("Global", keeper.transform()).addComponent<TimeController>();
        global->nameGroup = "Global";
        keeper.addTimerGroup(global);
    }
};

GameManager& startManager(engine::testing::World& world) {
    // Has to come before the manager starts, since its start-up already reads and writes records
    // through the serializer.
    SerializeGameDataBase::registerTypes();
    auto& gm = world.add<GameManager>("GameManager");
    world.step(Frame, 15);  // start-up and the first save delay
    return gm;
}

// Builds a level choice from item ids: "ItemShield" loads
// "Variants/Database/SupportItems/ItemShield". An empty list still gives a config, which is a
// different case from having none.
std::shared_ptr<LevelConfig> choose(std::vector<std::string> ids) {
    auto config = std::make_shared<LevelConfig>();
    for (auto& id : ids)
        config->itemUsed.emplace_back(SaveSample::asset<ItemGame>("Variants/Database/SupportItems/" + id));
    return config;
}
}  // namespace

TEST(GameManagerLevel, ALaunchSpendsEnergyClearsTheLastLevelAndAsksForTheSceneLater) {
    RunState run;
    engine::testing::World world;
    auto& sm = world.add<SceneManager>("SceneManager");
    Layers layers(world);
    auto& gm = startManager(world);
    auto& record = *gm.Database();
    // Just enough for one launch, so the quantity must be 0 afterwards.
    record.getComonItem("Energy")->quantity = 1;
    gm.choosedLevel = 7;
    gm.choosedHard = 1;
    gm.configLevel = choose({});

    // What the last level left behind.
    world.add<LevelManger>("Level");
    auto bullet = std::make_unique<SceneObject>("Bullet");
    auto& pooler = world.add<SimpleObjectPooler>("Pooler");
    pooler.SceneObjectToPool = bullet.get();
    pooler.PoolSize = 2;
    pooler.FillObjectPool();
    SceneObject* shot = pooler.GetPooledSceneObject();
    ASSERT_TRUE(shot);
    // Left active like a bullet in flight; the launch must switch it off.
    shot->setActive(true);
    auto& plane = world.add<PlayerEnviroment>("Plane");
    plane.enviroments.push_back(EviromentPlayerTrigger{"Aura", {}, true, nullptr});
    // This map is static and outlives the planes, so the launch has to empty it apart from
    // clearing the plane's own list.
    PlayerEnviroment::eviromentInstant[7] = std::make_shared<EnviromentInfo>();
    sm.loadState = true;
    // Puts the scene loader where a finished load leaves it; the launch must set it back to the
    // first stage.
    sm.stateLoading = StateLoadingGame::PoolAfter;
    layers.top->inGame(true);
    layers.global->TimScale(0);
    // The game's time group and the engine's own time scale are separate, so both are moved off 1
    // to show that both are reset.
    engine::Time::setTimeScale(0.3f);

    // Everything checked before the next `step` happens inside this call, without a single frame.
    gm.LoadLevel(7);
    EXPECT_TRUE(gm.inGame);
    EXPECT_TRUE(gm.isPlaying);
    EXPECT_EQ(LevelManger::InstanceRaw(), nullptr) << "the next level's manager takes the slot";
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_TRUE(plane.enviroments.empty());
    EXPECT_TRUE(PlayerEnviroment::eviromentInstant.empty());
    EXPECT_FALSE(sm.loadState);
    EXPECT_EQ(sm.stateLoading, StateLoadingGame::PoolFirst);
    EXPECT_FALSE(layers.top->isInGame()) << "outside a level scene the top layer shows the menu";
    EXPECT_FLOAT_EQ(layers.global->TimScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::Physics::get().autoSimulation());
    EXPECT_TRUE(layers.top->block->activeSelf());

    EXPECT_EQ(record.getComonItem("Energy")->quantity, 0);
    EXPECT_EQ(record.lastPlayStage, Pos(7, 1));
    // Compares pointers: the level's info must hold the chosen config itself and not an equal one.
    EXPECT_EQ(gm.container->getLevelInfo(7, 1)->infos->inputConfig, gm.configLevel);
    // The default "unset" tells a key written with an empty value from a key never written.
    EXPECT_EQ(engine::Prefs::getString("ItemUsed", "unset"), "");
    EXPECT_TRUE(run.analyticsLogged("LoadLevelStart"));

    world.step(Frame, 42);  // 0.7 s, past any save delay
    auto saved = SerializeGameDataBase::readFile<GameDataBaseInstance>(recordFile());
    EXPECT_EQ(saved->getComonItem("Energy")->quantity, 0);
    EXPECT_EQ(saved->lastPlayStage, Pos(7, 1));
    EXPECT_TRUE(layers.mid->boxPrepare->sceneObject().activeSelf());
    EXPECT_EQ(sm.currentScene, "Home");
    // The delayed step falls between the two checks. After 42 frames (0.7 s) the box is up and the
    // scene is still "Home"; after 48 frames (0.8 s) the new scene has been asked for.
    world.step(Frame, 6);  // 0.8 s
    EXPECT_TRUE(layers.top->isInGame());
    EXPECT_FALSE(layers.top->block->activeSelf());
    EXPECT_FALSE(layers.top->hudItemLayer->activeSelf()) << "the menu's layer goes in a level";
    EXPECT_EQ(sm.currentScene, "Zone2") << "level 7 lies in the second zone";
    world.step(Frame, 18);  // the box fades out
    EXPECT_FALSE(layers.mid->boxPrepare->sceneObject().activeSelf());
}

TEST(GameManagerLevel, WithoutEnergyOnlyTheDialogShowsAndItsButtonOpensTheEnergyShop) {
    RunState run;
    engine::testing::World world;
    Layers layers(world);
    auto& gm = startManager(world);
    auto& record = *gm.Database();
    record.getComonItem("Energy")->quantity = 0;
    record.getComonItem("ItemPowerStart")->quantity = 2;
    gm.configLevel = choose({"ItemPowerStart"});
    // An old choice that a refused launch must leave alone; recording the new one would give
    // "ItemPowerStart," instead.
    engine::Prefs::setString("ItemUsed", "Boom,");
    layers.global->TimScale(0);
    // Kept so that the whole file can be compared later, which catches a save of any field.
    const std::string before = fileText(recordFile());

    gm.LoadLevel(2);
    EXPECT_TRUE(gm.inGame);
    EXPECT_FLOAT_EQ(layers.global->TimScale(), 1) << "what comes before the energy test still happens";
    BoxDialog& dialog = *layers.hud->boxDialog;
    EXPECT_TRUE(dialog.sceneObject().activeSelf());
    EXPECT_EQ(dialog.title->text(), engine::Localization::translate("ui/notice"));
    // Taken from the record's own item, so the check holds in whatever language the texts are.
    std::string energyName = record.getComonItem("Energy")->item->displayNameItem.Value();
    EXPECT_NE(dialog.content->text().find(energyName), std::string::npos) << dialog.content->text();
    EXPECT_TRUE(dialog.btn1->sceneObject().activeSelf());
    EXPECT_TRUE(dialog.btnClose->sceneObject().activeSelf());
    EXPECT_EQ(dialog.btn1->sceneObject().getComponentInChildren<engine::UILabel>()->text(),
              engine::Localization::translate("ui/yes"));
    EXPECT_FALSE(dialog.onButton2);

    // One second, longer than the delayed step of a real launch takes, so a wrongly started one
    // would have shown by now.
    world.step(Frame, 60);
    EXPECT_EQ(record.getComonItem("Energy")->quantity, 0);
    EXPECT_EQ(record.getComonItem("ItemPowerStart")->quantity, 2) << "no item taken";
    EXPECT_EQ(record.lastPlayStage, Pos(0, 0));
    EXPECT_FALSE(gm.isPlaying);
    EXPECT_EQ(engine::Prefs::getString("ItemUsed"), "Boom,");
    EXPECT_EQ(fileText(recordFile()), before) << "nothing saved";
    EXPECT_FALSE(layers.top->block->activeSelf());
    EXPECT_FALSE(layers.top->isInGame()) << "no scene request";
    EXPECT_TRUE(layers.mid->boxPrepare->sceneObject().activeSelf());

    // The button's action opens the shop at the energy category and closes the dialog, which
    // nothing has closed until here.
    dialog.btn1->click();
    ShopManager* shop = ShopManager::InstanceRaw();
    ASSERT_TRUE(shop);
    ASSERT_TRUE(shop->currentShop());
    EXPECT_EQ(shop->currentShop()->cateGoryItemLoad, "Energy");
    EXPECT_TRUE(shop->sceneObject().activeSelf());
    EXPECT_FALSE(dialog.sceneObject().activeSelf());
}

TEST(GameManagerLevel, ChosenItemsAreRecordedAndThoseActingByThemselvesTaken) {
    // ItemPowerStart acts by itself at the start of the level; ItemShield is fired from a button.
    struct Case {
        const char* name;
        bool isFree;
        int energy;
        std::vector<std::string> chosen;
        // Quantities held before the launch: `passive` for ItemPowerStart and `active` for
        // ItemShield.
        int passive, active;
        const char* itemUsed;
        std::vector<std::string> kept;
        // In "both", energy goes from 3 to 2 and ItemPowerStart from 2 to 1, while ItemShield
        // stays at 3 because the launch does not take it. "free" passes with 0 energy but still
        // uses up its one ItemPowerStart. In "none held", ItemPowerStart drops out of the choice
        // since there is none to take, and ItemShield stays in it.
        int passiveAfter, energyAfter;
    } cases[] = {
        {"both",
         false,
         3,
         {"ItemPowerStart", "ItemShield"},
         2,
         3,
         "ItemPowerStart,ItemShield,",
         {"ItemPowerStart", "ItemShield"},
         1,
         2},
        {"free",
         true,
         0,
         {"ItemPowerStart", "ItemShield"},
         1,
         0,
         "ItemPowerStart,ItemShield,",
         {"ItemPowerStart", "ItemShield"},
         0,
         0},
        {"none held", false, 1, {"ItemShield", "ItemPowerStart"}, 0, 0, "ItemShield,", {"ItemShield"}, 0, 0},
        {"none chosen", false, 1, {}, 4, 4, "", {}, 4, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunState run;
        engine::testing::World world;  // no screens at all: every one is optional
        auto& gm = startManager(world);
        auto& record = *gm.Database();
        record.getComonItem("Energy")->quantity = c.energy;
        record.getComonItem("ItemPowerStart")->quantity = c.passive;
        record.getComonItem("ItemShield")->quantity = c.active;
        // A stage that no case launches, so a free launch can be seen to leave it alone while the
        // others write (3, 0).
        record.lastPlayStage = {4, 2};
        gm.isFree = c.isFree;
        gm.choosedHard = 0;
        gm.configLevel = choose(c.chosen);

        gm.LoadLevel(3);
        EXPECT_EQ(engine::Prefs::getString("ItemUsed", "unset"), c.itemUsed);
        EXPECT_EQ(record.getComonItem("ItemPowerStart")->quantity, c.passiveAfter);
        EXPECT_EQ(record.getComonItem("ItemShield")->quantity, c.active);
        EXPECT_EQ(record.getComonItem("Energy")->quantity, c.energyAfter);
        EXPECT_EQ(record.lastPlayStage, c.isFree ? Pos(4, 2) : Pos(3, 0));
        std::vector<std::string> kept;
        for (auto& item : gm.configLevel->itemUsed) kept.push_back(item->itemID);
        EXPECT_EQ(kept, c.kept) << "the level hands out only what was taken or is held";
        EXPECT_TRUE(gm.isPlaying);
        world.step(Frame, 60);  // the delayed step finds no screens and no scene loader
    }

    RunState run;
    engine::testing::World world;
    auto& gm = startManager(world);
    // `configLevel` is left unset here, unlike the "none chosen" case, which has a config with an
    // empty list. Both must write an empty "ItemUsed".
    gm.Database()->getComonItem("Energy")->quantity = 1;
    gm.LoadLevel(1);
    EXPECT_EQ(engine::Prefs::getString("ItemUsed", "unset"), "") << "no item choice made at all";
}

TEST(GameManagerLevel, GuidesShowOnceAndOnlyAfterTheyExisted) {
    RunState run;
    engine::testing::World world;
    auto& gm = startManager(world);
    engine::Clock::setNow(engine::DateTime(2024, 1, 1, engine::DateTimeKind::Local).toTimePoint());
    EXPECT_TRUE(gm.CheckGuide("FirstGuideItem"));
    gm.disableGuide("FirstGuideItem");
    // The guide's name is itself the preference key, and 1 means it has been seen.
    EXPECT_EQ(engine::Prefs::getInt("FirstGuideItem"), 1);
    EXPECT_FALSE(gm.CheckGuide("FirstGuideItem"));
    // The two moments are an hour apart on either side of a local midnight: before it the guide
    // stays hidden, from it on the guide shows. Its key has not been set, so the date alone
    // decides.
    engine::Clock::setNow(engine::DateTime(2020, 7, 4, 23, 0, 0, engine::DateTimeKind::Local).toTimePoint());
    EXPECT_FALSE(gm.CheckGuide("FirstPressMission"));
    engine::Clock::setNow(engine::DateTime(2020, 7, 5, engine::DateTimeKind::Local).toTimePoint());
    EXPECT_TRUE(gm.CheckGuide("FirstPressMission"));
    // The clock is shared by the whole process and must not stay fixed for the next test.
    engine::Clock::setNow(std::nullopt);
}
