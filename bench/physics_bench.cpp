// Physics costs at the sizes a busy level reaches: ray casts among 1,000 colliders, and full steps with
// 2,000 trigger bodies in 2,000 touching pairs (goal: a step under 1 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "support/allocation_counter.h"

using namespace engine;

namespace {

struct StayCounter : Component {
    long stays = 0;
    void onTriggerStay(Collider&) override { ++stays; }
};

/// 1,000 small boxes spread over the play field (10.8 x 19.2 around the origin).
void fillPlayField(int count) {
    Random::setSeed(7);
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::create("box");
        o.transform().setPosition({Random::range(-5.4f, 5.4f), Random::range(-9.6f, 9.6f), 0});
        o.addComponent<BoxCollider2D>().setSize({0.3f, 0.3f});
        o.setLayer(i % 4);
    }
}

void BM_RayCastFirstHit_1000Colliders(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Bench");
    fillPlayField(1000);
    Physics& physics = Physics::get();
    Random::setSeed(11);
    long hits = 0;
    for (auto _ : state) {
        Vector2 origin{Random::range(-5.4f, 5.4f), -9.6f};
        auto hit = physics.rayCast(origin, {Random::range(-0.3f, 0.3f), 1}, 20, LayerMask(0b0110));
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit share"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayCastFirstHit_1000Colliders);

void BM_RayCastAll_1000Colliders(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Bench");
    fillPlayField(1000);
    Physics& physics = Physics::get();
    Random::setSeed(11);
    long hits = 0;
    for (auto _ : state) {
        Vector2 origin{Random::range(-5.4f, 5.4f), -9.6f};
        auto all = physics.rayCastAll(origin, {0, 1}, 20);
        hits += static_cast<long>(all.size());
        benchmark::DoNotOptimize(all);
    }
    state.counters["hits per cast"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RayCastAll_1000Colliders);

/// 2,000 kinematic trigger bodies in a ring, each overlapping its two neighbours: 2,000 touching pairs.
void buildRing(Vector2 velocity) {
    const int count = 2000;
    const float spacing = 0.15f, radius = count * spacing / (2 * 3.14159265f);
    for (int i = 0; i < count; ++i) {
        float a = i * 2 * 3.14159265f / count;
        SceneObject& o = SceneObject::create("bullet");
        o.transform().setPosition({radius * std::cos(a), radius * std::sin(a), 0});
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.setBodyType(RigidbodyType2D::Kinematic);
        rb.setVelocity(velocity);
        auto& c = o.addComponent<CircleCollider2D>();
        c.setRadius(0.1f);
        c.setIsTrigger(true);
        o.addComponent<StayCounter>();
    }
}

void stepRing(benchmark::State& state, Vector2 velocity) {
    Runtime rt;
    rt.scenes().create("Bench");
    buildRing(velocity);
    Physics& physics = Physics::get();
    physics.setAutoSimulation(false);
    physics.step(0.02f);
    for (auto _ : state) physics.step(0.02f);
    state.counters["touching pairs"] = static_cast<double>(physics.touchingCount());
}

void BM_FullStep_2000MovingTriggerBodies(benchmark::State& state) {
    stepRing(state, {1.5f, 0.5f});
}
BENCHMARK(BM_FullStep_2000MovingTriggerBodies)->Unit(benchmark::kMicrosecond);

void BM_FullStep_2000RestingTriggerBodies(benchmark::State& state) {
    stepRing(state, {0, 0});
}
BENCHMARK(BM_FullStep_2000RestingTriggerBodies)->Unit(benchmark::kMicrosecond);

/// The whole frame around one fixed step, as the runtime runs it.
void BM_RuntimeFrame_2000MovingTriggerBodies(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Bench");
    buildRing({1.5f, 0.5f});
    rt.step(rt.fixedDeltaTime());
    for (auto _ : state) rt.step(rt.fixedDeltaTime());
    state.counters["touching pairs"] = static_cast<double>(Physics::get().touchingCount());
}
BENCHMARK(BM_RuntimeFrame_2000MovingTriggerBodies)->Unit(benchmark::kMicrosecond);

/// A pooled bullet (a kinematic body with a trigger circle) relaunched among 2,000 live ones: taken out of
/// the world while it touches a target, as a hit bullet is, and put back. Goal: no heap allocation.
void BM_RelaunchPooledBullet(benchmark::State& state) {
    Runtime rt;
    rt.scenes().create("Bench");
    buildRing({0, 0});
    SceneObject& target = SceneObject::create("target");
    target.transform().setPosition({0, 100, 0});
    target.addComponent<BoxCollider2D>().setSize({1, 1});
    target.addComponent<StayCounter>();
    SceneObject& bullet = SceneObject::create("shot");
    bullet.transform().setPosition({0, 100, 0});
    auto& rb = bullet.addComponent<Rigidbody2D>();
    rb.setBodyType(RigidbodyType2D::Kinematic);
    auto& c = bullet.addComponent<CircleCollider2D>();
    c.setRadius(0.1f);
    c.setIsTrigger(true);
    bullet.addComponent<StayCounter>();
    Physics& physics = Physics::get();
    physics.setAutoSimulation(false);
    auto relaunch = [&] {
        physics.step(0.02f);  // in contact with the target
        rb.setSimulated(false);
        rb.setSimulated(true);
    };
    for (int i = 0; i < 3; ++i) relaunch();
    const std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) relaunch();
    state.counters["allocs_per_relaunch"] =
        static_cast<double>(gAllocations.load(std::memory_order_relaxed) - before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelaunchPooledBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
