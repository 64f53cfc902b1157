/*
 * Plays local duels from launch to series result. Each launcher turns a held button into torque
 * and marks itself launched; once all have, the round's repeating check marks tops out until one
 * is left or none. It hands that result to roundOver on the series object, which judges and scores
 * it, then loads the next round or the lobby. Points, streaks and the over flag live on that
 * object, which is looked up by name and kept across scene loads.
 */
#include "game/modes/versus/versus.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/ui/gui.h"
#include "engine/ui/toast.h"
#include "game/battle/outcome.h"
#include "game/content/parts.h"
#include "game/content/stadiums.h"
#include "game/modes/series/restart.h"
#include "game/modes/series/three_round.h"
#include "game/state/keys.h"
#include "game/state/state_manager.h"

namespace game {

namespace versus {

namespace {
// Indexed by join order, the same order as colour(). The names also end the store keys built by
// recordKey, so renaming a colour starts its record under a new key.
constexpr std::string_view kColours[kMaxPlayers] = {"Red", "Blue", "Green", "Yellow"};
// As long as the series toasts of the other series.
constexpr float kRoundToastSeconds = 1.0f;
constexpr float kSeriesToastSeconds = 2.0f;
}  // namespace

std::string_view colourName(int p) { return p >= 0 && p < kMaxPlayers ? kColours[p] : "Grey"; }

engine::Color colour(int p) {
    switch (p) {
        case 0: return {0.95f, 0.3f, 0.25f, 1};
        case 1: return {0.3f, 0.55f, 1.0f, 1};
        case 2: return {0.35f, 0.9f, 0.4f, 1};
        case 3: return {1.0f, 0.85f, 0.25f, 1};
        default: return {0.7f, 0.7f, 0.7f, 1};
    }
}

std::string recordKey(int p) { return std::string(keys::kVersusWinsPrefix) + std::string(colourName(p)); }

// This is only the text for the screen; the launcher reads the button itself through
// deviceControl.
std::string launchKeyName(std::string_view device) {
    // The left half launches with the Launch key the player set (Space unless rebound).
    if (device == "Keys1") {
        const engine::Input* in = engine::Input::current();
        std::string key(in ? in->keyBindings().keyFor("Launch") : engine::KeyBindings::defaults().keyFor("Launch"));
        return key.empty() ? "Space" : key;
    }
    if (device == "Keys2") return "Enter";
    return "A";
}

// Linear between the two torques: 0.5 seconds gives 50 + 0.5 * 577 = 338.5, which lround takes to
// 339. The clamp keeps negative times at 50 and times past a full charge at 627.
int32_t chargeTorque(float heldSeconds) {
    float f = std::clamp(heldSeconds / kFullCharge, 0.0f, 1.0f);
    return int32_t(std::lround(float(kMinTorque) + f * float(kMaxTorque - kMinTorque)));
}

// Both spans run in player order, and out must be at least as long as speeds. Speeds count only
// when no top is left in.
int lastSpinning(std::span<const int32_t> speeds, std::span<const bool> out) {
    int in = 0, last = kOpen;
    for (size_t i = 0; i < speeds.size(); ++i)
        if (!out[i]) {
            ++in;
            last = int(i);
        }
    if (in == 1) return last;
    if (in > 1) return kOpen;
    // Everybody went out in the same look: the faster one lasted longer.
    int best = kNoWinner;
    // Starts below zero so that a top reading 0 can still lead: speeds 0 and 0 end as a tie, and
    // so as kNoWinner.
    int32_t top = -1;
    bool tie = false;
    for (size_t i = 0; i < speeds.size(); ++i) {
        if (speeds[i] > top) {
            top = speeds[i];
            best = int(i);
            tie = false;
        } else if (speeds[i] == top) {
            tie = true;
        }
    }
    return tie ? kNoWinner : best;
}

// Idle is tested before the winner, because self-fired tops still produce one. Idle and tied
// rounds clear each other's count: tied, tied, idle, tied leaves drawn at 1, so the series goes
// on. A point clears both.
RoundEnd judgeRound(int winner, bool idle, Streaks& streaks) {
    if (idle) {
        streaks.drawn = 0;
        return ++streaks.idle >= kIdleRoundsToCallOff ? RoundEnd::CalledOff : RoundEnd::Replay;
    }
    streaks.idle = 0;
    if (winner < 0) return ++streaks.drawn >= kDrawnRoundsToEnd ? RoundEnd::Drawn : RoundEnd::Replay;
    streaks.drawn = 0;
    return RoundEnd::Point;
}

std::string seriesToast(int winner, std::span<const int32_t> points) {
    std::string s = "P" + std::to_string(winner + 1) + " wins the duel: " + std::to_string(points[size_t(winner)]);
    for (size_t i = 0; i < points.size(); ++i)
        if (int(i) != winner) s += " - " + std::to_string(points[i]);
    return s;
}

}  // namespace versus

// ---------------------------------------------------------------- the series

int32_t versusseries::round() const {
    // Tied and idle rounds add no point, so a replayed round keeps its number. With points 1 and 1
    // this is round 3.
    int32_t r = 1;
    for (size_t i = 0; i < players.size(); ++i) r += points[i];
    return r;
}

bool versusseries::decided() const {
    return std::any_of(std::begin(points), std::end(points), [](int32_t p) { return p >= kRoundsToWin; });
}

versusseries* versusseries::current() {
    engine::GameObject* o = engine::World::current().find(versus::kSeriesName);
    return o ? o->getComponent<versusseries>() : nullptr;
}

versusseries& versusseries::begin(engine::World& world) {
    if (engine::GameObject* old = world.find(versus::kSeriesName)) {
        // Renamed at once: it goes only at the end of the frame, and the new one must be found.
        old->name = "versus(Ended)";
        world.destroy(*old);
    }
    engine::GameObject& o = world.create(versus::kSeriesName);
    // Each round reloads the match scene, so the points and streaks last only because this object
    // is kept through loads.
    world.dontDestroyOnLoad(o);
    return o.add<versusseries>();
}

void versusseries::onSceneLoaded(const std::string& sceneName) {
    if (sceneName == versus::kMatchScene && !over) {
        engine::ui::toast(roundToast(round()), versus::kRoundToastSeconds);
        return;
    }
    // A finished series goes back to the lobby, which takes its players over and then ends it.
    if (sceneName == versus::kLobbyScene && over) return;
    // Any other scene leaves the series.
    destroy(&gameObject());
}

engine::Routine versusseries::roundOver(int winner, bool idle) {
    using versus::RoundEnd;
    // Judged with the winner as reported, before the idle case below overwrites it. This call
    // counts the streaks, so it must run exactly once per round.
    const RoundEnd end = versus::judgeRound(winner, idle, streaks);
    const float shortToast = threeroundsystem::kRoundEndDelay, longToast = versus::kSeriesToastSeconds;
    if (idle) {
        // Nobody played this round: it scores nothing, whoever's weak top happened to last.
        winner = versus::kNoWinner;
        if (end == RoundEnd::CalledOff)
            engine::ui::toast("Nobody launched: the duel is called off", longToast);
        else
            engine::ui::toast("Nobody launched: the round is played again", shortToast);
    } else if (end == RoundEnd::Drawn) {
        engine::ui::toast("Nobody takes the round: the duel is drawn", longToast);
    } else if (winner == versus::kNoWinner) {
        engine::ui::toast("Nobody takes the round", shortToast);
    }
    // Must be set before the lobby loads: onSceneLoaded destroys a series that arrives there with
    // over still false.
    if (end == RoundEnd::CalledOff || end == RoundEnd::Drawn) over = true;
    // The range test drops kNoWinner, which is negative. The point goes in before decided() is
    // asked, so a winning round shows the duel toast instead of the round toast.
    if (winner >= 0 && winner < int(players.size())) ++points[winner];
    if (!decided() && winner >= 0)
        engine::ui::toast("P" + std::to_string(winner + 1) + " takes the round", threeroundsystem::kRoundEndDelay);
    // Here winner is the player who just scored, because an earlier second point would already
    // have sent the series to the lobby.
    if (decided()) {
        over = true;
        std::span<const int32_t> pts(points, players.size());
        engine::ui::toast(versus::seriesToast(winner, pts), versus::kSeriesToastSeconds);
        // The record is the only thing a versus series keeps.
        engine::Store& store = engine::store();
        store.setInt(versus::recordKey(winner), store.getInt(versus::recordKey(winner)) + 1);
        store.save();
    }
    co_await engine::waitSeconds(threeroundsystem::kRoundEndDelay);
    pace::run();
    StateManager::playing = false;
    if (over) {
        world().loadScene(versus::kLobbyScene);
        co_return;
    }
    world().loadScene(versus::kMatchScene);
}

void versusseries::inspect(engine::Inspector& in) const {
    in.field("players", int32_t(players.size()));
    in.field("stadium", int32_t(stadium));
    for (size_t i = 0; i < players.size(); ++i) in.field("points" + std::to_string(i + 1), points[i]);
    in.field("over", over);
    in.field("idleRounds", streaks.idle);
    in.field("drawnRounds", streaks.drawn);
}

// ---------------------------------------------------------------- the launch

bool devicelauncher::armed() const {
    // startedAt_ serves only as a sign that update has run once; the delay itself counts from the
    // level load.
    return startedAt_ >= 0 && world().time().timeSinceLevelLoad >= double(armDelay);
}

float devicelauncher::charge() const { return std::clamp(held / versus::kFullCharge, 0.0f, 1.0f); }

void devicelauncher::launch(int32_t torque) {
    // Set even when there is no blade: the round waits until its launchers report launched, so a
    // missing top must not hold it up.
    launched = true;
    charging = false;
    if (!blade) return;
    blade->spinvelocity = torque;
    blade->spin_();
}

void devicelauncher::update() {
    if (startedAt_ < 0) startedAt_ = world().time().timeSinceLevelLoad;
    if (launched || !armed()) return;
    const std::string jump = engine::deviceControl(device, "Jump");
    // A button already held when the launcher arms starts the charge then: players press early.
    if (!charging && engine::Input::getButton(jump)) {
        charging = true;
        pressed = true;
        // Time counts from the next update on. A button let go one 1/60 second frame later gives
        // held 0.017 and torque 60.
        held = 0;
    } else if (charging) {
        held += world().time().deltaTime;
        if (!engine::Input::getButton(jump)) {
            launch(versus::chargeTorque(held));
            return;
        }
    }
    // With the default delay this falls 7.4 seconds after the level load. A release in the same
    // update has already returned above, so the top is not launched twice.
    if (world().time().timeSinceLevelLoad >= double(armDelay + kTimeout))
        launch(versus::chargeTorque(charging ? held : 0));
}

void devicelauncher::inspect(engine::Inspector& in) const {
    in.field("device", device);
    in.field("held", held);
    in.field("launched", launched);
    in.field("pressed", pressed);
}

// ---------------------------------------------------------------- the round

const engine::Invocables& versusround::invocables() const {
    return engine::invocablesOf<versusround>({{"check", &versusround::check}});
}

void versusround::start() {
    // tops must be complete before start and must not grow later, since check() indexes out_ by
    // top.
    out_.assign(tops.size(), false);
    // The string has to match the key in invocables(), which maps it to the method.
    invokeRepeating("check", matchoutcome::kCheckInterval, matchoutcome::kCheckInterval);
}

void versusround::check() {
    if (decided) return;
    bool all = std::all_of(launchers.begin(), launchers.end(), [](auto& l) { return !l || l->launched; });
    if (!all) return;
    double now = world().time().timeSinceLevelLoad;
    // Stamped by the first poll that sees all launched, not by the launch itself, so judging
    // starts kSettle or a little more after the last one.
    if (allLaunchedAt_ < 0) allLaunchedAt_ = now;
    if (now - allLaunchedAt_ < kSettle) return;
    std::vector<int32_t> speeds;
    for (size_t i = 0; i < tops.size(); ++i) {
        int32_t s = tops[i] ? tops[i]->speed : 0;
        speeds.push_back(s);
        // The catcher round the bowl holds a top that flew out still: it is out whatever it reads.
        const bool caught = tops[i] && tops[i]->body && tops[i]->body->isKinematic();
        // Marks are not taken back: a top that was out at one poll stays out even if it reads fast
        // again. The null test comes first because the later ones read through the reference.
        if (!tops[i] || caught || outcome::stopped(s) || tops[i]->transform().position().y < fallenBelow)
            out_[i] = true;
    }
    // std::vector<bool> has no span of its own.
    bool flags[versus::kMaxPlayers] = {};
    const size_t n = std::min(out_.size(), size_t(versus::kMaxPlayers));
    for (size_t i = 0; i < n; ++i) flags[i] = out_[i];
    speeds.resize(n);
    int w = versus::lastSpinning(speeds, std::span<const bool>(flags, n));
    if (w == versus::kOpen) return;
    decided = true;
    winner = w;
    cancelInvoke();
    // Nobody steers once the round is over.
    for (auto& t : tops)
        if (t) t->cancelInvoke("kbrd");
    // Idle needs at least one launcher, and a missing one does not count as pressed. A single
    // press makes the round count, even if the timeout did the launch.
    const bool idle = !launchers.empty() && std::none_of(launchers.begin(), launchers.end(), [](auto& l) { return l && l->pressed; });
    // The routine runs on the series, which outlives the scene change it brings about. Without a
    // series the round just stays decided and nothing is loaded from here.
    if (versusseries* series = versusseries::current()) series->startRoutine(series->roundOver(w, idle));
}

void versusround::onGui() {
    namespace gui = engine::gui;
    engine::Vector2 sz = gui::screenSize();
    const float k = sz.y > 0 ? sz.y / 720.0f : 1.0f;  // laid out for 720 pixels of height
    // Until every top is away: how long the launchers wait before they fire by themselves, weakly.
    if (const std::string cd = countdown(); !cd.empty()) {
        // countdown() gives either "Get ready" or a number; with a 4.9 second timeout the number
        // starts at 5, so a single character means a digit.
        const bool word = cd.size() > 1;
        gui::GuiStyle big;
        big.fontSize = (word ? 56 : 96) * k;
        big.fontStyle = engine::gui::FontStyle::Bold;
        big.alignment = engine::gui::TextAnchor::MiddleCenter;
        gui::GuiStyle small = big;
        small.fontSize = 22 * k;
        const engine::Rect at{0, sz.y * 0.22f, sz.x, 110 * k}, line{0, sz.y * 0.22f + 104 * k, sz.x, 34 * k};
        const std::string hint = word ? "Hold your launch key to charge, let go to launch"
                                      : "Let go to launch: at 0 the launcher fires by itself, weakly";
        for (int pass = 0; pass < 2; ++pass) {
            const float o = pass == 0 ? 3 * k : 0;
            big.normal.text = pass == 0 ? engine::Color(0, 0, 0, 0.8f) : engine::Color(1, 0.9f, 0.35f, 1);
            small.normal.text = pass == 0 ? engine::Color(0, 0, 0, 0.8f) : engine::Color(1, 1, 1, 1);
            gui::label({at.x + o, at.y + o, at.width, at.height}, cd, big);
            gui::label({line.x + o, line.y + o, line.width, line.height}, hint, small);
        }
    }
    float w = std::min(300.0f * k, sz.x / 4.5f);
    for (size_t i = 0; i < tops.size(); ++i) {
        engine::gui::GuiStyle st;
        st.fontSize = 20 * k;
        st.fontStyle = engine::gui::FontStyle::Bold;
        st.normal.text = versus::colour(int(i));
        st.alignment = engine::gui::TextAnchor::MiddleCenter;
        float x = 20 + float(i) * (sz.x - 40) / float(tops.size());
        std::string line = "P" + std::to_string(i + 1);
        // The rounds won so far, and the spin number named as the arenas name it.
        if (versusseries* s = versusseries::current()) line += "  wins " + std::to_string(s->points[i]);
        devicelauncher* l = i < launchers.size() ? launchers[i].get() : nullptr;
        if (l && !l->launched) {
            line += l->armed() ? (l->charging ? "  charging" : "  hold " + versus::launchKeyName(l->device))
                               : "  get ready";
        } else if (i < out_.size() && out_[i]) {
            line += "  out";
        } else if (tops[i]) {
            line += "  spin " + std::to_string(tops[i]->speed);
        }
        // A dark shadow under the colour, so a blue name reads on a blue bowl.
        engine::gui::GuiStyle shadow = st;
        shadow.normal.text = engine::Color(0, 0, 0, 0.85f);
        gui::label({x + 2 * k, 14 * k, w, 28 * k}, line, shadow);
        gui::label({x, 12 * k, w, 28 * k}, line, st);
        // The charge while the button is held, then the spin gauge.
        float fill = 0;
        // Before launch the bar is the charge, afterwards the spin: a speed of 3400 fills half of
        // it.
        if (l && !l->launched) fill = l->charging ? l->charge() : 0;
        else if (tops[i]) fill = std::clamp(float(tops[i]->speed) / versus::kGaugeFull, 0.0f, 1.0f);
        gui::StateScope scope;
        gui::setColor(versus::colour(int(i)));
        if (fill > 0) gui::box({x + 20 * k, 44 * k, (w - 40 * k) * fill, 10 * k}, "");
    }
}

std::string versusround::countdown() const {
    const devicelauncher* waiting = nullptr;
    for (auto& l : launchers)
        if (l && !l->launched) waiting = l.get();
    if (!waiting) return "";
    if (!waiting->armed()) return "Get ready";
    const double left = double(waiting->armDelay + devicelauncher::kTimeout) - world().time().timeSinceLevelLoad;
    // Rounded up and held at 1: 4.9 shows 5, 0.3 shows 1, and 0 is never shown.
    return std::to_string(std::max(1, int(std::ceil(left))));
}

void versusround::inspect(engine::Inspector& in) const {
    in.field("countdown", countdown());
    in.field("decided", decided);
    in.field("winner", int32_t(winner));
}

// ---------------------------------------------------------------- the camera

void frameall::lateUpdate() {
    // The box starts inside out, so the first target sets all four edges. Height plays no part in
    // it.
    engine::Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    int n = 0;
    for (auto& t : targets) {
        if (!t) continue;
        engine::Vector3 p = t->position();
        if (p.y < -10) continue;  // long gone from the stadium
        lo.x = std::min(lo.x, p.x);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.z = std::max(hi.z, p.z);
        ++n;
    }
    if (n == 0) return;
    engine::Vector3 centre{(lo.x + hi.x) / 2, 0, (lo.z + hi.z) / 2};
    float spread = std::max(hi.x - lo.x, hi.z - lo.z);
    // A spread of 10 gives 14; below about 3.6 the default minHeight takes over. The offset back
    // is tied to the height, so the viewing angle at the goal stays the same.
    float height = std::max(minHeight, spread * 1.1f + 3);
    engine::Vector3 want = centre + engine::Vector3(0, height, -height * 0.55f);
    engine::Transform& me = transform();
    // At 60 frames a second the default covers 5 percent of the remaining way per frame. The upper
    // clamp stops a long frame from carrying the camera past its goal.
    float k = std::clamp(smooth * world().time().deltaTime, 0.0f, 1.0f);
    engine::Vector3 at = me.position() + (want - me.position()) * k;
    me.setPosition(at);
    me.lookAt(centre);
}

// ---------------------------------------------------------------- unplugged pads

void padwatch::update() {
    for (size_t i = 0; i < devices.size(); ++i) {
        if (devices[i].rfind("Pad", 0) != 0) continue;
        // Connected is read like a button, so its release is the moment of unplugging and reports
        // once.
        if (!engine::Input::getButtonUp(engine::deviceControl(devices[i], "Connected"))) continue;
        message = "P" + std::to_string(i + 1) + "'s pad (" + devices[i] + ") was unplugged";
        engine::ui::toast(message, 3.0f);
        if (restarter && !restarter->paused()) restarter->pause();
    }
    // The text lasts as long as the pause and goes at the first update that finds the match
    // running. Without a restarter nothing clears it.
    if (!message.empty() && restarter && !restarter->paused()) message.clear();
}

void padwatch::onGui() {
    if (message.empty()) return;
    namespace gui = engine::gui;
    engine::Vector2 sz = gui::screenSize();
    engine::gui::GuiStyle st;
    st.fontSize = 26;
    st.fontStyle = engine::gui::FontStyle::Bold;
    st.normal.text = engine::Color(1, 0.5f, 0.3f, 1);
    st.alignment = engine::gui::TextAnchor::MiddleCenter;
    gui::label({0, sz.y * 0.12f, sz.x, 40}, message + ": plug it back in and resume", st);
}

}  // namespace game
