// Cost of starting sounds while the mixer is busy: the sound manager plays one-shots many times a second
// during a level, with up to a few dozen sources sounding at once. Goal: under 2 µs per play.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/runtime/runtime.h"

namespace {

constexpr int BusySources = 32;

/// A runtime with `BusySources` sources looping the level music, and the shot clip loaded.
struct BusyMixer {
    engine::Runtime runtime;
    std::unique_ptr<engine::AudioClip> music;
    std::unique_ptr<engine::AudioClip> shot;
    std::vector<engine::AudioSource*> busy;

    BusyMixer() {
        runtime.scenes().create("Bench");
        music = engine::AudioClip::load("Sounds/MusicLevel");
        shot = engine::AudioClip::load("Sounds/Shot");
        for (int i = 0; i < BusySources; ++i) {
            auto& source = engine::SceneObject::create("Busy").addComponent<engine::AudioSource>();
            source.setClip(music.get());
            source.setLoop(true);
            source.play();
            busy.push_back(&source);
        }
        runtime.step(1.0f / 60);
    }
};

void label(benchmark::State& state) {
    state.SetLabel(engine::AudioDevice::driverName() + (engine::AudioDevice::isSilent() ? " (silent)" : ""));
}

// One source fires a burst of one-shots, then stops them all; the stop's cost is shared by the burst.
void BM_PlayOneShotWith32SourcesBusy(benchmark::State& state) {
    BusyMixer mixer;
    auto& gun = engine::SceneObject::create("Gun").addComponent<engine::AudioSource>();
    constexpr int Burst = 24;  // 32 busy + 24 stays under the voice limit
    for (auto _ : state) {
        for (int i = 0; i < Burst; ++i) gun.playOneShot(*mixer.shot, 0.8f);
        gun.stop();
    }
    state.SetItemsProcessed(state.iterations() * Burst);
    label(state);
}
BENCHMARK(BM_PlayOneShotWith32SourcesBusy);

// `play` on a source that already plays starts its clip again on the same voice.
void BM_PlayAgainWith32SourcesBusy(benchmark::State& state) {
    BusyMixer mixer;
    std::size_t i = 0;
    for (auto _ : state) {
        mixer.busy[i]->play();
        i = (i + 1) % mixer.busy.size();
    }
    state.SetItemsProcessed(state.iterations());
    label(state);
}
BENCHMARK(BM_PlayAgainWith32SourcesBusy);

// The sound manager's pooled path: a one-shot's object is activated, set up and played, and deactivated
// again when its clip ends.
void BM_PooledSourceCycleWith32SourcesBusy(benchmark::State& state) {
    BusyMixer mixer;
    auto& object = engine::SceneObject::create("Pooled");
    auto& source = object.addComponent<engine::AudioSource>();
    source.setClip(mixer.shot.get());
    object.setActive(false);
    for (auto _ : state) {
        object.setActive(true);
        source.setVolume(0.8f);
        source.setLoop(false);
        source.play();
        object.setActive(false);
    }
    state.SetItemsProcessed(state.iterations());
    label(state);
}
BENCHMARK(BM_PooledSourceCycleWith32SourcesBusy);

// A frame's audio work with every voice busy (the runtime's frame itself included).
void BM_FrameWithEveryVoiceBusy(benchmark::State& state) {
    BusyMixer mixer;
    auto& loud = engine::SceneObject::create("Loud").addComponent<engine::AudioSource>();
    loud.setClip(mixer.music.get());
    loud.setLoop(true);
    while (engine::AudioDevice::busyVoices() < engine::AudioDevice::MaxVoices) loud.playOneShot(*mixer.music);
    for (auto _ : state) mixer.runtime.step(1.0f / 60);
    label(state);
}
BENCHMARK(BM_FrameWithEveryVoiceBusy);

}  // namespace

BENCHMARK_MAIN();
