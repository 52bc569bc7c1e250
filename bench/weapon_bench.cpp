// Cost of the weapons of a full wave: 200 enemies with two `Auto` guns each (400 weapons, each with its
// magazine), a quarter of the guns needing targets from ten radars shared by ten guns each over the 200
// characters of the level; 5 enemies die and 5 enter a second (at 60 frames a second, one of each every
// 12 frames), so the radars lose candidates and rescan. Goals: the weapons, magazines and radars under
// 40 µs a frame (the frame of the same wave without them is timed apart), no heap allocation in a frame
// without a rescan ("allocs_plain"), and a rescan of 200 characters under 20 µs.
#include <benchmark/benchmark.h>

#include <vector>

#include "combat/character.h"
#include "combat/health.h"
#include "combat/weapon.h"
#include "combat/weapon_ammo.h"
#include "combat/weapon_find_target.h"
#include "core/time_groups.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"
#include "support/allocation_counter.h"

using namespace VexaEngine::Space;

namespace {

constexpr int Enemies = 200, GunsEach = 2, Radars = 10, EnemyLayer = 9, ChangeEvery = 12;
constexpr float FrameTime = 1.0f / 60;

struct Wave {
    engine::Runtime runtime;
    LevelManger* level = nullptr;
    std::vector<Character*> enemies;
    std::vector<WeaponFindTarget*> radars;
    std::vector<Weapon*> weapons;
    int frame = 0, next = 0;

    explicit Wave(bool armed) {
        runtime.scenes().create("Bench");
        auto& keeper = engine::SceneObject::create("Time").addComponent<VexaEngine::Timer::TimeKeeper>();
        auto& global = engine::SceneObject::create("Global", keeper.transform())
                           .addComponent<VexaEngine::Timer::TimeController>();
        global.nameGroup = "Global";
        keeper.addTimerGroup(&global);
        auto& camera = engine::SceneObject::create("Play Camera").addComponent<engine::Camera>();
        level = &engine::SceneObject::create("Level").addComponent<LevelManger>();
        level->mainPlayCamera = &camera;
        for (int i = 0; i < Radars && armed; ++i) {
            auto& r = engine::SceneObject::create("Radar").addComponent<WeaponFindTarget>();
            r.TargetLayer = engine::LayerMask::of(EnemyLayer);
            radars.push_back(&r);
        }
        for (int i = 0; i < Enemies; ++i) {
            auto& o = engine::SceneObject::create("Enemy" + std::to_string(i));
            o.setLayer(EnemyLayer);
            o.transform().setPosition(
                {static_cast<float>(i % 20) * 0.5f - 5, static_cast<float>(i / 20) * 1.8f - 9, 0});
            auto& h = o.addComponent<Health>();
            h.MaxiumHealth = h.InitialHealth = 1000;
            auto& c = o.addComponent<Character>();
            enemies.push_back(&c);
            level->_charList.emplace_back(&c);
            for (int g = 0; g < GunsEach && armed; ++g) {
                auto& gun = engine::SceneObject::create("Gun" + std::to_string(g), o.transform());
                auto& w = gun.addComponent<Weapon>();
                w.typeFire = TypeFire::Auto;
                w.isRamdomTimeReload = true;
                w.reloadRamdom = {0.2f, 0.4f};
                w.Owner(&c);
                auto& ammo = gun.addComponent<WeaponAmmo>();
                ammo.initStorage = ammo.storageBullet = 30;
                ammo.timeToRestore = 0.1f;
                w.init();
                const int index = static_cast<int>(weapons.size());
                if (index % 4 == 0) {  // a quarter aim at what the radars find
                    w.needTargetToFire = true;
                    w.Radar = radars[static_cast<std::size_t>(index / 4 % Radars)];
                }
                weapons.push_back(&w);
            }
        }
        runtime.step(FrameTime);  // creation and start of everything
        for (Weapon* w : weapons) w->InputStart();
        for (int i = 0; i < 120; ++i) step();  // settled: lists grown, every phase seen once
    }

    /// The radars due to rescan (a rescan happens at a radar's next hand-out).
    std::vector<bool> dirty() const {
        std::vector<bool> out;
        for (const WeaponFindTarget* r : radars) out.push_back(r->isDirty);
        return out;
    }

    /// The deaths and entries of the wave: one of each every 12 frames. True when there was one.
    bool change() {
        if (++frame % ChangeEvery) return false;
        Character& dying = *enemies[static_cast<std::size_t>(next)];
        dying.sceneObject().setActive(false);
        dying.changeState(StateCharacter::Death);
        Character& back = *enemies[static_cast<std::size_t>((next + Enemies / 2) % Enemies)];
        if (!back.sceneObject().activeSelf()) {
            back.sceneObject().setActive(true);
            back.changeState(StateCharacter::AliveInSide);
            for (Weapon* w : back.sceneObject().getComponentsInChildren<Weapon>()) w->InputStart();
        }
        next = (next + 1) % Enemies;
        return true;
    }

    void step() {
        change();
        runtime.step(FrameTime);
    }
};

void frames(benchmark::State& state, bool armed) {
    Wave wave(armed);
    std::size_t plainAllocations = 0, plainFrames = 0, rescans = 0;
    std::vector<bool> dirty = wave.dirty();
    for (auto _ : state) {
        const bool changed = wave.change();
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        wave.runtime.step(FrameTime);
        const std::size_t made = gAllocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        bool rescan = false;
        for (std::size_t i = 0; i < wave.radars.size(); ++i) rescan |= dirty[i] && !wave.radars[i]->isDirty;
        dirty = wave.dirty();
        if (rescan) ++rescans;
        if (!rescan && !changed) {
            plainAllocations += made;
            ++plainFrames;
        }
        state.ResumeTiming();
    }
    state.counters["allocs_plain"] =
        plainFrames ? static_cast<double>(plainAllocations) / static_cast<double>(plainFrames) : 0;
    state.counters["rescan_frames"] = static_cast<double>(rescans) / static_cast<double>(state.iterations());
}

/// The wave with its weapons, magazines and radars.
void BM_WeaponWaveFrame(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_WeaponWaveFrame)->Unit(benchmark::kMicrosecond);

/// The same wave unarmed: the difference to the armed frame is what the weapons cost.
void BM_UnarmedWaveFrame(benchmark::State& state) {
    frames(state, false);
}
BENCHMARK(BM_UnarmedWaveFrame)->Unit(benchmark::kMicrosecond);

/// One full rescan of the level's 200 characters and the hand-out that follows it.
void BM_RadarRescan(benchmark::State& state) {
    Wave wave(true);
    WeaponFindTarget& radar = *wave.radars.front();
    Weapon& hunter = *wave.weapons.front();
    for (auto _ : state) {
        radar.isDirty = radar.refreshChar = true;
        radar.findTargetMinDistance(&hunter);
    }
    state.counters["candidates"] = static_cast<double>(radar.foundTarget.size());
}
BENCHMARK(BM_RadarRescan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
