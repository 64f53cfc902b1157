// What sound costs: mixing many playing sources, the spectrum the visualiser reads every 0.02 s,
// and making the generated sounds and music.
//
// BM_Mix32Sources mixes one second of audio per iteration; its counter cpu_percent_of_core is the
// share of one core that mixing takes in real time (the goal is under 5 %).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "engine/audio/audio.h"
#include "game/content/audio/sounds.h"

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A busy arena: music, hums of spinning tops around the camera, clashes and launches overlapping.
struct BusyWorld {
    engine::World w;
    std::shared_ptr<engine::Audio> audio = std::make_shared<engine::Audio>();

    explicit BusyWorld(int sources) {
        w.addModule(audio);
        auto& cam = w.create("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().setPosition({0, 6, -8});
        const char* clips[] = {"hum", "clash", "hit", "whoosh", "chime", "firework1"};
        for (int i = 0; i < sources; ++i) {
            auto& o = w.create("source " + std::to_string(i));
            o.transform().setPosition({float(i % 8) - 4.0f, 0.2f, float(i / 8) - 2.0f});
            auto& s = o.addComponent<engine::AudioSource>();
            s.playOnAwake = false;
            s.clip = i == 0 ? game::content::Sounds::get("music_battle") : game::content::Sounds::get(clips[i % 6]);
            s.loop = true;
            s.spatialBlend = i == 0 ? 0.0f : (i % 5 == 0 ? 0.5f : 1.0f);  // some sources need both parts
            s.pitch = 0.8f + 0.02f * float(i);
            s.volume = 0.5f;
            s.play();
        }
        w.frame(1.0 / 60);
    }
};

void BM_Mix32Sources(benchmark::State& state) {
    BusyWorld world(int(state.range(0)));
    const int rate = world.audio->sampleRate();
    double cpu = 0, audioSeconds = 0;
    for (auto _ : state) {
        const double t0 = threadCpuSeconds();
        // One second as a running game mixes it: the frame hook's bookkeeping, then the mix.
        for (int f = 0; f < 60; ++f) {
            world.audio->render(world.w);
            world.audio->mix(rate / 60);
        }
        cpu += threadCpuSeconds() - t0;
        audioSeconds += 1.0;
    }
    state.counters["voices"] = double(world.audio->playingVoices());
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / audioSeconds;
}
BENCHMARK(BM_Mix32Sources)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Spectrum8192(benchmark::State& state) {
    BusyWorld world(4);
    world.audio->mix(world.audio->sampleRate());
    std::vector<float> out(8192);
    for (auto _ : state) {
        world.audio->spectrum(out, 0, engine::FFTWindow::Rectangular);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Spectrum8192)->Unit(benchmark::kMicrosecond);

void BM_GenerateClip(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        auto clip = game::content::Sounds::generate(name);
        benchmark::DoNotOptimize(clip.get());
        state.counters["clip_seconds"] = double(clip->length());
    }
}
BENCHMARK_CAPTURE(BM_GenerateClip, music_menu, "music_menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, music_battle, "music_battle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, music_arcade, "music_arcade")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, clash, "clash")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, firework3, "firework3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateClip, hum, "hum")->Unit(benchmark::kMillisecond);

}  // namespace
