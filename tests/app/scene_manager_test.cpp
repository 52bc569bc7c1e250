/*
 * Drives the scene loader through start-up, scene loads, loading blockers, pool filling, glow and
 * frame-rate requests, and the drawn loading cover. Most tests build a Loading fixture, which puts
 * a loader into a small world over a content folder of its own, then call the loader and step
 * frames until a phase is reached. Loads are followed through the loader's public fields, the
 * bar's fill, the cover's alpha and what RunState and GameMessages collect. A level load passes
 * through its wave states, its scene and two blocker stages, and the level starts when the blocker
 * count is back at 0 and the scene is in. Game manager settings and level options must be set
 * before loadScene, which reads them from then on.
 */
#include "app/scene_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/game_manager.h"
#include "app/vexa_analytic_tool.h"
#include "core/asset_loader_manager.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "core/object_pooler.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/serial/json_reader.h"
#include "engine/services/analytics.h"
#include "engine/services/social_login.h"
#include "engine/ui/panel.h"
#include "engine/util/log.h"
#include "level/level_manger.h"
#include "presentation/render/crop_camera.h"
#include "presentation/render/glow_effect.h"
#include "presentation/ui/ui_element.h"
#include "support/atlas_pixels.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;
using VexaEngine::Tools::AssetLoaderManager;
using VexaEngine::Tools::VxEventListener;
using VexaEngine::Tools::VxEventManager;

namespace {
// Waits are counted in these steps: a quarter second is 15 frames and a full second is 60.
constexpr float Frame = 1.0f / 60;
constexpr const char* MainScene = "Kestrova/Scene/variant/Main";

// What a run keeps outside its objects: a fresh data folder, the log switch, the outside services.
class RunState {
public:
    // The old path and log switch are read in the initialiser list, before the body replaces the
    // path, so the destructor has the true earlier values to put back.
    RunState() : savedData_(engine::Application::persistentDataPath()), savedLog_(engine::Log::enabled()) {
        engine::Application::setPersistentDataPath(data_.path().string());
        engine::Analytics::reset();
        engine::SocialLogin::reset();
        engine::Log::setSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink goes first because it writes into lines through this, which is about to die. The
    // old data path is put back before data_ is destroyed, as members go after the body.
    ~RunState() {
        engine::Log::setSink({});
        engine::Log::setEnabled(savedLog_);
        engine::Analytics::reset();
        engine::SocialLogin::reset();
        engine::Application::setPersistentDataPath(savedData_);
    }
    // The sink holds a pointer to this one object, and a copy would also put the saved state back
    // a second time.
    RunState(const RunState&) = delete;

    /// How often the analytics service logged `event`.
    int events(const std::string& event) const {
        // The log is read afresh on each call, so counts taken at different moments of a test can
        // be compared. If the file cannot be opened the loop reads nothing and the count is 0.
        std::ifstream in(engine::Analytics::logPath());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) n += line.find("\"event\":\"" + event + "\"") != std::string::npos;
        return n;
    }
    // Matches part of a line, so tests can look for a phrase without knowing the rest of the line.
    bool logged(const std::string& text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::testing::TempDir data_;
    std::string savedData_;
    bool savedLog_;
};

// Collects the text of each game message in the order of arrival. It registers itself in the
// constructor and leaves in the destructor, so the event manager is not left with a pointer to a
// dead listener.
struct GameMessages : VxEventListener<MessageGamePlayEvent> {
    std::vector<std::string> seen;
    GameMessages() { VxEventManager::AddListener<MessageGamePlayEvent>(this); }
    ~GameMessages() override { VxEventManager::RemoveListener<MessageGamePlayEvent>(this); }
    void OnVxEvent(MessageGamePlayEvent e) override { seen.push_back(e._message); }
};

// Stands for the level manager's side of a level load: one blocker raised when it is created, the wave
// states instantiated, the preparation reported `frames` frames later.
class LevelPreparation : public engine::Component {
public:
    explicit LevelPreparation(int frames = 1) : frames_(frames) {}
    engine::Ref<engine::SceneObject> states;
    bool reported = false;

protected:
    // The blocker is raised here, while the scene is still being built, so the count is above 0
    // before the loader looks at it. Raising it from the routine could let a level complete with
    // nothing to wait for.
    void awake() override {
        SceneManager* sm = SceneManager::InstanceRaw();
        sm->addloading(1);
        if (sm->cacheStatePreload) states = &engine::instantiate(*sm->cacheStatePreload);
        startRoutine(prepare());
    }

private:
    engine::Routine prepare() {
        // With frames_ at 1 the report comes one frame after creation, which can be before the
        // loader has completed the scene load. With the fixture's 30 it comes well after.
        for (int i = 0; i < frames_; ++i) co_await engine::nextFrame();
        reported = true;
        SceneManager::InstanceRaw()->loadingDirty(StateLoadingGame::PoolFirst);
    }
    int frames_;
};

// Counts the frames whose drawing sees the camera's crop flag raised.
class CropProbe : public engine::Component {
public:
    engine::Ref<CropCamera> crop;
    int raised = 0;

protected:
    // Adds 1 for each frame in which the flag is up at late update, so a total of 1 means that it
    // was raised for a single frame.
    void lateUpdate() override { raised += crop && crop->clearRequested; }
};

// A loader as the start scene sets it up, over a content root of the test's own: the start-up
// templates, the main scene and a level scene "Zone1" with its level manager and preparation.
struct Loading {
    // Members are destroyed in reverse order, so the world and its objects go before buildLevel,
    // messages, content and run. Keep world after them: its objects may still use the content, the
    // listener or the log sink while they go.
    RunState run;
    engine::testing::ContentRoot content;
    GameMessages messages;
    // This and the next two members are read when the scene "Zone1" is built, not when the fixture
    // is. A test can therefore change them after making the fixture, but has to do so before
    // loadScene.
    int preparationFrames = 30;
    int sceneBlockers = 0;
    /// More of the level scene, made after its level manager.
    std::function<void()> buildLevel;
    engine::testing::World world;
    // These pointers do not own anything: they refer to objects in the world and are valid for as
    // long as it is.
    SceneManager* sm = nullptr;
    AssetLoaderManager* jobs = nullptr;
    engine::UISprite* cover = nullptr;
    engine::UISprite* bar = nullptr;
    CropCamera* crop = nullptr;
    CropProbe* probe = nullptr;

