// Pool hand-out and return: a simple pooler holding 10,000 instances, each taken, activated and given back
// by deactivating it, as a weapon does with its bullets.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/object_pooler.h"
#include "engine/object/scene.h"
#include "engine/render/lines.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace {

constexpr int Pooled = 10000;

struct Pool {
    engine::Runtime rt;
    std::unique_ptr<engine::SceneObject> bullet = std::make_unique<engine::SceneObject>("Bullet");
    SimpleObjectPooler* pooler = nullptr;

    /// `drawn`: a bullet as the game has them, a sprite with a trail on a child.
    explicit Pool(bool drawn = false) {
        rt.scenes().create("Bench");
        if (drawn) {
            bullet->addComponent<engine::SpriteRenderer>();
            engine::SceneObject::create("Trail", bullet->transform()).addComponent<engine::TrailRenderer>();
        }
        pooler = &engine::SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
        pooler->SceneObjectToPool = bullet.get();
        pooler->PoolSize = Pooled;
        pooler->FillObjectPool();
    }
    ~Pool() { ObjectPooler::poolManager.clear(); }
};

/// `range(0)` instances at the front of the list stay in use (bullets in flight) while one more is taken and
/// given back.
void GetAndReturn(benchmark::State& state) {
    Pool pool(state.range(1) != 0);
    for (long i = 0; i < state.range(0); ++i) pool.pooler->GetPooledSceneObject()->setActive(true);
    for (auto _ : state) {
        engine::SceneObject* shot = pool.pooler->GetPooledSceneObject();
        shot->setActive(true);
        shot->setActive(false);
        benchmark::DoNotOptimize(shot);
    }
    if (pool.pooler->countPooled() != Pooled) state.SkipWithError("the pool grew");
    state.counters["pooled"] = Pooled;
}
BENCHMARK(GetAndReturn)->ArgNames({"inUse", "drawn"})->ArgsProduct({{0, 16, 64, 1000, 5000}, {0, 1}});

/// The hand-out alone, with nothing in use.
void HandOut(benchmark::State& state) {
    Pool pool;
    for (auto _ : state) benchmark::DoNotOptimize(pool.pooler->GetPooledSceneObject());
}
BENCHMARK(HandOut);

}  // namespace

BENCHMARK_MAIN();
