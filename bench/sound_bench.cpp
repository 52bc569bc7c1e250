// Cost of the sound manager's `PlaySound` during a level, with 32 sources already sounding: the in-level
// pool is searched past every busy source, a parked source is woken and played, and its two waits (the
// 0.1 s release and the end of the clip) are scheduled. Goal: under 2 µs per call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_manager.h"
#include "app/sound_manager.h"
#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"

namespace {

using VexaEngine::Audio::AudioDatabase;
using VexaEngine::Audio::SoundManager;

constexpr int BusySources = 32;
// Plays between two frames; the manager's waits are cancelled before each (the level's clean-up does that).
constexpr int Burst = 16;

/// The switches' preferences go to a folder of the benchmark's own, not the player's.
struct DataFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "kestrova-sound-bench";
    DataFolder() {
        std::filesystem::create_directories(path);
        engine::Application::setPersistentDataPath(path.string());
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// Moves the newest pool entry to the oldest place, so that the search passes every busy source to reach it.
void parkAtTheFarEnd() {
    auto& pool = SoundManager::PoolInGameAudios;
    std::rotate(pool.begin(), pool.end() - 1, pool.end());
}

/// A level in progress: the game manager's in-level flag set, the sound manager, and 32 busy pooled sources.
struct BusyLevel {
    DataFolder data;
    engine::Runtime runtime;
    std::unique_ptr<engine::AudioClip> music;
    std::unique_ptr<engine::AudioClip> shot;
    SoundManager* manager = nullptr;

    BusyLevel() {
        runtime.scenes().create("Bench");
        engine::SceneObject::create("GameManager").addComponent<GameManager>().inGame = true;
        manager = &engine::SceneObject::create("SoundManager").addComponent<SoundManager>();
        music = engine::AudioClip::load("Sounds/MusicLevel");
        shot = engine::AudioClip::load("Sounds/Shot");
        SoundManager::PoolInGameAudios.clear();
        auto& sound = engine::SceneObject::create("Sound");
        manager->parrentSound = &sound;
        for (int i = 0; i < BusySources; ++i) {
            auto& source = engine::SceneObject::create("MusicLevel", sound.transform())
                               .addComponent<engine::AudioSource>();
            source.setClip(music.get());
            source.setLoop(true);
            source.play();
            SoundManager::PoolInGameAudios.emplace_back(source);
        }
        runtime.step(1.0f / 60);
    }
    ~BusyLevel() { SoundManager::PoolInGameAudios.clear(); }

    /// Cancels the burst's waits and lets a frame clear them away; the frame is not counted.
    void endBurst(benchmark::State& state) {
        manager->stopAllRoutines();
        state.PauseTiming();
        runtime.step(1.0f / 60);
        state.ResumeTiming();
    }

    /// Parks the source again and lifts the 0.1 s block, as the end of its clip and the release would.
    void settle(engine::AudioSource* played) {
        if (played) played->sceneObject().setActive(false);
        manager->ingnoreClips.clear();
    }
};

void label(benchmark::State& state) {
    state.SetLabel(engine::AudioDevice::driverName() + (engine::AudioDevice::isSilent() ? " (silent)" : ""));
}

// `PlaySound` of a clip that has a parked source at the far end of the pool.
void BM_PlaySoundClipWith32SourcesBusy(benchmark::State& state) {
    BusyLevel level;
    level.settle(level.manager->PlaySound(level.shot.get()));
    parkAtTheFarEnd();
    for (auto _ : state) {
        for (int i = 0; i < Burst; ++i) {
            engine::AudioSource* played = level.manager->PlaySound(level.shot.get());
            benchmark::DoNotOptimize(played);
            level.settle(played);
        }
        level.endBurst(state);
    }
    if (SoundManager::PoolInGameAudios.size() != BusySources + 1)
        state.SkipWithError("the parked source was not reused");
    state.SetItemsProcessed(state.iterations() * Burst);
    label(state);
}
BENCHMARK(BM_PlaySoundClipWith32SourcesBusy);

// `PlaySound` of a group by name from the content pack's database: the lookup, the weighted choice and the
// clip's play.
void BM_PlaySoundGroupWith32SourcesBusy(benchmark::State& state) {
    BusyLevel level;
    AudioDatabase* db = AudioDatabase::Instance();
    if (!db) {
        state.SkipWithError("no sound database");
        return;
    }
    // The group's clip loads on its first play; after that it stays in the database.
    level.manager->PlaySound(AudioGroupConstrant::CoinInGame);
    for (int i = 0; i < 10; ++i) level.runtime.step(1.0f / 60);
    level.runtime.step(0.5f);
    level.manager->stopAllRoutines();
    level.settle(nullptr);
    parkAtTheFarEnd();
    engine::SceneObject* sound = level.manager->parrentSound.get();
    for (auto _ : state) {
        for (int i = 0; i < Burst; ++i) {
            level.manager->PlaySound(AudioGroupConstrant::CoinInGame);
            level.settle(sound->children().back()->getComponent<engine::AudioSource>());
        }
        level.endBurst(state);
    }
    if (sound->children().size() != BusySources + 1) state.SkipWithError("the pooled source was not reused");
    state.SetItemsProcessed(state.iterations() * Burst);
    label(state);
}
BENCHMARK(BM_PlaySoundGroupWith32SourcesBusy);

// A clip asked for again within its 0.1 s: turned away at once.
void BM_PlaySoundBlockedWith32SourcesBusy(benchmark::State& state) {
    BusyLevel level;
    level.manager->PlaySound(level.shot.get());
    for (auto _ : state) benchmark::DoNotOptimize(level.manager->PlaySound(level.shot.get()));
    state.SetItemsProcessed(state.iterations());
    label(state);
}
BENCHMARK(BM_PlaySoundBlockedWith32SourcesBusy);

}  // namespace

BENCHMARK_MAIN();
