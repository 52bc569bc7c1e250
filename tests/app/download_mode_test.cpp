#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "core/load_assets.h"
#include "engine/l10n/localization.h"
#include "engine/resources/bundles.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/panel.h"
#include "engine/util/log.h"
#include "presentation/ui/ui_element.h"
#include "support/bundle_server.h"
#include "support/content_root.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::testing::BundleServer;
using Mode = engine::testing::BundleServer::Mode;

namespace {
constexpr float Frame = 1.0f / 60;
constexpr const char* Container = "resources/scripttableobject/container";
constexpr const char* Ui = "resources/prefab/ui";
constexpr const char* Scenes = "resources/scenes";

std::string manifestAsset(const std::string& version, bool scenesEnabled = true, bool allDisabled = false) {
    auto module = [&](const char* name, const char* display, int size, bool disabled) {
        return std::string(R"({"nameModule": ")") + name + R"(", "nameDisplay": ")" + display +
               R"(", "sizeFile": )" + std::to_string(size) + R"(, "disableDownload": )" +
               (disabled ? "true" : "false") + "}";
    };
    return R"({"$type": "VexaEngine::Space::AssetbundleManager", "currentModule": {"version": ")" + version +
           R"(", "modules": [)" + module(Container, "Data", 30, allDisabled) + ", " +
           module(Ui, "Interface", 10, allDisabled) + ", " +
           module(Scenes, "Scenes", 60, allDisabled || !scenesEnabled) + "]}}";
}

std::string hudTemplate(const std::string& name) {
    return R"({"$template": {"name": ")" + name + R"("}})";
}

// A content server with the game's modules, the app's own content store (what download mode falls back
// on) naming the server as the download address, and a data folder kept across the starts of one test.
struct Download {
    bool logWas = engine::Log::enabled();
    engine::testing::DataFolder data;
    engine::testing::ContentRoot content;
    BundleServer server;

    Download() {
        VexaEngine::Tools::registerContentTypes();
        content.write(
            "Localization/English.json",
            R"({"language": "English", "terms": {"ui/uri_assetbundle_android": ")" + server.base() + "\"}}");
        engine::Localization::reload();
        content.write("Variants/Database/GameManager.json",
                      R"({"$template": {"name": "GameManager", "components": [{"$type": "GameManager"}]}})");
        content.write("Variants/prefabs/ui/HUD.json", hudTemplate("StoreHUD"));
        content.write("Kestrova/Scene/variant/Main.json", R"({"$scene": [{"name": "Store menu"}]})");
        publish("1.0");
        server.publish(Container, {{"GameManager.json", R"({"$template": {"name": "GameManager",
            "components": [{"$type": "GameManager"}]}})"}});
        server.publish(Ui, {{"HUD.json", hudTemplate("BundleHUD")}});
        server.publish(Scenes,
                       {{"Kestrova/Scene/variant/Main.json", R"({"$scene": [{"name": "Bundle menu"}]})"}});
    }
    ~Download() { engine::Log::setEnabled(logWas); }

    void publish(const std::string& version, bool scenesEnabled = true, bool allDisabled = false) {
        server.publish("assetmanager",
                       {{"AssetbundleManager.json", manifestAsset(version, scenesEnabled, allDisabled)}});
    }
};

// One start of the game in download mode: the loader with its cover, bar, label and lost-connection box.
struct Start {
    engine::testing::World world;
    SceneManager* sm = nullptr;
    engine::UISprite* bar = nullptr;
    engine::UILabel* label = nullptr;
    UIElement* box = nullptr;

    Start() {
        engine::serial::addSceneProvider(world.runtime().scenes());
        auto& root = engine::SceneObject::create("SceneManager");
        sm = &root.addComponent<SceneManager>();
        sm->isLocal = false;
        auto& ui = engine::SceneObject::create("UI Root", root.transform()).addComponent<engine::UIRoot>();
        auto& cover = engine::SceneObject::create("Cover", ui.transform()).addComponent<engine::UISprite>();
        bar = &engine::SceneObject::create("Bar", cover.transform()).addComponent<engine::UISprite>();
        bar->type = engine::UISprite::Type::Filled;
        label = &engine::SceneObject::create("Label", cover.transform()).addComponent<engine::UILabel>();
        auto& boxObject = engine::SceneObject::create("Box", ui.transform());
        boxObject.setActive(false);
        box = &boxObject.addComponent<UIElement>();
        sm->fadeLayout = &cover;
        sm->process = bar;
        sm->loadingcontent = label;
        sm->boxlostConnection = box;
    }
    ~Start() {
        // As at the end of a run: nothing downloaded stays loaded for the next start.
        engine::AssetBundle::unloadAllAssetBundles(true);
        SceneManager::BUNDLES.clear();
    }

