// What the formatter benchmarks measure of a read: time, bytes, saved objects and heap allocations per saved
// object. Include it from exactly one file of the program (it brings the allocation counter).
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/serial/formatter.h"
#include "engine/serial/nrbf.h"
#include "allocation_counter.h"

namespace bench {

/// Class records whose name begins with `prefix`: the saved objects (not lists, dictionaries or their pairs).
inline std::size_t savedObjects(const std::vector<std::uint8_t>& bytes, std::string_view prefix) {
    engine::NrbfDocument doc = engine::readNrbf(bytes);
    std::size_t n = 0;
    for (auto& o : doc.objects)
        if (o.kind == engine::NrbfObjectKind::Class && doc.classOf(o).name.rfind(prefix, 0) == 0) ++n;
    return n;
}

/// Reads `bytes` as a T in every iteration.
template <class T>
void measureRead(benchmark::State& state, engine::BinaryFormatter& formatter, const std::vector<std::uint8_t>& bytes,
                 std::string_view classPrefix) {
    const std::size_t objects = savedObjects(bytes, classPrefix);
    std::size_t allocations = 0, runs = 0;
    for (auto _ : state) {
        std::size_t before = gAllocations.load(std::memory_order_relaxed);
        auto r = formatter.deserialize<T>(bytes);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++runs;
        benchmark::DoNotOptimize(r.get());
        // Dropping the record is not part of reading it.
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["allocs/object"] = static_cast<double>(allocations) / static_cast<double>(runs * objects);
}

}  // namespace bench
