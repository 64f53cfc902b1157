// korvalin: the game. With a display it opens the window; with --headless it plays a scenario, a
// demo match or a scene without a window.
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/demo_pilot.h"
#include "app/icons.h"
#include "app/replay.h"
#include "app/report.h"
#include "app/runtime.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/ui/toast.h"
#include "engine/platform/window.h"
#include "game/battle/spin.h"
#include "game/state/keys.h"
#include "game/version.h"

namespace {

// Text from outside (a scene name, a file's contents in an error) as the terminal should see it:
// control characters and bytes that are not UTF-8 shown as \xNN, never sent raw.
std::string forTerminal(std::string_view s) {
    // Walks the text one UTF-8 sequence at a time; a sequence that may be shown is copied whole,
    // otherwise one byte is escaped and the walk goes on at the next.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = engine::json::utf8SequenceLength(s, i);
        // C2 80 to C2 9F are valid UTF-8 but encode control characters that some terminals obey,
        // so they are escaped like the ones below 0x20. An escape character becomes \x1B, while a
        // two-byte letter such as C3 A9 passes unchanged. Newlines and tabs are escaped too, which
        // keeps a message on one line.
        if (c >= 0x20 && c != 0x7F && n > 0 && !(n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0)) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        out += buf;
        ++i;
    }
    return out;
}

// "no scene named X" and the names there are, so a typo is one look away from its fix.
int noSuchScene(app::Runtime& rt, const std::string& where, const std::string& scene) {
    std::cerr << "korvalin: " << forTerminal(where) << "no scene named \"" << forTerminal(scene) << "\"; the scenes are:";
    for (int i = 0; i < rt.world().sceneCount(); ++i) std::cerr << (i ? ", " : " ") << rt.world().sceneName(i);
    std::cerr << "\n";
    // The same exit code as for a bad option or an unreadable scenario: the request itself was
    // wrong.
    return 2;
}

// What the command line asked for. main() fills it and the run modes only read it; an empty text
// means the option was not given, except for the window size, which has a default.
struct Options {
    bool headless = false;
    std::string scene;
    std::string storePath;
    uint64_t seed = 1;
    std::string scenario;
    std::string report;
    std::string screenshot;
    // In seconds of game time; used only together with a screenshot path.
    double at = 1.0;
    std::string window = "1280x720";
    bool fullscreen = false;
    bool windowed = false;
    bool demo = false;
    bool version = false;
    bool listScenes = false;
    // Needed because the default size could also have been typed: restoreWindow() lets a typed
    // size win over the remembered one.
    bool windowSet = false;  // --window was given
    std::string icons;
    double seconds = 10.0;
    std::string replay;
    uint64_t frames = 0;
};

// The picture of where a scenario ended: a hidden window (SDL's offscreen driver without a
// display) is attached to the world for one frame. This is how the README's pictures of screens
// that need input first (a pause window, a purchase dialog) are made.
bool pictureOfScenarioEnd(app::Runtime& rt, const app::Scenario& s, const std::string& file) {
    // The final 0 keeps a video driver that the caller has already set in the environment.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions w;
    // The size the scenario ran at, so the world is not laid out anew for the picture.
    w.width = s.screenWidth;
    w.height = s.screenHeight;
    w.hidden = true;
    w.vsync = false;
    w.resizable = false;
    std::string error;
    auto win = engine::platform::Window::open(rt.world(), w, &error);
    if (!win) {
        std::cerr << "korvalin: no window for the screenshot: " << error << "\n";
        return false;
    }
    // The picture shows the world one scenario frame after the last step, because a frame has to
    // run for the window to have something to show.
    rt.world().frame(s.frame);
    const bool ok = win->screenshot(file);
    if (!ok) std::cerr << "korvalin: could not write " << file << "\n";
    return ok;
}