    Loading() {
        VexaEngine::Tools::registerContentTypes();
        auto& scenes = world.runtime().scenes();
        engine::serial::addSceneProvider(scenes);
        content.write("Variants/Database/GameManager.json",
                      R"({"$template": {"name": "GameManager", "components": [{"$type": "GameManager"}]}})");
        content.write("Variants/prefabs/ui/HUD.json", R"({"$template": {"name": "HUD"}})");
        content.write("Kestrova/Scene/variant/Main.json", R"({"$scene": [{"name": "Menu"}]})");
        content.write("Variants/States/States3_2.json", R"({"$template": {"name": "States3_2"}})");
        content.write("Variants/States/Statesfree.json", R"({"$template": {"name": "Statesfree"}})");
        // Each load of "Zone1" runs this builder again. The blockers are raised inside it: one by
        // LevelPreparation, sceneBlockers by MarkDirtyLoadScene, and whatever buildLevel adds.
        scenes.registerScene("Zone1", [this](engine::Scene&) {
            auto& level = engine::SceneObject::create("Level");
            level.addComponent<LevelManger>();
            level.addComponent<LevelPreparation>(preparationFrames);
            if (sceneBlockers > 0) level.addComponent<MarkDirtyLoadScene>().MarkDirtyScene(sceneBlockers);
            if (buildLevel) buildLevel();
        });

        auto& root = engine::SceneObject::create("SceneManager");
        jobs = &root.addComponent<AssetLoaderManager>();
        sm = &root.addComponent<SceneManager>();
        auto& ui = engine::SceneObject::create("UI Root", root.transform()).addComponent<engine::UIRoot>();
        cover = &engine::SceneObject::create("Cover", ui.transform()).addComponent<engine::UISprite>();
        // The bar is a child of the cover, so a cover faded to 0 takes the bar off the screen with
        // it.
        bar = &engine::SceneObject::create("Bar", cover->transform()).addComponent<engine::UISprite>();
        bar->type = engine::UISprite::Type::Filled;
        bar->setFillAmount(0);
        auto& cam = engine::SceneObject::create("Camera", root.transform());
        sm->camera = &cam.addComponent<engine::Camera>();
        crop = &cam.addComponent<CropCamera>();
        probe = &cam.addComponent<CropProbe>();
        probe->crop = crop;
        // The loader exists before its cover and bar do, so they are handed over here. A load may
        // only be started after this point, since it moves both.
        sm->fadeLayout = cover;
        sm->process = bar;
    }

    void frames(int n) { world.step(Frame, n); }
    /// Steps until `done` holds; false when `limit` frames pass first.
    bool until(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // test after the loop catches a condition met by the very last step: a limit of 20 gives
        // 20 steps and 21 tests.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.step(Frame);
        }
        return done();
    }
    // Call it before loadScene for a level: level 3 with hardness 2 makes the loader ask for
    // "States3_2", and that choice is made at once in the call.
    GameManager& gameManager(int level, int hard) {
        auto& gm = world.add<GameManager>("GameManager");
        gm.choosedLevel = level;
        gm.choosedHard = hard;
        return gm;
    }
    // Null until "Zone1" has been built, so wait for it before calling started(), which uses the
    // result without a check.
    LevelManger* level() const { return LevelManger::InstanceRaw(); }
    /// The level manager's start has been armed: its countdown runs, or has run out.
    bool started() const { return level()->currentDelayStartGame > 0 || level()->isPlaying; }
};

bool nearly(float a, float b) {
    // Wide enough for rounding in the tweens, narrow enough to tell the expected bar positions
    // apart, the closest of which differ by 0.01 or more.
    return std::fabs(a - b) < 1e-3f;
}
}  // namespace

// ---- start-up
// ------------------------------------------------------------------------------------------------

TEST(SceneManagerStartUp, PreparesTheRunWhenTheLoaderIsCreated) {
    RunState run;
    // The settings from here to the frame rate are given values that start-up must change, so a
    // setting it forgot would show up as a failed check.
    engine::Prefs::setString("ItemUsed", "ItemShield,Boom,");
    engine::Log::setEnabled(true);
    engine::Application::neverSleep = false;
    engine::Application::lowBackgroundLoadingPriority = false;
    engine::testing::World world;
    world.runtime().setTargetFrameRate(30);
    auto& left = world.add<GameManager>("GameManager");  // kept from an earlier run
    // A Ref turns false when its object is destroyed, which lets the test ask about the old game
    // manager without touching freed memory.
    engine::Ref<GameManager> leftRef(left);
    auto& sm = world.add<SceneManager>("SceneManager");
    EXPECT_EQ(SceneManager::InstanceRaw(), &sm);
    EXPECT_EQ(engine::Prefs::getString("ItemUsed", "unset"), "");
    EXPECT_EQ(world.runtime().targetFrameRate(), 60);
    EXPECT_TRUE(engine::Application::lowBackgroundLoadingPriority);
    EXPECT_TRUE(engine::Application::neverSleep);
    EXPECT_FALSE(engine::Log::enabled());
    EXPECT_FALSE(leftRef) << "the game manager of an earlier run goes at once";
    EXPECT_TRUE(VexaEngine::Tools::VexaAnalyticTool::anchor);
    EXPECT_TRUE(VexaEngine::Tools::LoadAssets::isLocal());
    // The flag is changed after start-up to show that LoadAssets looks at the loader each time and
    // does not keep the value it first saw.
    sm.isLocal = false;
    EXPECT_FALSE(VexaEngine::Tools::LoadAssets::isLocal()) << "the asset loader reads the loader's flag";
    sm.isLocal = true;

    // The analytics service reports readiness in a later frame; then the first-run activities go out.
    world.step(Frame, 3);
    EXPECT_TRUE(engine::SocialLogin::isInitialized());
    EXPECT_TRUE(engine::Analytics::analyticsCollectionEnabled());
    EXPECT_EQ(run.events("InitFirstGame"), 1);
    EXPECT_EQ(run.events("InitGame"), 1);
    EXPECT_EQ(engine::Prefs::getInt("firstGameFireBase"), 1);

    // A second loader is a copy on its way out: it does not start the run again.
    auto& copy = world.add<SceneManager>("Another loader");
    // The copy is watched in the same way. It removes itself within these frames, and the event
    // count staying at 1 shows that it did not run the start-up steps first.
    engine::Ref<SceneManager> copyRef(copy);
    world.step(Frame, 3);
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(SceneManager::InstanceRaw(), &sm);
    EXPECT_EQ(run.events("InitGame"), 1);
}

