// Cost of the level manager's part of a damage event during a heavy wave: 200 spawned enemies noted in
// `bornEnemy`, every hit delivered through the event bus as the health raises it. A hit that does not kill
// only checks its target; a kill by the main plane scores, counts and takes the enemy out of `bornEnemy`
// (it is noted again outside the timing, as the next wave would). Goals: at most 100 ns a non-lethal
// `DamageTakenEvent`, at most 1 µs a kill.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "combat/character.h"
#include "combat/health.h"
#include "core/event_manager.h"
#include "engine/runtime/runtime.h"
#include "level/level_manger.h"

using namespace VexaEngine::Space;

namespace {

constexpr int Enemies = 200;

struct Wave {
    engine::Runtime runtime;
    LevelManger* level = nullptr;
    Character* main = nullptr;
    std::vector<Character*> enemies;
    std::vector<engine::Ref<engine::SceneObject>> noted;

    Wave() {
        runtime.scenes().create("Bench");
        level = &engine::SceneObject::create("Level").addComponent<LevelManger>();
        auto& plane = engine::SceneObject::create("Main");
        auto& h = plane.addComponent<Health>();
        h.MaxiumHealth = h.InitialHealth = h.currentHealth = 1000;
        main = &plane.addComponent<Character>();
        level->Players({main});
        auto config = std::make_shared<CharacterInstancedConfig>();
        config->score = 100;
        for (int i = 0; i < Enemies; ++i) {
            auto& o = engine::SceneObject::create("Enemy");
            o.addComponent<Health>();
            auto& c = o.addComponent<Character>();
            c.mainInfo = config;
            c.enemyType = EnemyType::SMALL;
            enemies.push_back(&c);
            noted.emplace_back(&o);
        }
        level->BornEnemy(noted);
        runtime.step(1.0f / 60);
    }
};

void NonLethalHit(benchmark::State& state) {
    Wave wave;
    std::size_t i = 0;
    for (auto _ : state) {
        DamageTakenEvent e(wave.enemies[i], &wave.main->sceneObject(), 500, 40, 540);
        VexaEngine::Tools::VxEventManager::TriggerEvent(e);
        i = (i + 1) % Enemies;
    }
    benchmark::DoNotOptimize(wave.level->_infoLevel->score);
}
BENCHMARK(NonLethalHit);

// One iteration kills the whole wave, newest first and oldest first in turn; the wave is noted again
// outside the timing.
void Kill(benchmark::State& state) {
    Wave wave;
    bool reverse = false;
    for (auto _ : state) {
        for (int k = 0; k < Enemies; ++k) {
            Character* c = wave.enemies[static_cast<std::size_t>(reverse ? Enemies - 1 - k : k)];
            DamageTakenEvent e(c, &wave.main->sceneObject(), 0, 40, 40);
            VexaEngine::Tools::VxEventManager::TriggerEvent(e);
        }
        state.PauseTiming();
        wave.level->BornEnemy(wave.noted);
        reverse = !reverse;
        state.ResumeTiming();
    }
    if (wave.level->_infoLevel->enemyKill != static_cast<int>(state.iterations()) * Enemies)
        state.SkipWithError("a kill was not counted");
    // Kills a second, over CPU time: 1e9 / this is the cost of one kill in ns.
    state.SetItemsProcessed(state.iterations() * Enemies);
}
BENCHMARK(Kill);

}  // namespace

BENCHMARK_MAIN();
