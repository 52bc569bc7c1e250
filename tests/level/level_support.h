// A level being set up for tests: a real runtime, the game manager with the content pack's default record,
// the plane templates of the pack (given the weapon handler and the collider the planes carry in play), and
// a level object with its own player collection, points and blackboard.
#pragma once
#include <memory>
#include <string>

#include "app/clean_run.h"
#include "app/game_manager.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "core/load_assets.h"
#include "core/time_groups.h"
#include "data/game_data_base.h"
#include "data/serialize_game_data_base.h"
#include "engine/graph/blackboard.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "level/level_manger.h"
#include "support/world.h"

namespace level_test {

constexpr float Frame = 1.0f / 60;

/// The time groups of a level: "Global", "Enemies", the group after it, "Map".
inline void timeGroups() {
    using VexaEngine::Timer::TimeController;
    using VexaEngine::Timer::TimeKeeper;
    auto& keeper = engine::SceneObject::create("TimeKeeper").addComponent<TimeKeeper>();
    for (const char* name : {"Global", "Enemies", "EnemyGroups", "Map"}) {
        auto& g = engine::SceneObject::create(name, keeper.transform()).addComponent<TimeController>();
        g.nameGroup = name;
        keeper.addTimerGroup(&g);
    }
}

struct LevelSetUp {
    CleanRun run;
    engine::testing::World world;
    GameManager* game = nullptr;
    VexaEngine::Space::GameDataBaseInstance* record = nullptr;
    std::unique_ptr<VexaEngine::Space::CollectionPlayer> collection =
        std::make_unique<VexaEngine::Space::CollectionPlayer>();
    engine::SceneObject* start = nullptr;
    engine::SceneObject* end = nullptr;

    LevelSetUp() {
        VexaEngine::Space::SerializeGameDataBase::registerTypes();
        timeGroups();
        VexaEngine::Tools::registerContentTypes();
        auto* manager = engine::Resources::load<engine::SceneObject>("Variants/Database/GameManager");
        game = engine::instantiate(*manager).getComponent<GameManager>();
        world.step(Frame, 15);  // start-up and the first save delay
        record = game->Database();
        game->choosedLevel = 1;
        for (const char* plane :
             {"MainPlane1", "MainPlane2", "MainPlane3", "MainPlane5", "SpPlane1", "SpPlane2", "SpPlane3"}) {
            auto* t =
                engine::Resources::load<engine::SceneObject>(std::string("Variants/prefabs/planes/") + plane);
            if (!t || t->getComponent<VexaEngine::Space::CharacterHandleWeapon>()) continue;
            t->addComponent<VexaEngine::Space::CharacterHandleWeapon>();
            t->addComponent<engine::BoxCollider2D>();
        }
        start = &engine::SceneObject::create("Start");
        start->transform().setPosition({0, -12, 0});
        end = &engine::SceneObject::create("End");
        end->transform().setPosition({0, -5, 0});
    }

    /// Makes the level object and steps until its set-up has finished.
    VexaEngine::Space::LevelManger& level(int limit = 120) {
        auto& o = engine::SceneObject::create("Level");
        o.setActive(false);
        o.addComponent<engine::graph::Blackboard>();
        auto& l = o.addComponent<VexaEngine::Space::LevelManger>();
        l.collectionPlayer = collection.get();
        l.startPoint = start;
        l.endPoint = end;
        o.setActive(true);
        for (int i = 0; i < limit && !l.isInitDone; ++i) world.step(Frame);
        return l;
    }
};

}  // namespace level_test
