// The level HUD template of the content pack in a world stepped by hand, with the time group "Global", a
// level manager holding one plane and one life, and the player's record of a started game manager.
#pragma once
#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "combat/character.h"
#include "core/load_assets.h"
#include "core/time_groups.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/resources/resources.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite_2d.h"
#include "level/level_manger.h"
#include "screens/guide_layer.h"
#include "screens/hud_bars.h"
#include "screens/status_plane.h"
#include "support/world.h"

namespace hud_testing {

constexpr float Frame = 1.0f / 60;

// The pointers refer to objects in world and end with it. Those from root to guide stay null if
// the template does not load.
struct LevelHud {
    engine::testing::World world;
    VexaEngine::Timer::TimeKeeper* keeper = nullptr;
    VexaEngine::Timer::TimeController* global = nullptr;
    VexaEngine::Space::LevelManger* level = nullptr;
    VexaEngine::Space::Character* plane = nullptr;
    engine::SceneObject* root = nullptr;
    VexaEngine::Space::SkillContainer* skills = nullptr;
    VexaEngine::Space::BoxItemInGame* items = nullptr;
    VexaEngine::Space::BoxStatusPlane* status = nullptr;
    VexaEngine::Space::GuideLayer* guide = nullptr;

    LevelHud() {
        // Input and Prefs are global, so leftovers of an earlier test are cleared before anything
        // is built, and the destructor clears them again for the next one.
        engine::Input::reset();
        engine::Prefs::deleteAll();
        VexaEngine::Tools::registerContentTypes();
        keeper = &world.add<VexaEngine::Timer::TimeKeeper>("TimeKeeper");
        global = &engine::SceneObject::create("Global", keeper->transform())
                      .addComponent<VexaEngine::Timer::TimeController>();
        // The group is named before it is added to the keeper, and the keeper, level and plane are
        // all in place before the HUD is created.
        global->nameGroup = "Global";
        keeper->addTimerGroup(global);
        level = &world.add<VexaEngine::Space::LevelManger>("Level");
        level->isInitDone = false;
        plane = &world.add<VexaEngine::Space::Character>("Plane");
        level->players.emplace_back(plane);
        // One entry stands for one life; a revive adds another, as the level end test sees when
        // the size becomes 2.
        level->historyMatch.timeLifes.emplace_back();
        auto* authored = engine::Resources::load<engine::SceneObject>("Variants/prefabs/ui/HUDLevel");
        EXPECT_NE(authored, nullptr);
        // A fatal gtest assertion cannot be used in a constructor, so a failed load is recorded
        // above and the set-up stops here.
        if (!authored) return;
        root = &engine::instantiate(*authored);
        skills = root->getComponentInChildren<VexaEngine::Space::SkillContainer>();
        items = root->getComponentInChildren<VexaEngine::Space::BoxItemInGame>();
        status = root->getComponentInChildren<VexaEngine::Space::BoxStatusPlane>();
        guide = root->getComponentInChildren<VexaEngine::Space::GuideLayer>();
        // One frame runs before the test gets the HUD, after the lookups are done.
        world.step(Frame);
    }
    /// A level's backdrop under the HUD.
    void addBackdrop() {
        // Needs root, so call it only after the template has loaded. Depth -10 puts the panel
        // behind those of higher depth, and 1080 by 1920 fills the HUD's virtual screen.
        auto& backdrop = engine::SceneObject::create("Backdrop", root->transform());
        backdrop.addComponent<engine::UIPanel>().setDepth(-10);
        auto& picture = backdrop.addComponent<engine::UI2DSprite>();
        picture.sprite2D = engine::loadUiSprite("Atlases/BgZone1#BgZone1_Deep");
        picture.setWidth(1080);
        picture.setHeight(1920);
    }
    // This body runs before world is destroyed, so input and preferences are cleared while the HUD
    // still exists.
    ~LevelHud() {
        engine::Input::reset();
        engine::Prefs::deleteAll();
    }
};

}  // namespace hud_testing
