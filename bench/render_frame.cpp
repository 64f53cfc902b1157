// Cost of one rendered frame of the demo scene at 1280 x 720.
//
// DemoFrameCpu: the main thread's CPU time for world.frame() with the renderer attached: the
//   scene update plus everything the renderer does to submit the frame (culling, sorting, batching,
//   particle and text geometry, GL calls). The driver's rasteriser runs on its own threads (Mesa's
//   llvmpipe) or on the GPU, and glFinish() runs outside the timed part, so drawing the pixels is
//   not counted.
// EmptyFrameCpu: the same for a scene with nothing but the camera: the fixed cost of a frame's
//   passes (shadow map, scene target, resolve, full-screen pass), most of it the driver's own work
//   on the calling thread (llvmpipe transforms vertices and bins triangles there and wakes its
//   rasteriser threads at every change of target). DemoFrameCpu minus EmptyFrameCpu is what the
//   scene's content costs to submit.
// DemoFrameSubmitCpu: DemoFrameCpu on Mesa's no-op driver (GALLIUM_NOOP), which accepts every
//   call and draws nothing: the engine's own cost of a rendered frame, with the driver's vertex
//   and raster work left out. This is the figure the 2 ms budget is for.
// DemoFrameHeadless: the same frame without a context, for the update alone.
// DemoFrameWall: wall time of a whole frame to finished pixels (glFinish included); on llvmpipe
//   this is mostly software rasterisation.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "game/scenes/demo_scene.h"
#include "tests/engine/platform/xvfb.h"

namespace {

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Demo {
    engine::World world;
    std::unique_ptr<engine::platform::Window> window;

    Demo(bool withWindow, int quality, bool empty = false) {
        world.device().qualityLevel = quality;
        world.device().antiAliasing = quality ? 4 : 0;
        world.addScene("demo", game::scenes::buildDemoScene);
        world.loadSceneNow("demo");
        if (empty)
            for (engine::GameObject* o : world.allObjects())
                if (!o->transform().parent() && o->name != "Main Camera" && o->name != "Directional light")
                    o->setActive(false);
        if (!withWindow) return;
        engine::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        window = engine::platform::Window::open(world, o, &error);
    }
    ~Demo() { world.shutdown(); }
};

void frameCpu(benchmark::State& state, bool empty, bool noopDriver = false) {
    if (!korvalin_test::Display::ensure()) {
        state.SkipWithError("no display");
        return;
    }
    // Mesa reads this when the window's display connection opens its screen.
    if (noopDriver) setenv("GALLIUM_NOOP", "1", 1);
    Demo d(true, int(state.range(0)), empty);
    if (noopDriver) unsetenv("GALLIUM_NOOP");
    if (!d.window) {
        state.SkipWithError("no window");
        return;
    }
    if (noopDriver && std::string_view(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) != "NOOP") {
        state.SkipWithError("the driver has no no-op mode");
        return;
    }
    for (int i = 0; i < 30; ++i) d.world.frame(1.0 / 60);  // uploads and warm caches
    glFinish();
    for (auto _ : state) {
        double t0 = threadSeconds();
        d.world.frame(1.0 / 60);
        double t1 = threadSeconds();
        state.SetIterationTime(t1 - t0);
        glFinish();
    }
    const auto& s = d.world.module<engine::Renderer>()->stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
}
void DemoFrameCpu(benchmark::State& state) { frameCpu(state, false); }
void EmptyFrameCpu(benchmark::State& state) { frameCpu(state, true); }
void DemoFrameSubmitCpu(benchmark::State& state) { frameCpu(state, false, true); }
BENCHMARK(DemoFrameCpu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyFrameCpu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DemoFrameSubmitCpu)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void DemoFrameHeadless(benchmark::State& state) {
    Demo d(false, 1);
    for (int i = 0; i < 30; ++i) d.world.frame(1.0 / 60);
    for (auto _ : state) d.world.frame(1.0 / 60);
}
BENCHMARK(DemoFrameHeadless)->Unit(benchmark::kMillisecond);

void DemoFrameWall(benchmark::State& state) {
    if (!korvalin_test::Display::ensure()) {
        state.SkipWithError("no display");
        return;
    }
    Demo d(true, int(state.range(0)));
    if (!d.window) {
        state.SkipWithError("no window");
        return;
    }
    for (int i = 0; i < 30; ++i) d.world.frame(1.0 / 60);
    glFinish();
    for (auto _ : state) {
        d.world.frame(1.0 / 60);
        glFinish();
    }
}
BENCHMARK(DemoFrameWall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
