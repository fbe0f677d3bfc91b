// One frame's commit to the SQLite store after 1 and after 100 changed keys: the cost the
// engine pays at the end of a frame in which the game wrote progress.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SqlitePrefStore.hpp"

namespace skypop {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "skypop-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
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

}  // namespace
}  // namespace skypop

BENCHMARK_MAIN();
