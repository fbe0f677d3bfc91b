// The cost of opening the main menu: building its panels, 63 level buttons and 189 star
// places, and the grid's two refreshes from the store as the scene starts.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Headless.hpp"
#include "scenes/Scenes.hpp"

namespace skypop {
namespace {

void BM_LoadMenu(benchmark::State& state) {
    Headless menu(gameScenes());
    menu.prefs.setInt("Coin", 0);
    menu.prefs.setInt("MaxLevel", 40);
    for (int level = 1; level < 40; ++level) menu.prefs.setInt("img" + std::to_string(level), 3);
    for (auto _ : state) {
        menu.open("Menu");
        benchmark::DoNotOptimize(menu.engine.scene());
    }
}

BENCHMARK(BM_LoadMenu)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
