// CPU cost of one headless frame (1/60 s, every module on, no window) in the marching-cubes pit:
// 144 cubes with their triggers and colour steps, four tops, and one chip attack at full blast,
// played by the attack showcases (the pilot launches, fills the bar at 6 s and taps at 7 s). The
// plain match is the baseline. Set-up and scene loads are outside the timed part; when the
// attack is over the scene is played again up to the same point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/demo_pilot.h"
#include "app/runtime.h"

namespace {

[[gnu::noinline]] void stadiumFrame(engine::World& world) { world.frame(1.0 / 60.0); }

struct Pit {
    std::unique_ptr<app::Runtime> rt;
    std::string scene;
    std::string attack;  // the attack object that must be alive; empty for the plain match
    double from = 0;

    void start() {
        rt.reset();
        rt = std::make_unique<app::Runtime>(app::RuntimeOptions{.headless = true, .seed = 5});
        engine::World& w = rt->world();
        w.loadSceneNow("title");
        w.advance(0.2);
        w.loadSceneNow(scene);
        if (attack.empty()) w.create("Demo pilot").add<app::DemoPilot>().input = &rt->scriptedInput();
        while (w.time().timeSinceLevelLoad < from) w.frame(1.0 / 60.0);
    }
    bool running() const {
        engine::World& w = rt->world();
        if (!attack.empty()) return w.find(attack) != nullptr;
        return !w.find("Win") && !w.find("Lose");
    }
};

void frameCost(benchmark::State& state, const char* scene, const char* attack, double from) {
    Pit pit{nullptr, scene, attack, from};
    pit.start();
    int64_t frames = 0;
    for (auto _ : state) {
        if (!pit.running()) {
            state.PauseTiming();
            pit.start();
            state.ResumeTiming();
        }
        stadiumFrame(pit.rt->world());
        ++frames;
    }
    state.counters["frames"] = double(frames);
}

// Four tops spinning on the cubes, no attack.
void BM_CubeStadium_Match(benchmark::State& s) { frameCost(s, "arena8", "", 5.5); }
// Fireballs flying and bursting (six shots from 7 s).
void BM_CubeStadium_Fireballs(benchmark::State& s) { frameCost(s, "AttackShow2", "Attack2(Clone)", 7.2); }
// The hurricane blowing with its funnel particles.
void BM_CubeStadium_Hurricane(benchmark::State& s) { frameCost(s, "AttackShow4", "Attack4(Clone)", 7.5); }
// Darkness with its lightning bolts.
void BM_CubeStadium_Darkness(benchmark::State& s) { frameCost(s, "AttackShow7", "Attack7(Clone)", 7.5); }
// The charge, the shock wave and the 10 s after it.
void BM_CubeStadium_ShockWave(benchmark::State& s) { frameCost(s, "AttackShow10", "Attack10(Clone)", 7.1); }

BENCHMARK(BM_CubeStadium_Match)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CubeStadium_Fireballs)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CubeStadium_Hurricane)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CubeStadium_Darkness)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_CubeStadium_ShockWave)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
