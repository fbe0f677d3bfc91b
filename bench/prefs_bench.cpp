// One frame's commit to the SQLite store after 1 and after 100 changed keys: the cost the
// engine pays at the end of a frame in which the game wrote progress. And the same while another
// program holds the store's write lock: the commit gives up in a moment and the changes wait,
// so a held lock never stalls a frame (a goal of a few milliseconds at most).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/TempFolder.hpp"
#include "platform/SqlitePrefStore.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;

struct TempDir : TempFolder {
    TempDir() : TempFolder("skypop-prefs-bench") {}
};

void BM_CommitFrame(benchmark::State& state) {
    const TempDir dir;
    SqlitePrefStore store(dir.path() / "prefs.sqlite");
    if (!store.savesToDisk()) {
        state.SkipWithError("the store could not be opened for writing");
        return;
    }
    std::vector<std::string> keys;
    for (std::int64_t i = 0; i < state.range(0); ++i) keys.push_back("img" + std::to_string(i));
    std::uint32_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = (frame + 1) & 0xffff;  // a new value each frame, so every key really changes
        for (const std::string& key : keys) store.setInt(key, static_cast<std::int32_t>(frame));
        state.ResumeTiming();
        store.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CommitFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CommitFrameWhileLocked(benchmark::State& state) {
    const TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    SqlitePrefStore store(file);
    sqlite3* holder = nullptr;
    if (!store.savesToDisk() || sqlite3_open(file.c_str(), &holder) != SQLITE_OK ||
        sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the store could not be opened and locked");
        sqlite3_close(holder);
        return;
    }
    std::int32_t frame = 0;
    for (auto _ : state) {
        store.setInt("Coin", ++frame);
        store.commit();
    }
    if (!store.failing()) state.SkipWithError("the lock did not hold");
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

BENCHMARK(BM_CommitFrameWhileLocked)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
