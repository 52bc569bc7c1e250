// A running match for enemy and pick-up tests: time groups, the play camera (the play field is 10.8 by 19.2
// about the origin), a level manager past its count-down, and a main plane on the player's layer.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/clean_run.h"
#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "combat/weapon_attack_event.h"
#include "core/event_manager.h"
#include "engine/graph/blackboard.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "level/level_support.h"
#include "support/world.h"

namespace arena_test {

using engine::SceneObject;
using namespace VexaEngine::Space;
constexpr float Frame = 1.0f / 60;
constexpr int PlayerLayer = 8, EnemyLayer = 9;

/// A ship: health, character, a 1 by 1 collider on a kinematic body.
inline SceneObject& ship(const std::string& name, int layer, engine::Vector3 at, int hp = 100) {
    auto& o = SceneObject::create(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    auto& h = o.addComponent<Health>();
    h.MaxiumHealth = h.InitialHealth = h.currentHealth = hp;
    h.InvulnerableIfOutSide = false;
    o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    o.addComponent<engine::BoxCollider2D>();
    o.addComponent<Character>();
    return o;
}

struct Arena {
    CleanRun run;
    engine::testing::World world;
    engine::Camera* camera = nullptr;
    LevelManger* level = nullptr;
    Character* plane = nullptr;

    Arena() {
        // Reloads, target picks and group bursts draw lots: every match draws the same ones.
        engine::Random::setSeed(5);
        level_test::timeGroups();
        camera = &world.add<engine::Camera>("Play Camera");
        camera->orthographicSize = 9.6f;
        camera->transform().setPosition({0, 0, -10});
        level = &world.add<LevelManger>("Level");
        level->mainPlayCamera = camera;
        level->sceneObject().addComponent<engine::graph::Blackboard>();
        plane = ship("Plane", PlayerLayer, {0, -6, 0}, 1000).getComponent<Character>();
        level->Players({plane});
        level->historyMatch.timeLifes.resize(1);
        level->StartGame();
        world.step(Frame, 200);  // past the count-down
    }

    /// An enemy with a weapon handler, in the time group "Enemies".
    SceneObject& enemy(const std::string& name, engine::Vector3 at = {0, 4, 0}) {
        auto& o = ship(name, EnemyLayer, at);
        o.addComponent<VexaEngine::Timer::TimeControllerElement>()._groupName =
            VexaEngine::Timer::TimeKeeper::Instance()->getTimeLineIndex("Enemies");
        o.addComponent<CharacterHandleWeapon>();
        return o;
    }

    void step(float seconds) { world.step(Frame, static_cast<int>(seconds / Frame + 0.5f)); }
    static float now() { return engine::Time::time(); }
};

/// Every attack started, by whom and when.
struct Shots : VexaEngine::Tools::VxEventListener<AttackEvent> {
    std::vector<std::pair<const SceneObject*, float>> seen;
    Shots() { VexaEngine::Tools::VxEventManager::AddListener<AttackEvent>(this); }
    ~Shots() override { VexaEngine::Tools::VxEventManager::RemoveListener<AttackEvent>(this); }
    void OnVxEvent(AttackEvent e) override {
        if (e.status == AttackStatus::Start) seen.emplace_back(e.owner, Arena::now());
    }
    int by(const SceneObject& o) const {
        int n = 0;
        for (auto& s : seen) n += s.first == &o;
        return n;
    }
    std::vector<float> times() const {
        std::vector<float> out;
        for (auto& s : seen) out.push_back(s.second);
        return out;
    }
};

}  // namespace arena_test