TEST(SceneManagerStartUp, HomeLoadsTheGameManagerTheHudAndTheMainSceneBehindTheCover) {
    RunState run;
    engine::Resources::unloadAll();
    engine::testing::World world;
    VexaEngine::Tools::registerContentTypes();
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Home"));
    SceneManager* sm = SceneManager::InstanceRaw();
    ASSERT_NE(sm, nullptr);
    engine::Log::setEnabled(true);  // start-up switched it off; the test reads the loader's log lines
    ASSERT_TRUE(sm->fadeLayout && sm->process && sm->camera && sm->boxlostConnection && sm->loadingAds);
    EXPECT_TRUE(sm->isLocal);
    EXPECT_EQ(sm->loadObjectPerFrame, 2);
    EXPECT_FLOAT_EQ(sm->fadeLayout->alpha(), 1);
    EXPECT_FALSE(sm->boxlostConnection->sceneObject().activeSelf());

    // Each phase keeps the bar within its share, and the bar never goes back.
    float last = 0;
    int frames = 0;
    bool sawGameManager = false, sawHud = false, sawScene = false;
    // Loading may not have begun in the first frames, so the loop runs at least 30 before it
    // trusts isLoading. The cap of 600, ten seconds of game time, turns a load that hangs into a
    // failed check.
    while (frames < 600 && (sm->isLoading || frames < 30)) {
        world.step(Frame);
        ++frames;
        const float fill = sm->process->fillAmount();
        // The small allowance is for float rounding; a real step back between two phases would be
        // far larger.
        EXPECT_GE(fill, last - 1e-4f) << "frame " << frames;
        last = fill;
        if (sm->reuestGameManager) {
            sawGameManager = true;
            EXPECT_LE(fill, 0.2f + 1e-4f);
        }
        if (sm->requestHUD) {
            sawHud = true;
            EXPECT_LE(fill, 0.4f + 1e-4f);
        }
        // async may be read here because isStart is only raised once the scene load exists.
        // Testing done keeps the 0.5 limit to the scene's own phase, since the bar goes on to 1
        // after it.
        if (sm->isStart && !sm->async->done) {
            sawScene = true;
            EXPECT_LE(fill, 0.5f + 1e-4f);
        }
    }
    // Without this the limits above could pass unchecked, because each of them is tested only if
    // its phase was seen between two frames.
    EXPECT_TRUE(sawGameManager && sawHud && sawScene);
    ASSERT_FALSE(sm->isLoading);
    EXPECT_FLOAT_EQ(sm->process->fillAmount(), 1);
    EXPECT_EQ(sm->currentScene, MainScene);
    EXPECT_EQ(sm->previousScene, "Home");
    ASSERT_NE(world.runtime().scenes().byName(MainScene), nullptr);
    EXPECT_EQ(world.runtime().scenes().byName("Home"), nullptr);

    GameManager* gm = GameManager::InstanceRaw();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->transform().parent(), nullptr);
    EXPECT_EQ(gm->sceneObject().scene(), &world.runtime().scenes().persistent());
    EXPECT_NE(sm->transform().find("HUD"), nullptr) << "the HUD lives under the loader";

    // The cover stays up a quarter second, then fades out over one second.
    EXPECT_FLOAT_EQ(sm->fadeLayout->alpha(), 1);
    // 12 frames are 0.2 s, still inside the quarter second of waiting. The next 30 bring it to 0.7
    // s, in the middle of the fade, and 40 more to about 1.37 s, past its end at 1.25 s.
    world.step(Frame, 12);
    EXPECT_FLOAT_EQ(sm->fadeLayout->alpha(), 1);
    world.step(Frame, 30);
    EXPECT_GT(sm->fadeLayout->alpha(), 0.01f);
    EXPECT_LT(sm->fadeLayout->alpha(), 0.99f);
    EXPECT_FALSE(run.logged("end load main"));
    world.step(Frame, 40);
    EXPECT_FLOAT_EQ(sm->fadeLayout->alpha(), 0);
    EXPECT_TRUE(run.logged("end load main"));
    EXPECT_EQ(run.events("InitFirstGameDone"), 1);
    EXPECT_EQ(run.events("InitGameDone"), 1);
    // The stored number records the progress of the first run: 1 once its start was reported, 2
    // once the arrival at the main scene was. Later runs find 2 and report neither again.
    EXPECT_EQ(engine::Prefs::getInt("firstGameFireBase"), 2);
    engine::Resources::unloadAll();
}

