// What a recording adds to a frame: the rewrite of the last `frames N` line at every frame
// with no input (a seek and one small write, flushed), and one input line, into a file as the
// desktop's --record writes it and into a string as a browser build would keep it. A frame
// at 60 Hz has 16.7 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "../tests/TempFolder.hpp"
#include "app/script/Recorder.hpp"
#include "platform/Headless.hpp"

namespace skypop {
namespace {

struct Recording {
    Headless game{SceneRegistry()};
};

template <class Write>
void recordInto(benchmark::State& state, std::ostream& out, Write write) {
    Recording r;
    Recorder recorder(r.game.engine, out, {});
    for (auto _ : state) write(recorder);
    recorder.finish();
}

void BM_IdleFrameIntoAFile(benchmark::State& state) {
    const TempFolder folder("skypop-recording-bench");
    std::ofstream out(folder.path() / "recording.txt", std::ios::out | std::ios::trunc);
    recordInto(state, out, [](Recorder& r) { r.frameBegins(); });
}
BENCHMARK(BM_IdleFrameIntoAFile);

void BM_IdleFrameIntoAString(benchmark::State& state) {
    std::ostringstream out;
    recordInto(state, out, [](Recorder& r) { r.frameBegins(); });
}
BENCHMARK(BM_IdleFrameIntoAString);

void BM_PressAndItsFrameIntoAFile(benchmark::State& state) {
    const TempFolder folder("skypop-recording-bench");
    std::ofstream out(folder.path() / "recording.txt", std::ios::out | std::ios::trunc);
    recordInto(state, out, [](Recorder& r) {
        r.pointerDown({1126.6667f, 41.333332f});
        r.frameBegins();
    });
}
BENCHMARK(BM_PressAndItsFrameIntoAFile);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
