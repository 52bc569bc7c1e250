// A busy fight frame of the enemy side: 200 thinking attack brains (each watching the plane through its one
// weapon's line of fire), 100 homing missiles searching 200 characters, and 300 loose pick-ups drifting under
// the match's freeze and magnet rules. One whole frame through the real runtime: updates, after-updates, one
// physics step. Goal: under 0.5 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "combat/character.h"
#include "combat/character_handle_weapon.h"
#include "combat/health.h"
#include "combat/weapon.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "level/ai_machine.h"
#include "level/coin_eff_control.h"
#include "level/home_missile.h"
#include "level/level_manger.h"
#include "level/pick_able_item.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {

constexpr int Brains = 200, Missiles = 100, PickUps = 300, PlayerLayer = 8, EnemyLayer = 9, ItemLayer = 12;
constexpr float Frame = 1.0f / 60;

struct Fight {
    engine::Runtime runtime;

    Fight() {
        runtime.scenes().create("Bench");
        runtime.setFixedDeltaTime(Frame);  // one physics step a frame
        engine::Physics::get().ignoreLayerCollision(EnemyLayer, EnemyLayer);
        engine::Physics::get().ignoreLayerCollision(ItemLayer, ItemLayer);
        engine::Physics::get().ignoreLayerCollision(ItemLayer, EnemyLayer);
        auto& keeper = SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        for (const char* name : {"Global", "Enemies"}) {
            auto& g = SceneObject::create(name, keeper.transform())
                          .addComponent<VexaEngine::Timer::TimeController>();
            g.nameGroup = name;
            keeper.addTimerGroup(&g);
        }
        auto& camera = SceneObject::create("Play Camera").addComponent<engine::Camera>();
        camera.orthographicSize = 9.6f;
        auto& level = SceneObject::create("Level").addComponent<LevelManger>();
        level.mainPlayCamera = &camera;
        auto& plane = SceneObject::create("Plane");
        plane.setLayer(PlayerLayer);
        plane.transform().setPosition({0, -8, 0});
        plane.addComponent<Health>().InvulnerableIfOutSide = false;
        plane.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
        plane.addComponent<engine::BoxCollider2D>();
        level.Players({&plane.addComponent<Character>()});
        level.IsMatching(true);

        // Brains in formation spacing over the upper field and above it, guns down; the plane sits below
        // every line of fire's reach, so that every brain casts its ray every frame.
        AIElementAttackInfo rules;
        rules.conditionStart = ConditionMaChineStart::OnStart;
        rules.conditionAttack = ConditionAttack::OnSight;
        for (int i = 0; i < Brains; ++i) {
            auto& e = SceneObject::create("Enemy" + std::to_string(i));
            e.setLayer(EnemyLayer);
            e.transform().setPosition(
                {-4.95f + 1.1f * static_cast<float>(i % 10), 1.5f + 1.3f * static_cast<float>(i / 10), 0});
            auto& h = e.addComponent<Health>();
            h.MaxiumHealth = h.InitialHealth = h.currentHealth = 100;
            e.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
            e.addComponent<engine::BoxCollider2D>().setIsTrigger(true);
            auto* character = &e.addComponent<Character>();
            level._charList.emplace_back(character);
            auto& handler = e.addComponent<CharacterHandleWeapon>();
            auto& gun = SceneObject::create("Gun", e.transform());
            gun.transform().setLocalRotation(engine::Quaternion::euler({0, 0, 180}));
            handler._currentWeapons = {&gun.addComponent<Weapon>()};
            gun.setActive(false);
            e.addComponent<AIElement>().setInfo(rules);
        }
        // Missiles nose up, with a reach too short to find anyone: every one searches every physics step.
        for (int i = 0; i < Missiles; ++i) {
            auto& o = SceneObject::create("Missile");
            o.transform().setPosition({-5 + 0.1f * static_cast<float>(i), -6, 0});
            o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
            auto& m = o.addComponent<HomeMissile>();
            m.autoTarget = true;
            m.range = 0.2f;
            m.speed = 0;
            m.TargetLayer = engine::LayerMask::of(EnemyLayer);
            m.facingDefault = ::TranformExtension::FacingDirection::UP;
        }
        for (int i = 0; i < PickUps; ++i) {
            auto& o = SceneObject::create("Coin");
            o.setLayer(ItemLayer);
            o.transform().setPosition({-5 + (i % 30) * 0.33f, -3 + (i / 30) * 0.3f, 0});
            o.addComponent<engine::Rigidbody2D>().setGravityScale(0);
            o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
            o.addComponent<CoinEffControl>().addForceOnEnable = false;
            auto& p = o.addComponent<PickAbleItem>();
            p.idItem = "Coin";
            p._layerCanPick = engine::LayerMask::of(PlayerLayer);
        }
        for (int i = 0; i < 30; ++i) runtime.step(Frame);
    }
};

void BM_EnemyFightFrame(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) fight.runtime.step(Frame);
    state.counters["brains"] = Brains;
    state.counters["missiles"] = Missiles;
    state.counters["pickups"] = PickUps;
}
BENCHMARK(BM_EnemyFightFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