// Serves --scenario and also --replay with --headless, where main() passes the replay as the
// scenario. Returns 0 when the run went through, 1 when the picture failed, 2 for a bad file or
// scene, and 3 when a replay's outcome differs.
int runScenarioMode(const Options& o) {
    app::Scenario s;
    try {
        s = app::loadScenario(o.scenario);
    } catch (const app::ScenarioError& e) {
        std::cerr << "korvalin: " << forTerminal(e.what()) << "\n";
        return 2;
    }
    // A scenario run with a store file keeps its finished matches as replays beside it; a
    // replay being played back never records itself again.
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = s.seed,
                                        .screenWidth = s.screenWidth, .screenHeight = s.screenHeight,
                                        .recordReplays = !o.storePath.empty() && o.replay.empty()});
    // Set before the scene loads, so that the scene starts from these values. They go on top of
    // what the store already holds.
    for (auto& e : s.store) rt.store().set(e.key, e.value);
    // The scenario's own scene comes first, then --scene, then the title.
    std::string scene = s.scene.value_or(o.scene.empty() ? rt.world().sceneName(0) : o.scene);
    if (!rt.world().hasScene(scene)) return noSuchScene(rt, o.scenario + ": ", scene);
    int mismatches = 0;
    try {
        rt.world().loadSceneNow(scene);
        app::runScenario(s, app::ScenarioRun{rt.world(), rt.store(), rt.scriptedInput(), &mismatches}, o.scenario);
    } catch (const app::ScenarioError& e) {
        std::cerr << "korvalin: " << forTerminal(e.what()) << "\n";
        return 2;
    }
    // The report comes before the picture, since taking the picture runs one more frame and could
    // change what is reported.
    if (!o.report.empty()) app::writeReport(app::buildReport(rt.world(), rt.store()), o.report);
    // A failed picture returns 1 even for a replay, before the verdict is printed.
    if (!o.screenshot.empty() && !pictureOfScenarioEnd(rt, s, o.screenshot)) return 1;
    if (!o.replay.empty()) {
        std::cout << (mismatches ? "replay: the played outcome differs from the recorded one\n"
                                 : "replay: the played outcome matches the recorded one\n");
        return mismatches ? 3 : 0;
    }
    return 0;
}

// ---- replay playback in a window: Space pauses, + and - change the speed (0.25x to 4x), Escape
// closes the window ----

struct ReplayWindow {
    app::Scenario pre;           // the steps before the recorded frames (the title's wait)
    // This and the two pointers below point into the scenario that runReplayWindow() holds. That
    // scenario must outlive the window, and its steps must not be changed meanwhile.
    const engine::json::Value* restore = nullptr;
    const engine::json::Value* frames = nullptr;
    const engine::json::Value* outcome = nullptr;
    app::ReplayPlayback playback;
    std::string file;
    // One of kSpeeds; onEvent() moves it one place at a time.
    double speed = 1;
    bool paused = false;
    // The stages step() has passed. differs is set with the report and becomes exit code 3.
    bool started = false, reported = false, differs = false;
    // Recorded time that is due but not yet played, in seconds: step() adds to it, and a played
    // frame takes its own length off.
    double owed = 0;

