/*
 * Records a match as its starting state plus the frame times and input events that followed, and
 * plays such a recording back to see whether it ends the same. On the recording side
 * beforeSceneUnload() takes the snapshot, afterSceneLoad() starts listening, frameBegin() watches
 * for the decision and finish() writes the file. On playback restore() puts the snapshot back,
 * step() feeds the frames one by one and check() compares the result. Both sides share outcomeOf()
 * and the same JSON names and layouts, so a change to one side needs the matching change to the
 * other.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "app/report.h"
#include "app/scenario.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace app {

using engine::json::Array;
using engine::json::Object;
using engine::json::Value;

namespace {

// Goes through shortest() because plain widening to double would write 0.1f as
// 0.10000000149011612.
Value num(float f) { return Value(shortest(f)); }

// The random state is kept as text because a JSON number read as a double is exact only up to
// 2^53, and these values use all 64 bits.
std::string hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

uint64_t unhex(const Value& v) {
    if (!v.isString()) throw std::runtime_error("\"random\" holds two hexadecimal texts");
    uint64_t out = 0;
    const std::string& s = v.asString();
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    // The whole text must be hexadecimal digits. An empty text, a value over 64 bits and a "0x"
    // prefix are all refused, the last because parsing stops at the x.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) throw std::runtime_error("\"random\" holds two hexadecimal texts");
    return out;
}

// Indexed by the number of engine::Key, so the order must follow that enum, and parseKey() must
// know the names, since playback reads them back with it.
constexpr const char* kKeyNames[] = {"escape", "menu", "up", "down", "left", "right", "enter", "tab"};

Value storeJson(const std::vector<engine::StoreEntry>& entries) {
    Value o(Object{});
    for (auto& e : entries) o.set(e.key, storeValueJson(e.value));
    return o;
}

// The second argument names the value in the error message.
double number(const Value& v, const char* what) {
    if (!v.isNumber()) throw std::runtime_error(std::string(what) + " must be a number");
    return v.asNumber();
}

}  // namespace

// ---------------------------------------------------------------- frames in files

Value framesJson(const std::vector<engine::RecordedFrame>& frames) {
    using K = engine::FedEvent::Kind;
    Value out(Array{});
    for (const auto& f : frames) {
        // A frame without input is written as its bare time, such as 0.016; one with input becomes
        // [0.016, ["pointer", 0, true]]. Frames without input thus stay a single number.
        if (f.events.empty()) {
            out.push(Value(f.seconds));
            continue;
        }
        Value frame(Array{});
        frame.push(Value(f.seconds));
        for (const auto& e : f.events) {
            Value ev(Array{});
            // framesFromJson() reads these values by position and insists on their exact count, so
            // order and number must agree with it.
            switch (e.kind) {
                case K::Position: ev.push(Value("pos")), ev.push(num(e.value.x)), ev.push(num(e.value.y)); break;
                case K::Pointer: ev.push(Value("pointer")), ev.push(Value(double(e.index))), ev.push(Value(e.down)); break;
                case K::Touch:
                    ev.push(Value("touch")), ev.push(Value(double(e.index))), ev.push(Value(engine::toString(e.phase)));
                    ev.push(num(e.value.x)), ev.push(num(e.value.y));
                    break;
                case K::Acceleration:
                    ev.push(Value("accel")), ev.push(num(e.value.x)), ev.push(num(e.value.y)), ev.push(num(e.value.z));
                    break;
                case K::Orientation: ev.push(Value("orientation")), ev.push(Value(engine::toString(e.orientation))); break;
                case K::Axis: ev.push(Value("axis")), ev.push(Value(e.name)), ev.push(num(e.value.x)); break;
                case K::Button: ev.push(Value("button")), ev.push(Value(e.name)), ev.push(Value(e.down)); break;
                // The index is used unchecked and must be that of a key in the table.
                case K::Key: ev.push(Value("key")), ev.push(Value(kKeyNames[e.index])), ev.push(Value(e.down)); break;
            }
            frame.push(std::move(ev));
        }
        out.push(std::move(frame));
    }
    return out;
}

// The reverse of framesJson(), but strict, since a file may have been edited by hand. The first
// mistake throws with the frame and event it is in, and no partial list is returned.
std::vector<engine::RecordedFrame> framesFromJson(const Value& v) {
    using K = engine::FedEvent::Kind;
    if (!v.isArray()) throw std::runtime_error("\"play\" must be an array of frames");
    std::vector<engine::RecordedFrame> out;
    out.reserve(v.asArray().size());
    for (const Value& f : v.asArray()) {
        engine::RecordedFrame rf;
        // Frames are counted from 1 in messages. Events are too, without an added 1, because entry
        // 0 of a frame is its time.
        const std::string at = "frame " + std::to_string(out.size() + 1);
        if (f.isNumber()) {
            rf.seconds = f.asNumber();
        } else {
            if (!f.isArray() || f.asArray().empty()) throw std::runtime_error(at + " must be a frame time or [time, events...]");
            const Array& a = f.asArray();
            rf.seconds = number(a[0], (at + " time").c_str());
            for (size_t i = 1; i < a.size(); ++i) {
                const std::string where = at + " event " + std::to_string(i);
                if (!a[i].isArray() || a[i].asArray().empty() || !a[i].asArray()[0].isString())
                    throw std::runtime_error(where + " must be [\"kind\", values...]");
                const Array& e = a[i].asArray();
                const std::string& kind = e[0].asString();
                // The count includes the kind itself: "pos" needs 3 entries, its name and two
                // values. It has to be called before the readers below, which index the array
                // without checking its length.
                auto need = [&](size_t n) {
                    if (e.size() != n) throw std::runtime_error(where + " (\"" + kind + "\") takes " + std::to_string(n - 1) + " values");
                };
                auto f32 = [&](size_t i) { return float(number(e[i], where.c_str())); };
                auto flag = [&](size_t i) {
                    if (!e[i].isBool()) throw std::runtime_error(where + ": down must be true or false");
                    return e[i].asBool();
                };
                auto text = [&](size_t i) -> const std::string& {
                    if (!e[i].isString()) throw std::runtime_error(where + ": a name must be a text");
                    return e[i].asString();
                };
                engine::FedEvent ev;
                if (kind == "pos") {
                    need(3);
                    ev = {.kind = K::Position, .value = {f32(1), f32(2), 0}};
                } else if (kind == "pointer") {
                    need(3);
                    ev = {.kind = K::Pointer, .index = int(f32(1)), .down = flag(2)};
                } else if (kind == "touch") {
                    need(5);
                    ev = {.kind = K::Touch, .index = int(f32(1)), .value = {f32(3), f32(4), 0}};
                    if (!engine::parseTouchPhase(text(2), ev.phase)) throw std::runtime_error(where + ": unknown touch phase");
                } else if (kind == "accel") {
                    need(4);
                    ev = {.kind = K::Acceleration, .value = {f32(1), f32(2), f32(3)}};
                } else if (kind == "orientation") {
                    need(2);
                    ev.kind = K::Orientation;
                    if (!engine::parseDeviceOrientation(text(1), ev.orientation))
                        throw std::runtime_error(where + ": unknown orientation");
                } else if (kind == "axis") {
                    need(3);
                    ev = {.kind = K::Axis, .value = {f32(2), 0, 0}, .name = text(1)};
                } else if (kind == "button") {
                    need(3);
                    ev = {.kind = K::Button, .down = flag(2), .name = text(1)};
                } else if (kind == "key") {
                    need(3);
                    engine::Key k{};
                    if (!engine::parseKey(text(1), k)) throw std::runtime_error(where + ": unknown key");
                    // Stores the enum's number, which is what framesJson() looks up in kKeyNames.
                    ev = {.kind = K::Key, .index = int(k), .down = flag(2)};
                } else {
                    throw std::runtime_error(where + ": unknown event \"" + kind + "\"");
                }
                rf.events.push_back(std::move(ev));
            }
        }
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // too. Both 0 and 10 are allowed.
        if (!(rf.seconds >= 0 && rf.seconds <= 10)) throw std::runtime_error(at + ": the frame time must lie between 0 and 10");
        out.push_back(std::move(rf));
    }
    return out;
}

// ---------------------------------------------------------------- outcome

namespace {
// Values that follow the calendar or the games service's own records, which a replay does not
// carry: played back another day, or with another service, they may differ from the match's.
bool outsideTheMatch(const std::string& key) {
    return key == game::keys::kDays || key == game::keys::kLastDay || key == game::keys::kPendingAchievements;
}
}  // namespace

// Describes a match by what it changed in the store since the start, not by the whole store,
// together with the number of frames played. If Wins went from 3 to 4 and nothing else changed,
// the store part is {"Wins": 4}. Two runs with equal stores but different frame counts still
// differ.
Value outcomeOf(const std::vector<engine::StoreEntry>& before, const engine::Store& now, int frames) {
    Value changed(Object{});
    for (auto& e : now.entries()) {
        if (outsideTheMatch(e.key)) continue;
        // A key counts as changed when it is new or its value is no longer the same; untouched
        // keys are left out.
        auto it = std::find_if(before.begin(), before.end(), [&](auto& b) { return b.key == e.key; });
        if (it == before.end() || !(it->value == e.value)) changed.set(e.key, storeValueJson(e.value));
    }
    for (auto& b : before)
        if (!now.hasKey(b.key) && !outsideTheMatch(b.key)) {
            // A key that has gone is marked with an object, to tell it from a key that merely
            // holds some new value.
            Value gone(Object{});
            gone.set("deleted", Value(true));
            changed.set(b.key, std::move(gone));
        }
    Value o(Object{});
    o.set("frames", Value(double(frames)));
    o.set("store", std::move(changed));
    return o;
}

// ---------------------------------------------------------------- files

std::filesystem::path replaysFolder(const std::filesystem::path& dataFolder) { return dataFolder / "replays"; }

namespace {
// replay-000042-arena1.json -> 42; -1 for other names.
long replayNumber(const std::filesystem::path& p) {
    const std::string n = p.filename().string();
    // The shortest name that fits has 19 characters: 7 for "replay-", 6 digits, a dash and 5 for
    // ".json".
    if (n.size() < 19 || n.rfind("replay-", 0) != 0 || p.extension() != ".json") return -1;
    long v = 0;
    // Exactly six characters must be read as the number; fewer digits stop the parse early and
    // give -1.
    auto r = std::from_chars(n.data() + 7, n.data() + 13, v);
    return r.ec == std::errc() && r.ptr == n.data() + 13 ? v : -1;
}

// Lists the replays by rising number. A folder that does not exist yet gives an empty list, not an
// error. Subfolders are not entered, so replays under "saved" are neither counted nor pruned.
std::vector<std::pair<long, std::filesystem::path>> replaysIn(const std::filesystem::path& folder) {
    std::vector<std::pair<long, std::filesystem::path>> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (long n = replayNumber(e.path()); n >= 0 && e.is_regular_file(ec)) out.push_back({n, e.path()});
    std::sort(out.begin(), out.end());
    return out;
}

// A scene name as a file name part: letters, digits, '-' and '_' only.
std::string fileSafe(const std::string& s) {
    std::string out;
    // The cast is needed because isalnum() is undefined for negative values, which bytes above
    // 0x7F can be. "Ice arena/2" becomes "Ice_arena_2".
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    // Cuts long names at 40 characters to keep the file name short.
    return out.substr(0, 40);
}
}  // namespace

// Numbers go on from the highest one present, so gaps left by deleted files are not filled: after
// 42 comes replay-000043-arena1.json. Nothing is created here, and until a file is written the
// same call gives the same name; currentName() relies on that.
std::filesystem::path nextReplayPath(const std::filesystem::path& folder, const std::string& scene) {
    auto all = replaysIn(folder);
    long next = all.empty() ? 1 : all.back().first + 1;
    if (next > 999999) next = 1;
    char num[24];
    std::snprintf(num, sizeof num, "%06ld", next);
    return folder / ("replay-" + std::string(num) + "-" + fileSafe(scene) + ".json");
}

// Removes the lowest numbers first. With 12 replays and 10 to keep, the first two go.
void pruneReplays(const std::filesystem::path& folder, int keep) {
    auto all = replaysIn(folder);
    std::error_code ec;
    // Adding the count on the left avoids an unsigned subtraction, which would wrap round when
    // there are fewer files than are to be kept. A file that cannot be removed is passed over.
    for (size_t i = 0; i + size_t(keep) < all.size(); ++i) std::filesystem::remove(all[i].second, ec);
}

// ---------------------------------------------------------------- recorder

ReplayRecorder::ReplayRecorder(std::filesystem::path folder, engine::Store& store, int w, int h)
    : folder_(std::move(folder)), store_(store), width_(w), height_(h) {}

// The input module lets go of the recorder at shutdown(), which the world calls before either goes.
ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::shutdown(engine::World& w) {
    // Quitting on the result screen still keeps the match.
    if (recording_ && decided_) finish(w);
    // The input module has been given a pointer to input_, a member of this object, and must drop
    // it before the recorder goes.
    if (auto* in = w.module<engine::Input>()) in->setRecorder(nullptr);
    recording_ = false;
}

// Drops the running recording without writing anything. The snapshot in start_ and the last
// written replay stay, which beforeSceneUnload() needs, as it ends with this call.
void ReplayRecorder::stop(engine::World& w) {
    recording_ = decided_ = finishNow_ = saveWhenWritten_ = false;
    input_.clear();
    if (auto* in = w.module<engine::Input>()) in->setRecorder(nullptr);
}

namespace {
// The objects that outlive scene loads, by name: what a replay cannot build again by itself.
std::multiset<std::string> persistentNames(engine::World& w) {
    // A multiset, so that two helpers of the same name are not taken for one.
    std::multiset<std::string> out;
    for (engine::GameObject* o : w.allObjects())
        if (o->persistent() && !o->destroyed() && !o->transform().parent()) out.insert(o->name);
    return out;
}
}  // namespace

// Runs while the old scene still stands. It writes a decided match, then either lets the recording
// run on through the load or takes a new snapshot for the scene to come.
void ReplayRecorder::beforeSceneUnload(engine::World& w) {
    // The scene may be left before the decided match's closing seconds are over; what has been
    // recorded up to the last boundary is written now.
    if (recording_ && decided_) finish(w);
    // A replay starts at the title and then restores the stadium's start; that only rebuilds the
    // run when what outlives the load is what the title leaves behind. Otherwise (a career's
    // controller) the recording goes on through the load, from the last start that can be rebuilt.
    const auto lasting = persistentNames(w);
    // Taken once, the first time the title is left.
    if (!baseline_ && w.activeScene() == w.sceneName(0)) baseline_ = lasting;
    // Applies only to a running recording: without one there is nothing to carry on, and a fresh
    // snapshot is taken whatever outlives the load.
    if (recording_ && lasting != baseline_.value_or(std::multiset<std::string>{})) {
        // Tells afterSceneLoad() to leave the recording and its snapshot alone.
        continuing_ = true;
        return;
    }
    continuing_ = false;
    // The screen as the stadium starts: a replay is played at the size its pointer positions and
    // camera were worked out for.
    width_ = w.device().screenWidth;
    height_ = w.device().screenHeight;
    // Where the run stands the moment before the next scene is built: what a replay restores.
    const engine::Time& t = w.time();
    // The names written from here on are the ones restore() looks up. A misspelt one would not
    // fail there but quietly fall back to a default.
    Value time(Object{});
    time.set("time", Value(t.time));
    time.set("fixedTime", Value(t.fixedTime));
    time.set("fixedDeltaTime", num(t.fixedDeltaTime));
    time.set("timeScale", num(t.timeScale));
    time.set("realtime", Value(t.realtimeSinceStartup));
    time.set("deltaTime", num(t.deltaTime));
    time.set("unscaledDeltaTime", num(t.unscaledDeltaTime));
    // The load happens inside a frame, which counts itself once the scene is built.
    time.set("frameCount", Value(double(t.frameCount + 1)));
    time.set("targetFrameRate", Value(double(t.targetFrameRate)));
    Value state(Object{});
    using game::StateManager;
    // The game's static state belongs to no scene, so loading the stadium does not by itself bring
    // it back.
    state.set("state", Value(double(int(StateManager::state))));
    state.set("heightLimit", Value(double(StateManager::heightLimit)));
    state.set("specialAttack", Value(StateManager::specialAttack));
    state.set("specialEnergy", num(StateManager::specialEnergy));
    state.set("playing", Value(StateManager::playing));
    state.set("score", num(StateManager::score));
    state.set("scr2", num(StateManager::scr2));
    // With the same random state, the numbers drawn from the stadium's building onward come out
    // the same on playback.
    const auto rs = w.random().state();
    Value random(Array{});
    random.push(Value(hex(rs.a)));
    random.push(Value(hex(rs.b)));
    // Stays an empty object when the world has no input module.
    Value held(Object{});
    if (auto* in = w.module<engine::Input>()) {
        // What the input module holds on to across the load: values, and controls held down.
        const engine::InputState& is = in->state();
        Value accel(Array{});
        accel.push(num(is.acceleration.x)), accel.push(num(is.acceleration.y)), accel.push(num(is.acceleration.z));
        held.set("accel", std::move(accel));
        held.set("orientation", Value(engine::toString(is.orientation)));
        Value pointer(Array{});
        pointer.push(num(is.mousePosition.x)), pointer.push(num(is.mousePosition.y));
        held.set("pointer", std::move(pointer));
        Value axes(Object{});
        for (auto& [n, v] : is.axes) axes.set(n, num(v));
        held.set("axes", std::move(axes));
        // Only controls that are down are listed. Presses and releases still waiting for the next
        // frame are caught separately in afterSceneLoad().
        Value mouse(Array{}), keys(Array{}), buttons(Array{});
        for (size_t i = 0; i < is.mouse.size(); ++i)
            if (is.mouse[i].held) mouse.push(Value(double(i)));
        for (size_t i = 0; i < is.keys.size(); ++i)
            if (is.keys[i].held) keys.push(Value(kKeyNames[i]));
        for (auto& [n, b] : is.buttons)
            if (b.held) buttons.push(Value(n));
        held.set("mouse", std::move(mouse));
        held.set("keys", std::move(keys));
        held.set("buttons", std::move(buttons));
    }
    // Kept as entries as well as JSON: outcomeOf() compares the store with this list at the end.
    startStore_ = store_.entries();
    start_ = Value(Object{});
    start_.set("input", std::move(held));
    start_.set("random", std::move(random));
    start_.set("time", std::move(time));
    start_.set("state", std::move(state));
    start_.set("store", storeJson(startStore_));
    // Ends the old recording last, so events of the scene being left do not get into the next
    // replay. Listening starts again once the new scene is built.
    stop(w);
}

// Completes the snapshot with the scene's name and starts a new recording with empty frames.
void ReplayRecorder::afterSceneLoad(engine::World& w) {
    // No snapshot exists before the first scene change, so the first scene of a run is not
    // recorded.
    if (!start_.isObject() || continuing_) return;
    start_.set("scene", Value(w.activeScene()));
    last_.reset();  // "Save replay" keeps this stadium's replay, never an older one
    recording_ = true;
    sawPlaying_ = decided_ = finishNow_ = saveWhenWritten_ = false;
    input_.clear();
    carry_.clear();
    if (auto* in = w.module<engine::Input>()) {
        // Transitions the input module holds over into the stadium's first frame: the replay
        // feeds them first in that frame, as the module does.
        engine::InputRecorder held;
        in->heldOverInto(held);
        // Kept apart from the recorded frames; finish() puts these events at the front of the
        // first frame it writes.
        if (!held.frames().empty()) carry_ = std::move(held.frames().front().events);
        in->setRecorder(&input_);
    }
}

// Called at the start of a frame, before it runs. It notes the frame's length, looks for the end
// of the match and, once that has come, takes the outcome anew at each boundary until the closing
// seconds are used up.
void ReplayRecorder::frameBegin(engine::World& w) {
    if (!recording_) return;
    auto& frames = input_.frames();
    if (frames.empty()) frames.emplace_back();
    // The frame's real length, which is what playback hands to World::frame().
    frames.back().seconds = w.time().realDeltaTime;
    if (!decided_) {
        // The playing flag is also false before the match begins, so only a change from true to
        // false counts as the decision.
        if (game::StateManager::playing) sawPlaying_ = true;
        else if (sawPlaying_) {
            decided_ = true;
            // Noted now because the file is named after this scene, whichever is active when it is
            // written.
            decidedScene_ = w.activeScene();
            tailLeft_ = kTailSeconds;
        }
    } else {
        // The last entry is the frame about to run; the one before it has just finished, so its
        // time comes off the remainder.
        tailLeft_ -= frames[frames.size() - 2].seconds;
    }
    if (decided_) {
        // Frame boundaries are the only places a playback can see the same state: the outcome is
        // taken here, before this frame runs, and the replay ends where it was taken.
        boundary_ = frames.size() - 1;
        // Taken again at each boundary, so the latest one stands. With 301 frames in the list the
        // boundary is 300: frames 0 to 299 have run, and the one at index 300 has not.
        outcome_ = outcomeOf(startStore_, store_, int(boundary_));
        // Ends when the closing seconds are over, or at once if keep() asked for the replay
        // meanwhile.
        if (tailLeft_ <= 0 || finishNow_) finish(w);
    }
    // A stadium left standing for hours is not a replay anyone wants: stop at about two hours.
    if (recording_ && frames.size() > 500000) stop(w);
}

// Writes the frames up to the last boundary as a scenario file. It does not end the recording: the
// frames stay in memory, and so a later match can be written with them from the same start.
void ReplayRecorder::finish(engine::World& w) {
    // The match was decided a few seconds ago: the replay goes on through its booking and the
    // result's first moments, and ends at the last frame boundary.
    auto& frames = input_.frames();
    // Frames from the boundary on are not covered by the outcome. They are set aside here and put
    // back after the text is made.
    std::vector<engine::RecordedFrame> tail(frames.begin() + std::ptrdiff_t(std::min(frames.size(), boundary_)), frames.end());
    frames.resize(std::min(frames.size(), boundary_));
    // A copy, because the held-over events belong in the file only. Added to the recorded frames
    // themselves, they would be in there twice when a later match is written from the same start.
    std::vector<engine::RecordedFrame> written = frames;
    if (!written.empty() && !carry_.empty()) written.front().events.insert(written.front().events.begin(), carry_.begin(), carry_.end());
    // Read now, since the flags are cleared before the file is written.
    const bool keep = saveWhenWritten_;

    // One frame a line: a replay stays readable and diffable, and a long match stays small.
    using engine::json::dump;
    // The file names the title as its scene; the stadium's name is inside the restore step.
    std::string text = "{\n  \"scene\": " + dump(Value(w.sceneName(0))) + ",\n  \"screen\": [" +
                       std::to_string(width_) + ", " + std::to_string(height_) + "],\n  \"steps\": [\n";
    // The title first, as every run starts there and makes the run's helpers; then the stadium.
    text += "    {\"wait\": 0.2},\n    {\"restore\": " + dump(start_) + "},\n    {\"play\": [";
    const Value play = framesJson(written);
    for (size_t i = 0; i < play.asArray().size(); ++i) text += (i ? ",\n      " : "\n      ") + dump(play.asArray()[i]);
    text += "\n    ]},\n    {\"outcome\": " + dump(outcome_) + "}\n  ]\n}\n";
    // The recording goes on: a later match that cannot start a replay of its own (the next match
    // of a career) is written with everything since this start.
    frames.insert(frames.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    // Clearing sawPlaying_ means that play has to begin and end again before another match counts
    // as decided, so the rest of the result screen writes no second replay.
    decided_ = sawPlaying_ = finishNow_ = saveWhenWritten_ = false;

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto path = nextReplayPath(folder_, decidedScene_);
    std::string error;
    // last_ is set only after a successful write, so the save below never points at a file that
    // was not written.
    if (!ec && engine::writeFileAtomically(path, text, &error)) {
        last_ = path;
        // Pruned after the write, so the new file is among those counted.
        pruneReplays(folder_, kReplaysKept);
        engine::log::info("replay written: " + path.string());
        // keep() was called while the match was still being recorded; its copy can be made only
        // now that the file exists.
        if (keep) saveLast();
    } else {
        engine::log::error("the replay could not be written: " + (ec ? ec.message() : error));
    }
}

std::optional<std::string> ReplayRecorder::currentName() const {
    // The file does not exist yet. This is the name finish() will give it, worked out by the same
    // function from the same scene.
    if (recording_ && decided_) return nextReplayPath(folder_, decidedScene_).filename().string();
    if (last_) return last_->filename().string();
    // Neither a decided match nor a written replay in this stadium.
    return std::nullopt;
}

std::optional<std::string> ReplayRecorder::keep() {
    if (recording_ && decided_) {
        // Asked during the frame: the replay ends at the next boundary and is kept then.
        finishNow_ = saveWhenWritten_ = true;
        // Returns the coming name at once, before the write has been tried.
        return currentName();
    }
    // The replay is already on disk and is copied straight away. An empty result means there was
    // none or the copy failed.
    if (auto p = saveLast()) return p->filename().string();
    return std::nullopt;
}

// Copies the replay out of the reach of pruneReplays() and leaves the original in place.
std::optional<std::filesystem::path> ReplayRecorder::saveLast() {
    if (!last_) return std::nullopt;
    const auto saved = folder_ / "saved";
    std::error_code ec;
    std::filesystem::create_directories(saved, ec);
    const auto to = saved / last_->filename();
    // Saving the same replay twice simply replaces the copy. The error code is set anew here,
    // which loses nothing: if the folder could not be made, the copy fails as well.
    std::filesystem::copy_file(*last_, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        engine::log::error("the replay could not be saved: " + ec.message());
        return std::nullopt;
    }
    return to;
}

// ---------------------------------------------------------------- playback

void ReplayPlayback::restore(const Value& v, engine::World& w, engine::Store& store) {
    // The recorded store becomes the starting point that check() later measures changes from.
    start_.clear();
    if (const Value* s = v.find("store"); s && s->isObject())
        for (auto& [key, val] : s->asObject()) start_.push_back({key, storeValue(val, "\"" + key + "\"")});
    // Keys that the recording did not have are removed, such as defaults the title has just
    // written. The game might otherwise read them, and outcomeOf() would report them as changes.
    for (auto& e : store.entries())
        if (std::none_of(start_.begin(), start_.end(), [&](auto& s) { return s.key == e.key; })) store.deleteKey(e.key);
    for (auto& e : start_) store.set(e.key, e.value);

    engine::Time& t = w.time();
    const Value* time = v.find("time");
    // A missing entry, or one that is not a number, leaves the world's present value.
    auto tn = [&](const char* k, double dflt) {
        const Value* x = time ? time->find(k) : nullptr;
        return x && x->isNumber() ? x->asNumber() : dflt;
    };
    t.time = tn("time", t.time);
    t.fixedTime = tn("fixedTime", t.fixedTime);
    t.fixedDeltaTime = float(tn("fixedDeltaTime", t.fixedDeltaTime));
    t.timeScale = float(tn("timeScale", t.timeScale));
    t.realtimeSinceStartup = tn("realtime", t.realtimeSinceStartup);
    t.deltaTime = float(tn("deltaTime", t.deltaTime));
    t.unscaledDeltaTime = float(tn("unscaledDeltaTime", t.unscaledDeltaTime));
    t.targetFrameRate = int(tn("targetFrameRate", t.targetFrameRate));
    // Read here but applied only after the scene is loaded.
    const double frameCount = tn("frameCount", double(t.frameCount));

    using game::StateManager;
    const Value* st = v.find("state");
    // Unlike the clock, missing game state falls back to zero or false and not to what the title
    // left behind.
    auto sn = [&](const char* k, double dflt) {
        const Value* x = st ? st->find(k) : nullptr;
        return x && x->isNumber() ? x->asNumber() : dflt;
    };
    auto sb = [&](const char* k, bool dflt) {
        const Value* x = st ? st->find(k) : nullptr;
        return x && x->isBool() ? x->asBool() : dflt;
    };
    StateManager::state = StateManager::State(int(sn("state", 0)));
    StateManager::heightLimit = int(sn("heightLimit", 0));
    StateManager::specialAttack = sb("specialAttack", false);
    StateManager::specialEnergy = float(sn("specialEnergy", 0));
    StateManager::playing = sb("playing", false);
    StateManager::score = float(sn("score", 0));
    StateManager::scr2 = float(sn("scr2", 0));

    // Set before the scene load, because building the scene may already draw random numbers.
    if (const Value* r = v.find("random")) w.random().setState({unhex(r->asArray()[0]), unhex(r->asArray()[1])});

    if (const Value* held = v.find("input"); held && held->isObject())
        if (auto* in = w.module<engine::Input>()) {
            // Built from scratch and handed over as a whole, so a control the recording does not
            // list is not marked as held.
            engine::InputState is;
            // Copies an array only when it has exactly the expected length; otherwise the defaults
            // given below stay.
            auto vec = [&](const char* k, size_t n, float* out) {
                const Value* a = held->find(k);
                if (a && a->isArray() && a->asArray().size() == n)
                    for (size_t i = 0; i < n; ++i) out[i] = float(number(a->asArray()[i], k));
            };
            // Without a recorded value, acceleration points along negative z and the pointer is at
            // the origin.
            float accel[3] = {0, 0, -1}, pointer[2] = {0, 0};
            vec("accel", 3, accel);
            vec("pointer", 2, pointer);
            is.acceleration = {accel[0], accel[1], accel[2]};
            is.mousePosition = {pointer[0], pointer[1]};
            if (const Value* o = held->find("orientation"); o && o->isString()) engine::parseDeviceOrientation(o->asString(), is.orientation);
            if (const Value* axes = held->find("axes"); axes && axes->isObject())
                for (auto& [n, x] : axes->asObject()) is.axes[n] = float(number(x, "an axis"));
            // Button numbers outside the range and key names that parseKey() does not know are
            // skipped, while a button that is not a number throws.
            if (const Value* m = held->find("mouse"); m && m->isArray())
                for (auto& b : m->asArray())
                    if (int i = int(number(b, "a mouse button")); i >= 0 && i < int(is.mouse.size())) is.mouse[size_t(i)].held = true;
            if (const Value* k = held->find("keys"); k && k->isArray())
                for (auto& name : k->asArray()) {
                    engine::Key key{};
                    if (name.isString() && engine::parseKey(name.asString(), key)) is.keys[size_t(key)].held = true;
                }
            if (const Value* b = held->find("buttons"); b && b->isArray())
                for (auto& name : b->asArray())
                    if (name.isString()) is.buttons[name.asString()].held = true;
            in->restoreHeld(is);
        }

    // Added once and then reused, so that a second restore does not feed the same events through
    // two sources.
    if (!source_) {
        source_ = std::make_shared<engine::RecordedInput>();
        if (auto* in = w.module<engine::Input>()) in->addSource(source_);
    }
    // Loaded after store, clock, game state, random numbers and input are in place, since the
    // scene is built from them as it was in the recording.
    w.loadSceneNow(v.find("scene")->asString());
    // The snapshot already counts the frame in which the load happened, so the number is put in
    // after this load and not before it.
    t.frameCount = uint64_t(frameCount);
    // check() reports this count as the outcome's frames, so it starts again with the restored
    // stadium.
    played_ = 0;
}

void ReplayPlayback::load(const Value& frames) {
    // Everything is parsed before anything is added, so a faulty frame throws and leaves the queue
    // as it was. Frames from several calls are played one after the other.
    auto more = framesFromJson(frames);
    frames_.insert(frames_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Plays one recorded frame and returns false when none are left.
bool ReplayPlayback::step(engine::World& w) {
    if (done()) return false;
    // A scenario may play frames without a restore before them; the input source is then created
    // here.
    if (!source_) {
        source_ = std::make_shared<engine::RecordedInput>();
        if (auto* in = w.module<engine::Input>()) in->addSource(source_);
    }
    engine::RecordedFrame& f = frames_[next_++];
    // Queued before the world runs the frame that is to see these events. They are moved out, not
    // copied, as a frame is played just once.
    source_->queue(std::move(f.events));
    w.frame(f.seconds);
    ++played_;
    return true;
}

// Needs the start that restore() noted. Builds the outcome with the same function as the recorder
// and compares the two as JSON text, so a single differing value or frame count is enough to fail.
bool ReplayPlayback::check(const Value& recorded, engine::World& w, const engine::Store& store) {
    Value played = outcomeOf(start_, store, played_);
    const bool same = engine::json::dump(played) == engine::json::dump(recorded);
    if (!same)
        engine::log::warn("replay: recorded " + engine::json::dump(recorded) + ", played " + engine::json::dump(played));
    // The result goes into the world's records whether it matches or not, with both outcomes
    // beside it for comparison.
    Value e(Object{});
    e.set("matches", Value(same));
    e.set("recorded", recorded);
    e.set("played", std::move(played));
    w.record("replay", std::move(e));
    return same;
}

}  // namespace app