    bool boxShown() const { return box->sceneObject().activeSelf(); }
    bool inMainScene() const { return !sm->isLoading && sm->currentScene.find("Main") != std::string::npos; }
    /// Runs the start-up load in real frames until the main scene is shown.
    bool toMainScene() {
        sm->loadAllGame();
        return engine::testing::stepUntil(
            world, [&] { return inMainScene(); }, std::chrono::milliseconds{8000});
    }
    std::string hud() const {
        for (auto& c : sm->sceneObject().children())
            if (c->name().find("HUD") != std::string::npos) return c->name();
        return "";
    }
    bool sceneLoaded(const std::string& rootName) { return engine::SceneObject::find(rootName) != nullptr; }
};
}  // namespace

TEST(DownloadMode, AFirstStartDownloadsEveryModuleAndLoadsTheGameFromThem) {
    Download d;
    Start s;
    ASSERT_TRUE(s.toMainScene());
    EXPECT_EQ(d.server.requests("/assetmanager"), 1);
    for (const char* m : {Container, Ui, Scenes}) EXPECT_EQ(d.server.requests(std::string("/") + m), 1) << m;
    ASSERT_EQ(SceneManager::BUNDLES.size(), 3u);
    EXPECT_TRUE(SceneManager::BUNDLES.count(d.server.base() + Ui));
    EXPECT_NE(GameManager::InstanceRaw(), nullptr);
    EXPECT_EQ(s.hud(), "BundleHUD");
    EXPECT_EQ(s.sm->currentScene, "Kestrova/Scene/variant/Main.json");
    EXPECT_TRUE(s.sceneLoaded("Bundle menu"));
    EXPECT_EQ(s.label->text(), "Loading In Game");
    EXPECT_FLOAT_EQ(s.bar->fillAmount(), 1);
    EXPECT_FALSE(s.boxShown());
}

TEST(DownloadMode, ALaterStartIsServedByTheCacheAndAChangedModuleDownloadsAgain) {
    Download d;
    {
        Start first;
        ASSERT_TRUE(first.toMainScene());
    }
    {
        Start cached;
        ASSERT_TRUE(cached.toMainScene());
        EXPECT_EQ(d.server.requests("/assetmanager.manifest"), 2) << "the versions are asked each start";
        EXPECT_EQ(d.server.requests("/assetmanager"), 1);
        for (const char* m : {Container, Ui, Scenes})
            EXPECT_EQ(d.server.requests(std::string("/") + m), 1) << m << " came from the cache";
        EXPECT_EQ(cached.hud(), "BundleHUD");
        EXPECT_TRUE(cached.sceneLoaded("Bundle menu"));
    }
    d.server.publish(Ui, {{"HUD.json", hudTemplate("BundleHUD2")}});
    {
        Start changed;
        ASSERT_TRUE(changed.toMainScene());
        EXPECT_EQ(d.server.requests(std::string("/") + Ui), 2) << "its new hash is downloaded";
        EXPECT_EQ(d.server.requests(std::string("/") + Container), 1);
        EXPECT_EQ(changed.hud(), "BundleHUD2");
    }
}

TEST(DownloadMode, AFirstStartWithoutAConnectionShowsTheRetryBoxAndRecovers) {
    Download d;
    Start s;
    d.server.answer("/assetmanager.manifest", Mode::Cut);
    s.sm->loadAllGame();
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return s.boxShown(); }))
        << "nothing cached and no connection: the box is the way on";
    s.world.step(Frame, 30);
    EXPECT_TRUE(s.boxShown());
    EXPECT_EQ(GameManager::InstanceRaw(), nullptr);
    EXPECT_EQ(s.sm->currentScene, "Home");

    // The connection is back; the box's retry starts again, and the box closes with the manifest's report.
    d.server.answer("/assetmanager.manifest", Mode::Serve);
    s.sm->refreshload();
    EXPECT_FLOAT_EQ(s.bar->fillAmount(), 0);
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return !s.boxShown(); }));
    ASSERT_TRUE(engine::testing::stepUntil(
        s.world, [&] { return s.inMainScene(); }, std::chrono::milliseconds{8000}));
    EXPECT_EQ(s.hud(), "BundleHUD");
    EXPECT_TRUE(s.sceneLoaded("Bundle menu"));
}

TEST(DownloadMode, AModuleLostOnTheWayShowsTheBoxAndTheGameLoadsFromWhatArrived) {
    Download d;
    Start s;
    d.server.answer(std::string("/") + Ui, Mode::Cut);
    ASSERT_TRUE(s.toMainScene());
    EXPECT_TRUE(s.boxShown());
    EXPECT_EQ(SceneManager::BUNDLES.count(d.server.base() + Ui), 0u);
    EXPECT_EQ(s.hud(), "StoreHUD") << "the HUD the bundles lack comes from the app's own content";
    EXPECT_TRUE(s.sceneLoaded("Bundle menu")) << "the main scene of the bundle that did arrive";
    EXPECT_NE(GameManager::InstanceRaw(), nullptr);
}