    static constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4};

    // The %g format prints 0.25 and 1 without trailing zeros, so the start value matches the
    // "(1x)" title the window opens with.
    void title(SDL_Window* w) const {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Korvalin replay%s (%gx)", paused ? ": paused" : "", speed);
        SDL_SetWindowTitle(w, buf);
    }

    void onEvent(engine::World& world, const SDL_Event& e) {
        // Held keys send repeats; without this check, holding Space would switch the pause on and
        // off.
        if (e.type != SDL_KEYDOWN || e.key.repeat) return;
        const SDL_Keycode k = e.key.keysym.sym;
        // Finds the place of the current speed in the table. At speed 1 the loop stops at index 2,
        // so + gives 2 and - gives 0.5; at either end the speed stays where it is.
        int at = 0;
        while (at < 4 && kSpeeds[at] < speed) ++at;
        if (k == SDLK_ESCAPE) {
            world.quit();
            return;
        }
        if (k == SDLK_SPACE) paused = !paused;
        else if (k == SDLK_PLUS || k == SDLK_EQUALS || k == SDLK_KP_PLUS) speed = kSpeeds[std::min(at + 1, 4)];
        else if (k == SDLK_MINUS || k == SDLK_KP_MINUS) speed = kSpeeds[std::max(at - 1, 0)];
        else return;
        // SDL returns null when the window no longer exists.
        if (SDL_Window* w = SDL_GetWindowFromID(e.key.windowID)) title(w);
        char buf[48];
        // The paused text has no place for the speed, and printf ignores the extra argument. A
        // speed changed during a pause therefore shows as "Paused" and takes effect on resuming.
        std::snprintf(buf, sizeof buf, paused ? "Paused" : "Speed %gx", speed);
        engine::ui::toast(world, buf, 1.2f);
    }

    // Called in place of a plain world frame. The first call sets the replay up, later calls play
    // the frames that are due, and once they are used up the verdict is given a single time and
    // the world runs on.
    void step(app::Runtime& rt, engine::World& world, double dt) {
        if (!started) {
            started = true;
            // The order matters: the title has to run its wait before the recorded state is put
            // over it, and restore() loads the stadium in which the frames are to be played.
            app::runScenario(pre, app::ScenarioRun{world, rt.store(), rt.scriptedInput()}, file);
            if (restore) playback.restore(*restore, world, rt.store());
            playback.load(*frames);
            return;
        }
        if (!playback.done()) {
            if (paused) return;
            // Recorded frames are played whole, with their own frame times: the wall clock only
            // says how many of them are due.
            owed = std::min(owed + dt * speed, 1.0);
            // Limits one call to 64 frames. A recorded frame may last 0 s and uses up nothing of
            // what is owed, so a row of them would otherwise all run at once.
            int guard = 0;
            // With recorded frames of 1/60 s and a window at the same rate, speed 4 plays four
            // frames in a call and speed 0.25 one frame in every fourth call. The tiny allowance
            // keeps rounding from delaying a frame that is exactly due.
            while (!playback.done() && owed + 1e-9 >= playback.nextSeconds() && guard++ < 64) {
                // Taken off before the step, because nextSeconds() speaks of the following frame
                // afterwards.
                owed -= playback.nextSeconds();
                playback.step(world);
            }
            return;
        }
        if (!reported) {
            reported = true;
            // A replay without an outcome step has nothing to differ from and counts as matching.
            const bool same = !outcome || playback.check(*outcome, world, rt.store());
            differs = !same;
            const std::string text = same ? "Replay over: the outcome matches the recording"
                                          : "Replay over: the outcome differs from the recording";
            // Ends with std::endl so that the verdict is out at once, while the window is still
            // open.
            std::cout << "replay: " << (same ? "the played outcome matches the recorded one"
                                             : "the played outcome differs from the recorded one")
                      << std::endl;
            engine::ui::toast(world, text, 8);
        }
        // After the last recorded frame the world follows the wall clock until the window closes;
        // pause and speed no longer apply.
        world.frame(dt);
    }
};

// Takes the replay's scenario apart into what runs before the recording, the state to restore, the
// frames and the expected outcome, then lets ReplayWindow drive the world. Returns 2 for a file or
// scene it cannot use, 3 when the outcome differs, otherwise the window's own code.
int runReplayWindow(const Options& o) {
    app::Scenario s;
    try {
        s = app::loadScenario(o.replay);
    } catch (const app::ScenarioError& e) {
        std::cerr << "korvalin: " << forTerminal(e.what()) << "\n";
        return 2;
    }
    // Shared, because both window callbacks keep a hold on it.
    auto rw = std::make_shared<ReplayWindow>();
    rw->file = o.replay;
    rw->pre = s;
    // The copy keeps the scenario's settings; its steps are collected anew below.
    rw->pre.steps.clear();
    // The first "play" step divides the file: a "restore" counts only before it and an "outcome"
    // only after it. Other steps are kept for the start only while neither a restore nor a play
    // has been seen. The wanted value is the first one in the step's object, as in {"play":
    // [...]}.
    for (const app::Step& st : s.steps) {
        if (st.kind == "restore" && !rw->frames) rw->restore = &st.body.asObject().front().second;
        else if (st.kind == "play" && !rw->frames) rw->frames = &st.body.asObject().front().second;
        else if (st.kind == "outcome" && rw->frames) rw->outcome = &st.body.asObject().front().second;
        else if (!rw->frames && !rw->restore) rw->pre.steps.push_back(st);
    }
    if (!rw->frames) {
        std::cerr << "korvalin: " << forTerminal(o.replay) << ": no \"play\" step: this is not a replay\n";
        return 2;
    }
    // Played at the size it was recorded at, in memory: watching a replay changes no progress.
    engine::WindowOptions w;
    w.width = s.screenWidth;
    w.height = s.screenHeight;
    w.resizable = false;
    // The viewer's own mouse and keys must not mix with the recorded input; the controls come in
    // through onEvent instead.
    w.liveInput = false;
    w.title = "Korvalin replay (1x)";
    app::Runtime rt(app::RuntimeOptions{.headless = false, .seed = s.seed, .screenWidth = w.width,
                                        .screenHeight = w.height, .memoryStore = true});
    // Comes before the scene load, as in runScenarioMode().
    for (auto& e : s.store) rt.store().set(e.key, e.value);
    const std::string scene = s.scene.value_or(rt.world().sceneName(0));
    if (!rt.world().hasScene(scene)) return noSuchScene(rt, o.replay + ": ", scene);
    rt.world().loadSceneNow(scene);
    engine::World* world = &rt.world();
    w.onEvent = [rw, world](const SDL_Event& e) { rw->onEvent(*world, e); };
    // Holds rt by reference, which works because runWindowed() returns before rt goes out of
    // scope.
    w.step = [rw, &rt](engine::World& wd, double dt) { rw->step(rt, wd, dt); };
    const int code = engine::runWindowed(rt.world(), w);
    // Closing the window before the replay is over leaves differs false and so does not give 3.
    return code == 0 && rw->differs ? 3 : code;
}

