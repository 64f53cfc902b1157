// One frame of the engine core with many behaviours, each holding a repeating invocation and a
// waiting routine: the scheduling overhead every scene pays.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

struct Busy : engine::Behaviour {
    int ticks = 0, wakes = 0;
    void tick() { ++ticks; }
    void update() override { benchmark::DoNotOptimize(ticks); }
    engine::Routine idle() {
        for (;;) {
            co_await engine::waitSeconds(0.5);
            ++wakes;
        }
    }
    const engine::Invocables& invocables() const override {
        return engine::invocablesOf<Busy>({{"tick", &Busy::tick}});
    }
};

void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::World world;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& b = world.create("b" + std::to_string(i)).add<Busy>();
        // Spread the work over time, as a real scene's timers are.
        b.invokeRepeating("tick", float(i % 10) * 0.01f, 0.1f);
        b.startRoutine(b.idle());
    }
    world.advance(1.0);
    for (auto _ : state) world.frame(1.0 / 60.0);
    state.counters["behaviours"] = n;
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
