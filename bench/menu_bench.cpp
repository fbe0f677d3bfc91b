// The cost of opening the main menu: building its panels, 63 level buttons and 189 star
// places, and the grid's two refreshes from the store as the scene starts; then of its frames
// while it stands still.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/Headless.hpp"
#include "scenes/Scenes.hpp"
#include "view/Presentation.hpp"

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

// What a still title costs the page per frame of a rest (caught up at its end), and the draw
// list it then makes once.
void BM_MenuStep(benchmark::State& state) {
    Headless menu(gameScenes());
    menu.open("Menu");
    menu.step(120);
    for (auto _ : state) menu.engine.step();
}
BENCHMARK(BM_MenuStep)->Unit(benchmark::kMicrosecond);

void BM_MenuList(benchmark::State& state) {
    Headless menu(gameScenes());
    menu.open("Menu");
    menu.step(120);
    Presentation view;
    for (auto _ : state) benchmark::DoNotOptimize(view.frame(menu.engine).items().size());
}
BENCHMARK(BM_MenuList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
