// The graphs the content pack gives the main planes: pick-up effects run one after another, items and skills
// run their controllers, and a skill switches the plane's aura.
#include <gtest/gtest.h>

#include "combat/shield_control.h"
#include "data/level_container.h"
#include "engine/graph/loader.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "level/level_support.h"
#include "level/pick_event.h"
#include "level/player_enviroment.h"
#include "support/save_sample.h"

using namespace VexaEngine::Space;
using level_test::Frame;
using level_test::LevelSetUp;
using VexaEngine::Tools::VxEventManager;

namespace {
/// The booster levels the main plane reports.
struct Boosters : VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::vector<int> levels;
    // Listens from construction on, so a test creates it just before the events it wants to count.
    Boosters() { VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    // The manager was given this object's address; it has to be removed before the object goes out
    // of scope.
    ~Boosters() override { VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override {
        // Other messages share this event type, so the text and the object count are checked
        // before index 1 is read.
        if (e._message != "ChangeBooster" || e._objects.size() < 2) return;
        // The pointer form of any_cast gives null for another type instead of throwing, so a value
        // that is not an int is skipped.
        if (auto* n = std::any_cast<int>(&e._objects[1])) levels.push_back(*n);
    }
};

// Builds the event of one picked item by hand, with its flow graph loaded and an empty variable
// map, so no item has to touch the plane.
PickEvent pickUp(Character& plane, const std::string& id, const std::string& flow) {
    PickEvent e;
    e._nameItem = id;
    e._quantityItem = 1;
    e._owner = &plane.sceneObject();
    e.flow = engine::graph::loadGraph(flow);
    e.Variables = std::make_shared<std::map<std::string, std::any>>();
    return e;
}
}  // namespace

// Both pick-ups are sent before the world steps, so the second arrives while the first flow has
// yet to finish and has to wait its turn.
TEST(PlaneGraphs, TwoPickUpsOfOneFrameTakeEffectOneAfterTheOther) {
    LevelSetUp f;
    LevelManger& level = f.level();
    Character* main = level.CurrentPlayer();
    ASSERT_TRUE(main);
    f.world.step(Frame);
    Boosters boosters;
    auto* shield = main->getComponent<ShieldControl>();
    ASSERT_TRUE(shield);
    VxEventManager::TriggerEvent(pickUp(*main, "Booster", "Graphs/PickUps/Booster"));
    VxEventManager::TriggerEvent(pickUp(*main, "Shield", "Graphs/PickUps/Shield"));
    f.world.step(Frame, 3);
    EXPECT_EQ(boosters.levels, std::vector<int>{1}) << "the booster's flow raised the bar";
    EXPECT_LE(shield->currentDuration, 0) << "the shield waits for the booster's flow to end";
    // Long enough for the booster's flow to end and the shield's to begin; the booster must not
    // report a second time.
    f.world.step(Frame, 30);
    EXPECT_GT(shield->currentDuration, 0);
    EXPECT_EQ(boosters.levels, std::vector<int>{1});
}

// An item listed in the level's config needs no button: starting the match runs its controller,
// which raises the booster to 3.
TEST(PlaneGraphs, ASelfActingItemRunsItsControllerAtTheMatchStart) {
    LevelSetUp f;
    auto config = std::make_shared<LevelConfig>();
    config->itemUsed = {SaveSample::asset<ItemGame>("Variants/Database/SupportItems/ItemPowerStart")};
    f.game->container = std::make_shared<LevelContainer>();
    // The config is put into the container before f.level() is called, so the level finds it
    // there.
    f.game->container->getLevelInfo(1, 0)->infos->inputConfig = config;
    LevelManger& level = f.level();
    Boosters boosters;
    level.delayStartGame = 0.2f;
    level.StartGame();
    f.world.step(Frame, 40);
    EXPECT_EQ(boosters.levels, std::vector<int>{3});
}

// Follows the aura through one use of the skill: hidden, shown with visible light on the screen,
// then hidden with its holder count back at 0.
TEST(PlaneGraphs, TheShieldSkillShowsTheAuraOfThePlaneThatListsItWhileItRuns) {
    LevelSetUp f;
    engine::Graphics& screen = engine::Graphics::offscreen(f.world.runtime(), 270, 480);
    auto& camera = engine::SceneObject::create("Play Camera").addComponent<engine::Camera>();
    camera.transform().setPosition({0, 0, -10});
    // Chosen before f.level() is called, because the plane that lists this aura has to be the one
    // the level creates.
    f.record->selectedMainPlane = "MainPlane2";
    LevelManger& level = f.level();
    ASSERT_EQ(PlayerEnviroment::eviromentInstant.size(), 1u);
    EnviromentInfo& aura = *PlayerEnviroment::eviromentInstant.begin()->second;
    ASSERT_TRUE(aura.enviroment);
    f.world.step(Frame);
    EXPECT_FALSE(aura.enviroment->activeSelf());
    // Samples every fourth pixel in both directions, 68 by 120 or 8160 samples, always in the same
    // order so two snapshots compare index by index.
    auto pixels = [&] {
        std::vector<engine::Color32> out;
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 270; x += 4) out.push_back(screen.readPixel(x, y));
        return out;
    };
    // Taken before the skill is triggered; it is the baseline for the brightness count.
    const std::vector<engine::Color32> before = pixels();
    VxEventManager::TriggerEvent(InputButtonTrigger("SkillShield", static_cast<int>(CategoryItem::SKILL), 0));
    f.world.step(Frame, 3);
    EXPECT_TRUE(aura.enviroment->activeSelf());
    const std::vector<engine::Color32> shown = pixels();
    // Counts samples whose summed channels rose by more than 30, which leaves out small changes.
    // More than 816 of the 8160 have to pass.
    std::size_t lit = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        lit += shown[i].r + shown[i].g + shown[i].b > before[i].r + before[i].g + before[i].b + 30;
    EXPECT_GT(lit, shown.size() / 10) << "the aura's ring lights a good part of the field";
    screen.setDrawEveryFrame(false);  // the rest needs no pixels
    EXPECT_GT(level.CurrentPlayer()->getComponent<ShieldControl>()->currentDuration, 0);
    f.world.step(Frame, 250);
    EXPECT_FALSE(aura.enviroment->activeSelf()) << "hidden again when the skill has run";
    EXPECT_EQ(aura.relative, 0);
}

// Goes the whole way from touching an item to the flow's result, where the other pick-up test
// sends the event itself.
TEST(PlaneGraphs, ABoosterPickUpTouchedByThePlaneRaisesTheBarThroughItsFlow) {
    LevelSetUp f;
    LevelManger& level = f.level();
    Character* main = level.CurrentPlayer();
    ASSERT_TRUE(main);
    f.world.step(Frame, 100);  // the intro flight
    // Created after the flight, so only what the placed item causes is recorded.
    Boosters boosters;
    auto* booster = engine::Resources::load<engine::SceneObject>("Variants/prefabs/items/Booster");
    ASSERT_TRUE(booster);
    engine::SceneObject& item = engine::instantiate(*booster);
    item.transform().setPosition(main->transform().position());
    // Stops at the first report and gives up after 30 frames, so a pick-up that never happens
    // fails below instead of hanging.
    for (int i = 0; i < 30 && boosters.levels.empty(); ++i) f.world.step(Frame);
    EXPECT_FALSE(item.activeSelf()) << "picked";
    EXPECT_EQ(boosters.levels, std::vector<int>{1});
}
