// Writing and reading the player's record as the save files hold it: a full record from the default
// content (every list filled, about 20 kB), assets named through the registry's path surrogates.
// Goal: write plus read under 100 us, and no more than 3 heap allocations per saved object on read.
// "Reused" formatters keep their scratch space between calls; the save calls build a fresh one each time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../tests/support/save_sample.h"
#include "support/formatter_read.h"

namespace {
using namespace VexaEngine::Space;

const std::shared_ptr<GameDataBaseInstance>& record() {
    static std::shared_ptr<GameDataBaseInstance> r = SaveSample::makeRecord();
    return r;
}

engine::BinaryFormatter& formatter() {
    static SerializeGameDataBase::Formatter f = SerializeGameDataBase::makeFormatter();
    return *f;
}

}  // namespace

static void BM_SaveWrite(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    std::size_t allocations = 0, runs = 0;
    for (auto _ : state) {
        out.clear();
        std::size_t before = gAllocations.load(std::memory_order_relaxed);
        formatter().serialize(out, record());
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++runs;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(runs);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

static void BM_SaveRead(benchmark::State& state) {
    bench::measureRead<GameDataBaseInstance>(state, formatter(), formatter().serialize(record()),
                                             "VexaEngine.");
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMicrosecond);

static void BM_SaveWriteAndRead(benchmark::State& state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        formatter().serialize(out, record());
        auto r = formatter().deserialize<GameDataBaseInstance>(out);
        benchmark::DoNotOptimize(r.get());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveWriteAndRead)->Unit(benchmark::kMicrosecond);

// As the save calls run: a fresh formatter for the write and another for the read.
static void BM_SaveWriteAndReadFreshFormatters(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint8_t> out;
        SerializeGameDataBase::Formatter f;
        SerializeGameDataBase::VxSerializeData(record(), out, f);
        SerializeGameDataBase::Formatter g;
        auto r = SerializeGameDataBase::VxDeSerializeData<GameDataBaseInstance>(out, g);
        benchmark::DoNotOptimize(r.get());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveWriteAndReadFreshFormatters)->Unit(benchmark::kMicrosecond);

// The record layer alone (bytes to records), with its allocations per read of a reused document.
static void BM_SaveReadRecordsOnly(benchmark::State& state) {
    auto bytes = formatter().serialize(record());
    engine::NrbfDocument doc;
    std::size_t allocations = 0, runs = 0;
    for (auto _ : state) {
        std::size_t before = gAllocations.load(std::memory_order_relaxed);
        engine::readNrbf(bytes, doc);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++runs;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(runs);
    state.counters["classes"] = static_cast<double>(doc.classes.size());
}
BENCHMARK(BM_SaveReadRecordsOnly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
