// Settings store: cost of a save (one transaction, fsync'd write-ahead log) and of opening.
// Goal: saving 1000 changed keys takes under 5 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace fs = std::filesystem;

namespace {

// The store file lives in the system temp folder (a real disk or tmpfs, as the machine has it).
struct TempStore {
    fs::path dir = fs::temp_directory_path() / ("korvalin-bench-store-" + std::to_string(getpid()));
    fs::path file = dir / "store.db";
    TempStore() { fs::remove_all(dir); }
    ~TempStore() { fs::remove_all(dir); }
};

std::vector<std::string> makeKeys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("Key" + std::to_string(i));
    return keys;
}

// One save with `changed` of 1000 keys changed since the previous save: a third ints, a third
// floats, a third strings, as the game's keys are mixed.
void saveChanged(benchmark::State& state) {
    const int changed = static_cast<int>(state.range(0));
    TempStore tmp;
    engine::Store s(tmp.file);
    auto keys = makeKeys(1000);
    for (auto& k : keys) s.setInt(k, 0);
    s.save();
    int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < changed; ++i) {
            switch (i % 3) {
                case 0: s.setInt(keys[i], round); break;
                case 1: s.setFloat(keys[i], static_cast<float>(round) * 0.5f); break;
                default: s.setString(keys[i], "value " + std::to_string(round)); break;
            }
        }
        state.ResumeTiming();
        if (!s.save()) state.SkipWithError("save failed");
    }
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(saveChanged)->Arg(1000)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a store of 1000 keys: integrity check and reading every value.
void openStore(benchmark::State& state) {
    TempStore tmp;
    {
        engine::Store s(tmp.file);
        auto keys = makeKeys(1000);
        for (size_t i = 0; i < keys.size(); ++i) s.setInt(keys[i], static_cast<int32_t>(i));
        s.close();
    }
    for (auto _ : state) {
        engine::Store s(tmp.file);
        benchmark::DoNotOptimize(s.size());
    }
}
BENCHMARK(openStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