// Every run starts at the title screen, which writes the first-start defaults and creates the
// run's persistent helpers; a run asked to start elsewhere goes on from there a moment later.
void startAt(app::Runtime& rt, const std::string& scene) {
    rt.world().loadSceneNow(rt.world().sceneName(0));
    // The title is already loaded; loading it a second time would only start it again.
    if (scene == rt.world().sceneName(0)) return;
    // finish() in app/replay.cpp writes the same 0.2 s wait at the head of a replay, so that
    // playback passes through the title as this does. Change both together.
    rt.world().advance(0.2);
    rt.world().loadSceneNow(scene);
}

// The demo match: the first arena, with the demo pilot pulling the launcher.
void startDemoMatch(app::Runtime& rt, const std::string& scene) {
    startAt(rt, scene);
    // Created after the last scene load, since an object that is not persistent does not outlive
    // one. The pilot's pull time counts from that load.
    rt.world().create("Demo pilot").add<app::DemoPilot>().input = &rt.scriptedInput();
}

// A short match told as it goes.
int runDemoMatch(const Options& o) {
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = o.seed});
    std::string scene = o.scene.empty() ? "arena1" : o.scene;
    if (!rt.world().hasScene(scene)) return noSuchScene(rt, "", scene);
    startDemoMatch(rt, scene);
    std::cout << "demo match in " << scene << ": the pilot pulls the launcher at 2.8 s, opponents go at 5 s\n";
    // The match is over once an object named "Win" or "Lose" can be found; the store's numbers are
    // only printed, not used to decide.
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
    // Gives up after 180 s in the scene, so a match that never ends cannot hang the run.
    while (rt.world().time().timeSinceLevelLoad < 180) {
        rt.world().advance(0.5);
        // The pull comes at 2.8 s. The span from 3.5 to 4.1 s is a little wider than the 0.5 s
        // between checks, so a check falls inside it even when rounding shifts them slightly.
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
    // Winning, losing and no result all give 0; the outcome is only told in the text.
    return 0;
}

int runHeadlessScene(const Options& o) {
    app::Runtime rt(app::RuntimeOptions{.headless = true, .storePath = o.storePath, .seed = o.seed});
    std::string scene = o.scene.empty() ? rt.world().sceneName(0) : o.scene;
    if (!rt.world().hasScene(scene)) return noSuchScene(rt, "", scene);
    startAt(rt, scene);
    // The time asked for counts from here, after any stay at the title.
    rt.world().advance(o.seconds);
    auto report = app::buildReport(rt.world(), rt.store());
    if (!o.report.empty()) app::writeReport(report, o.report);
    std::cout << "scene " << rt.world().activeScene() << " ran " << rt.world().time().time << " s\n";
    return 0;
}