TEST(SceneManagerStartUp, FirstRunActivitiesGoOutOncePerInstallationAndTheArrivalOncePerRun) {
    RunState run;
    // Two starts of the game on one installation: the content, the world and the loader are new in
    // each pass, while run, and with it the data folder, is shared.
    for (int start = 0; start < 2; ++start) {
        engine::testing::ContentRoot content;
        content.write("Variants/Database/GameManager.json", R"({"$template": {"name": "GameManager"}})");
        content.write("Variants/prefabs/ui/HUD.json", R"({"$template": {"name": "HUD"}})");
        content.write("Kestrova/Scene/variant/Main.json", R"({"$scene": [{"name": "Menu"}]})");
        engine::testing::World world;
        engine::serial::addSceneProvider(world.runtime().scenes());
        auto& sm = world.add<SceneManager>("SceneManager");
        sm.loadAllGame();
        for (int i = 0; i < 300 && (sm.isLoading || i < 30); ++i) world.step(Frame);
        world.step(Frame, 5);
        // Each start reaches the main scene twice, so an arrival reported per load would give 4
        // events at the end and not 2.
        sm.loadScene(MainScene);  // back to the menu: the arrival activities do not repeat
        for (int i = 0; i < 300 && (sm.isLoading || i < 30); ++i) world.step(Frame);
        world.step(Frame, 5);
    }
    EXPECT_EQ(run.events("InitFirstGame"), 1);
    EXPECT_EQ(run.events("InitFirstGameDone"), 1);
    EXPECT_EQ(run.events("InitGame"), 2);
    EXPECT_EQ(run.events("InitGameDone"), 2);
}

TEST(SceneManagerStartUp, AMissingTemplateIsReportedAndTheLoadGoesOn) {
    Loading f;
    // The fixture wrote this template, so it has to go after the fixture is made and before the
    // load asks for it.
    std::filesystem::remove(f.content.path() / "Variants/prefabs/ui/HUD.json");
    engine::Log::setEnabled(true);
    f.sm->loadAllGame();
    // isLoading alone is not enough, because it can still be false before the load gets going. The
    // scene name shows that the load has run through.
    ASSERT_TRUE(f.until([&] { return f.sm->currentScene == MainScene && !f.sm->isLoading; }));
    EXPECT_TRUE(f.run.logged("no HUD template at 'Variants/prefabs/ui/HUD'"));
    EXPECT_NE(GameManager::InstanceRaw(), nullptr);
}

// ---- scene loads
// ---------------------------------------------------------------------------------------------

TEST(SceneManagerLoading, TheBarFollowsEachPhaseOfAMainSceneLoad) {
    Loading f;
    // Registers a job under the name "Main", which gives the main scene something to wait for
    // after it is loaded. The test after this one leaves it out.
    f.jobs->subAssets = {{"Main", 1, {}, 0}};
    // Starts with the cover hidden, so that its fade-in can be seen before the scene load begins.
    f.cover->setAlpha(0);
    int started = 0;
    f.sm->onStartLoad.addListener([&] { ++started; });
    f.sm->loadScene(MainScene);
    EXPECT_TRUE(f.sm->isLoading);
    // The cover fades in over a quarter second before the scene load starts.
    f.frames(8);
    EXPECT_GT(f.cover->alpha(), 0.2f);
    EXPECT_LT(f.cover->alpha(), 1);
    EXPECT_EQ(started, 0);
    ASSERT_TRUE(f.until([&] { return f.sm->async != nullptr; }, 20));
    EXPECT_FLOAT_EQ(f.cover->alpha(), 1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(f.sm->isStart);

    // Held at 0.9 the scene load shows 0.4 + 0.1 × 0.9.
    f.sm->async->allowSceneActivation = false;
    // The bar glides towards its target, so a full second passes before it is read; a check
    // straight after the change would see a value on the way.
    f.frames(60);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.49f)) << f.bar->fillAmount();
    // Loaded, with the job "Main" at 0.5: 0.5 + 0.5 × 0.5, and the load waits for the job.
    f.sm->async->allowSceneActivation = true;
    // At half progress the bar's target is 0.75. The load stays open for as long as the job is
    // below 1, even though the scene is already in.
    VxEventManager::TriggerAssetLoaded({"Main", 0.5f});
    f.frames(60);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.75f)) << f.bar->fillAmount();
    EXPECT_TRUE(f.sm->isLoading);
    EXPECT_TRUE(f.sm->isStart);
    // The job complete: the bar goes to 1 over a quarter second, then the load is complete.
    VxEventManager::TriggerAssetLoaded({"Main", 1});
    f.frames(1);
    EXPECT_FALSE(f.sm->isStart) << "the completion is scheduled once";
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }, 30));
    EXPECT_FLOAT_EQ(f.bar->fillAmount(), 1);
    f.frames(2);
    // Two frames are needed: one to be drawn with the flag raised and one to show that it has been
    // lowered again.
    EXPECT_EQ(f.probe->raised, 1) << "raised for the frame drawn after the finish";
    EXPECT_FALSE(f.crop->clearRequested) << "and dropped after it";
    EXPECT_EQ(f.messages.seen, std::vector<std::string>{}) << "the main scene raises no level message";

    // Back to the main scene later: a full bar starts again from 0.
    f.frames(90);
    // The bar was left at 1 by the first load, and the reset has to come in the call itself,
    // before a frame could show a full bar at the start of a load.
    f.sm->loadScene(MainScene);
    EXPECT_FLOAT_EQ(f.bar->fillAmount(), 0);
}

TEST(SceneManagerLoading, AMainSceneWithoutTheJobCompletesAsSoonAsItIsLoaded) {
    Loading f;
    f.sm->loadScene(MainScene);
    ASSERT_TRUE(f.until([&] { return f.sm->async && f.sm->async->done; }));
    EXPECT_FALSE(f.sm->isStart) << "no job \"Main\" counts as complete";
    // 20 frames leave room for the quarter second, 15 frames, in which the bar goes to 1 before
    // isLoading drops.
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }, 20));
}

