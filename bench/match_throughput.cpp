// Headless throughput of whole matches: game seconds simulated per wall second, the way scenarios
// and the demo run them (fixed 1/60 s frames, every module on, no window). Scene loading and the
// one-off content generation are outside the timed part.
#include <benchmark/benchmark.h>

#include "app/demo_pilot.h"
#include "app/runtime.h"
#include "game/scenes/arenas/stadium_table.h"

namespace {

// One frame of the timed part; a function of its own so a profiler can collect the match alone
// (valgrind --tool=callgrind --toggle-collect='*matchFrame*').
[[gnu::noinline]] void matchFrame(engine::World& world) { world.frame(1.0 / 60.0); }

void playMatch(benchmark::State& state, const char* arena) {
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::Runtime rt(app::RuntimeOptions{.headless = true, .seed = 5});
        rt.world().loadSceneNow("title");
        rt.world().advance(0.2);
        rt.world().loadSceneNow(arena);
        rt.world().create("Demo pilot").add<app::DemoPilot>().input = &rt.scriptedInput();
        // The first physics step builds the stadium's collision shapes; a step does not come in
        // every 1/60 s frame, so play frames until one has run.
        const double loadedAt = rt.world().time().fixedTime;
        do rt.world().frame(1.0 / 60.0);
        while (rt.world().time().fixedTime == loadedAt);
        double start = rt.world().time().time;
        state.ResumeTiming();
        while (!rt.world().find("Win") && !rt.world().find("Lose") && rt.world().time().time - start < 150)
            matchFrame(rt.world());
        simulated += rt.world().time().time - start;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["match_s"] = simulated / double(state.iterations());
}

void BM_OneOpponentMatch(benchmark::State& s) { playMatch(s, "arena1"); }
void BM_ThreeOpponentMatch(benchmark::State& s) { playMatch(s, "arena4"); }
BENCHMARK(BM_OneOpponentMatch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThreeOpponentMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The regular match of each stadium 1..8, in its own bowl with its own props and moving parts.
void BM_StadiumMatch(benchmark::State& s) { playMatch(s, game::scenes::stadiumEntry(int(s.range(0))).regularScene); }
BENCHMARK(BM_StadiumMatch)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