// The window as the last run left it, unless the command line says otherwise; a screenshot run
// always gets exactly the window it asks for.
void restoreWindow(const Options& o, engine::Store& store, engine::Device& dev, engine::WindowOptions& w) {
    namespace k = game::keys;
    // Stands before the screenshot check, so this setting applies to screenshot runs as well.
    dev.showFrameRate = store.getInt(k::kFPS) == 1;
    if (!o.screenshot.empty()) return;
    // A stored size under 64 on either side is ignored and the size from the options stays. Larger
    // values are cut to 16384, so a damaged store cannot ask for an absurd window.
    if (!o.windowSet && store.getInt(k::kWindowWidth) >= 64 && store.getInt(k::kWindowHeight) >= 64) {
        w.width = std::min(store.getInt(k::kWindowWidth), 16384);
        w.height = std::min(store.getInt(k::kWindowHeight), 16384);
    }
    // Asks whether the keys exist instead of testing the values, because 0 and negative numbers
    // are proper positions on a desktop.
    if (store.hasKey(k::kWindowX) && store.hasKey(k::kWindowY)) {
        dev.windowX = store.getInt(k::kWindowX);
        dev.windowY = store.getInt(k::kWindowY);
    }
    // The remembered mode counts only when neither flag was given.
    if (!o.fullscreen && !o.windowed) w.fullscreen = store.getInt(k::kFullscreen) == 1;
}

void rememberWindow(engine::Store& store, const engine::Device& dev) {
    namespace k = game::keys;
    store.setInt(k::kFPS, dev.showFrameRate ? 1 : 0);
    store.setInt(k::kFullscreen, dev.fullscreen ? 1 : 0);
    // The same lower bound as in restoreWindow(). A smaller window leaves the size and position
    // stored earlier as they are.
    if (dev.windowWidth >= 64 && dev.windowHeight >= 64) {
        store.setInt(k::kWindowWidth, dev.windowWidth);
        store.setInt(k::kWindowHeight, dev.windowHeight);
        store.setInt(k::kWindowX, dev.windowX);
        store.setInt(k::kWindowY, dev.windowY);
    }
}

// The window size is read first because the runtime is built with it. The store comes with the
// runtime, so the remembered window can only be applied to the options after that.
int runWindowedGame(const Options& o) {
    engine::WindowOptions w;
    if (!engine::parseWindowSize(o.window, w.width, w.height)) {
        std::cerr << "korvalin: --window takes WxH, for example 1280x720\n";
        return 2;
    }
    w.fullscreen = o.fullscreen && !o.windowed;
    w.screenshotPath = o.screenshot;
    w.screenshotAt = o.at;
    w.maxFrames = o.frames;
    // A screenshot run records replays only when it names a store of its own, and so adds none to
    // the player's folder.
    app::Runtime rt(app::RuntimeOptions{.headless = false, .storePath = o.storePath, .seed = o.seed,
                                        .screenWidth = w.width, .screenHeight = w.height,
                                        .recordReplays = o.screenshot.empty() || !o.storePath.empty()});
    // A player's run keeps its log beside the store, with the two runs before it.
    if (o.screenshot.empty()) engine::log::keepInFile(rt.dataFolder() / "korvalin.log");
    restoreWindow(o, rt.store(), rt.world().device(), w);
    if (rt.store().lockedByAnotherCopy())
        engine::ui::toast(rt.world(), "Korvalin is already running: progress made here is not saved", 6);
    if (o.screenshot.empty()) {
        // What a player should know before playing: no sound, or progress that will not be kept.
        std::string problems;
        if (auto* audio = rt.world().module<engine::Audio>(); audio && !audio->usingDevice())
            problems += "No sound device could be opened, so the game plays without sound. Check that a sound "
                        "card or headphones are connected and not used by another program.\n\n";
        // A store locked by another copy is left out here, as the toast above has already told the
        // player.
        if (!rt.store().persistent() && !rt.store().lockedByAnotherCopy())
            problems += "The settings store " + rt.store().path().string() +
                        " could not be opened, so progress made now will not be kept. Check that the folder "
                        "exists and that you may write to it (korvalin.log beside it says more).\n\n";
        if (!problems.empty()) engine::showStartupProblem("Korvalin", problems + "The game starts anyway.");
    }
    w.screenshotFolder = (rt.dataFolder() / "screenshots").string();
    // Reads the device at shutdown, when it holds the window's last size and place. A screenshot
    // run leaves the remembered window alone.
    if (o.screenshot.empty()) w.onShutdown = [&rt](engine::World& world) { rememberWindow(rt.store(), world.device()); };
    // A scene named on the command line wins over the demo's arena.
    std::string scene = o.scene.empty() ? (o.demo ? "arena1" : rt.world().sceneName(0)) : o.scene;
    if (!rt.world().hasScene(scene)) return noSuchScene(rt, "", scene);
    if (o.demo) startDemoMatch(rt, scene);
    else startAt(rt, scene);
    return engine::runWindowed(rt.world(), w);
}

}  // namespace