TEST(SceneManagerLoading, ALevelRequestsItsWaveStatesFirstAndThenItsScene) {
    struct Case {
        int level, hard;
        bool free;
        std::string states;
    };
    // The second case shows that a free game uses its own template, whatever level and hardness
    // are set.
    for (const Case& c : {Case{3, 2, false, "States3_2"}, Case{1, 0, true, "Statesfree"}}) {
        Loading f;
        f.preparationFrames = 1;
        auto& gm = f.gameManager(c.level, c.hard);
        gm.isFree = c.free;
        // Set by hand because no scene has been loaded here, so there is something for
        // previousScene to take over.
        f.sm->currentScene = MainScene;
        f.sm->loadScene("Zone1");
        ASSERT_TRUE(f.sm->requestState);
        EXPECT_EQ(f.sm->requestState->path, "Variants/States/" + c.states);
        EXPECT_TRUE(f.sm->LoadState());
        EXPECT_EQ(f.sm->async, nullptr) << "the first call only asks for the wave states";
        EXPECT_EQ(f.sm->previousScene, MainScene);
        // When the wave states have arrived the loader asks for the scene a second time by itself,
        // and only that call creates async. previousScene must not be overwritten by it, or it
        // would name the level and not the scene the player came from.
        ASSERT_TRUE(f.until([&] { return f.sm->async != nullptr; }));
        ASSERT_TRUE(f.sm->cacheStatePreload);
        EXPECT_EQ(f.sm->cacheStatePreload->name(), c.states);
        EXPECT_EQ(f.sm->previousScene, MainScene) << "the second call keeps the previous scene";
        ASSERT_TRUE(f.until([&] { return f.level() != nullptr; }));
        auto* prep = f.level()->getComponent<LevelPreparation>();
        // LevelPreparation made its copy from cacheStatePreload while the scene was being built,
        // so a copy here proves that the states were ready before the level needed them.
        ASSERT_TRUE(prep && prep->states);
        EXPECT_EQ(prep->states->name(), c.states);
    }
}

TEST(SceneManagerLoading, ALevelStartsOnlyWhenItsLastBlockerReports) {
    Loading f;
    f.gameManager(3, 2);
    f.sceneBlockers = 2;  // besides the level manager's own
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.sm->async != nullptr; }));
    // Held at 0.9, a level's scene load shows 0.2 + 0.4 × 0.9.
    f.sm->async->allowSceneActivation = false;
    f.frames(60);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.56f)) << f.bar->fillAmount();
    f.sm->async->allowSceneActivation = true;
    ASSERT_TRUE(f.until([&] { return f.level() != nullptr; }));
    // 2 blockers of the scene and 1 of the preparation. maxBlock keeps the highest count, against
    // which the bar measures how many are left.
    EXPECT_FLOAT_EQ(f.sm->blockScene, 3);
    EXPECT_FLOAT_EQ(f.sm->maxBlock, 3);

    // The scene is in: the bar goes to 0.6 and the load is handed to the blockers.
    ASSERT_TRUE(f.until([&] { return f.sm->corountineFirstPool != 0; }, 20));
    EXPECT_TRUE(f.sm->isLoading);
    EXPECT_EQ(f.sm->stateLoading, StateLoadingGame::PoolFirst);
    f.frames(2);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.6f)) << f.bar->fillAmount();
    EXPECT_FLOAT_EQ(f.cover->alpha(), 1);
    EXPECT_FALSE(f.started());

    // The level manager's preparation: 0.6 + 0.2 × (1 − 2/3); the second stage begins.
    ASSERT_TRUE(f.until([&] { return f.sm->blockScene == 2; }, 60));
    EXPECT_EQ(f.sm->stateLoading, StateLoadingGame::PoolAfter);
    f.frames(20);
    // One of three blockers is gone: 0.6 + 0.2 / 3 is about 0.667. In the second stage the same
    // sum starts from 0.8, so one more report gives 0.8 + 0.2 × 2/3, about 0.933.
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.6f + 0.2f / 3)) << f.bar->fillAmount();
    EXPECT_FALSE(f.started());

    // The scene's own blockers: 0.8 + 0.2 × (1 − 1/3), then the last one starts the level.
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    f.frames(20);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.8f + 0.4f / 3)) << f.bar->fillAmount();
    EXPECT_FALSE(f.started());
    EXPECT_TRUE(f.sm->isLoading);
    // The last report finishes the load within the call, so the checks below need no frame in
    // between.
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    EXPECT_TRUE(f.started());
    EXPECT_FLOAT_EQ(f.level()->currentDelayStartGame, f.level()->delayStartGame)
        << "the start countdown runs";
    EXPECT_FALSE(f.sm->isLoading);

    // The cover waits a quarter second, fades out over a second, and then the level is reported loaded.
    f.frames(12);
    EXPECT_FLOAT_EQ(f.cover->alpha(), 1);
    f.frames(30);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 1)) << f.bar->fillAmount();
    EXPECT_GT(f.cover->alpha(), 0.01f);
    EXPECT_LT(f.cover->alpha(), 0.99f);
    // The message belongs to the end of the fade: sent earlier, its listeners would act while the
    // cover still hides the level.
    EXPECT_TRUE(f.messages.seen.empty());
    EXPECT_EQ(f.probe->raised, 0);
    f.frames(40);
    EXPECT_FLOAT_EQ(f.cover->alpha(), 0);
    EXPECT_EQ(f.messages.seen, std::vector<std::string>{"LoadLevelComplete"});
    EXPECT_EQ(f.probe->raised, 1) << "the camera's render is cleared once, with the finish";
    EXPECT_FALSE(f.crop->clearRequested);
}

TEST(SceneManagerLoading, APreparationDoneBeforeTheSceneIsInFinishesTheLoadAtItsCompletion) {
    Loading f;
    f.gameManager(3, 2);
    // Makes the only blocker report while the scene load is still finishing. The count is then 0
    // before the completion, which has to start the level itself because no further report will
    // come.
    f.preparationFrames = 1;
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.level() != nullptr; }));
    f.frames(3);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);
    EXPECT_EQ(f.sm->stateLoading, StateLoadingGame::PoolAfter);
    EXPECT_TRUE(f.sm->isLoading);
    EXPECT_FALSE(f.started()) << "the level starts with the completion, not with the report";
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }, 30));
    EXPECT_TRUE(f.started());
    EXPECT_EQ(f.sm->corountineFirstPool, 0u) << "no blocker was open at the completion";
}

