// The bullets of a heavy wave: 5,000 kept in flight from the weapons' pools (straight, ramped, spiral, fan
// front, weave and speed-profile bullets), hitting 200 moving targets that have `Health` (about 100 hits a
// frame, counted), in real 1/60 s frames with one physics step each. Goal: flight and contacts under 0.5 ms
// a frame on one core, and no heap allocation per frame once warm ("allocs"); the same with a ray cast a
// frame at the targets through the wave ("ray"). Launches, as the weapons do them (pool hand-out, set-up,
// activation), are timed apart ("BM_Relaunch").
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "combat/character.h"
#include "combat/damage_on_touch.h"
#include "combat/health.h"
#include "combat/projectile.h"
#include "combat/projectile_modules.h"
#include "combat/projectile_weapon.h"
#include "core/load_assets.h"
#include "core/math_extends.h"
#include "core/object_pooler.h"
#include "core/time_groups.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime/runtime.h"
#include "engine/util/random.h"
#include "level/level_manger.h"
#include "support/allocation_counter.h"

using namespace VexaEngine::Space;

namespace {

constexpr int Bullets = 5000, Targets = 200, BulletLayer = 8, TargetLayer = 9;
constexpr float Frame = 1.0f / 60, Half = 20;  // the field is 40 x 40 units

struct Wave {
    engine::Runtime runtime;
    std::vector<engine::SceneObject*> templates;
    std::vector<SimpleObjectPooler*> pools;
    std::vector<engine::Rigidbody2D*> targets;
    std::vector<engine::SceneObject*> inFlight;
    Character* shooter = nullptr;
    long long hits = 0;
    int frames = 0;
    /// Share of straight bullets in percent; the rest are spread over the patterns.
    int straightShare = 60;

    /// A bullet template of the content with the contact parts the level gives it (a body, a trigger, a
    /// health that ends it on its hit, contact damage aimed at the targets).
    engine::SceneObject& bulletTemplate(const char* name) {
        engine::SceneObject* authored =
            engine::Resources::load<engine::SceneObject>(std::string("Variants/prefabs/bullets/") + name);
        if (!authored) throw std::runtime_error(std::string("missing bullet template ") + name);
        engine::SceneObject& o = engine::instantiate(*authored);
        o.setActive(false);
        o.setLayer(BulletLayer);
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
        o.addComponent<engine::CircleCollider2D>().setRadius(0.1f);
        o.getComponent<engine::CircleCollider2D>()->setIsTrigger(true);
        auto& h = o.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = 1;
        auto& d = o.addComponent<DamageOnTouch>();
        d.TargetMaskLayer = engine::LayerMask::of(TargetLayer);
        d.TakenDamageMask = engine::LayerMask::of(TargetLayer);
        d.DamageTakenWithEveryThing = 1;  // a bullet ends on its hit
        d.DamageCaused = 10;
        templates.push_back(&o);
        return o;
    }

    explicit Wave(int straightPercent = 60) : straightShare(straightPercent) {
        runtime.scenes().create("Bench");
        runtime.setFixedDeltaTime(Frame);
        engine::SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        auto& camera = engine::SceneObject::create("Play Camera").addComponent<engine::Camera>();
        engine::SceneObject::create("Level").addComponent<LevelManger>().mainPlayCamera = &camera;
        engine::Physics::get().ignoreLayerCollision(BulletLayer, BulletLayer);
        engine::Random::setSeed(7);
        shooter = &engine::SceneObject::create("Shooter").addComponent<Character>();

        for (int i = 0; i < Targets; ++i) {
            auto& o = engine::SceneObject::create("Target");
            o.setLayer(TargetLayer);
            o.transform().setPosition(
                {engine::Random::range(-Half, Half), engine::Random::range(-Half, Half), 0});
            auto& h = o.addComponent<Health>();
            h.MaxiumHealth = h.InitialHealth = 2000000000;
            h.InvulnerableIfOutSide = false;
            h.onTakenDamage.addListener([this](int) { ++hits; });
            o.addComponent<engine::BoxCollider2D>().setSize({0.9f, 0.9f});
            auto& body = o.addComponent<engine::Rigidbody2D>();
            body.setBodyType(engine::RigidbodyType2D::Kinematic);
            body.setVelocity({i % 2 ? 1.0f : -1.0f, 0});
            targets.push_back(&body);
        }

        // The mix of the content's bullets: mostly straight ones, then one of each pattern.
        VexaEngine::Tools::registerContentTypes();
        for (const char* name :
             {"BulletStraight", "BulletRamp", "BulletSpiral", "BulletFan", "BulletWeave", "BulletProfiled"})
            bulletTemplate(name);
        const int share[] = {60, 10, 10, 10, 5, 5};
        for (std::size_t t = 0; t < templates.size(); ++t) {
            auto& pool = engine::SceneObject::create("Gun").addComponent<SimpleObjectPooler>();
            pool.SceneObjectToPool = templates[t];
            pool.PoolSize = Bullets * share[t] / 100 + 200;
            pool.FillObjectPool();
            pools.push_back(&pool);
        }
        runtime.step(Frame);
        while (static_cast<int>(inFlight.size()) < Bullets) launch();
    }
    ~Wave() { ObjectPooler::poolManager.clear(); }

