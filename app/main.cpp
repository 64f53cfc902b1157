// korvalin: the game. With a display it opens the window; with --headless it plays a scenario, a
// demo match or a scene without a window.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/demo_pilot.h"
#include "app/report.h"
#include "app/runtime.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "engine/platform/window.h"
#include "game/battle/spin.h"
#include "game/services/version.h"

namespace {

struct Options {
    bool headless = false;
    std::string scene;
    std::string storePath;
    uint64_t seed = 1;
    std::string scenario;
    std::string report;
    std::string screenshot;
    double at = 1.0;
    std::string window = "1280x720";
    bool fullscreen = false;
    bool demo = false;
    double seconds = 10.0;
};

int runScenarioMode(const Options& o) {
    app::Scenario s;
    try {
        s = app::loadScenario(o.scenario);
    } catch (const app::ScenarioError& e) {
        std::cerr << "korvalin: " << e.what() << "\n";
        return 2;
    }
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = s.seed,
                                        .screenWidth = s.screenWidth, .screenHeight = s.screenHeight});
    for (auto& e : s.store) rt.store().set(e.key, e.value);
    std::string scene = s.scene.value_or(o.scene.empty() ? rt.world().sceneName(0) : o.scene);
    if (!rt.world().hasScene(scene)) {
        std::cerr << "korvalin: " << o.scenario << ": no scene named \"" << scene << "\"\n";
        return 2;
    }
    try {
        rt.world().loadSceneNow(scene);
        app::runScenario(s, app::ScenarioRun{rt.world(), rt.store(), rt.scriptedInput()}, o.scenario);
    } catch (const app::ScenarioError& e) {
        std::cerr << "korvalin: " << e.what() << "\n";
        return 2;
    }
    if (!o.report.empty()) app::writeReport(app::buildReport(rt.world(), rt.store()), o.report);
    return 0;
}

// Every run starts at the title screen, which writes the first-start defaults and creates the
// run's persistent helpers; a run asked to start elsewhere goes on from there a moment later.
void startAt(app::Runtime& rt, const std::string& scene) {
    rt.world().loadSceneNow(rt.world().sceneName(0));
    if (scene == rt.world().sceneName(0)) return;
    rt.world().advance(0.2);
    rt.world().loadSceneNow(scene);
}

// The demo match: the first arena, with the demo pilot pulling the launcher.
void startDemoMatch(app::Runtime& rt, const std::string& scene) {
    startAt(rt, scene);
    rt.world().create("Demo pilot").add<app::DemoPilot>().input = &rt.scriptedInput();
}

// A short match told as it goes.
int runDemoMatch(const Options& o) {
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = o.seed});
    std::string scene = o.scene.empty() ? "arena1" : o.scene;
    if (!rt.world().hasScene(scene)) {
        std::cerr << "korvalin: no scene named \"" << scene << "\"\n";
        return 2;
    }
    startDemoMatch(rt, scene);
    std::cout << "demo match in " << scene << ": the pilot pulls the launcher at 2.8 s, opponents go at 5 s\n";
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
    while (rt.world().time().timeSinceLevelLoad < 180) {
        rt.world().advance(0.5);
        if (rt.world().time().timeSinceLevelLoad > 3.5 && rt.world().time().timeSinceLevelLoad < 4.1) {
            if (engine::GameObject* top = rt.world().find("PlayerTop"))
                if (auto* s = top->getComponent<game::spin>())
                    std::cout << "launched with torque " << s->spinvelocity << ", spin measure " << s->speed << "\n";
        }
        win = rt.world().find("Win");
        lose = rt.world().find("Lose");
        if (win || lose) break;
    }
    double t = rt.world().time().timeSinceLevelLoad;
    if (win) std::cout << "you won after " << int(t) << " s of game time\n";
    else if (lose) std::cout << "you lost after " << int(t) << " s of game time\n";
    else std::cout << "no result after " << int(t) << " s\n";
    std::cout << "Matches Played " << rt.store().getInt("Matches Played") << ", Wins " << rt.store().getInt("Wins")
              << ", Exp " << rt.store().getInt("Exp") << "\n";
    return 0;
}

int runHeadlessScene(const Options& o) {
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = o.seed});
    std::string scene = o.scene.empty() ? rt.world().sceneName(0) : o.scene;
    if (!rt.world().hasScene(scene)) {
        std::cerr << "korvalin: no scene named \"" << scene << "\"\n";
        return 2;
    }
    startAt(rt, scene);
    rt.world().advance(o.seconds);
    auto report = app::buildReport(rt.world(), rt.store());
    if (!o.report.empty()) app::writeReport(report, o.report);
    std::cout << "scene " << rt.world().activeScene() << " ran " << rt.world().time().time << " s\n";
    return 0;
}

int runWindowedGame(const Options& o) {
    engine::WindowOptions w;
    if (!engine::parseWindowSize(o.window, w.width, w.height)) {
        std::cerr << "korvalin: --window takes WxH, for example 1280x720\n";
        return 2;
    }
    w.fullscreen = o.fullscreen;
    w.screenshotPath = o.screenshot;
    w.screenshotAt = o.at;
    app::Runtime rt(app::RuntimeOptions{.headless = false, .storePath = o.storePath, .seed = o.seed,
                                        .screenWidth = w.width, .screenHeight = w.height});
    std::string scene = o.scene.empty() ? (o.demo ? "arena1" : rt.world().sceneName(0)) : o.scene;
    if (!rt.world().hasScene(scene)) {
        std::cerr << "korvalin: no scene named \"" << scene << "\"\n";
        return 2;
    }
    if (o.demo) startDemoMatch(rt, scene);
    else startAt(rt, scene);
    return engine::runWindowed(rt.world(), w);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Korvalin: spinning-top battles"};
    cli.add_flag("--headless", o.headless, "Run without a window");
    cli.add_option("--scene", o.scene, "Scene to start in (default: the title screen)");
    cli.add_option("--store", o.storePath, "Settings store file (default: in the XDG data folder)");
    cli.add_option("--seed", o.seed, "Random seed");
    cli.add_option("--scenario", o.scenario, "Play a scenario file (with --headless)");
    cli.add_option("--report", o.report, "Write a JSON report at the end (with --headless)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds, then quit");
    cli.add_option("--at", o.at, "Game time of the screenshot in seconds");
    cli.add_option("--window", o.window, "Window size WxH");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
    cli.add_flag("--demo", o.demo, "Play a demo match in which the game pulls the launcher for you");
    cli.add_option("--seconds", o.seconds, "How long a headless scene runs");
    cli.set_version_flag("--version", std::string(game::services::gameVersion()));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    try {
        if (!o.scenario.empty()) return runScenarioMode(o);
        if (o.headless && o.demo) return runDemoMatch(o);
        if (o.headless) return runHeadlessScene(o);
        return runWindowedGame(o);
    } catch (const std::exception& e) {
        std::cerr << "korvalin: " << e.what() << "\n";
        return 1;
    }
}