TEST(SceneManagerLoading, ACompletionWithBlockersOpenStartsNoSecondFirstFill) {
    Loading f;
    f.gameManager(3, 2);
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }));
    // The first load leaves this number behind, as nothing here calls ResetGame. The check further
    // down compares with it, since a second routine would replace it.
    const auto firstFill = f.sm->corountineFirstPool;
    ASSERT_NE(firstFill, 0u);
    f.frames(90);  // the level's cover fade

    // Back to the menu without a reset, with one blocker raised during the load.
    f.sm->loadScene(MainScene);
    ASSERT_TRUE(f.until([&] { return f.sm->isStart; }));
    // Raised after the scene load has started and before it is complete, so the completion finds
    // one blocker open.
    f.sm->addloading(1);
    ASSERT_TRUE(f.until([&] { return f.sm->async->done; }));
    // Put at half on purpose: a completion that left the cover alone would leave it at 0.5.
    f.cover->setAlpha(0.5f);
    f.frames(20);
    EXPECT_FLOAT_EQ(f.cover->alpha(), 1) << "the completion sets the cover to 1";
    EXPECT_EQ(f.sm->corountineFirstPool, firstFill);
    EXPECT_TRUE(f.sm->isLoading);
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    EXPECT_FALSE(f.sm->isLoading);
}

TEST(SceneManagerLoading, AResetMakesTheNextLevelLoadItsWaveStatesAgain) {
    Loading f;
    f.gameManager(3, 2);
    f.preparationFrames = 1;
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }));
    // Both fields are given values that differ from the reset ones, so the checks below cannot
    // pass unless ResetGame writes them.
    f.sm->stateLoading = StateLoadingGame::PoolAfter;
    f.sm->corountineFirstPool = 7;
    f.sm->ResetGame();
    EXPECT_EQ(f.sm->corountineFirstPool, 0u);
    EXPECT_EQ(f.sm->stateLoading, StateLoadingGame::PoolFirst);
    EXPECT_TRUE(f.sm->poolRegisterLoading.empty());
    // False means that no wave states are held any more, which is why the next loadScene has to
    // ask for them again.
    EXPECT_FALSE(f.sm->LoadState());
    f.sm->loadScene("Zone1");
    EXPECT_TRUE(f.sm->requestState);
}

// ---- blockers: mended faults
// ---------------------------------------------------------------------------------

TEST(LoadingBlockers, AReportWithNoOpenBlockerNeitherShortensNorHangsALoad) {
    Loading f;
    f.gameManager(3, 2);
    // A stray report before anything was raised: the bar target stays defined and the count stays at 0.
    f.sm->loadingDirty(StateLoadingGame::PoolFirst);
    f.frames(30);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);
    EXPECT_TRUE(std::isfinite(f.bar->fillAmount()));
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.8f)) << f.bar->fillAmount();
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);

    // The next level's blockers count in full: the level waits for its preparation.
    f.sm->ResetGame();
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.sm->corountineFirstPool != 0; }));
    // Had the stray reports taken the count to −2, the one blocker of this level would only raise
    // it to −1, and the level would not wait for it as it should.
    EXPECT_FALSE(f.started());
    // The preparation's report finishes the load; one more report after it changes nothing.
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }, 60));
    EXPECT_TRUE(f.started());
    f.sm->loadingDirty(StateLoadingGame::PoolFirst);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);
    EXPECT_FALSE(f.sm->isLoading);
}

TEST(LoadingBlockers, MarkDirtySceneRaisesBlockersThatOnlyAsManyReportsClear) {
    Loading f;
    f.gameManager(3, 2);
    f.sceneBlockers = 3;
    // The preparation reports early, so it is already gone when the count is read: 3 + 1 raised, 1
    // reported, 3 left.
    f.preparationFrames = 1;
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.sm->corountineFirstPool != 0; }));
    EXPECT_FLOAT_EQ(f.sm->blockScene, 3);
    for (int i = 0; i < 2; ++i) {
        f.sm->loadingDirty(StateLoadingGame::PoolAfter);
        EXPECT_TRUE(f.sm->isLoading);
    }
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    EXPECT_FALSE(f.sm->isLoading);
    EXPECT_TRUE(f.started());
}

// ---- blockers: the pools' first fill ----------------------------------------------------------------------

namespace {
/// A pooler of the level scene, as weapons and waves carry them, on a template kept by the test.
SimpleObjectPooler& levelPool(SceneObject& pTemplate, int poolSize) {
    auto& pool = engine::SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
    pool.SceneObjectToPool = &pTemplate;
    pool.PoolSize = poolSize;
    pool.FillObjectPool();
    return pool;
}

// The pool table is static and outlives each world, so it is emptied on both sides of a test.
// Declare this before the fixture, so that the second clearing comes after the world and its pools
// are gone.
struct PoolRegistry {
    PoolRegistry() { ObjectPooler::poolManager.clear(); }
    ~PoolRegistry() { ObjectPooler::poolManager.clear(); }
};
}  // namespace