    // As a weapon launches: hand-out, owner, damage, revive, place, direction, activation.
    void launch() {
        const int roll = engine::Random::range(0, 100);
        const int rest = roll - straightShare;  // spread as 10, 10, 10, 5, 5 of 40
        const int each = (100 - straightShare) == 0 ? 1 : (rest * 40) / (100 - straightShare);
        const std::size_t t = rest < 0    ? 0
                              : each < 10 ? 1
                              : each < 20 ? 2
                              : each < 30 ? 3
                              : each < 35 ? 4
                                          : 5;
        if (engine::SceneObject* o = launchFrom(t)) inFlight.push_back(o);
    }

    engine::SceneObject* launchFrom(std::size_t t) {
        engine::SceneObject* o = pools[t]->GetPooledSceneObject();
        if (!o) return nullptr;
        auto* p = o->getComponent<Projectile>();
        p->Speed = 6;
        p->setOwner(shooter);
        p->setDamage(10, 1, {});
        o->getComponent<Health>()->Revive(false);
        o->transform().setPosition(
            {engine::Random::range(-Half, Half), engine::Random::range(-Half, Half), 0});
        const float a = engine::Random::range(0.0f, 360.0f);
        p->setDirection(VectorExtension::Rotate({0, 1}, a));
        o->setActive(true);
        return o;
    }

    /// Launches every instance of every pool once and takes them back: each has woken and started, as the
    /// instances of a pool that has served a level have.
    void flyEveryInstance() {
        std::vector<engine::SceneObject*> flown;
        for (std::size_t t = 0; t < pools.size(); ++t) {
            pools[t]->PoolCanExpand = false;  // the free ones, and no new ones
            while (engine::SceneObject* o = launchFrom(t)) flown.push_back(o);
            pools[t]->PoolCanExpand = true;
        }
        runtime.step(Frame);
        for (engine::SceneObject* o : flown) o->setActive(false);
    }

    /// Back to 5,000: the ones that hit or ran out of life are launched again. Returns the hits.
    int relaunch() {
        int ended = 0;
        for (std::size_t i = 0; i < inFlight.size();) {
            if (inFlight[i]->activeSelf()) {
                ++i;
                continue;
            }
            inFlight[i] = inFlight.back();
            inFlight.pop_back();
            ++ended;
        }
        while (static_cast<int>(inFlight.size()) < Bullets) launch();
        return ended;
    }

