// Writing and reading a save-sized record (about 20 kB: every list filled) with the binary formatter.
// Goal: write plus read under 100 us. The read benchmark also reports heap allocations per saved object.
// Reading is timed without dropping the record read (that happens when a record is replaced).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../tests/support/serial_sample.h"

#include "support/formatter_read.h"

namespace {
// The sample record grown to a full save: many items, timers, offers, upgrades and rewards.
std::shared_ptr<Sample::Record> fullRecord() {
    auto r = Sample::makeRecord();
    auto& reg = Sample::Registry::instance();
    for (int i = 0; i < 120; ++i)
        r->items.push_back(Sample::item(i % 2 ? reg.laser : reg.shield, i, i % 3 == 0, i / 2));
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_shared<Sample::Timer>();
        t->key = "MainInventory/item_" + std::to_string(i);
        t->start = Sample::local(638397600000000000 + i * 10'000'000LL);
        t->length = 60.0 * i;
        r->timers.push_back(t);
    }
    for (int i = 0; i < 40; ++i)
        r->packages["offer_" + std::to_string(i)] = {Sample::Status::Claimed, 1.7e9 + i, 1.7e9 + i + 86400,
                                                     i};
    for (int i = 0; i < 40; ++i) r->upgrades["skill_" + std::to_string(i)] = i;
    for (int i = 0; i < 20; ++i) r->extras["ability_" + std::to_string(i)] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 40; ++i) r->rewards.push_back(r->items[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 40; ++i) r->names.push_back("notification_" + std::to_string(i));
    return r;
}

engine::BinaryFormatter& formatter() {
    static engine::BinaryFormatter f = [] {
        Sample::registerTypes();
        engine::BinaryFormatter b;
        b.surrogateSelector = &Sample::selector();
        return b;
    }();
    return f;
}

}  // namespace

static void BM_Write(benchmark::State& state) {
    auto record = fullRecord();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        formatter().serialize(out, record);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMicrosecond);

static void BM_Read(benchmark::State& state) {
    bench::measureRead<Sample::Record>(state, formatter(), formatter().serialize(fullRecord()), "Sample.");
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

// The record layer alone: bytes to records and records to bytes.
static void BM_ReadRecords(benchmark::State& state) {
    auto bytes = formatter().serialize(fullRecord());
    engine::NrbfDocument doc;
    for (auto _ : state) {
        engine::readNrbf(bytes, doc);
        benchmark::DoNotOptimize(doc.objects.data());
    }
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMicrosecond);

static void BM_WriteRecords(benchmark::State& state) {
    auto doc = engine::readNrbf(formatter().serialize(fullRecord()));
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        engine::writeNrbf(doc, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMicrosecond);

static void BM_WriteAndRead(benchmark::State& state) {
    auto record = fullRecord();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        formatter().serialize(out, record);
        auto r = formatter().deserialize<Sample::Record>(out);
        benchmark::DoNotOptimize(r.get());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WriteAndRead)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
