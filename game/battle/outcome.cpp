/*
 * Decides from the spin speeds of the tops when a match is over, and passes the result on once. A
 * repeating call to wld collects the opponents, verdict reads their speeds and judge applies the
 * rules; conclude then shows the result display, calls the variant's report and stops the
 * repetition. The variants differ in which opponents count and where the result goes. Series and
 * tournament controllers are looked up by object name after a delay, and report copes without
 * them.
 */
#include "game/battle/outcome.h"

#include <algorithm>
#include <vector>

#include "engine/core/inspector.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/battle/spin.h"
#include "game/modes/achievements.h"
#include "game/modes/series/three_round.h"
#include "game/modes/tournaments.h"

namespace game {

// ---------------------------------------------------------------- the rules

namespace outcome {

Verdict judge(int32_t player, std::span<const int32_t> opponents) {
    // all_of is true for an empty list, so without this a spinning player would win against
    // nobody.
    if (opponents.empty()) return Verdict::Open;
    if (stopped(player) && std::ranges::any_of(opponents, spinning)) return Verdict::Loss;
    if (spinning(player) && std::ranges::all_of(opponents, stopped)) return Verdict::Win;
    // A tie with every top at exactly 0 goes to the player: 0 against {0, 0} is a Win, not a draw.
    if (player == 0 && std::ranges::all_of(opponents, [](int32_t s) { return s == 0; })) return Verdict::Win;
    return Verdict::Open;
}

}  // namespace outcome

// ---------------------------------------------------------------- shared

void matchoutcome::awake() { invokeRepeating("wld", kFirstCheck, kCheckInterval); }

outcome::Verdict matchoutcome::verdict(std::span<const engine::Ref<spin>* const> opponents) const {
    if (!Player) return outcome::Verdict::Open;
    std::vector<int32_t> speeds;
    speeds.reserve(opponents.size());
    for (const engine::Ref<spin>* o : opponents) {
        // A single missing top keeps the match open instead of counting as stopped.
        if (!*o) return outcome::Verdict::Open;
        speeds.push_back((*o)->speed);
    }
    return outcome::judge(Player->speed, speeds);
}

void matchoutcome::conclude(outcome::Verdict v) {
    // decided_ lets the first result stand, so report cannot add points twice.
    if (v == outcome::Verdict::Open || decided_) return;
    const bool won = v == outcome::Verdict::Win;
    decided_ = true;
    if (Player) {
        Player->cancelInvoke("accel");
        Player->cancelInvoke("touch");
    }
    // Switching the display on runs its awake, which books the match, so the booking comes before
    // report; a missing display does not hold report back.
    if (engine::GameObject* display = won ? win.get() : lose.get()) display->setActive(true);
    report(won);
    cancelInvoke();
}

// ---------------------------------------------------------------- winlosedraw

const engine::Invocables& winlosedraw::invocables() const {
    // awake schedules wld by its name, and this table is what ties that name to the method.
    return engine::invocablesOf<winlosedraw>({{"wld", &winlosedraw::wld}});
}

void winlosedraw::start() {
    // defGravity is only ever cleared here, not set. It lasts until a win only if the device
    // starts face down and no check finds another known orientation; Unknown clears it at the
    // start but not in wld.
    if (engine::Input::deviceOrientation() != engine::DeviceOrientation::FaceDown) defGravity = 0;
    if (twoplayer) startRoutine(find());
    // The menus' background has no place behind a match.
    if (engine::GameObject* background = engine::Behaviour::find("aback 1(Clone)")) destroy(background);
}

engine::Routine winlosedraw::find() {
    co_await engine::waitSeconds(kFindDelay);
    if (engine::GameObject* series = engine::Behaviour::find("3round(Clone)"))
        threeround = series->getComponent<threeroundsystem>();
}

void winlosedraw::wld() {
    using O = engine::DeviceOrientation;
    switch (engine::Input::deviceOrientation()) {
        case O::FaceUp:
        case O::Portrait:
        case O::PortraitUpsideDown:
        case O::LandscapeLeft:
        case O::LandscapeRight: defGravity = 0; break;
        case O::FaceDown:
        case O::Unknown: break;
    }
    const engine::Ref<spin>* opponents[] = {&AI1, &AI2, &AI3};
    // AI2 decides first: without it only AI1 counts, even if AI3 is set; with AI1 and AI2 alone,
    // two are judged.
    size_t count = !AI2 ? 1 : (AI3 ? 3 : 2);
    conclude(verdict(std::span(opponents, count)));
}

void winlosedraw::report(bool won) {
    if (won && defGravity == 1) JCAchievementMunger::UnlockAchievement(GPGSIds::achievement_inverse_coordination);
    if (threeround) {
        if (won) ++threeround->playerpoints;
        else ++threeround->aipoints;
        // On the controller: the routine outlives the arena it reloads.
        threeround->startRoutine(threeround->finished());
    }
}

void winlosedraw::inspect(engine::Inspector& in) const {
    in.field("defGravity", defGravity);
    in.field("decided", decided());
}

// ---------------------------------------------------------------- tournament rounds

template <class Series, class Tournament>
void tournamentoutcome<Series, Tournament>::start() {
    this->startRoutine(find());
}

template <class Series, class Tournament>
engine::Ref<Tournament> tournamentoutcome<Series, Tournament>::findTournament() const {
    engine::GameObject* o = engine::Behaviour::find(tournamentName());
    return o ? o->getComponent<Tournament>() : nullptr;
}

template <class Series, class Tournament>
engine::Routine tournamentoutcome<Series, Tournament>::find() {
    co_await engine::waitSeconds(kFindDelay);
    tc = findTournament();
    engine::GameObject* series = engine::Behaviour::find(seriesName());
    threeround = series ? series->getComponent<Series>() : nullptr;
}

template <class Series, class Tournament>
void tournamentoutcome<Series, Tournament>::wld() {
    const engine::Ref<spin>* opponents[] = {&this->AI1};
    this->conclude(this->verdict(opponents));
}

template <class Series, class Tournament>
void tournamentoutcome<Series, Tournament>::report(bool won) {
    if (threeround) {
        if (won) ++threeround->playerpoints;
        else ++threeround->aipoints;
        threeround->finished();
    }
    // Without its tournament controller the round cannot be booked in the bracket; the match
    // itself still ends.
    if (tc) tc->won = won;
}

template <class Series, class Tournament>
engine::Routine tournamentoutcome<Series, Tournament>::Back() {
    co_await engine::waitSeconds(kBackDelay);
    this->world().loadScene(curcar);
}

template <class Series, class Tournament>
void tournamentoutcome<Series, Tournament>::inspect(engine::Inspector& in) const {
    in.field("decided", this->decided());
    in.field("curcar", curcar);
}

// The template's members are defined in this source and not in its header, so a new pairing of
// series and tournament needs its own line here to link.
template struct tournamentoutcome<threeroundsystemc, localtournament>;
template struct tournamentoutcome<threeroundsystemcr, regionaltournament>;

const engine::Invocables& winlosedrawoneround::invocables() const {
    return engine::invocablesOf<winlosedrawoneround>(
        {{"wld", &winlosedrawoneround::wld}, {"quit", &winlosedrawoneround::quit}});
}

void winlosedrawoneround::quit() {
    // Looked up afresh, since a quit can come before find has finished its wait.
    tc = findTournament();
    if (tc) {
        // The local tournament counts the round as played here; the regional quit leaves played
        // alone.
        ++tc->played;
        tc->roundplaying = false;
    }
    startRoutine(Back());
}

const engine::Invocables& winlosedrawoneroundr::invocables() const {
    return engine::invocablesOf<winlosedrawoneroundr>(
        {{"wld", &winlosedrawoneroundr::wld}, {"quit", &winlosedrawoneroundr::quit}});
}

void winlosedrawoneroundr::quit() {
    tc = findTournament();
    if (tc) tc->roundplaying = false;
    // Runs even without a tournament controller, so the player still gets back to the curcar
    // scene.
    startRoutine(Back());
}

}  // namespace game