    void moveTargets() {
        if (++frames % 120 != 0) return;
        for (engine::Rigidbody2D* b : targets) b->setVelocity(b->velocity() * -1.0f);
    }
};

/// `range(0)`: one ray a frame at the targets through the wave: 1 as the laser weapon casts (into a buffer),
/// 2 as a hit effect or a lightning bolt does (a plain ray cast).
void BM_HeavyWaveFrame(benchmark::State& state) {
    Wave wave;
    std::array<engine::RayHit, 16> rayHits{};
    auto fire = [&, ray = state.range(0)] {
        const engine::LayerMask targets = engine::LayerMask::of(TargetLayer);
        if (ray == 1)
            benchmark::DoNotOptimize(
                engine::Physics::get().rayCastAllInto({0, -Half}, {0, 1}, 2 * Half, targets, rayHits));
        else if (ray == 2)
            benchmark::DoNotOptimize(engine::Physics::get().rayCast({0, -Half}, {0, 1}, 2 * Half, targets));
    };
    for (int i = 0; i < 120; ++i) {  // warm: every list has grown, every pool instance has flown
        wave.runtime.step(Frame);
        fire();
        wave.relaunch();
    }
    const long long hitsBefore = wave.hits;
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        wave.runtime.step(Frame);
        fire();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        state.PauseTiming();
        wave.relaunch();
        wave.moveTargets();
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(wave.hits - hitsBefore) / static_cast<double>(frames);
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["flying"] = static_cast<double>(ProjectileSystem::InstanceRaw()->flyingCount());
}
BENCHMARK(BM_HeavyWaveFrame)->ArgName("ray")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The flight loop alone: the same bullets, physics switched off.
void BM_FlightOnly(benchmark::State& state) {
    Wave wave(static_cast<int>(state.range(0)));
    engine::Physics::get().setAutoSimulation(false);
    ProjectileSystem* system = ProjectileSystem::InstanceRaw();
    std::size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        system->step();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        state.PauseTiming();
        wave.relaunch();
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * Bullets);
}
BENCHMARK(BM_FlightOnly)->ArgName("straightPercent")->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);

// A frame's launches as the weapons make them (about the hits plus the expired ones).
void BM_Relaunch(benchmark::State& state) {
    Wave wave;
    wave.flyEveryInstance();
    for (int i = 0; i < 400; ++i) {  // every list has grown
        wave.runtime.step(Frame);
        wave.relaunch();
    }
    std::size_t allocations = 0, launched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wave.runtime.step(Frame);
        state.ResumeTiming();
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        launched += static_cast<std::size_t>(wave.relaunch());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["launches"] = static_cast<double>(launched) / static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Relaunch)->Unit(benchmark::kMicrosecond);

// A pattern gun's shot: a fan of 20 launch points, two bullets each (the second held back 0.05 s), with the
// weapon's damage and extra entries; the bullets are given back between shots. Per bullet launched.
void BM_PatternShot(benchmark::State& state) {
    engine::Runtime runtime;
    runtime.scenes().create("Bench");
    engine::SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
    auto bullet = std::make_unique<engine::SceneObject>("Bullet");
    bullet->setActive(false);
    bullet->addComponent<engine::Rigidbody2D>().setBodyType(engine::RigidbodyType2D::Kinematic);
    bullet->addComponent<engine::CircleCollider2D>().setIsTrigger(true);
    bullet->addComponent<Health>().MaxiumHealth = 1;
    bullet->addComponent<DamageOnTouch>();
    bullet->addComponent<Projectile>().Speed = 6;
    auto& gunObject = engine::SceneObject::create("Gun");
    auto& pool = gunObject.addComponent<SimpleObjectPooler>();
    pool.SceneObjectToPool = bullet.get();
    pool.PoolSize = 100;
    pool.FillObjectPool();
    auto& gun = gunObject.addComponent<ProjectileMultipeWeapon>();
    gun.countBulletPerAttachment = 2;
    gun.delayEachProjecttile = 0.05f;
    gun.FixDamage(40);
    gun.extraDamage = {{DamageType::PercentCurrentDamage, 20}};
    ObjectGroupAttachMent fan;
    for (int i = 0; i < 20; ++i) {
        auto& p = engine::SceneObject::create("Point", gunObject.transform());
        p.transform().setLocalEulerAngles({0, 0, static_cast<float>(i * 9 - 90)});
        fan.attachMentPosStart.emplace_back(&p);
    }
    gun.attachMentPosStartNew = {fan};
    gun.init();
    auto shot = [&] {
        gun.WeaponUse();
        for (int f = 0; f < 4; ++f) runtime.step(Frame);
    };
    auto giveBack = [&] {
        for (auto& ref : *pool._pooledSceneObjects)
            if (ref->activeSelf()) ref->setActive(false);
    };
    for (int i = 0; i < 20; ++i) {
        shot();
        giveBack();
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        shot();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        giveBack();
        state.ResumeTiming();
    }
    state.counters["allocs_per_bullet"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * 40);
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_PatternShot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
