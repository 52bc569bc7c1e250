// Level 1 after the real start-up, played to its end by injected touches on the real buttons of the revive
// box and the result box, drawn by the off-screen renderer: two deaths and a revive, a declined revive, a
// won run counted up, and the way home.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/load_assets.h"
#include "core/string_utils.h"
#include "core/time_groups.h"
#include "engine/input/input.h"
#include "engine/render/graphics.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "level/level_manger.h"
#include "screens/box_reborn.h"
#include "screens/hud_manager.h"
#include "screens/screen_layers.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
constexpr float Frame = 1.0f / 60;

struct LevelRun {
    CleanRun run;
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    std::filesystem::path shots = std::filesystem::temp_directory_path() / "kestrova-level-end-shots";

    LevelRun() {
        engine::Resources::unloadAll();
        engine::Input::reset();
        VexaEngine::Tools::registerContentTypes();
        engine::serial::addSceneProvider(world.runtime().scenes());
        EXPECT_TRUE(world.runtime().scenes().load("Home"));
        until([] { return inMain(); }, 900);
        EXPECT_TRUE(inMain());
        std::filesystem::create_directories(shots);
        // Only the screenshots are drawn: a level drawn at every frame costs most of the test's time.
        graphics.setDrawEveryFrame(false);
    }
    ~LevelRun() {
        engine::Input::reset();
        engine::Resources::unloadAll();
    }
    static bool inMain() {
        SceneManager* sm = SceneManager::InstanceRaw();
        return sm && !sm->isLoading && sm->currentScene.find("Main") != std::string::npos;
    }
    template <class F>
    bool until(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) world.step(Frame);
        return done();
    }
    /// Launches level 1 as the level map does and runs it until its match has begun.
    LevelManger* playLevelOne() {
        GameManager* game = GameManager::Instance();
        game->choosedLevel = 1;
        game->choosedHard = 0;
        game->LoadLevel(1);
        until([] { return LevelManger::InstanceRaw() && LevelManger::InstanceRaw()->IsMatching(); }, 1500);
        return LevelManger::InstanceRaw();
    }
    /// A hit from an enemy that leaves the main plane with nothing.
    void killPlane() {
        LevelManger* level = LevelManger::InstanceRaw();
        ASSERT_NE(level, nullptr);
        Character* plane = level->CurrentPlayer();
        ASSERT_NE(plane, nullptr);
        ASSERT_TRUE(plane->_health);
        plane->_health->invulnerable = false;
        auto& enemy = engine::SceneObject::create("Instigator");
        plane->_health->Damage(100000, &enemy, 0, 0, false);
        world.step(Frame, 40);
    }
    /// The widget's place in screen pixels: the UI is 1920 virtual pixels high on a 960-pixel screen.
    static engine::Vector2 screenOf(engine::SceneObject& o) {
        engine::Vector3 p;
        for (engine::Transform* t = &o.transform(); t && !t->sceneObject().getComponent<engine::UIRoot>();
             t = t->parent())
            p = p + t->localPosition();
        return {270 + p.x / 2, 480 + p.y / 2};
    }
    void tap(engine::SceneObject& button) {
        engine::Vector2 at = screenOf(button);
        engine::Input::touchDown(1, at);
        world.step(Frame);
        engine::Input::touchUp(1);
        world.step(Frame);
    }
    engine::Color32 pixelAt(engine::SceneObject& o) {
        engine::Vector2 p = screenOf(o);
        return graphics.readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void shot(const std::string& name) {
        graphics.requestFrame();
        world.step(Frame);
        graphics.saveScreenshot(shots / name);
    }
    static float global() {
        return VexaEngine::Timer::TimeKeeper::Instance()->getTimer("Global")->TimScale();
    }
    static std::string text(engine::SceneObject* o) {
        auto* label = o ? o->getComponentInChildren<engine::UILabel>(true) : nullptr;
        return label ? label->text() : "";
    }
};

engine::SceneObject* child(engine::SceneObject& root, const std::string& name) {
    engine::Transform* t = root.transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}
}  // namespace

TEST(LevelEndPlay, ReviveByCrystalsThenDeclineShowsTheLossAndAWonRunCountsUpAndGoesHome) {
    LevelRun r;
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
