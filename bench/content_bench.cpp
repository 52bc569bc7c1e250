// The whole content database loaded cold (from the files) and warm (from the caches), and a warm lookup
// by name. Goals: cold under 50 ms, a warm lookup under 100 ns.
#include <benchmark/benchmark.h>

#include "core/load_assets.h"
#include "data/game_database.h"
#include "data/shop.h"
#include "engine/resources/resources.h"

using namespace VexaEngine::Space;
using VexaEngine::Tools::LoadAssets;

namespace {
/// Loads the database and everything it references, plus the shop catalogues.
std::size_t loadEverything() {
    GameDatabase* db = GameDatabase::Instance();
    std::size_t n = db ? db->tables.size() : 0;
    n += LoadAssets::loadAssets<ShopDatabase>("Variants/Database/Shop").size();
    return n + engine::Resources::loadedCount();
}

void forget() {
    engine::Resources::unloadAll();
    LoadAssets::cacheAssets().clear();
}
}  // namespace

static void ContentDatabaseCold(benchmark::State& state) {
    VexaEngine::Tools::registerContentTypes();
    for (auto _ : state) {
        state.PauseTiming();
        forget();
        state.ResumeTiming();
        benchmark::DoNotOptimize(loadEverything());
    }
    state.counters["assets"] = static_cast<double>(engine::Resources::loadedCount());
}
BENCHMARK(ContentDatabaseCold)->Unit(benchmark::kMillisecond);

static void ContentDatabaseWarm(benchmark::State& state) {
    forget();
    loadEverything();
    for (auto _ : state) {
        LoadAssets::cacheAssets().clear();
        benchmark::DoNotOptimize(LoadAssets::loadAsset<GameDatabase>("GameDatabase", "Variants/Database/"));
    }
}
BENCHMARK(ContentDatabaseWarm)->Unit(benchmark::kMicrosecond);

static void WarmLookupByName(benchmark::State& state) {
    forget();
    loadEverything();
    LoadAssets::loadAsset<GameDatabase>("GameDatabase", "Variants/Database/");
    const std::string name = "GameDatabase", path = "Variants/Database/";
    for (auto _ : state) benchmark::DoNotOptimize(LoadAssets::loadAsset<GameDatabase>(name, path));
}
BENCHMARK(WarmLookupByName);

static void WarmItemById(benchmark::State& state) {
    forget();
    GameDatabase* db = GameDatabase::Instance();
    for (auto _ : state) benchmark::DoNotOptimize(db->getItem("CraftSpPlane3"));
}
BENCHMARK(WarmItemById);

BENCHMARK_MAIN();
