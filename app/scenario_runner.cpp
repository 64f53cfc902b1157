/*
 * Carries out a checked scenario one step at a time. Runner::run hands each Step to perform, which
 * turns it into calls on the scripted input, the store or the world, and passes the kinds it does
 * not handle itself to extension. Input is queued first and reaches the game only as frames run,
 * which is the work of settle and waitSeconds. One playback object serves the whole run, so
 * "restore", "play" and "outcome" steps act on shared state and their order matters. A step that
 * cannot be done throws ScenarioError and ends the run, while a quit request ends it quietly.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <cmath>

#include "app/replay.h"
#include "app/report.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/net/net.h"
#include "engine/render/camera.h"
#include "engine/ui/interface.h"

namespace app {

using engine::json::Value;

namespace {

// A step with "player": n drives that player's device ("Keys2 Jump" for player 2's "Jump").
std::string playerControl(const Value& step, const std::string& control) {
    const Value* p = step.find("player");
    if (!p) return control;
    return engine::deviceControl(engine::playerDevice(int(p->asNumber())), control);
}

// Keeps references to the scenario and the run, so both must outlive it; runScenario uses it
// within a single call.
class Runner {
public:
    Runner(const Scenario& s, const ScenarioRun& r, std::string file) : s_(s), r_(r), file_(std::move(file)) {}

    // Once the game asks to quit, the remaining steps are skipped without an error. The last
    // settle delivers input that the final step left queued.
    void run() {
        for (const Step& step : s_.steps) {
            if (r_.world.quitRequested()) break;
            perform(step);
        }
        settle();
    }

private:
    [[noreturn]] void fail(const Step& st, const std::string& what) const {
        throw ScenarioError(file_ + ":" + std::to_string(st.line) + ": step " + std::to_string(st.index) + " (\"" +
                            st.kind + "\"): " + what);
    }

    void frame() { r_.world.frame(s_.frame); }

    // Lets queued input reach the game, one input step per frame.
    void settle() {
        // Bounds the loop in case the queue does not drain. After 100000 frames it returns without
        // an error.
        int guard = 0;
        while (r_.input.pending() && guard++ < 100000 && !r_.world.quitRequested()) frame();
    }

    // Waits at most `seconds`; with a name, only until an active object of that name exists.
    // Returns whether that object came (always true without one).
    bool waitSeconds(double seconds, const std::string& until = {}) {
        // Input queued earlier is played out first, and the frames this takes do not count toward
        // the wait.
        settle();
        auto arrived = [&] { return !until.empty() && r_.world.find(until) != nullptr; };
        if (arrived()) return true;
        // Game time advances by frame * timeScale per frame. A frame in which game time stands
        // still (time scale 0) counts its frame time instead, so such a wait still ends.
        double waited = 0;
        long guard = 0;
        // The small tolerance absorbs rounding: sixty frames of 1/60 s may add up to a hair under
        // 1, and without it a one-second wait could run a 61st frame.
        while (waited + 1e-9 < seconds && guard++ < 50000000 && !r_.world.quitRequested()) {
            const double before = r_.world.time().time;
            frame();
            const double moved = r_.world.time().time - before;
            // At time scale 0.5 and 1/60 s frames, each frame adds 1/120 s, so waiting one second
            // takes 120 frames.
            waited += moved > 0 ? moved : s_.frame;
            if (arrived()) return true;
        }
        return until.empty();
    }

    engine::Vector2 screenPointOf(const Step& st, const std::string& name);

    void perform(const Step& st) {
        const Value& v = st.body.asObject().front().second;
        const std::string& k = st.kind;
        auto& in = r_.input;
        if (k == "wait") {
            const Value* until = st.body.find("until");
            // On failure `until` cannot be null, because a wait without a name returns true; the
            // message may therefore dereference it.
            if (!waitSeconds(v.asNumber(), until ? until->asString() : std::string()))
                fail(st, "no active object named \"" + until->asString() + "\" within " + engine::json::dump(v) + " s");
        } else if (k == "tap") {
            // The point is worked out before anything is queued, so a missing object fails the
            // step without leaving a pointer pressed.
            engine::Vector2 p = screenPointOf(st, v.asString());
            in.pointerDown(p);
            in.pointerUp(p);
            settle();
        } else if (k == "pointer") {
            int button = 0;
            if (const Value* b = st.body.find("button")) button = int(b->asNumber());
            const std::string& what = v.asString();
            const Value* at = st.body.find("at");
            // "down" and "move" dereference `at` untested, as the parser requires it for them.
            // Only "up" may lack it, and then releases without giving a point.
            if (what == "down") in.pointerDown(vec2(*at), button);
            else if (what == "move") in.pointerMove(vec2(*at));
            else if (at) in.pointerUp(vec2(*at), button);
            else in.pointerUp(button);
            settle();
        } else if (k == "drag") {
            engine::Vector2 from = screenPointOf(st, v.asString());
            engine::Vector2 to = vec2(*st.body.find("to"));
            double seconds = 0.3;
            if (const Value* t = st.body.find("seconds")) seconds = t->asNumber();
            // One move per frame: 0.3 s at 1/60 s gives 18 moves. The lower bound of 1 covers a
            // drag of 0 seconds, which would otherwise divide by zero below.
            int frames = std::max(1, int(std::lround(seconds / s_.frame)));
            in.pointerDown(from);
            // Starts at 1 and includes the last index, so t ends at exactly 1 and the final move
            // lands on `to` before the release. With 18 moves, the ninth is halfway.
            for (int i = 1; i <= frames; ++i) {
                float t = float(i) / float(frames);
                in.pointerMove(from + (to - from) * t);
            }
            in.pointerUp(to);
            settle();
        } else if (k == "touch") {
            std::vector<engine::ScriptedInput::TouchStep> steps;
            for (auto& t : v.asArray()) {
                engine::ScriptedInput::TouchStep ts;
                ts.id = int(t.find("id")->asNumber());
                engine::parseTouchPhase(t.find("phase")->asString(), ts.phase);
                ts.at = vec2(*t.find("at"));
                steps.push_back(ts);
            }
            in.touch(steps);
            settle();
        } else if (k == "accel") {
            // No frame runs for this step, nor for "orientation" or "axis", so several can be set
            // together before a later step runs frames.
            in.setAcceleration(vec3(v));
        } else if (k == "orientation") {
            engine::DeviceOrientation o{};
            engine::parseDeviceOrientation(v.asString(), o);
            in.setOrientation(o);
        } else if (k == "key") {
            engine::Key key{};
            engine::parseKey(v.asString(), key);
            in.pressKey(key);
            settle();
        } else if (k == "axis") {
            in.setAxis(playerControl(st.body, v.asString()), float(st.body.find("value")->asNumber()));
        } else if (k == "button") {
            const Value* held = st.body.find("held");
            std::string name = playerControl(st.body, v.asString());
            // Leaving out "held" is not the same as false: it asks for a press through pressButton
            // instead of setting the state.
            if (held) in.setButton(name, held->asBool());
            else in.pressButton(name);
            settle();
        } else if (k == "set") {
            for (auto& [key, val] : v.asObject()) r_.store.set(key, storeValue(val, "\"" + key + "\""));
        } else if (k == "delete") {
            if (v.isArray())
                for (auto& key : v.asArray()) r_.store.deleteKey(key.asString());
            else r_.store.deleteKey(v.asString());
        } else if (k == "load") {
            // Tested before loading so that a wrong name fails with this step's line.
            if (!r_.world.hasScene(v.asString())) fail(st, "no scene named \"" + v.asString() + "\"");
            r_.world.loadScene(v.asString());
            // Runs one frame before the next step, which may look for objects by name.
            frame();
        } else if (k == "timescale") {
            // Stays in force for later steps until something changes it, and so alters how many
            // frames a later "wait" takes.
            r_.world.time().timeScale = float(v.asNumber());
        } else if (!extension(st, v)) {
            // Reached when extension returns false, for example because the world lacks the module
            // that the step needs.
            fail(st, "this step is not available in this build");
        }
    }

    bool extension(const Step& st, const Value& v);

    const Scenario& s_;
    const ScenarioRun& r_;
    std::string file_;
    ReplayPlayback playback_;
};

}  // namespace

// Aims at the object's transform position as it is now. Moves queued from this point do not follow
// the object if it travels while they play.
engine::Vector2 Runner::screenPointOf(const Step& st, const std::string& name) {
    engine::GameObject* o = r_.world.find(name);
    if (!o) fail(st, "no active object named \"" + name + "\"");
    engine::Camera* cam = engine::Camera::main();
    if (!cam) fail(st, "the scene has no main camera to aim through");
    engine::Vector3 p = cam->worldToScreenPoint(o->transform().position());
    // A point behind the camera can still yield x and y, but they would not be a place where the
    // object is seen.
    if (p.z <= 0) fail(st, "\"" + name + "\" is behind the main camera");
    return {p.x, p.y};
}

// Returns false only when this run has no means to do the step, and perform then reports it. A
// step that was tried and went wrong throws from here instead.
bool Runner::extension(const Step& st, const Value& v) {
    if (st.kind == "snapshot") {
        // The named objects (all active ones when none are named) as they are now, in the events.
        Value f(engine::json::Object{});
        f.set("label", Value(v.asString()));
        Value objs(engine::json::Array{});
        if (const Value* names = st.body.find("objects")) {
            for (auto& n : names->asArray()) {
                // A name also finds an inactive object, unlike the find used for taps and waits. A
                // name that matches nothing is recorded as missing rather than failing the step,
                // so a snapshot can show that an object is gone.
                engine::GameObject* o = r_.world.findIncludingInactive(n.asString());
                if (o) objs.push(objectJson(*o));
                else {
                    Value missing(engine::json::Object{});
                    missing.set("name", Value(n.asString()));
                    missing.set("missing", Value(true));
                    objs.push(std::move(missing));
                }
            }
        } else {
            for (engine::GameObject* o : r_.world.allObjects())
                if (o->activeInHierarchy()) objs.push(objectJson(*o));
        }
        f.set("objects", std::move(objs));
        r_.world.record("snapshot", std::move(f));
        return true;
    }
    if (st.kind == "http") {
        auto* net = r_.world.module<engine::net::Net>();
        if (!net) return false;
        engine::net::CannedResponse c;
        c.match = v.find("match")->asString();
        // A status or body that is left out keeps the default of CannedResponse.
        if (const Value* status = v.find("status")) c.status = int(status->asNumber());
        if (const Value* body = v.find("body")) c.body = body->asString();
        net->addCannedResponse(std::move(c));
        return true;
    }
    if (st.kind == "restore") {
        // Leftover input is played into the old state first, so that it does not spill into the
        // restored one.
        settle();
        if (!r_.world.hasScene(v.find("scene")->asString())) fail(st, "no scene named \"" + v.find("scene")->asString() + "\"");
        playback_.restore(v, r_.world, r_.store);
        return true;
    }
    if (st.kind == "play") {
        playback_.load(v);
        // The body is empty because playback_.step does the work and returns false when there is
        // nothing more to play.
        while (!r_.world.quitRequested() && playback_.step(r_.world)) {
        }
        return true;
    }
    if (st.kind == "outcome") {
        // A mismatch does not stop the run; it is counted if the caller gave a counter. The check
        // stands first in the condition, so it runs even without one.
        if (!playback_.check(v, r_.world, r_.store) && r_.outcomeMismatches) ++*r_.outcomeMismatches;
        return true;
    }
    if (st.kind == "press") {
        auto* ui = r_.world.module<engine::Interface>();
        if (!ui) return false;
        settle();
        // Misses from earlier presses stay in the list, so the step compares its size before and
        // after. The frame in between must run before the second count, to let the interface
        // handle the press.
        size_t missedBefore = ui->unmatchedPresses().size();
        ui->pressButton(v.asString());
        frame();
        if (ui->unmatchedPresses().size() > missedBefore) fail(st, "no button labelled \"" + v.asString() + "\" is shown");
        return true;
    }
    return false;
}

void runScenario(const Scenario& s, const ScenarioRun& run, const std::string& fileName) {
    Runner(s, run, fileName).run();
}

}  // namespace app
