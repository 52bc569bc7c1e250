// Cost of the damage side of a heavy-wave frame: 5,000 bullets' contact parts (base damage, a factor, two
// extra entries, a 0.1 s re-hit cool-down) hit 200 enemies (defence, the rapid-hit reduction, the flash,
// "Hurt", one listener, a boss among them, 20 deaths a frame), the contacts handed in as the physics step
// hands them (enter, then stay), then the frame's updates (cool-downs, flashes, hit windows). The whole
// heavy-wave frame must fit in 1 ms on one core and damage gets a quarter of it. Goal: under 250 µs a frame
// (50 ns a hit) and no heap allocation after the first frame ("allocs" per frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat/character.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"
#include "presentation/render/hit_effects.h"
#include "support/allocation_counter.h"

using namespace VexaEngine::Space;

namespace {

constexpr int Bullets = 5000, Enemies = 200, Deaths = 20, BulletLayer = 8, EnemyLayer = 9;
// A heavy frame: every cool-down and hit window of the last frame has run out, so each contact hits.
constexpr float FrameTime = 0.1f;

struct Listener : VexaEngine::Tools::VxEventListener<DamageTakenEvent> {
    long long total = 0;
    void OnVxEvent(DamageTakenEvent e) override { total += static_cast<long long>(e.DamageCaused); }
};

struct Wave {
    engine::Runtime runtime;
    std::vector<Health*> enemies;
    std::vector<engine::Collider*> enemyColliders;
    std::vector<DamageOnTouch*> bullets;
    Listener listener;

    Wave() {
        runtime.scenes().create("Bench");
        engine::Physics::get().setAutoSimulation(false);  // contacts come from the benchmark
        engine::SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        auto& camera = engine::SceneObject::create("Play Camera").addComponent<engine::Camera>();
        engine::SceneObject::create("Level").addComponent<LevelManger>().mainPlayCamera = &camera;
        auto quad = engine::Mesh::quad({0.8f, 0.8f});
        for (int i = 0; i < Enemies; ++i) {
            auto& o = engine::SceneObject::create("Enemy");
            o.setLayer(EnemyLayer);
            o.transform().setPosition(
                {static_cast<float>(i % 10) * 0.5f - 2.5f, static_cast<float>(i / 10) * 0.4f - 4, 0});
            auto& model = engine::SceneObject::create("Model", o.transform());
            model.addComponent<engine::MeshRenderer>().mesh = quad;
            model.addComponent<FillColor>();
            auto& h = o.addComponent<Health>();
            h.Deffense(100);
            h.MaxiumHealth = h.InitialHealth = i == 0 ? 100000000 : (i <= Deaths ? 1 : 1000000000);
            auto& c = o.addComponent<Character>();
            c.modelObject = &model;
            enemyColliders.push_back(&o.addComponent<engine::BoxCollider2D>());
            if (i == 0) c.EnemyType(EnemyType::BOSS);
            enemies.push_back(&h);
        }
        for (int i = 0; i < Bullets; ++i) {
            auto& o = engine::SceneObject::create("Bullet");
            o.setLayer(BulletLayer);
            // Apart from each other and from the ships, so the physics world pairs nothing.
            o.transform().setPosition(
                {static_cast<float>(i % 100) * 1.5f - 75, 20 + static_cast<float>(i / 100) * 1.5f, 0});
            o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
            auto& d = o.addComponent<DamageOnTouch>();
            d.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
            d.TakenDamageMask = engine::LayerMask::nothing();
            d.DamageCaused = 100;
            d.factorDamage = 1.2f;
            d.factorDamageDecreaseSameObjects = 0.1f;
            d.factorMinDamageDecrease = 0.5f;
            d.extraDamageSelf = {{DamageType::Normal, 5}};
            d.extraDamge = {{DamageType::PercentCurrentDamage, 20}};
            bullets.push_back(&d);
        }
        VexaEngine::Tools::VxEventManager::AddListener<DamageTakenEvent>(&listener);
        runtime.step(FrameTime);  // creation and start of everything
        settle();
    }
    // One physics step takes in the colliders added or switched on (contacts themselves come from here).
    void settle() { engine::Physics::get().step(FrameTime); }
    ~Wave() { VexaEngine::Tools::VxEventManager::RemoveListener<DamageTakenEvent>(&listener); }

    // As the physics step hands a fresh trigger contact: the enter, then the same step's stay. The bullet's
    // part is the only component on either object that handles trigger contacts; the step passes the others
    // by without a call.
    void contacts() {
        for (int i = 0; i < Bullets; ++i) {
            DamageOnTouch& part = *bullets[static_cast<std::size_t>(i)];
            engine::Collider& enemy = *enemyColliders[static_cast<std::size_t>(i % Enemies)];
            part.onTriggerEnter(enemy);
            part.onTriggerStay(enemy);
        }
    }
    void frame() {
        contacts();
        runtime.step(FrameTime);
    }
    void reviveTheDead() {
        for (int i = 1; i <= Deaths; ++i) enemies[static_cast<std::size_t>(i)]->Revive();
        settle();
    }
};

void BM_DamageFrame(benchmark::State& state) {
    Wave wave;
    wave.frame();  // the first frame may grow lists
    wave.reviveTheDead();
    std::size_t allocations = 0, hitAllocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        wave.contacts();
        const std::size_t mid = gAllocations.load(std::memory_order_relaxed);
        wave.runtime.step(FrameTime);
        hitAllocations += mid - before;
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        state.PauseTiming();
        wave.reviveTheDead();
        state.ResumeTiming();
    }
    // "allocs": the whole frame's, the runtime's own included; "hit_allocs": those of the contacts.
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["hit_allocs"] = static_cast<double>(hitAllocations) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * Bullets);
    benchmark::DoNotOptimize(wave.listener.total);
}
BENCHMARK(BM_DamageFrame)->Unit(benchmark::kMicrosecond);

// The contacts alone, the frame's updates left out (timed apart, to show where a frame's time goes).
void BM_DamageContactsOnly(benchmark::State& state) {
    Wave wave;
    wave.frame();
    wave.reviveTheDead();
    for (auto _ : state) {
        wave.contacts();
        state.PauseTiming();
        wave.runtime.step(FrameTime);
        wave.reviveTheDead();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Bullets);
}
BENCHMARK(BM_DamageContactsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
