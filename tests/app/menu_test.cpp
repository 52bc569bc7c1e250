// The main menu as the start-up scene brings it in: its music on the sound manager and its PLAY button's
// click sound, through real frames against the silent device.
#include <gtest/gtest.h>

#include "app/clean_run.h"
#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "app/sound_support.h"
#include "core/load_assets.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/serial/json_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/panel.h"
#include "engine/util/log.h"
#include "support/world.h"

using namespace sound_test;
using engine::AudioSource;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

bool anyPlaying(const std::vector<SceneObject*>& objects, const std::string& prefix) {
    for (SceneObject* o : objects)
        if (o->name().rfind(prefix, 0) == 0)
            if (auto* s = o->getComponent<AudioSource>(); s && s->isPlaying()) return true;
    return false;
}
}  // namespace

// Start-up switches the log off and the test sizes the screen: both are given back to the tests after it.
struct RunWideState {
    bool log = engine::Log::enabled();
    int width = engine::Screen::width(), height = engine::Screen::height();
    ~RunWideState() {
        engine::Log::setEnabled(log);
        engine::Screen::setSize(width, height);
    }
};

TEST(MainMenu, PlaysTheMenuMusicAndItsButtonPlaysTheClickSound) {
    RunWideState restore;
    SoundTest test;
    CleanRun run;
    // A returning player's menu: no first-run spotlight over the button.
    engine::Prefs::setInt("firstGame", 9999);
    engine::Resources::unloadAll();
    engine::testing::World world;
    engine::Screen::setSize(540, 960);
    VexaEngine::Tools::registerContentTypes();
    engine::serial::addSceneProvider(world.runtime().scenes());
    ASSERT_TRUE(world.runtime().scenes().load("Home"));
    auto* sm = VexaEngine::Space::SceneManager::InstanceRaw();
    ASSERT_NE(sm, nullptr);
    int frames = 0;
    while (frames < 600 && (sm->isLoading || frames < 30)) {
        world.step(Frame);
        ++frames;
    }
    ASSERT_FALSE(sm->isLoading);
    EXPECT_TRUE(engine::AudioDevice::isSilent());
    world.step(Frame, 90);  // the cover fades away

    SoundManager* sounds = SoundManager::Instance();
    ASSERT_NE(sounds, nullptr) << "Home brings the sound manager";
    EXPECT_EQ(sounds->sceneObject().scene(), &world.runtime().scenes().persistent());
    std::vector<SceneObject*> children;
    for (auto& c : sounds->sceneObject().children()) children.push_back(c.get());
    EXPECT_TRUE(anyPlaying(children, "MusicMenu")) << "the main scene starts the menu music";

    auto* play = SceneObject::find("CoreFight");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getComponent<engine::UIButton>(), nullptr);
    EXPECT_FALSE(anyPlaying(clipObjects(), "ButtonClick"));
    // The button lies 200 virtual pixels below the centre: 100 screen pixels at 960 pixels for 1920.
    engine::Input::setMousePosition({200, 380});
    engine::Input::setMouseButton(0, true);
    world.step(Frame);
    EXPECT_TRUE(play->getComponent<engine::UIButton>()->isPressed());
    engine::Input::setMouseButton(0, false);
    world.step(Frame);
    EXPECT_FALSE(play->getComponent<engine::UIButton>()->isPressed());
    for (int i = 0; i < 30 && !anyPlaying(clipObjects(), "ButtonClick"); ++i)
        world.step(Frame);  // the clip loads
    EXPECT_TRUE(anyPlaying(clipObjects(), "ButtonClick")) << "a click plays the button sound";
}
