/*
 * Checks what GroupManager::clearCache resets between levels, and the PlayerEnviroment table it
 * empties on the way. One call deactivates pooled objects, stops the sound manager's delays, drops
 * the in-level sound pool and resets the scene loader's state. Each case first puts the shared
 * state into a condition that differs from the expected result, then clears it and looks again.
 * Several of these tables are static, so they outlive a single object and would carry over into
 * the next level.
 */
#include "level/group_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "app/scene_manager.h"
#include "app/sound_manager.h"
#include "app/sound_support.h"
#include "core/object_pooler.h"
#include "data/data_support.h"
#include "engine/services/analytics.h"
#include "engine/services/social_login.h"
#include "engine/util/log.h"
#include "level/player_enviroment.h"
#include "screens/screen_layers.h"
#include "support/world.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {
constexpr float Frame = 1.0f / 60;

// The template and the size have to be set before FillObjectPool, which uses them. The pool refers
// to the template without owning it; the caller keeps it alive.
SimpleObjectPooler& pool(engine::testing::World& world, SceneObject& pTemplate) {
    auto& pooler = world.add<SimpleObjectPooler>("Pooler " + pTemplate.name());
    pooler.SceneObjectToPool = &pTemplate;
    pooler.PoolSize = 3;
    pooler.FillObjectPool();
    return pooler;
}
}  // namespace

TEST(GroupManager, ClearCacheDeactivatesEveryLivePooledObjectAndEndsPendingSounds) {
    CleanRun run;
    bool played = false;
    engine::testing::World world;
    // The templates are held by the test itself, so that one can be destroyed later while its pool
    // lives on.
    auto bullet = std::make_unique<SceneObject>("Bullet");
    auto spark = std::make_unique<SceneObject>("Spark");
    auto& bullets = pool(world, *bullet);
    auto& sparks = pool(world, *spark);
    SceneObject* shot = bullets.GetPooledSceneObject();
    shot->setActive(true);
    // The first shot was activated before this call, because an inactive object counts as free and
    // could be handed out again.
    SceneObject* shot2 = bullets.GetPooledSceneObject();
    ASSERT_NE(shot, shot2);
    shot2->setActive(true);
    // Leaves a destroyed entry among the bullets, which clearCache has to get past to reach the
    // others.
    engine::Object::destroy(shot2);
    SceneObject* flash = sparks.GetPooledSceneObject();
    flash->setActive(true);
    world.step(Frame);  // shot2 goes

    auto& sound = world.add<VexaEngine::Audio::SoundManager>("Sound");
    sound.startRoutine(sound.delayAction(0.1f, [&] { played = true; }));
    PlayerEnviroment::eviromentInstant[1] = std::make_shared<EnviromentInfo>();

    GroupManager::clearCache();
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_TRUE(PlayerEnviroment::eviromentInstant.empty());
    // Twelve frames are 0.2 s, twice the delay of 0.1 s, so a delay still running would have set
    // the flag.
    world.step(Frame, 12);
    EXPECT_FALSE(played) << "the sound manager's delays are stopped";

    // A pool whose template has gone is passed over.
    flash->setActive(true);
    spark.reset();
    GroupManager::clearCache();
    // Staying active is the sign that the pool was skipped.
    EXPECT_TRUE(flash->activeSelf());
}

TEST(GroupManager, ClearCacheEmptiesTheInLevelSoundPool) {
    CleanRun run;
    sound_test::SoundTest sounds;
    engine::testing::World world;
    auto pick = sound_test::clip("Pickup");
    world.add<GameManager>("GameManager").inGame = true;
    auto& manager = world.add<VexaEngine::Audio::SoundManager>("SoundManager");
    // A Ref shows whether the source still exists, which a plain pointer could not after the
    // frames below.
    engine::Ref<engine::AudioSource> parked = manager.PlaySound(pick.get());
    ASSERT_TRUE(parked);
    world.step(0.1f, 3);  // past the clip's end: parked in the pool
    ASSERT_TRUE(parked);
    ASSERT_FALSE(parked->sceneObject().activeSelf());
    ASSERT_EQ(VexaEngine::Audio::SoundManager::PoolInGameAudios.size(), 1u);

    GroupManager::clearCache();
    EXPECT_TRUE(VexaEngine::Audio::SoundManager::PoolInGameAudios.empty());
    engine::AudioSource* next = manager.PlaySound(pick.get());
    ASSERT_NE(next, nullptr);
    // A source reused from before the clearing would have the same address as the parked one.
    EXPECT_NE(next, parked.get()) << "the next level starts with a pool of its own";
    ASSERT_EQ(VexaEngine::Audio::SoundManager::PoolInGameAudios.size(), 1u);
    EXPECT_EQ(VexaEngine::Audio::SoundManager::PoolInGameAudios[0].get(), next);
}

TEST(GroupManager, ClearCacheSwitchesTheTopLayerToTheMenuOnlyOutsideALevelScene) {
    CleanRun run;
    engine::testing::World world;
    auto& sm = world.add<SceneManager>("SceneManager");
    auto& top = world.add<TopLayer>("Top");
    // Both loader fields start away from their reset values, so that the reset can be seen.
    sm.loadState = true;
    sm.stateLoading = StateLoadingGame::PoolAfter;

    sm.currentScene = "Zone3";
    top.inGame(true);
    GroupManager::clearCache();
    // In the scene Zone3 the layer stays in its in-game look, while the loader state is reset all
    // the same.
    EXPECT_TRUE(top.isInGame());
    EXPECT_FALSE(sm.loadState);
    EXPECT_EQ(sm.stateLoading, StateLoadingGame::PoolFirst);

    sm.currentScene = "Kestrova/Scene/variant/Main";
    GroupManager::clearCache();
    // The layer was still in game from the first half, so the change comes from this second call
    // and its scene name.
    EXPECT_FALSE(top.isInGame());
}

TEST(PlayerEnviroment, ClearEmptiesTheSharedTableAndEveryPlanesList) {
    CleanRun run;
    engine::testing::World world;
    auto& main = world.add<PlayerEnviroment>("Main");
    auto& hidden = world.add<PlayerEnviroment>("Companion");
    // A plane whose object is inactive must be cleared as well; a search through active objects
    // alone would leave its list filled.
    hidden.sceneObject().setActive(false);
    for (auto* plane : {&main, &hidden})
        plane->enviroments.push_back(EviromentPlayerTrigger{"Aura", {}, true, {}});
    PlayerEnviroment::eviromentInstant[1] = std::make_shared<EnviromentInfo>();
    PlayerEnviroment::clear();
    EXPECT_TRUE(PlayerEnviroment::eviromentInstant.empty());
    EXPECT_TRUE(main.enviroments.empty());
    EXPECT_TRUE(hidden.enviroments.empty());
}
