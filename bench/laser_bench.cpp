// Cost of beams: a frame of 20 lasers (one beam each) over a formation of 200 enemies with a health, every
// beam cast, burning, laying its line and holding its end effect; the same with 2,000 bullet colliders of
// another layer in the world; and one laser splitting twice in three directions through the 200 (up to 13
// beams). Goal: the 20 beams under 50 µs a frame, with no heap allocation once warm ("allocs_per_frame").
// The single casts through the bullets compare the all-hits cast into a kept buffer with the allocating one.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "combat/health.h"
#include "combat/laser_weapon.h"
#include "core/object_pooler.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"
#include "support/allocation_counter.h"

using namespace VexaEngine::Space;

namespace {

constexpr int Enemies = 200, EnemyLayer = 9, BulletLayer = 10;
constexpr float FrameTime = 1.0f / 60;

/// The beam frame on its own, without the rest of the runtime's frame.
struct BenchLaser : LaserWeapon {
    void frame() { update(); }
};

struct Field {
    engine::Runtime runtime;
    std::vector<BenchLaser*> lasers;
    engine::SceneObject* lastBullet = nullptr;

    Field(int lasersCount, int levels, int bullets) {
        runtime.scenes().create("Bench");
        auto& keeper = engine::SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        auto& global = engine::SceneObject::create("Global", keeper.transform())
                           .addComponent<VexaEngine::Timer::TimeController>();
        global.nameGroup = "Global";
        keeper.addTimerGroup(&global);
        // 20 columns of 10, a unit apart, from y 5 up.
        for (int i = 0; i < Enemies; ++i) {
            auto& o = engine::SceneObject::create("Enemy");
            o.setLayer(EnemyLayer);
            o.transform().setPosition({static_cast<float>(i % 20) - 9.5f, 5 + static_cast<float>(i / 20), 0});
            auto& h = o.addComponent<Health>();
            h.MaxiumHealth = h.InitialHealth = h.currentHealth = 1 << 30;
            h.InvulnerableIfOutSide = false;
            o.addComponent<engine::BoxCollider2D>().setSize({0.8f, 0.8f});
        }
        // Bullets spread over the whole field the beams cross.
        for (int i = 0; i < bullets; ++i) {
            auto& o = engine::SceneObject::create("Bullet");
            o.setLayer(BulletLayer);
            o.transform().setPosition(
                {static_cast<float>(i % 50) * 0.4f - 10, static_cast<float>(i / 50) * 0.5f - 5, 0});
            o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
            o.addComponent<engine::CircleCollider2D>().setIsTrigger(true);
            o.getComponent<engine::CircleCollider2D>()->setRadius(0.15f);
            lastBullet = &o;
        }
        auto& effect = engine::SceneObject::create("Spark");
        effect.setActive(false);
        auto& pool = engine::SceneObject::create("Pool").addComponent<SimpleObjectPooler>();
        pool.SceneObjectToPool = &effect;
        pool.PoolSize = 64;
        pool.FillObjectPool();
        for (int i = 0; i < lasersCount; ++i) {
            auto& o = engine::SceneObject::create("Laser");
            o.transform().setPosition({lasersCount == 1 ? 0.3f : static_cast<float>(i) - 9.5f, -8, 0});
            auto& l = o.addComponent<BenchLaser>();
            l.fixDamage = 300;
            l.targetMask = engine::LayerMask::of(EnemyLayer);
            l.levelLaser = levels;
            for (int k = 1; k <= levels; ++k) l.lineElement.push_back({k, {{-1, 1}, {0, 1}, {1, 1}}, {}});
            auto& line = engine::SceneObject::create("Beam", o.transform());
            auto& r = line.addComponent<engine::LineRenderer>();
            r.useWorldSpace = false;
            l.lineLaser = &r;
            l.poolerEndPoint = &pool;
            lasers.push_back(&l);
        }
        for (int i = 0; i < 3; ++i) runtime.step(FrameTime);  // colliders in the world and stepped
        for (BenchLaser* l : lasers) l->LaserWeaponUse();
        for (int i = 0; i < 3; ++i) frame();  // lines and effects made
    }
    void frame() {
        for (BenchLaser* l : lasers) l->frame();
    }
};

void BeamFrame(benchmark::State& state, int lasers, int levels, int bullets, bool churn = false) {
    Field f(lasers, levels, bullets);
    const std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        if (churn) {  // a bullet leaves and another joins: the beams' index of the enemies is made again
            f.lastBullet->setActive(false);
            f.lastBullet->setActive(true);
        }
        f.frame();
    }
    const std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    std::size_t beams = 0;
    for (BenchLaser* l : f.lasers) beams += static_cast<std::size_t>(l->countLine);
    state.counters["beams"] = static_cast<double>(beams);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_TwentyBeams(benchmark::State& state) {
    BeamFrame(state, 20, 0, 0);
}
BENCHMARK(BM_TwentyBeams)->Unit(benchmark::kMicrosecond);

void BM_TwentyBeamsAmong2000Bullets(benchmark::State& state) {
    BeamFrame(state, 20, 0, 2000);
}
BENCHMARK(BM_TwentyBeamsAmong2000Bullets)->Unit(benchmark::kMicrosecond);

void BM_TwentyBeamsAmong2000BulletsOneJoiningEachFrame(benchmark::State& state) {
    BeamFrame(state, 20, 0, 2000, true);
}
BENCHMARK(BM_TwentyBeamsAmong2000BulletsOneJoiningEachFrame)->Unit(benchmark::kMicrosecond);

void BM_OneLaserSplittingTwiceInThree(benchmark::State& state) {
    BeamFrame(state, 1, 2, 0);
}
BENCHMARK(BM_OneLaserSplittingTwiceInThree)->Unit(benchmark::kMicrosecond);

// One ray up a column of 10 enemies through 2,000 bullets (or none), every hit wanted.
void BM_CastIntoBuffer(benchmark::State& state) {
    Field f(0, 0, static_cast<int>(state.range(0)));
    std::array<engine::RayHit, 64> hits;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics::get().rayCastAllInto(
            {0.5f, -8}, {0, 1}, 30, engine::LayerMask::of(EnemyLayer), hits));
}
BENCHMARK(BM_CastIntoBuffer)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CastAllocating(benchmark::State& state) {
    Field f(0, 0, 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::Physics::get().rayCastAll({0.5f, -8}, {0, 1}, 30, engine::LayerMask::of(EnemyLayer)));
}
BENCHMARK(BM_CastAllocating)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
