// Headless throughput of whole matches: game seconds simulated per wall second, the way scenarios
// and the demo run them (fixed 1/60 s frames, every module on, no window). Scene loading and the
// one-off content generation are outside the timed part.
#include <benchmark/benchmark.h>

#include "app/demo_pilot.h"
#include "app/runtime.h"
#include "engine/input/scripted_input.h"
#include "game/modes/versus/versus.h"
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

// A four-player local versus round in stadium 1: every player holds the launch button, so all four
// tops go at full charge when their launchers time out, and the round runs until one spins alone.
void BM_FourPlayerVersusRound(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::Runtime rt(app::RuntimeOptions{.headless = true, .seed = 5});
        rt.world().loadSceneNow("title");
        rt.world().advance(0.2);
        game::versusseries& series = game::versusseries::begin(rt.world());
        series.players = {{"Keys1", 1}, {"Keys2", 4}, {"Pad1", 7}, {"Pad2", 10}};
        rt.world().loadSceneNow(game::versus::kMatchScene);
        for (int p = 1; p <= 4; ++p)
            rt.scriptedInput().setButton(engine::deviceControl(engine::playerDevice(p), "Jump"), true);
        const double loadedAt = rt.world().time().fixedTime;
        do rt.world().frame(1.0 / 60.0);
        while (rt.world().time().fixedTime == loadedAt);
        double start = rt.world().time().time;
        auto* round = rt.world().find("versusround")->getComponent<game::versusround>();
        state.ResumeTiming();
        while (!round->decided && rt.world().time().time - start < 150) matchFrame(rt.world());
        simulated += rt.world().time().time - start;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["match_s"] = simulated / double(state.iterations());
}
BENCHMARK(BM_FourPlayerVersusRound)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
