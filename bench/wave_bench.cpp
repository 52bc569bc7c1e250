// The heavy-wave frame: 200 enemies in ten formations (two rows each, twenty leaders) walking their paths
// through the wave runner, and 5,000 moving trigger bodies with contact damage standing in for the bullets in
// flight (plain pooled objects), hitting the formations. As the player's bullets do, each is spent on its
// hit (a health of 1 that the hit takes); the spent ones and those past the top of the field are fired
// again from the bottom, as a gun keeps them coming (inside the frame: about 80 a frame). One whole frame
// through the real runtime: updates, after-updates (the members following their leaders), one physics step
// and its contacts; no drawing. Goal: at most 1 ms a frame on one core, and no heap allocation a frame once
// warm ("allocs"). "BM_PiercingHeavyWaveFrame" keeps every bullet flying through the ships instead, about
// 6,000 pairs touching every frame: a stress figure beside the goal.
#include <benchmark/benchmark.h>

#include <vector>

#include "combat/character.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "core/object_pooler.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "level/ai_machine.h"
#include "level/dop_item.h"
#include "level/group_manager.h"
#include "level/level_state_manager.h"
#include "level/moving_leader.h"
#include "level/pool_enviroments.h"
#include "support/allocation_counter.h"

using namespace VexaEngine::Space;
using engine::SceneObject;

namespace {

constexpr int Waves = 10, PerWave = 20, Bullets = 5000, EnemyLayer = 9, BulletLayer = 10;
constexpr float Frame = 1.0f / 60;

BezierSplineRaw loopPath(float x, float y) {
    // A closed lap across the upper field, walked again and again.
    BezierSplineRaw p;
    p.points = {{x, 6 + y, 0},     {x + 2, 7 + y, 0}, {x + 2, 2 + y, 0}, {x, 1 + y, 0},
                {x - 2, 0 + y, 0}, {x - 2, 5 + y, 0}, {x, 6 + y, 0}};
    p.modes.assign(3, BezierControlPointMode::Free);
    p.lineMode = false;
    return p;
}

struct HeavyWave {
    engine::Runtime runtime;
    std::vector<engine::Transform*> bullets;
    SimpleObjectPooler* gun = nullptr;

    explicit HeavyWave(bool spentOnHit = true, float bulletBottom = -9.6f, float bulletRows = 0.38f) {
        runtime.scenes().create("Bench");
        runtime.setFixedDeltaTime(Frame);  // one physics step a frame
        // Shots pass through each other, as the game's bullet layers do.
        engine::Physics::get().ignoreLayerCollision(BulletLayer, BulletLayer);
        engine::Physics::get().ignoreLayerCollision(EnemyLayer, EnemyLayer);
        auto& keeper = SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        for (const char* name : {"Global", "Enemies"}) {
            auto& g = SceneObject::create(name, keeper.transform())
                          .addComponent<VexaEngine::Timer::TimeController>();
            g.nameGroup = name;
            g._parent = keeper.timerGroup.size() > 0 ? 1 : 0;
            keeper.addTimerGroup(&g);
        }
        auto& templates = SceneObject::create("Templates");
        templates.setActive(false);
        auto& enemy = SceneObject::create("Dart", templates.transform());
        enemy.setLayer(EnemyLayer);
        auto& h = enemy.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = h.currentHealth = 2000000000;
        enemy.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
        enemy.addComponent<Character>();
        enemy.addComponent<GroupElement>();
        enemy.addComponent<AIElement>();
        enemy.addComponent<DopItem>();

        auto& root = SceneObject::create("States");
        auto& table = root.addComponent<LevelStateManager>();
        SceneObject::create("Enemies Pool", root.transform()).addComponent<EnemyEnviroment>();
        for (int w = 0; w < Waves; ++w) {
            LevelState s;
            s.nameState = "Wave" + std::to_string(w);
            s.formatInfo.templateEnemies = {&enemy};
            s.formatInfo.quantity = PerWave;
            s.formatInfo.typeFomation = Formations::Grid;
            s.formatInfo.maxCollum = PerWave / 2;
            s.formatInfo.distanceEmiter = {0.5f, 0.6f};
            const float x = -3.0f + static_cast<float>(w % 5) * 1.5f, y = w < 5 ? 0.0f : 2.5f;
            s.formatInfo.startSpawnPos = {x, 6 + y};
            s.moveInfos[0].splineRaw = loopPath(x, y);
            s.moveInfos[0].durationMove = 8;
            s.moveInfos[0].loop = 1000000;
            s.moveInfos[0].RowDelay = 0.2f;
            table.states.push_back(s);
        }
        for (int w = 0; w < Waves; ++w) table.runState("Wave" + std::to_string(w));

        auto& bullet = SceneObject::create("Bullet", templates.transform());
        bullet.setLayer(BulletLayer);
        auto& body = bullet.addComponent<engine::Rigidbody2D>();
        body.setBodyType(engine::RigidbodyType2D::Kinematic);
        auto& c = bullet.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.12f);
        c.setIsTrigger(true);
        auto& touch = bullet.addComponent<DamageOnTouch>();
        touch.TargetMaskLayer = engine::LayerMask::of(EnemyLayer);
        touch.DamageCaused = 10;
        if (spentOnHit) {
            auto& life = bullet.addComponent<Health>();
            life.MaxiumHealth = life.InitialHealth = 1;
            life.InvulnerableIfOutSide = false;
            touch.TakenDamageMask = engine::LayerMask::of(EnemyLayer);
            touch.DamageTakenWithEveryThing = 1;
        } else {
            touch.TakenDamageMask = engine::LayerMask::nothing();
        }
        auto& pooler = SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
        pooler.SceneObjectToPool = &bullet;
        pooler.PoolSize = Bullets;
        pooler.FillObjectPool();
        gun = &pooler;
        for (int i = 0; i < Bullets; ++i) {
            SceneObject* b = pooler.GetPooledSceneObject();
            b->transform().setPosition({-5 + static_cast<float>(i % 100) * 0.1f,
                                        bulletBottom + static_cast<float>(i / 100) * bulletRows, 0});
            b->setActive(true);
            b->getComponent<engine::Rigidbody2D>()->setVelocity({0, 18});
            bullets.push_back(&b->transform());
        }
    }

