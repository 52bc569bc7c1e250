// Bullet drive zones: a zone's point search every frame (2 drivers of 40 ray origins each, 200 enemies
// above them), and the hand-out and return of a pooled bullet whose drive element signs up with 3 zones.
#include <benchmark/benchmark.h>

#include <memory>

#include "combat/bullet_drive_zones.h"
#include "combat/projectile.h"
#include "core/object_pooler.h"
#include "engine/object/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/runtime.h"

using namespace VexaEngine::Space;

namespace {
constexpr int EnemyLayer = 9, BulletLayer = 10;

DriveBulletToTarget& zone(engine::Vector3 at) {
    auto& o = engine::SceneObject::create("DriveZone");
    o.setActive(false);
    o.transform().setPosition(at);
    o.addComponent<engine::BoxCollider2D>().setSize({40, 1});
    o.getComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    auto& z = o.addComponent<DriveBulletToTarget>();
    z.mask = engine::LayerMask::of(BulletLayer);
    z.maskTarget = engine::LayerMask::of(EnemyLayer);
    z.drivers = {{{-20, 0}, {20, 0}, {0, 1}, 1}, {{-20, 1}, {20, 1}, {0.2f, 1}, 1}};
    o.setActive(true);
    return z;
}

/// Every frame's search: 80 rays of 20 units through a field of 200 enemies (most rays find one).
void PointSearch(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    for (int i = 0; i < 200; ++i) {
        auto& e = engine::SceneObject::create("Enemy");
        e.setLayer(EnemyLayer);
        e.transform().setPosition(
            {-19.5f + static_cast<float>(i % 40), 4.0f + 2.5f * static_cast<float>(i / 40), 0});
        e.addComponent<engine::BoxCollider2D>().setSize({0.6f, 0.6f});
    }
    DriveBulletToTarget& z = zone({});
    engine::Physics::get().syncTransforms();
    for (auto _ : state) {
        z.findPoints();
        benchmark::DoNotOptimize(z.posAbleDriveTo.data());
    }
    state.counters["points"] = static_cast<double>(z.posAbleDriveTo.size());
    state.counters["goal_us"] = 40;
}
BENCHMARK(PointSearch)->Unit(benchmark::kMicrosecond);

/// A bullet taken from a pool of 5,000, activated (its element signs up with the 3 zones) and given back.
void HandOutWithDriveAble(benchmark::State& state) {
    engine::Runtime rt;
    rt.scenes().create("Bench");
    for (int i = 0; i < 3; ++i) zone({0, static_cast<float>(i) * 3, 0});
    auto bullet = std::make_unique<engine::SceneObject>("Bullet");
    bullet->setLayer(BulletLayer);
    bullet->addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    bullet->addComponent<engine::CircleCollider2D>().setIsTrigger(true);
    bullet->addComponent<Projectile>();
    bullet->addComponent<DriveAble>();
    auto& pooler = engine::SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
    pooler.SceneObjectToPool = bullet.get();
    pooler.PoolSize = 5000;
    pooler.FillObjectPool();
    for (long i = 0; i < state.range(0); ++i) pooler.GetPooledSceneObject()->setActive(true);
    for (auto _ : state) {
        engine::SceneObject* shot = pooler.GetPooledSceneObject();
        shot->setActive(true);
        shot->setActive(false);
        benchmark::DoNotOptimize(shot);
    }
    state.counters["goal_us"] = 1;
    ObjectPooler::poolManager.clear();
}
BENCHMARK(HandOutWithDriveAble)->ArgName("inUse")->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
