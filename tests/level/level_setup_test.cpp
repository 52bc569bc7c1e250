/*
 * Sets a level up from a player's record and the chosen game mode and checks what comes out: the
 * planes and their order, the supports, the skill inputs, the item bar, the start report and the
 * scene on screen. A test edits the fixture's record and game first and then calls f.level(),
 * because the set-up reads them there; isInitDone tells whether it got through. The group caches,
 * the server settings and the event manager are static, so what a test leaves in them would reach
 * the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/activity_server.h"
#include "core/event_manager.h"
#include "data/game_database.h"
#include "data/level_container.h"
#include "engine/anim/skeleton.h"
#include "engine/object/position_constraint.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/json_reader.h"
#include "engine/services/analytics.h"
#include "level/ai_machine.h"
#include "level/group_manager.h"
#include "level/level_support.h"
#include "level/moving_leader.h"
#include "presentation/actions/root_motion_controller.h"
#include "screens/hud_manager.h"
#include "support/http_server.h"
#include "support/save_sample.h"

using namespace VexaEngine::Space;
using level_test::Frame;
using level_test::LevelSetUp;

namespace {
// Gives "?" when a link on the way to the item is missing, so that a bad plane shows as a failed
// comparison instead of a null access.
std::string idOf(const engine::Ref<Character>& c) {
    return c && c->_info && c->_info->info ? c->_info->info->itemID : std::string("?");
}

// Keeps the planes' order, which the tests compare: the first one is the plane flown.
std::vector<std::string> ids(const std::vector<engine::Ref<Character>>& planes) {
    std::vector<std::string> out;
    for (auto& p : planes) out.push_back(idOf(p));
    return out;
}

// Stamps each trigger with time, which is no clock: the test writes it before a step, so a stamp
// is accurate to one frame. The destructor must unregister, since the manager was given this
// object's address.
struct Triggers : VexaEngine::Tools::VxEventListener<InputButtonTrigger> {
    std::vector<std::pair<std::string, float>> seen;
    engine::testing::World* world = nullptr;
    float time = 0;
    Triggers() { VexaEngine::Tools::VxEventManager::AddListener<InputButtonTrigger>(this); }
    ~Triggers() override { VexaEngine::Tools::VxEventManager::RemoveListener<InputButtonTrigger>(this); }
    void OnVxEvent(InputButtonTrigger e) override { seen.emplace_back(e.trigger, time); }
};
}  // namespace

TEST(LevelSetUp, OnePlaneAndNoSupportBuildsTheMainPlaneOnly) {
    LevelSetUp f;
    f.record->planes.resize(1);
    f.record->spPlanes.clear();
    f.record->selectedSupportPlane1.clear();
    LevelManger& level = f.level();
    ASSERT_TRUE(level.isInitDone);
    EXPECT_EQ(ids(level.Players()), std::vector<std::string>{"MainPlane1"});
    EXPECT_EQ(f.collection->players.size(), 1u) << "every reader of the collection sees the level's planes";
    EXPECT_TRUE(level.supportPlanes.empty());
    EXPECT_TRUE(level.startMatchInfo.levelSkillSp.empty());
    ASSERT_EQ(level.skillInputs.size(), level.CurrentPlayer()->_info->info->skills.size());
    for (auto& row : level.skillInputs) EXPECT_EQ(row._targetOwner.get(), level.CurrentPlayer());
    EXPECT_TRUE(level.CurrentPlayer()->_health->recordDamage);
    ASSERT_EQ(level.historyMatch.timeLifes.size(), 1u);
    // The set-up opens the first life and notes the health it starts with.
    EXPECT_EQ(level.historyMatch.timeLifes[0].startHeath, level.CurrentPlayer()->_health->currentHealth);
    EXPECT_GT(level.historyMatch.timeLifes[0].startHeath, 0);
    auto main = engine::graph::Blackboard::global("Global").get<engine::Ref<Character>>("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->get(), level.CurrentPlayer());
}

TEST(LevelSetUp, IdleLeadersAndRunnersWaitForTheWavesInTheirTimeGroups) {
    LevelSetUp f;
    // The caches are static and outlast a level. Clearing first keeps earlier levels out of the
    // counts of 24 and 5; clearing at the end drops the references to this world's objects.
    GroupManager::clearCache();
    f.level();
    const int enemies = VexaEngine::Timer::TimeKeeper::InstanceRaw()->getTimeLineIndex("Enemies");
    ASSERT_EQ(GroupManager::leaders.size(), 24u);
    for (auto& leader : GroupManager::leaders) {
        ASSERT_TRUE(leader);
        EXPECT_EQ(leader->sceneObject().name(), "leader");
        EXPECT_FALSE(leader->sceneObject().activeSelf());
        EXPECT_TRUE(leader->getComponent<RootMotionController>());
        EXPECT_EQ(leader->getComponent<VexaEngine::Timer::TimeControllerElement>()->_groupName, enemies);
    }
    ASSERT_EQ(GroupManager::managers.size(), 5u);
    for (auto& runner : GroupManager::managers) {
        ASSERT_TRUE(runner);
        EXPECT_EQ(runner->sceneObject().name(), "manager");
        EXPECT_FALSE(runner->sceneObject().activeSelf());
        EXPECT_TRUE(runner->getComponent<AIMachine>());
        runner->sceneObject().setActive(true);  // taken by a wave: keeps its own group
        // Runners sit in the time group whose index follows that of Enemies, leaders in Enemies
        // itself.
        EXPECT_EQ(runner->getComponent<VexaEngine::Timer::TimeControllerElement>()->_groupName, enemies + 1);
        runner->sceneObject().setActive(false);
    }
    GroupManager::clearCache();
    EXPECT_TRUE(GroupManager::leaders.empty());
    EXPECT_TRUE(GroupManager::managers.empty());
}

TEST(LevelSetUp, TheSelectedPlaneFliesFirstAndTheOthersArePinnedHiddenCompanions) {
    LevelSetUp f;
    f.record->selectedMainPlane = "MainPlane3";
    f.record->planes[2]->currentLevel = 4;
    LevelManger& level = f.level();
    ASSERT_TRUE(level.isInitDone);
    // The selected plane moves to the front and the others keep the record's order, so 1, 2, 3
    // becomes 3, 1, 2.
    EXPECT_EQ(ids(level.Players()), (std::vector<std::string>{"MainPlane3", "MainPlane1", "MainPlane2"}));
    Character* main = level.CurrentPlayer();
    // Compares pointers: the main plane shares the record's entry, so a change made through one
    // shows in the other.
    EXPECT_EQ(main->_info, f.record->planes[2]) << "the main plane flies the record's own entry";
    EXPECT_EQ(main->transform().position().y, -12) << "put at the start point";
    f.world.step(Frame, 100);  // 0.5 s, then 1 s of intro flight
    EXPECT_NEAR(main->transform().position().y, -5, 1e-3f);
    for (std::size_t i = 1; i < 3; ++i) {
        Character* c = level.Players()[i].get();
        SCOPED_TRACE(idOf(level.Players()[i]));
        EXPECT_EQ(c->_info->currentLevel, 4) << "at the selected plane's level";
        for (auto& [skill, lv] : c->_info->upgradeSkill) EXPECT_EQ(lv, 1) << skill;
        // A companion is present but can be neither hit nor seen: its collider is off, and alpha
        // is 0 on both the model and the sprite it draws with.
        EXPECT_FALSE(c->getComponent<engine::Collider>()->enabled());
        EXPECT_NEAR(c->transform().position().y, main->transform().position().y, 1e-4f) << "pinned";
        auto* model = c->getComponentInChildren<engine::SkeletonMecanim>(true);
        EXPECT_EQ(model->color.a, 0);
        EXPECT_EQ(model->getComponent<engine::SpriteRenderer>()->color.a, 0)
            << "the tint reaches the drawing";
        ASSERT_EQ(main->handleWeapon->anotherPlane.size(), 2u);
        // The list anotherPlane leaves out the main plane, so the indices are one apart:
        // Players()[1] is anotherPlane[0].
        EXPECT_EQ(main->handleWeapon->anotherPlane[i - 1].get(), c->handleWeapon.get());
    }
    EXPECT_EQ(main->getComponentInChildren<engine::SkeletonMecanim>(true)->color.a, 1);
    EXPECT_TRUE(main->getComponent<engine::Collider>()->enabled());

    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane1");
    EXPECT_EQ(level.supportPlanes[0]->transform().find("AttachmentWeapon")->localScale(),
              (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(level.supportPlanes[1]->transform().find("AttachmentWeapon")->localScale(),
              (engine::Vector3{-1, 1, 1}))
        << "the second support's first weapon is mirrored";
    EXPECT_EQ(main->handleWeapon->handleChilds.size(), 2u);
    const std::size_t mainSkills = main->_info->info->skills.size();
    // Both support planes bring input rows of their own, so one support's skills count twice here,
    // while the start record lists them once.
    EXPECT_EQ(level.skillInputs.size(), mainSkills + 2 * level.supportPlanes[0]->_info->info->skills.size());
    EXPECT_EQ(level.startMatchInfo.levelSkillSp.size(), level.supportPlanes[0]->_info->info->skills.size());
}

TEST(LevelSetUp, AnUnownedSupportPlaneFliesAsALevel20Copy) {
    LevelSetUp f;
    // Level 0 marks the plane as not owned. The level then flies a separate entry at level 20 and
    // not the record's own.
    f.record->spPlanes[0]->currentLevel = 0;
    LevelManger& level = f.level();
    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane1");
    EXPECT_EQ(level.supportPlanes[0]->_info->currentLevel, 20);
    EXPECT_NE(level.supportPlanes[0]->_info, f.record->spPlanes[0]);
}

TEST(LevelSetUp, AFreeLevelFliesItsChoiceAndPutsTheRecordsSelectionsBack) {
    LevelSetUp f;
    f.game->isFree = true;
    // With isGuide off, the two names below decide what flies; with it on, the level fills them in
    // itself.
    f.game->isGuide = false;
    f.game->freePlaneChoose = "MainPlane2";
    f.game->freeSpPlaneChoose = "SpPlane2";
    // Two values are in play: the cached name is what the set-up must restore, the selected one is
    // what flies during the try.
    f.record->CacheSelectedMainPlane("MainPlane1");  // the player's own choice
    f.record->selectedMainPlane = "MainPlane2";      // the try-out's
    LevelManger& level = f.level();
    EXPECT_EQ(idOf(level.Players()[0]), "MainPlane2");
    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane2") << "not owned: the free-play support at level 20";
    EXPECT_EQ(level.supportPlanes[0]->_info->currentLevel, 20);
    EXPECT_EQ(f.record->selectedMainPlane, "MainPlane1");
    EXPECT_TRUE(level.startMatchInfo.IsFreePlay);
}

TEST(LevelSetUp, TheGuidesFreeLevelFliesItsTryOutPlanesAndPutsTheSelectionsBack) {
    LevelSetUp f;
    app_test::ActivityServer server;
    ASSERT_TRUE(server.connect(f.world));
    auto* tryOut =
        dynamic_cast<PlaneInfo*>(GameDatabase::Instance()->getItem("MainPlane5", CategoryItem::PLANE));
    ASSERT_NE(tryOut, nullptr) << "the content pack has the guide's main plane";
    ASSERT_NE(GameDatabase::Instance()->getItem("SpPlane4", CategoryItem::SP_PLANE), nullptr);
    // The main plane is looked up among the record's planes, so the try-out has to be entered
    // there. The support plane needs no entry: it comes from the table.
    f.record->planes.push_back(std::make_shared<PlaneInfoConfig>(PlaneInfoConfig::CloneDefault(tryOut, 1)));
    f.game->isFree = true;
    f.game->isGuide = true;
    f.record->CacheSelectedMainPlane("MainPlane1");
    f.record->CacheSelectedSpPlane("SpPlane1");
    const std::filesystem::path saved = engine::Application::persistentDataPath() + "/GameInfo.dat";
    // A file left from an earlier save would satisfy the check at the end.
    std::filesystem::remove(saved);
    LevelManger& level = f.level();
    ASSERT_TRUE(engine::testing::stepUntil(f.world, [&] {
        auto seen = server.seen();
        return std::any_of(seen.begin(), seen.end(), [](auto& a) { return a.name == "FreeFirst"; });
    }));
    // The test never sets these two names; the guide's set-up does.
    EXPECT_EQ(f.game->freePlaneChoose, "MainPlane5");
    EXPECT_EQ(f.game->freeSpPlaneChoose, "SpPlane4");
    ASSERT_TRUE(level.isInitDone);
    EXPECT_EQ(idOf(level.Players()[0]), "MainPlane5");
    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane4") << "not owned: the free-play support at level 20";
    EXPECT_EQ(level.supportPlanes[0]->_info->currentLevel, 20);
    EXPECT_EQ(f.record->selectedMainPlane, "MainPlane1");
    EXPECT_EQ(f.record->selectedSupportPlane1, "SpPlane1");
    f.world.step(Frame, 40);  // past the save window
    EXPECT_TRUE(std::filesystem::exists(saved)) << "the restored selections are saved";
}

TEST(LevelSetUp, AGuideTryOutPlaneMissingFromTheRecordLeavesTheFirstOneFlying) {
    LevelSetUp f;
    f.game->isFree = true;
    f.game->isGuide = true;
    LevelManger& level = f.level();
    ASSERT_TRUE(level.isInitDone);
    EXPECT_EQ(idOf(level.Players()[0]), "MainPlane1") << "no plane of the record matches: the first flies";
    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane4") << "the support comes from the table";
}

TEST(LevelSetUp, ARecordWithoutPlanesIsAnErrorThatLeavesTheLevelUnfinished) {
    LevelSetUp f;
    // Even the fall-back to the first plane finds nothing here, so the set-up stops and isInitDone
    // stays false.
    f.record->planes.clear();
    LevelManger& level = f.level(10);
    EXPECT_FALSE(level.isInitDone);
    EXPECT_TRUE(level.Players().empty());
}

TEST(LevelSetUp, ChosenItemsFillTheItemBarAndActByThemselvesAtTheStart) {
    LevelSetUp f;
    auto* a = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemPowerStart");
    auto* b = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemShield");
    // The flag decides an item's way: an active one goes to the item bar, an inactive one is
    // triggered by the level itself once the match starts.
    ASSERT_FALSE(a->isActive);
    ASSERT_TRUE(b->isActive);
    auto c = std::make_unique<ItemGame>();
    c->itemID = "ItemC";
    c->isActive = false;
    auto config = std::make_shared<LevelConfig>();
    // The shield appears twice: the bar merges it into one entry of quantity 2, while usedItem
    // keeps all four names in order.
    config->itemUsed = {a, b, c.get(), b};
    f.game->container = std::make_shared<LevelContainer>();
    f.game->container->getLevelInfo(1, 0)->infos->inputConfig = config;
    LevelManger& level = f.level();
    ASSERT_EQ(level.itemsInGame.size(), 1u);
    EXPECT_EQ(level.itemsInGame[0]->item.get(), b);
    EXPECT_EQ(level.itemsInGame[0]->quantity, 2);
    EXPECT_EQ(level.startMatchInfo.usedItem,
              (std::vector<std::string>{"ItemPowerStart", "ItemShield", "ItemC", "ItemShield"}));

    Triggers triggers;
    level.delayStartGame = 0.5f;
    level.StartGame();
    // One frame at a time, so that the stamp is fresh for each step: an event raised in step i
    // gets the time at that step's end, (i + 1) * Frame.
    for (int i = 0; i < 60; ++i) {
        triggers.time = static_cast<float>(i + 1) * Frame;
        f.world.step(Frame);
    }
    ASSERT_EQ(triggers.seen.size(), 2u);
    EXPECT_EQ(triggers.seen[0].first, "ItemPowerStart");
    EXPECT_EQ(triggers.seen[1].first, "ItemC");
    // The two items act 0.2 s apart. Each stamp is rounded to a whole frame, so their difference
    // can be off by about one frame, which the tolerance of 1.5 frames covers.
    EXPECT_NEAR(triggers.seen[1].second - triggers.seen[0].second, 0.2f, 1.5f * Frame);
}

TEST(LevelSetUp, TheMatchStartRecordOfTheDefaultRecord) {
    LevelSetUp f;
    f.record->planes[0]->upgradeSkill["SkillLaser"] = 1;
    f.record->spPlanes.clear();
    f.record->selectedSupportPlane1.clear();
    LevelManger& level = f.level();
    // The whole text is compared, so the field names and their order are part of the check. With
    // no support plane its three fields read "", 0 and [].
    EXPECT_EQ(
        toJsonText(level.startMatchInfo),
        R"({"level":1,"mode":0,"matchID":"","selectedMainPlane":"MainPlane1","levelMain":1,)"
        R"("levelSkillMain":[1,0],"selectedSupport":"","levelMainSp":0,"levelSkillSp":[],"usedItem":[],)"
        R"("IsFreePlay":false})");
}

TEST(LevelSetUp, AWinGivesTheEnergyBack) {
    LevelSetUp f;
    LevelManger& level = f.level();
    auto energy = f.record->getComonItem("Energy");
    energy->Quantity(3);
    const int before = energy->Quantity();
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    EXPECT_EQ(energy->Quantity(), before + 1);
    EXPECT_EQ(level.blackboard()->get<bool>("isWin"), true);
}

TEST(LevelSetUp, TheStartReportsReplyNamesTheMatch) {
    struct Case {
        int status;
        std::string reply;
        std::string matchID;
    };
    // The expected matchID is the JSON text of match_id: a string keeps its quotes, a number has
    // none. Data without the field leaves it empty, and so does a server that keeps failing.
    const std::vector<Case> cases = {
        {200, R"({"error":0,"data":{"match_id":"abc"}})", "\"abc\""},
        {200, R"({"error":0,"data":{"match_id":17}})", "17"},
        {200, R"({"error":0,"data":"not json"})", ""},
        {500, "down", ""},  // every one of the six tries fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        LevelSetUp f;
        // Requests are answered on the server's own threads while the test reads starts, so each
        // access takes the lock. Both are declared before the server and are therefore destroyed
        // after it.
        std::mutex mutex;
        std::vector<std::string> starts;
        engine::testing::HttpServer server;
        server.routes().Post("/user/userinfo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        server.routes().Post("/activity/activity", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            if (req.get_header_value("activity") == "StartGame")
                starts.push_back(req.get_header_value("parameter"));
            res.status = c.status;
            res.set_content(c.reply, "application/json");
        });
        server.start();
        // These settings are static, so the old values are kept here and put back at the end of
        // the case.
        const std::string savedServer = ServerConfig::gameServer;
        const float savedRetry = ServerConfig::activityRetrySeconds;
        ServerConfig::gameServer = server.url();
        ServerConfig::activityRetrySeconds = 0.05f;
        VexaEngine::Tools::VexaAnalyticTool::Init({});
        ASSERT_TRUE(engine::testing::stepUntil(
            f.world, [] { return VexaEngine::Tools::VexaAnalyticTool::IsInitialized(); }));
        LevelManger& level = f.level();
        // A reply with status 200 ends the tries even if its data is of no use; status 500 uses up
        // all six.
        const std::size_t tries = c.status == 200 ? 1 : 6;
        EXPECT_TRUE(engine::testing::stepUntil(f.world, [&] {
            std::lock_guard lock(mutex);
            // A request is noted before its reply is handled, so where an id is expected the wait
            // goes on until it has arrived.
            return starts.size() >= tries &&
                   (c.status != 200 || !level.startMatchInfo.matchID.empty() || c.matchID.empty());
        }));
        // Leaves room for a try too many or a late id to show up before the exact checks.
        f.world.step(0.1f, 3);
        EXPECT_EQ(level.startMatchInfo.matchID, c.matchID);
        std::lock_guard lock(mutex);
        EXPECT_EQ(starts.size(), tries);
        ASSERT_FALSE(starts.empty());
        // Two layers of JSON: the header's object carries the start record as text under Data,
        // which has to be parsed again.
        const auto data = nlohmann::json::parse(nlohmann::json::parse(starts[0])["Data"].get<std::string>());
        EXPECT_EQ(data["selectedMainPlane"], "MainPlane1");
        EXPECT_EQ(data["matchID"], "");
        ServerConfig::gameServer = savedServer;
        ServerConfig::activityRetrySeconds = savedRetry;
    }
}

TEST(LevelSetUp, TheLevelSceneShowsThePlaneAtItsEndPointUnderAFullHealthBarAndTheGold) {
    LevelSetUp f;
    engine::Graphics& g = engine::Graphics::offscreen(f.world.runtime(), 540, 960);
    g.setDrawEveryFrame(false);  // only the frame looked at is drawn
    engine::serial::addSceneProvider(f.world.runtime().scenes());
    ASSERT_TRUE(f.world.runtime().scenes().load("Zone2"));
    LevelManger* level = nullptr;
    // The level manager comes with the loaded scene, so the pointer is fetched anew after each
    // step; 120 frames bound the wait.
    for (int i = 0; i < 120 && !(level && level->isInitDone); ++i) {
        f.world.step(Frame);
        level = LevelManger::InstanceRaw();
    }
    ASSERT_TRUE(level && level->isInitDone);
    f.world.step(Frame, 120);  // the intro flight
    Character* main = level->CurrentPlayer();
    ASSERT_NE(main, nullptr);
    EXPECT_NEAR(main->transform().position().y, level->endPoint->transform().position().y, 1e-3f);
    GUIManager* hud = GUIManager::InstanceRaw();
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(hud->hpBarImage->fillAmount(), 1);
    EXPECT_EQ(hud->goldScore->text(), "0000000");

    engine::testing::TempDir dir;
    g.saveScreenshot(dir.file("level.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("level.png")));
    // The plane's white body at the end point, over the dark backdrop.
    const engine::Vector3 at = level->mainPlayCamera->worldToScreenPoint(main->transform().position());
    int bright = 0;
    // Samples a grid of 11 x 11 points, 4 pixels apart, around the plane. More than 3 of the 121
    // have to be near white, so points that miss the body do no harm.
    for (int dx = -20; dx <= 20; dx += 4)
        for (int dy = -20; dy <= 20; dy += 4) {
            const engine::Color32 c = g.readPixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            if (c.r > 180 && c.g > 180 && c.b > 180) ++bright;
        }
    EXPECT_GT(bright, 3);

    // The match: the scene loader's start, the pause button bound to the pause, then the win the wave
    // table's graph raises when its last wave is done (this scene comes without a wave table).
    EXPECT_FALSE(hud->btnPause->enabled()) << "no pause before the match";
    level->StartGame();
    // 31 x 0.1 s = 3.1 s, just past the 3 s countdown.
    f.world.step(0.1f, 31);
    ASSERT_TRUE(level->IsMatching());
    ASSERT_TRUE(hud->btnPause->enabled());
    hud->btnPause->click();
    EXPECT_FALSE(level->IsMatching());
    EXPECT_EQ(VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale(), 0);
    hud->resumeGame();
    f.world.step(0.1f, 295);
    EXPECT_FALSE(hud->boxResult->sceneObject().activeSelf()) << "no end of the match by the clock";
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    // 1 s after the win the result box is still hidden; the 25 steps below make it 3.5 s, well
    // past the 2 s delay.
    f.world.step(0.1f, 10);
    EXPECT_EQ(level->blackboard()->get<bool>("isWin"), true);
    EXPECT_FALSE(hud->boxResult->sceneObject().activeSelf());
    f.world.step(0.1f, 25);
    EXPECT_TRUE(hud->boxResult->sceneObject().activeSelf()) << "and showed the result 2 s later";
    ASSERT_TRUE(hud->boxResult->win);
    EXPECT_TRUE(hud->boxResult->win->activeSelf()) << "the win panel";
}

TEST(LevelSetUp, APlaneWhoseModelCannotLoadIsLeftOutAndAMainPlaneThatCannotEndsTheSetUp) {
    // Declared outside both blocks because the record entries are given a bare pointer to it, so
    // it has to outlive both levels.
    auto broken = std::make_unique<PlaneInfo>();
    broken->itemID = "MainPlane9";
    // No model loads under this key, which is the failure both blocks rely on.
    broken->modelPlaneRef.runtimeKey = "plane/Missing";
    {
        LevelSetUp f;
        auto entry = std::make_shared<PlaneInfoConfig>();
        entry->info = broken.get();
        f.record->planes.push_back(entry);
        LevelManger& level = f.level();
        ASSERT_TRUE(level.isInitDone);
        EXPECT_EQ(ids(level.Players()), (std::vector<std::string>{"MainPlane1", "MainPlane2", "MainPlane3"}))
            << "the companion that cannot load is left out";
    }
    {
        LevelSetUp f;
        // The selected plane is in the record this time, so there is no fall-back to the first
        // one: its failing load ends the set-up.
        f.record->selectedMainPlane = "MainPlane9";
        auto entry = std::make_shared<PlaneInfoConfig>();
        entry->info = broken.get();
        f.record->planes.push_back(entry);
        LevelManger& level = f.level(30);
        EXPECT_FALSE(level.isInitDone) << "no main plane, no match";
        EXPECT_EQ(level.CurrentPlayer(), nullptr);
    }
}
