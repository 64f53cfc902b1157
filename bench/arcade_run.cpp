// Headless arcade play: game seconds simulated per wall second over five minutes of arcade runs
// in stadium 1, the way scenarios run the game (fixed 1/60 s frames, every module on, no window).
//
// A pilot plays as a person would: it pulls the launcher, then tilts toward the middle of the
// bowl to keep the top in it. When a run ends the results come up; the player leaves them at once
// (time back to normal, as every way out of the results does) and plays the next run, until five
// minutes of runs have been played. Scene loads, the slow motion behind the results and the
// one-off content generation are outside the timed part.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/demo_pilot.h"
#include "app/runtime.h"
#include "engine/core/behaviour.h"
#include "engine/physics/rigidbody.h"
#include "game/scenes/arcade_arena.h"

namespace {

constexpr double kPlaySeconds = 300;
constexpr double kFrame = 1.0 / 60.0;

// Tilts toward the middle of the bowl, harder the farther out and the faster outward the top goes.
struct CentringPilot : engine::Behaviour {
    engine::ScriptedInput* input = nullptr;

    void update() override {
        engine::GameObject* top = find("PlayerTop");
        if (!input || !top) return;
        engine::Vector3 p = top->transform().position();
        engine::Vector3 v;
        if (auto* body = top->getComponent<engine::Rigidbody>()) v = body->velocity();
        float x = std::clamp(-0.35f * p.x - 0.25f * v.x, -1.0f, 1.0f);
        float z = std::clamp(-0.35f * p.z - 0.25f * v.z, -1.0f, 1.0f);
        input->setAcceleration({x, z, -1});  // lying face up, tilted
    }
};

void startRun(app::Runtime& rt) {
    engine::World& w = rt.world();
    w.time().timeScale = 1;
    w.time().fixedDeltaTime = 0.033f;
    rt.scriptedInput().setAcceleration({0, 0, -1});
    w.loadSceneNow(game::scenes::arcadeCircle1().scene);
    w.create("Demo pilot").add<app::DemoPilot>().input = &rt.scriptedInput();
    w.create("Centring pilot").add<CentringPilot>().input = &rt.scriptedInput();
    w.frame(kFrame);  // the first step builds the stadium's collision shapes
}

bool runOver(const engine::World& w) { return w.find(game::scenes::kArcadeResults) != nullptr; }

void BM_ArcadeRuns(benchmark::State& state) {
    double simulated = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::Runtime rt(app::RuntimeOptions{.headless = true, .seed = 5});
        rt.world().loadSceneNow("title");
        rt.world().advance(0.2);
        double played = 0;
        while (played < kPlaySeconds) {
            startRun(rt);
            ++runs;
            double start = rt.world().time().time;
            state.ResumeTiming();
            while (!runOver(rt.world()) && played + rt.world().time().time - start < kPlaySeconds)
                rt.world().frame(kFrame);
            state.PauseTiming();
            played += rt.world().time().time - start;
        }
        simulated += played;
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["runs"] = double(runs) / double(state.iterations());
    state.counters["mean_run_s"] = simulated / double(runs);
}
BENCHMARK(BM_ArcadeRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
