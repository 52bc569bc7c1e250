#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/event_manager.h"
#include "data/level_container.h"
#include "engine/anim/skeleton.h"
#include "engine/object/position_constraint.h"
#include "engine/render/renderer.h"
#include "engine/services/analytics.h"
#include "level/level_support.h"
#include "support/save_sample.h"

using namespace VexaEngine::Space;
using level_test::Frame;
using level_test::LevelSetUp;

namespace {
std::string idOf(const engine::Ref<Character>& c) {
    return c && c->_info && c->_info->info ? c->_info->info->itemID : std::string("?");
}

std::vector<std::string> ids(const std::vector<engine::Ref<Character>>& planes) {
    std::vector<std::string> out;
    for (auto& p : planes) out.push_back(idOf(p));
    return out;
}

std::shared_ptr<PlaneInfoConfig> owned(const std::string& id, int level) {
    auto c = std::make_shared<PlaneInfoConfig>();
    c->info = SaveSample::asset<PlaneInfo>("Variants/Database/Planes/" + id);
    c->currentLevel = level;
    return c;
}

bool analyticsLogged(const std::string& event) {
    std::ifstream in(engine::Analytics::logPath(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return text.find("\"event\":\"" + event + "\"") != std::string::npos;
}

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
    EXPECT_EQ(level.historyMatch.timeLifes[0].startHeath, level.CurrentPlayer()->_health->currentHealth);
    EXPECT_GT(level.historyMatch.timeLifes[0].startHeath, 0);
    auto main = engine::graph::Blackboard::global("Global").get<engine::Ref<Character>>("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->get(), level.CurrentPlayer());
}

TEST(LevelSetUp, TheSelectedPlaneFliesFirstAndTheOthersArePinnedHiddenCompanions) {
    LevelSetUp f;
    f.record->selectedMainPlane = "MainPlane3";
    f.record->planes[2]->currentLevel = 4;
    LevelManger& level = f.level();
    ASSERT_TRUE(level.isInitDone);
    EXPECT_EQ(ids(level.Players()), (std::vector<std::string>{"MainPlane3", "MainPlane1", "MainPlane2"}));
    Character* main = level.CurrentPlayer();
    EXPECT_EQ(main->_info, f.record->planes[2]) << "the main plane flies the record's own entry";
    EXPECT_EQ(main->transform().position().y, -12) << "put at the start point";
    f.world.step(Frame, 100);  // 0.5 s, then 1 s of intro flight
    EXPECT_NEAR(main->transform().position().y, -5, 1e-3f);
    for (std::size_t i = 1; i < 3; ++i) {
        Character* c = level.Players()[i].get();
        SCOPED_TRACE(idOf(level.Players()[i]));
        EXPECT_EQ(c->_info->currentLevel, 4) << "at the selected plane's level";
        for (auto& [skill, lv] : c->_info->upgradeSkill) EXPECT_EQ(lv, 1) << skill;
        EXPECT_FALSE(c->getComponent<engine::Collider>()->enabled());
        EXPECT_NEAR(c->transform().position().y, main->transform().position().y, 1e-4f) << "pinned";
        auto* model = c->getComponentInChildren<engine::SkeletonMecanim>(true);
        EXPECT_EQ(model->color.a, 0);
        EXPECT_EQ(model->getComponent<engine::SpriteRenderer>()->color.a, 0) << "the tint reaches the drawing";
        ASSERT_EQ(main->handleWeapon->anotherPlane.size(), 2u);
        EXPECT_EQ(main->handleWeapon->anotherPlane[i - 1].get(), c->handleWeapon.get());
    }
    EXPECT_EQ(main->getComponentInChildren<engine::SkeletonMecanim>(true)->color.a, 1);
    EXPECT_TRUE(main->getComponent<engine::Collider>()->enabled());

    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane1");
    EXPECT_EQ(level.supportPlanes[0]->transform().find("AttachmentWeapon")->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(level.supportPlanes[1]->transform().find("AttachmentWeapon")->localScale(), (engine::Vector3{-1, 1, 1}))
        << "the second support's first weapon is mirrored";
    EXPECT_EQ(main->handleWeapon->handleChilds.size(), 2u);
    const std::size_t mainSkills = main->_info->info->skills.size();
    EXPECT_EQ(level.skillInputs.size(), mainSkills + 2 * level.supportPlanes[0]->_info->info->skills.size());
    EXPECT_EQ(level.startMatchInfo.levelSkillSp.size(), level.supportPlanes[0]->_info->info->skills.size());
}

TEST(LevelSetUp, AnUnownedSupportPlaneFliesAsALevel20Copy) {
    LevelSetUp f;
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
    f.game->isGuide = false;
    f.game->freePlaneChoose = "MainPlane2";
    f.game->freeSpPlaneChoose = "SpPlane2";
    f.record->SelectedMainPlane("MainPlane2");  // the try-out, remembering MainPlane1
    LevelManger& level = f.level();
    EXPECT_EQ(idOf(level.Players()[0]), "MainPlane2");
    ASSERT_EQ(level.supportPlanes.size(), 2u);
    EXPECT_EQ(idOf(level.supportPlanes[0]), "SpPlane2") << "not owned: the free-play support at level 20";
    EXPECT_EQ(level.supportPlanes[0]->_info->currentLevel, 20);
    EXPECT_EQ(f.record->selectedMainPlane, "MainPlane1");
    EXPECT_TRUE(level.startMatchInfo.IsFreePlay);
    EXPECT_FALSE(analyticsLogged("FreeFirst"));
}

TEST(LevelSetUp, TheGuidesFreeLevelIsReportedAndAnUnknownPlaneLeavesTheFirstOneFlying) {
    LevelSetUp f;
    f.game->isFree = true;
    f.game->isGuide = true;
    LevelManger& level = f.level();
    EXPECT_TRUE(analyticsLogged("FreeFirst"));
    EXPECT_EQ(f.game->freePlaneChoose, "MainPlane5");
    EXPECT_EQ(f.game->freeSpPlaneChoose, "SpPlane4");
    ASSERT_TRUE(level.isInitDone);
    EXPECT_EQ(idOf(level.Players()[0]), "MainPlane1") << "no plane of the record matches: the first flies";
    EXPECT_TRUE(level.supportPlanes.empty()) << "no support plane of that id exists";
}

TEST(LevelSetUp, ARecordWithoutPlanesIsAnErrorThatLeavesTheLevelUnfinished) {
    LevelSetUp f;
    f.record->planes.clear();
    LevelManger& level = f.level(10);
    EXPECT_FALSE(level.isInitDone);
    EXPECT_TRUE(level.Players().empty());
}

TEST(LevelSetUp, ChosenItemsFillTheItemBarAndActByThemselvesAtTheStart) {
    LevelSetUp f;
    auto* a = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemPowerStart");
    auto* b = SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemShield");
    ASSERT_FALSE(a->isActive);
    ASSERT_TRUE(b->isActive);
    auto c = std::make_unique<ItemGame>();
    c->itemID = "ItemC";
    c->isActive = false;
    auto config = std::make_shared<LevelConfig>();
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
    for (int i = 0; i < 60; ++i) {
        triggers.time = static_cast<float>(i + 1) * Frame;
        f.world.step(Frame);
    }
    ASSERT_EQ(triggers.seen.size(), 2u);
    EXPECT_EQ(triggers.seen[0].first, "ItemPowerStart");
    EXPECT_EQ(triggers.seen[1].first, "ItemC");
    EXPECT_NEAR(triggers.seen[1].second - triggers.seen[0].second, 0.2f, 1.5f * Frame);
}

TEST(LevelSetUp, TheMatchStartRecordOfTheDefaultRecord) {
    LevelSetUp f;
    f.record->spPlanes.clear();
    f.record->selectedSupportPlane1.clear();
    LevelManger& level = f.level();
    EXPECT_EQ(toJsonText(level.startMatchInfo),
              R"({"level":1,"mode":0,"matchID":"","selectedMainPlane":"MainPlane1","levelMain":1,)"
              R"("levelSkillMain":[1],"selectedSupport":"","levelMainSp":0,"levelSkillSp":[],"usedItem":[],)"
              R"("IsFreePlay":false})");
}

TEST(LevelSetUp, AWinGivesTheEnergyBack) {
    LevelSetUp f;
    LevelManger& level = f.level();
    auto energy = f.record->getComonItem("Energy");
    const int before = energy->Quantity();
    VexaEngine::Tools::VxEventManager::TriggerEvent(MessageGamePlayEvent("WinGame"));
    EXPECT_EQ(energy->Quantity(), before + 1);
    EXPECT_EQ(level.blackboard()->get<bool>("isWin"), true);
}