TEST(DownloadMode, TheBarFollowsTheSharesOfTheModulesThatReported) {
    Download d;
    d.publish("1.0", false);  // the scenes module, 60 of 100, is not downloaded
    Start s;
    s.sm->loadAllGame();
    float most = 0;
    ASSERT_TRUE(engine::testing::stepUntil(
        s.world,
        [&] {
            if (s.label->text() == "Loading In Game") return true;
            most = std::max(most, s.bar->fillAmount());
            return false;
        },
        std::chrono::milliseconds{8000}));
    EXPECT_NEAR(most, 0.4f, 1e-3f) << "the enabled modules' 30 + 10 of 100, never 1";
    EXPECT_FLOAT_EQ(s.bar->fillAmount(), 0) << "the scene load starts the bar again";
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return s.inMainScene(); }));
    EXPECT_TRUE(s.sceneLoaded("Store menu")) << "without a scenes bundle the app's own main scene loads";
    EXPECT_EQ(d.server.requests(std::string("/") + Scenes), 0);
}

TEST(DownloadMode, AManifestWithEveryModuleDisabledGoesStraightToTheGameManager) {
    Download d;
    d.publish("1.0", true, true);
    Start s;
    s.sm->loadAllGame();
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return s.sm->reuestGameManager != nullptr; }));
    EXPECT_FLOAT_EQ(s.bar->fillAmount(), 0);
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return s.inMainScene(); }));
    for (const char* m : {Container, Ui, Scenes}) EXPECT_EQ(d.server.requests(std::string("/") + m), 0) << m;
    EXPECT_EQ(s.hud(), "StoreHUD");
}

TEST(DownloadMode, ContentNewerThanTheAppTakesItsModulesFromTheCache) {
    Download d;
    {
        Start first;
        ASSERT_TRUE(first.toMainScene());
    }
    d.publish("2.0");
    d.server.publish(Ui, {{"HUD.json", hudTemplate("BundleHUD2")}});
    Start newer;
    ASSERT_TRUE(newer.toMainScene());
    EXPECT_EQ(d.server.requests("/assetmanager"), 2) << "the new manifest itself comes fresh";
    EXPECT_EQ(d.server.requests(std::string("/") + Ui), 1) << "its modules are the cached ones";
    EXPECT_EQ(newer.hud(), "BundleHUD");
}

TEST(DownloadMode, SilentDownloadsShowTheBoxWhichComesBackTenSecondsAfterItIsClosed) {
    Download d;
    Start s;
    d.server.answer("/assetmanager.manifest", Mode::Hang);
    s.sm->loadAllGame();
    s.world.step(Frame, 15 + 4 * 60);  // the fade, then four seconds of silence
    EXPECT_FALSE(s.boxShown());
    s.world.step(Frame, 70);
    EXPECT_TRUE(s.boxShown()) << "five seconds without the manifest";

    s.sm->closeBoxLostConnect();
    EXPECT_FALSE(s.boxShown());
    s.world.step(Frame, 9 * 60);
    EXPECT_FALSE(s.boxShown());
    s.world.step(Frame, 70);
    EXPECT_TRUE(s.boxShown()) << "ten seconds after it was closed";
}

TEST(DownloadMode, TheSmallHelpers) {
    std::vector<VexaEngine::Tools::LoadAssetBundleStatus> reports;
    Download d;
    Start s;
    std::vector<ModuleAssetInfo> list(2);
    list[0].nameModule = Ui;
    list[1].nameModule = Scenes;
    EXPECT_EQ(s.sm->checkExistDashBoard(list, Scenes), 1);
    EXPECT_EQ(s.sm->checkExistDashBoard(list, "resources/none"), -1);
    EXPECT_EQ(SceneManager::downloadBase(), d.server.base());

    // Reconnecting tries again until a report other than a lost connection comes.
    d.server.answer(std::string("/") + Ui + ".manifest", Mode::Cut);
    s.sm->startRoutine(s.sm->tryReconect(
        0.1f, d.server.base(), Ui,
        [&](VexaEngine::Tools::LoadAssetBundleStatus st, engine::AssetBundle*) { reports.push_back(st); }));
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] { return reports.size() >= 2; }));
    d.server.answer(std::string("/") + Ui + ".manifest", Mode::Serve);
    ASSERT_TRUE(engine::testing::stepUntil(s.world, [&] {
        return !reports.empty() && reports.back() == VexaEngine::Tools::LoadAssetBundleStatus::NEW;
    }));
    const std::size_t count = reports.size();
    s.world.step(Frame, 30);
    EXPECT_EQ(reports.size(), count) << "it stops once connected";
    EXPECT_EQ(reports.front(), VexaEngine::Tools::LoadAssetBundleStatus::LOST_CONNECT_NOT_HAVE_CACHE);
}
