// The whole start-up from "Home" in a fresh data folder, drawn off-screen at 540 x 960, with taps on named
// widgets and screenshots; for the tests that walk the menu as a player does.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/sound_support.h"
#include "core/load_assets.h"
#include "engine/input/input.h"
#include "engine/l10n/localization.h"
#include "engine/prefs/prefs.h"
#include "engine/render/graphics.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/panel.h"
#include "screens/main_menu.h"
#include "support/world.h"

namespace menu_test {

constexpr float Frame = 1.0f / 60;

struct MenuRun {
    sound_test::SoundTest sound;
    CleanRun run;
    engine::testing::World world;
    engine::Graphics* graphics = nullptr;

    /// `beforeStart` runs in the fresh data folder before "Home" loads (preferences of a returning player).
    explicit MenuRun(const std::function<void()>& beforeStart = {}) {
        engine::Resources::unloadAll();
        engine::Localization::setCurrentLanguage("English");
        if (beforeStart) beforeStart();
        graphics = &engine::Graphics::offscreen(world.runtime(), 540, 960);
        graphics->setDrawEveryFrame(false);
        VexaEngine::Tools::registerContentTypes();
        engine::serial::addSceneProvider(world.runtime().scenes());
        EXPECT_TRUE(world.runtime().scenes().load("Home"));
    }
    ~MenuRun() { engine::Resources::unloadAll(); }

    GameManager& game() { return *GameManager::InstanceRaw(); }
    /// Levels 1 to `level` open at difficulty 0, as winning them one by one leaves them.
    void openUpTo(int level) {
        game().CurrentLevelUnlock(level);
        for (int l = 1; l <= level; ++l) game().container->getLevelInfo(l, 0)->isLocked = false;
    }
    GameManager::Record& record() { return *GameManager::InstanceRaw()->Database(); }
    VexaEngine::Space::SceneManager& scenes() { return *VexaEngine::Space::SceneManager::InstanceRaw(); }

    /// Steps until `done` holds, at most `frames` frames; whether it came.
    bool stepUntil(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.step(Frame);
        }
        return done();
    }

    /// Until the menu is in and its loading cover has gone.
    bool waitMenu() {
        auto menu = [] { return VexaEngine::Space::MainScene::InstanceRaw(); };
        const bool in = stepUntil([&] {
            return menu() && VexaEngine::Space::SceneManager::InstanceRaw() && !scenes().isLoading &&
                   menu()->checkGuide;
        });
        world.step(Frame, 90);
        return in;
    }

    /// The menu scene loaded again, as after a level.
    bool reloadMenu() {
        scenes().loadScene("Kestrova/Scene/variant/Main");
        return waitMenu();
    }

    static engine::SceneObject* shown(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::find(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }

    /// The screen point of an object, through its UI root.
    static engine::Vector2 screenOf(const engine::SceneObject& o) {
        auto* root = engine::UIRoot::find(o.transform());
        return root ? root->worldToScreen(o.transform().position()) : engine::Vector2{};
    }

    /// A press and a release of the mouse over the object, one frame each.
    void tap(const engine::SceneObject& o) { tapAt(screenOf(o)); }
    void tapAt(engine::Vector2 at) {
        engine::Input::setMousePosition(at);
        engine::Input::setMouseButton(0, true);
        world.step(Frame);
        engine::Input::setMouseButton(0, false);
        world.step(Frame);
    }

    /// Draws one frame and keeps it in the system's temporary folder under "kestrova-menu-shots".
    std::filesystem::path shot(const std::string& name) {
        graphics->requestFrame();
        world.step(Frame);
        const auto dir = std::filesystem::temp_directory_path() / "kestrova-menu-shots";
        std::filesystem::create_directories(dir);
        graphics->saveScreenshot(dir / (name + ".png"));
        return dir / (name + ".png");
    }

    /// The colour drawn at an object's centre (screen origin at the bottom left).
    engine::Color32 pixelAt(const engine::SceneObject& o, engine::Vector2 offset = {}) {
        engine::Vector2 p = screenOf(o);
        return graphics->readPixel(static_cast<int>(p.x + offset.x), static_cast<int>(p.y + offset.y));
    }
};

}  // namespace menu_test
