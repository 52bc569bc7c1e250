// The level HUD in the real game: a level scene launched from the main menu shows the skill and item bars,
// and a new player's first level opens the skill guide over the laser's button.
#include <gtest/gtest.h>

#include "app/launch.h"
#include "core/load_assets.h"
#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/serial/json_reader.h"
#include "screens/guide_layer.h"
#include "screens/hud_bars.h"
#include "screens/hud_manager.h"
#include "support/world.h"

using namespace VexaEngine::Space;

namespace {
int brightness(engine::Color32 c) {
    return c.r + c.g + c.b;
}
}  // namespace

TEST(HudLevel, ANewPlayersFirstLevelOpensTheSkillGuideOverTheLaser) {
    engine::testing::TempDir dir;
    engine::Prefs::deleteAll();
    VexaEngine::App::LaunchOptions o;
    o.headless = true;
    o.frames = 700;
    o.level = 1;
    o.dataDir = dir.path().string();
    o.screenshot = dir.file("guide.png");
    ASSERT_EQ(VexaEngine::App::runGame(o), 0);
    EXPECT_EQ(engine::Prefs::getInt("FirstGuideSkill", 0), 1) << "the guide ran, once";
    auto shot = engine::Texture::load(o.screenshot);
    ASSERT_TRUE(shot);
    // The pause button (bright cyan in play) lies under the dark; the laser's button, bottom right, shines
    // through the hole.
    EXPECT_LT(brightness(shot->getPixel(490, 40)), 250);
    EXPECT_GT(brightness(shot->getPixel(322, 895)), 600);
    engine::Prefs::deleteAll();
}

TEST(HudLevel, EveryLevelSceneCarriesTheBarsTheStatusBoxAndTheGuide) {
    for (const char* zone : {"Zone1", "Zone2", "Zone3"}) {
        SCOPED_TRACE(zone);
        engine::testing::World world;
        VexaEngine::Tools::registerContentTypes();
        ASSERT_TRUE(engine::serial::readSceneFile(zone, world.scene()));
        auto* hud = GUIManager::InstanceRaw();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->boxStatus) << "the HUD feeds the level's status box";
        EXPECT_TRUE(SkillContainer::Instance());
        EXPECT_TRUE(BoxItemInGame::Instance());
        auto* guide = GuideLayer::InstanceRaw();
        ASSERT_NE(guide, nullptr);
        std::vector<std::pair<std::string, std::string>> steps;
        for (const GuideInfo& g : guide->containerGuide)
            steps.emplace_back(g.triggerToExcute, g.IDButonFocus);
        EXPECT_EQ(steps,
                  (std::vector<std::pair<std::string, std::string>>{{"FirstGuideSkill", "BigLaser"},
                                                                    {"FirstGuideItem", "ItemBoomInGame"},
                                                                    {"FirstRewardBox", "ExtraReward"}}));
    }
}