    /// Bullets past the top of the field fly in again from the bottom, and spent ones are fired again from
    /// there, as a gun keeps them coming.
    float top = 9.6f, span = 19.2f;
    std::size_t spent = 0;  // bullets spent on a hit, fired again
    void recycle() {
        for (engine::Transform* t : bullets) {
            SceneObject& o = t->sceneObject();
            if (!o.activeSelf()) {
                t->setPosition({t->position().x, top - span, 0});
                o.getComponent<Health>()->Revive(false);
                o.setActive(true);
                ++spent;
                continue;
            }
            const engine::Vector3 p = t->position();
            if (p.y > top) t->setPosition({p.x, p.y - span, 0});
        }
    }
    void frame() {
        recycle();
        runtime.step(Frame);
    }
};

void heavyWaveFrames(benchmark::State& state, bool spentOnHit) {
    HeavyWave wave(spentOnHit);
    for (int i = 0; i < 120; ++i) wave.frame();  // every row under way, every list grown
    std::size_t allocations = 0, frames = 0;
    wave.spent = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        wave.frame();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Spent bullets leave their pairs within the step: the piercing ones stay in theirs.
    if (!spentOnHit) state.counters["touching"] = static_cast<double>(engine::Physics::get().touchingCount());
    state.counters["enemies"] = static_cast<double>(Waves * PerWave);
    std::size_t leaders = 0;
    for (auto& l : GroupManager::leaders) leaders += l && l->sceneObject().activeSelf();
    state.counters["leaders"] = static_cast<double>(leaders);
    if (spentOnHit) state.counters["hits"] = static_cast<double>(wave.spent) / static_cast<double>(frames);
}

void BM_HeavyWaveFrame(benchmark::State& state) {
    heavyWaveFrames(state, true);
}
BENCHMARK(BM_HeavyWaveFrame)->Unit(benchmark::kMicrosecond);

void BM_PiercingHeavyWaveFrame(benchmark::State& state) {
    heavyWaveFrames(state, false);
}
BENCHMARK(BM_PiercingHeavyWaveFrame)->Unit(benchmark::kMicrosecond);

/// The formations alone, without bullets: what the waves themselves cost a frame.
void BM_FormationsOnlyFrame(benchmark::State& state) {
    HeavyWave wave;
    for (engine::Transform* t : wave.bullets) t->sceneObject().setActive(false);
    for (int i = 0; i < 120; ++i) wave.runtime.step(Frame);
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        wave.runtime.step(Frame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FormationsOnlyFrame)->Unit(benchmark::kMicrosecond);

/// The bullets in flight below the formations, touching none: the frame without contacts.
void BM_HeavyWaveFrameNoContacts(benchmark::State& state) {
    HeavyWave wave(true, -60, 0.4f);
    wave.top = -10;
    wave.span = 50;
    for (int i = 0; i < 120; ++i) wave.frame();
    for (auto _ : state) wave.frame();
    state.counters["touching"] = static_cast<double>(engine::Physics::get().touchingCount());
}
BENCHMARK(BM_HeavyWaveFrameNoContacts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
