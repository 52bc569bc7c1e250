// Level 1 after the real start-up, run frame by frame with the off-screen renderer: the level launched as the
// level map does, injected taps on widgets by their place on screen, pixels read at widgets, screenshots.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "combat/character.h"
#include "combat/health.h"
#include "core/input_manager.h"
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
#include "support/held_finger.h"
#include "support/world.h"

namespace level_run {

using namespace VexaEngine::Space;
constexpr float Frame = 1.0f / 60;

struct LevelRun {
    CleanRun run;
    engine::testing::World world;
    engine::Graphics& graphics = engine::Graphics::offscreen(world.runtime(), 540, 960);
    std::filesystem::path shots = std::filesystem::temp_directory_path() / "kestrova-level-end-shots";
    /// Down from the first match on, in the empty middle of the screen, clear of the pad and the bars.
    std::optional<engine::testing::HeldFinger> finger;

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
        finger.reset();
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
        // These runs never steer, but a finger stays down: without one the level slows to its no-finger
        // pace. It rests where nothing takes it, so the plane stays put and taps with other fingers pass.
        if (!finger) finger.emplace(engine::Vector2{270, 640});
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

inline engine::SceneObject* child(engine::SceneObject& root, const std::string& name) {
    engine::Transform* t = root.transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}
}  // namespace level_run