// Picks one run mode from the options; the order of the checks decides when several are given.
// Exit codes are 0 for success, 1 for a failure while running, 2 for a request that cannot be met
// as given, and 3 for a replay that ends differently.
int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and is reported) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Options o;
    CLI::App cli{"Korvalin: spinning-top battles"};
    const std::string play = "Playing", test = "Testing and automation";
    cli.add_flag("--version", o.version, "Print the game's version and quit")->group(play);
    cli.add_option("--window", o.window, "Window size WxH (default 1280x720)")->group(play);
    cli.add_flag("--fullscreen", o.fullscreen, "Start in full screen")->group(play);
    cli.add_flag("--windowed", o.windowed, "Start in a window, whatever the last run chose")->group(play);
    cli.add_option("--store", o.storePath, "Settings store file (default: in the XDG data folder)")->group(play);
    cli.add_flag("--demo", o.demo, "Play a demo match in which the game pulls the launcher for you")->group(play);
    cli.add_option("--scene", o.scene, "Scene to start in (default: the title screen)")->group(test);
    cli.add_flag("--list-scenes", o.listScenes, "Print every scene's name and quit")->group(test);
    cli.add_flag("--headless", o.headless, "Run without a window")->group(test);
    cli.add_option("--seed", o.seed, "Random seed")->group(test);
    cli.add_option("--scenario", o.scenario, "Play a scenario file (with --headless)")->group(test);
    cli.add_option("--report", o.report, "Write a JSON report at the end (with --headless)")->group(test);
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds, then quit")->group(test);
    cli.add_option("--at", o.at, "Game time of the screenshot in seconds")->group(test);
    cli.add_option("--seconds", o.seconds, "How long a headless scene runs")->group(test);
    cli.add_option("--frames", o.frames, "Close the window after this many frames (start-up timing)")->group(test);
    cli.add_option("--replay", o.replay,
                   "Play a replay back: in a window (Space pauses, + and - set the speed), or with --headless "
                   "exit 3 when the outcome differs from the recorded one")
        ->group(play);
    cli.add_option("--icons", o.icons, "Draw the desktop icons into DIR/hicolor/ and quit (the build does this)")
        ->group(test);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives as a ParseError, with exit code 0. Other parse errors give
        // 2, whatever number the library uses.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    o.windowSet = cli.count("--window") > 0;
    if (o.version) {
        std::cout << "korvalin " << game::kGameVersion << "\n";
        return 0;
    }
    if (o.fullscreen && o.windowed) {
        std::cerr << "korvalin: --fullscreen and --windowed ask for opposite things; choose one\n";
        return 2;
    }
    try {
        if (!o.icons.empty()) return app::writeIcons(o.icons);
        if (o.listScenes) {
            // The scene list belongs to the runtime's world, so a runtime without a window is
            // built just to read it.
            app::Runtime rt(app::RuntimeOptions{.headless = true, .seed = o.seed});
            for (int i = 0; i < rt.world().sceneCount(); ++i) std::cout << rt.world().sceneName(i) << "\n";
            return 0;
        }
        if (!o.replay.empty() && !o.scenario.empty()) {
            std::cerr << "korvalin: --replay and --scenario each play a file; choose one\n";
            return 2;
        }
        if (!o.replay.empty() && o.headless) {
            Options r = o;
            // The replay option stays set in the copy: runScenarioMode() uses it to leave
            // recording off and to return 3 on a difference.
            r.scenario = o.replay;
            return runScenarioMode(r);
        }
        if (!o.replay.empty()) return runReplayWindow(o);
        // Runs without a window even when --headless is missing, since the scenario mode builds a
        // headless runtime itself.
        if (!o.scenario.empty()) return runScenarioMode(o);
        if (o.headless && o.demo) return runDemoMatch(o);
        if (o.headless) return runHeadlessScene(o);
        return runWindowedGame(o);
    } catch (const std::exception& e) {
        // The last stop for errors that the modes do not handle themselves; the message may quote
        // file contents, hence the escaping.
        std::cerr << "korvalin: " << forTerminal(e.what()) << "\n";
        return 1;
    }
}
