// Level 1 played through the real start-up: the level map's launch, the content scene, the wave table the
// scene loader brings, stepped through real frames without a window.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/clean_run.h"
#include "app/launch.h"
#include "combat/character.h"
#include "combat/health.h"
#include "combat/projectile.h"
#include "core/event_manager.h"
#include "core/load_assets.h"
#include "level/level_manger.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::VxEventManager;

namespace {
struct Heard : VexaEngine::Tools::VxEventListener<DamageTakenEvent>,
               VexaEngine::Tools::VxEventListener<MessageGamePlayEvent> {
    std::set<std::string> hitEnemies;  // the wave-table templates of enemies the player's bullets hit
    std::set<std::string> messages;
    Heard() {
        VxEventManager::AddListener<DamageTakenEvent>(this);
        VxEventManager::AddListener<MessageGamePlayEvent>(this);
    }
    ~Heard() override {
        VxEventManager::RemoveListener<DamageTakenEvent>(this);
        VxEventManager::RemoveListener<MessageGamePlayEvent>(this);
    }
    void OnVxEvent(DamageTakenEvent e) override {
        Character* enemy = e.AffectedCharacter;
        Projectile* bullet = e.Instigator ? e.Instigator->getComponent<Projectile>() : nullptr;
        LevelManger* level = LevelManger::InstanceRaw();
        if (!enemy || !bullet || !level || !bullet->Owner() || bullet->Owner() != level->CurrentPlayer())
            return;
        std::string key;
        if (enemy->originalPreb &&
            VexaEngine::Tools::LoadAssets::tryGetRuntimeKey(enemy->originalPreb.get(), key))
            hitEnemies.insert(key);
    }
    void OnVxEvent(MessageGamePlayEvent e) override { messages.insert(e._message); }
};
}  // namespace

TEST(LevelRun, LevelOnesWavesFlyInThePlayersBulletsHitThemAndTheLastWaveWins) {
    CleanRun run;
    Heard heard;
    VexaEngine::App::LaunchOptions o;
    o.headless = true;
    o.frames = 6000;  // the load, the count-down and all the waves at the fixed frame time
    o.level = 1;
    ASSERT_EQ(VexaEngine::App::runGame(o), 0);
    EXPECT_TRUE(heard.messages.count("LoadLevelComplete"));
    EXPECT_TRUE(heard.messages.count("StartGame"));
    // Both kinds of the first wave ("Wave1" of States1_0, by their addresses) come in and are shot.
    std::string hit;
    for (const std::string& k : heard.hitEnemies) hit += k + " ";
    EXPECT_TRUE(heard.hitEnemies.count("enemy/Dart")) << hit;
    EXPECT_TRUE(heard.hitEnemies.count("enemy/Scout")) << hit;
    // The wave table's graph ends the match when its last wave (the boss) is done.
    EXPECT_TRUE(heard.messages.count("WinGame"));
    EXPECT_FALSE(heard.messages.count("LoseGame"));
}