TEST(LoadingBlockers, ALevelsPoolsFillOneObjectEachThenTheRestTwoPerFrameBeforeTheLevelStarts) {
    PoolRegistry registry;
    auto laser = std::make_unique<SceneObject>("Laser");
    Loading f;
    f.gameManager(3, 2);
    // Long enough for the pool's first object to be made, and the bar read, before the preparation
    // ends the first stage.
    f.preparationFrames = 60;
    engine::Ref<SimpleObjectPooler> pool;
    f.buildLevel = [&] { pool = &levelPool(*laser, 20); };
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return pool; }));
    // The size asked for, 20, is split in two: 1 object for the first stage and 19 for the second.
    EXPECT_EQ(pool->PoolSize, 1);
    EXPECT_EQ(pool->RemainPoolSize, 19);
    EXPECT_EQ(pool->countPooled(), 0) << "a pool makes nothing while the scene loads";
    // One blocker for the preparation and one for the pool. The pool's own is cleared by its first
    // object, which leaves 1 of 2 and the bar at 0.6 + 0.2 × 1/2 = 0.7.
    EXPECT_FLOAT_EQ(f.sm->blockScene, 2);
    ASSERT_EQ(f.sm->poolRegisterLoading.size(), 1u);

    // The first stage: one object for the pool, at the end of a frame of its own.
    ASSERT_TRUE(f.until([&] { return pool->countPooled() == 1; }, 60));
    EXPECT_FLOAT_EQ(f.sm->blockScene, 1);
    SceneObject* first = (*pool->_pooledSceneObjects)[0].get();
    EXPECT_EQ(first->name(), "Laser-0");
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().position(), (engine::Vector3{9000, 9000, 9000}));
    f.frames(20);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 0.7f)) << f.bar->fillAmount();
    EXPECT_EQ(pool->countPooled(), 1) << "the rest waits for the level manager's preparation";

    // The preparation ends the first stage: the 19 objects left become the blockers of the second.
    ASSERT_TRUE(f.until([&] { return f.sm->maxBlock == 19; }, 90));
    // The frame that began the stage has already made two objects, so the list opens with 3. Nine
    // frames of two and one with the last object make 19.
    std::vector<int> made{pool->countPooled()};
    // The limit of 20 samples ends the loop if the level does not start; the comparison below then
    // fails instead of the test hanging.
    while (!f.started() && made.size() < 20) {
        EXPECT_TRUE(f.sm->isLoading);
        f.frames(1);
        made.push_back(pool->countPooled());
    }
    EXPECT_EQ(made, (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17, 19, 20})) << "19 objects over 10 frames";
    EXPECT_TRUE(f.started());
    EXPECT_FALSE(f.sm->isLoading);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);
    f.frames(15);
    EXPECT_TRUE(nearly(f.bar->fillAmount(), 1)) << f.bar->fillAmount();
    // The template is listed once for the pool, not once for each of the 20 objects made from it.
    const std::vector<engine::Ref<SceneObject>>& pending = GameManager::InstanceRaw()->pendingObjects;
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].get(), laser.get());
}

TEST(LoadingBlockers, AStrayReportBeforeALevelNeitherStartsItEarlyNorHangsIt) {
    PoolRegistry registry;
    auto bullet = std::make_unique<SceneObject>("Bullet");
    Loading f;
    f.gameManager(3, 2);
    engine::Ref<SimpleObjectPooler> pool;
    // A pool of 2 leaves one object for each stage, so the second stage is a single report, the
    // shortest way to a level that starts too early.
    f.buildLevel = [&] { pool = &levelPool(*bullet, 2); };
    // Counted below 0, this report would make the pool's last object finish the load before the level
    // manager's preparation, whose report would then take the count below 0 for good.
    f.sm->loadingDirty(StateLoadingGame::PoolAfter);
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.level() && f.started(); }, 300));
    // The level has started by now, so this shows that it waited the full 30 frames for the
    // preparation.
    EXPECT_TRUE(f.level()->getComponent<LevelPreparation>()->reported);
    EXPECT_FALSE(f.sm->isLoading);
    EXPECT_EQ(pool->countPooled(), 2);
    EXPECT_FLOAT_EQ(f.sm->blockScene, 0);
}

TEST(LoadingBlockers, AResetDuringTheFirstFillEndsItAtItsNextStep) {
    PoolRegistry registry;
    auto a = std::make_unique<SceneObject>("A"), b = std::make_unique<SceneObject>("B");
    Loading f;
    f.gameManager(3, 2);
    // Keeps the first stage open through the whole test, so that only the reset can end the pool
    // routine.
    f.preparationFrames = 120;
    engine::Ref<SimpleObjectPooler> first, second;
    f.buildLevel = [&] {
        first = &levelPool(*a, 3);
        second = &levelPool(*b, 3);
    };
    f.sm->loadScene("Zone1");
    ASSERT_TRUE(f.until([&] { return f.sm->corountineFirstPool != 0; }));
    ASSERT_EQ(f.sm->poolRegisterLoading.size(), 2u);
    EXPECT_EQ(first->countPooled(), 1) << "the first pool's object came at the end of the completion's frame";
    // Comes between the first pool's object and the second's, while the routine is waiting for its
    // next frame. The routine must look at the list again when it wakes, because the reset has
    // emptied it.
    f.sm->ResetGame();
    f.frames(3);
    EXPECT_EQ(second->countPooled(), 0) << "the routine found the list empty and ended";
    // Still 1, the place after the first pool: the routine ended before it counted the second.
    EXPECT_EQ(f.sm->nextIndexFirstPool, 1);
    EXPECT_EQ(f.sm->corountineFirstPool, 0u);
}

// ---- glow and frame-rate requests
// ----------------------------------------------------------------------------

TEST(SceneManagerRequests, GlowShowsOnTheTopmostEffectWhileARequestIsHeld) {
    Loading f;
    // A request may come before any effect exists. The count is kept, and an effect that appears
    // later is switched on from it.
    f.sm->markDirtyBloom();
    EXPECT_EQ(f.sm->dirtyBloom, 1);
    EXPECT_EQ(f.sm->Glow(), nullptr);

    auto& first = engine::SceneObject::create("Glow camera 1");
    engine::Object::dontDestroyOnLoad(&first);  // a camera of the whole run, like the loader's
    auto& cam1 = first.addComponent<engine::Camera>();
    auto& glow1 = first.addComponent<GlowEffect>();
    // The loader picks its effect up during a frame, so Glow() is asked only after one step here
    // and after each camera added or removed below.
    f.frames(1);
    EXPECT_EQ(f.sm->Glow(), &glow1);
    EXPECT_TRUE(glow1.enabled());
    EXPECT_TRUE(cam1.allowHDR);

    auto& second = engine::SceneObject::create("Glow camera 2");
    auto& cam2 = second.addComponent<engine::Camera>();
    auto& glow2 = second.addComponent<GlowEffect>();
    f.frames(1);
    EXPECT_EQ(f.sm->Glow(), &glow2);
    EXPECT_FALSE(glow1.enabled()) << "only the topmost effect is used";
    EXPECT_TRUE(glow2.enabled() && cam2.allowHDR);

    // Takes the count from 1 to 0, which switches off both the effect and the camera's HDR. The
    // two go together in each check of this test.
    f.sm->removeDirtyBloom();
    EXPECT_FALSE(glow2.enabled() || cam2.allowHDR);
    f.sm->markDirtyBloom();
    EXPECT_TRUE(glow2.enabled() && cam2.allowHDR) << "a request switches it on without the device check";

    GlowEffect::setSupported(false);
    f.sm->updateGlow();
    EXPECT_FALSE(glow2.enabled() || cam2.allowHDR) << "the device cannot show it";
    // The support switch is static, so it has to be put back or later tests would find the glow
    // unavailable.
    GlowEffect::setSupported(true);

    // The object goes at the end of the frame, so the loader can only fall back to the first
    // effect after the step.
    engine::Object::destroy(&second);
    f.frames(1);
    EXPECT_EQ(f.sm->Glow(), &glow1);
    EXPECT_TRUE(glow1.enabled()) << "the one below takes over";

    // Arriving at the main scene with no request held switches the glow off, even one left on.
    --f.sm->dirtyBloom;
    ASSERT_TRUE(glow1.enabled());
    f.sm->loadScene(MainScene);
    ASSERT_TRUE(f.until([&] { return !f.sm->isLoading; }));
    f.frames(1);
    EXPECT_FALSE(glow1.enabled() || cam1.allowHDR);
}

TEST(SceneManagerRequests, FrameRateRequestsSetSixtyAndNeverLowerIt) {
    Loading f;
    engine::Log::setEnabled(true);
    // Below 60, so that the rise made by the request can be seen.
    f.world.runtime().setTargetFrameRate(10);
    f.sm->markDirtySlowFps();
    EXPECT_EQ(f.world.runtime().targetFrameRate(), 60);
    EXPECT_TRUE(f.run.logged("FPS60"));
    f.world.runtime().setTargetFrameRate(10);
    // Giving the request back lowers the count and logs the rate in force, but does not set it:
    // the 10 from the line above stays.
    f.sm->removeDirtySlowFps();
    EXPECT_EQ(f.sm->countDirtyFps(), 0);
    EXPECT_EQ(f.world.runtime().targetFrameRate(), 10);
    EXPECT_TRUE(f.run.logged("FPS10"));
}

// ---- the loading cover on screen
// -----------------------------------------------------------------------------

TEST(LoadingCover, TheStartScenesCoverShowsTheBarAtItsFill) {
    using engine::testing::atlasPixel;
    using engine::testing::nearColour;
    RunState run;
    engine::Resources::unloadAll();
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    VexaEngine::Tools::registerContentTypes();
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Home"));
    // Without its start event the scene loads nothing, so the bar stays where the test puts it.
    engine::Object::destroyImmediate(engine::SceneObject::find("Start"));
    SceneManager* sm = SceneManager::InstanceRaw();
    ASSERT_TRUE(sm && sm->process);
    // The bar's fill spans x 110 to 430 at y 173 to 187 from the bottom (its picture at half size) in a
    // frame whose dark inside shows past the fill; the cover's picture fills the screen pixel for pixel.
    const auto fillAt = [&](int x) { return atlasPixel("Interface", "ProgressFill", (x - 110) * 2 + 1, 13); };
    const engine::Color32 inside = atlasPixel("Interface", "ProgressFrame", 336, 26);
    for (float fill : {0.25f, 0.75f}) {
        sm->process->setFillAmount(fill);
        world.step(Frame);
        // The fill's right edge on screen: 110 + 80 = 190 at a quarter and 110 + 240 = 350 at
        // three quarters. The checks stay 2 pixels to each side, clear of a blended edge.
        const int edge = 110 + static_cast<int>(320 * fill);
        EXPECT_TRUE(nearColour(graphics.readPixel(112, 180), fillAt(112))) << fill;
        EXPECT_TRUE(nearColour(graphics.readPixel(edge - 2, 180), fillAt(edge - 2))) << fill;
        EXPECT_TRUE(nearColour(graphics.readPixel(edge + 2, 180), inside)) << fill;
        EXPECT_TRUE(nearColour(graphics.readPixel(428, 180), inside)) << fill;
        // Without a clear difference between the two colours the checks on both sides of the edge
        // would prove nothing.
        EXPECT_FALSE(nearColour(fillAt(edge - 2), inside));
        // readPixel counts rows from the bottom and atlasPixel from the top, so row 200 of 960 is
        // 959 − 200 = 759 in the picture, and row 950 is 9.
        EXPECT_TRUE(nearColour(graphics.readPixel(270, 200), atlasPixel("Loading", "Cover", 270, 759)))
            << fill;
        EXPECT_TRUE(nearColour(graphics.readPixel(10, 950), atlasPixel("Loading", "Cover", 10, 9))) << fill;
    }
    // Faded out, the cover shows the camera's clear colour.
    sm->fadeLayout->setAlpha(0);
    // The alpha reaches the picture only when a frame is drawn. The second pixel read below lies
    // on the bar, which shows that it fades with its parent.
    world.step(Frame);
    EXPECT_EQ(graphics.readPixel(270, 480), (engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(graphics.readPixel(112, 180), (engine::Color32{0, 0, 0, 255}));
    engine::Resources::unloadAll();
}
