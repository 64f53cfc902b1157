/*
 * Runs the two tournament controllers, which outlive scene changes and react to each scene load
 * through a timed routine. On its own page a controller works out and shows what the last match
 * changed; on a neighbouring career page it destroys itself; in an arena it draws a stadium and
 * switches the opponent on. The local one keeps its bracket in member slots and ends once the
 * player loses or wins the final, while the regional one writes each win to the store. Both rely
 * on `won` being set before the page loads again, and on `roundplaying` staying set between the
 * rounds of a match.
 */
#include "game/modes/tournaments.h"

#include "engine/core/inspector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/toast.h"
#include "game/content/parts.h"
#include "game/modes/activation.h"
#include "game/modes/tournament/career.h"
#include "game/parts/attacks/animation.h"
#include "game/state/keys.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kMoveSeconds = 0.4f;
constexpr float kToastSeconds = 1.5f;

// The empty checks keep a neighbour that has not been set from matching a scene without a name.
bool isLeaving(const std::string& scene, const std::string& next, const std::string& previous) {
    return scene == "mainmenu2" || (!next.empty() && scene == next) || (!previous.empty() && scene == previous);
}

void activateStadium(GameObject& stadium) {
    stadium.setActive(true);
    for (engine::Transform* child : stadium.transform().children()) child->gameObject().setActive(true);
}

// Both controllers draw the stadium of a match the same way: once per match (the rounds that
// follow find `roundplaying` set and keep it), uniformly among the stadiums the arena holds.
template <class Controller>
void drawStadium(Controller& c) {
    // Counts from the first stadium up to the first gap: with arena1, arena2 and arena4 present
    // the count is 2 and arena4 is never drawn.
    int count = 0;
    while (count < kTournamentStadiums && c.arenas[size_t(count)]) ++count;
    if (count == 0) return;
    if (!c.roundplaying) {
        // The upper bound is exclusive, so a count of 3 draws 0, 1 or 2, and 2 stands for
        // "arena3".
        Controller::arena = c.world().random().range(0, count);
        c.roundplaying = true;
    }
    if (Controller::arena >= count) Controller::arena = 0;  // an arena with fewer stadiums than the one drawn in
    activateStadium(*c.arenas[size_t(Controller::arena)]);
}

}  // namespace

// Slots outside 2..8 give an empty name, so the player's slot 1 has no arena opponent.
std::string bracketOpponentName(int slot) {
    if (slot < 2 || slot > kBracketSlots) return {};
    return content::topDisplayName(kBracketFamilies[size_t(slot)]) + "AI";
}

// ================================================================ local bracket

void localtournament::awake() {
    world().dontDestroyOnLoad(gameObject());
    levelCheck(world().activeScene());
}

// Any other scene leaves the neighbours as they are.
void localtournament::levelCheck(const std::string& scene) {
    if (scene == "career") {
        nextcareer = "career2";
        previouscareer = "career3";
    } else if (scene == "career3") {
        nextcareer = "career4";
        previouscareer = "career2";
    }
}

void localtournament::onSceneLoaded(const std::string& sceneName) {
    // Once the end has begun, showMedal is about to destroy this object, so a further load must
    // not start another bracket pass.
    if (ending_) return;
    startRoutine(afterLoad(sceneName));
}

engine::Routine localtournament::afterLoad(std::string scene) {
    // bracketUpdate runs beside the rest of this routine. It waits 0.2 s, by which time the medals
    // below have been looked up at 0.1 s, and it needs them for the ending.
    if (!baselevel.empty() && scene == baselevel) {
        startRoutine(bracketUpdate());
    } else if (isLeaving(scene, nextcareer, previouscareer)) {
        destroy(&gameObject());  // the tournament is abandoned
        co_return;
    }
    co_await engine::waitSeconds(0.02);
    // Missing stadiums become null here, which is why arenas[0] can tell an arena from a page
    // further down.
    for (int i = 0; i < kTournamentStadiums; ++i) arenas[size_t(i)] = find("arena" + std::to_string(i + 1));
    lookUpTops();
    co_await engine::waitSeconds(0.08);
    // A failed search keeps the reference already held, so a medal registered by other means is
    // not lost.
    if (GameObject* o = find("bronze")) bronze = o;
    if (GameObject* o = find("silver")) silver = o;
    if (GameObject* o = find("gold")) gold = o;
    if (!arenas[0]) co_return;
    // An arena of this tournament: its stadium and the opponent of the match in progress.
    stadiumload();
    // The first match is against slot 2, the second against the winner of slots 3 and 4. For the
    // third, bracketUpdate has already replaced opponent3 with the winner of the other semi-final.
    std::string foe = played == 0 ? bracketOpponentName(2) : played == 1 ? opponent : opponent3;
    if (GameObject* o = find(foe)) activateWithChildren(*o);
}

void localtournament::stadiumload() { drawStadium(*this); }

void localtournament::lookUpTops() {
    for (int i = 0; i < kBracketSlots; ++i) tops[size_t(i)] = find("bey" + std::to_string(i + 1));
}

// The mask keeps the index within 0..3: quarter 1 stands at x -1.85, quarter 4 at 1.85.
Vector3 localtournament::quarterPlace(int quarter) {
    static constexpr float xs[4] = {-1.85f, -0.59f, 0.6f, 1.85f};
    return {xs[(quarter - 1) & 3], 0.2f, -6};
}

Vector3 localtournament::semiPlace(int semi, bool computerBeatPlayer) {
    if (semi == 1) return {-1.2f, computerBeatPlayer ? 1.0f : 0.95f, -6};
    return {1.2f, 0.95f, -6};
}

Vector3 localtournament::championPlace() { return {0, 1.5f, -6}; }

// The slot must be 1..8, since an undecided winner of 0 would index outside `tops`. A top that was
// not found is skipped.
void localtournament::moveTo(int slot, Vector3 place, bool animate) {
    GameObject* o = tops[size_t(slot - 1)].get();
    if (!o) return;
    if (animate) engine::tween::move(*o, place, kMoveSeconds).ease(engine::Ease::SineOut);
    else o->transform().setPosition(place);
}

// Does nothing for a top without an Animation or clip. The unanimated way needs the clip's sample
// function and poses the model at the last moment of the clip.
void localtournament::showLoss(int slot, bool animate) {
    GameObject* o = tops[size_t(slot - 1)].get();
    if (!o) return;
    auto* anim = o->getComponent<Animation>();
    AnimationState* clip = anim ? anim->clip() : nullptr;
    if (!clip) return;
    if (animate) {
        anim->play();
    } else if (clip->sample) {
        clip->time = clip->length;  // laid down as the clip ends
        clip->sample(*o, clip->length);
    }
}

int localtournament::opponentSlotOf(const std::string& arenaName) const {
    for (int s = 2; s <= kBracketSlots; ++s)
        if (bracketOpponentName(s) == arenaName) return s;
    return 0;
}

engine::Routine localtournament::bracketUpdate() {
    // Lets the next arena draw a new stadium.
    roundplaying = false;
    co_await engine::waitSeconds(0.2);
    // The models from the previous visit are gone with their scene, so the references are taken
    // anew before anything is moved.
    lookUpTops();
    if (played < 1) co_return;
    engine::Random& rnd = world().random();

    // The page is built afresh on every visit: the stages before the last match are laid out
    // where they ended, without animation, and only the match just played is animated. A stage's
    // computer results are drawn once, the first time it is shown.
    const bool firstShow = shownStage_ < played;
    // `won` holds just the latest series, so each result is copied to its stage here. Coming back
    // with the same `played` skips this and keeps the result. `played` must not exceed 3, the size
    // of the array.
    if (firstShow) results_[size_t(played - 1)] = won ? 1 : 2;
    shownStage_ = played;

    // ---- quarter-finals
    const bool qfNow = played == 1 && firstShow;
    // The three computer quarter-finals are drawn together and kept, so later visits show the same
    // winners. The upper bounds are exclusive: range(3, 5) gives slot 3 or 4.
    if (quarterWinner[0] == 0) {
        quarterWinner[0] = results_[0] == 1 ? 1 : 2;
        quarterWinner[1] = rnd.range(3, 5);
        quarterWinner[2] = rnd.range(5, 7);
        quarterWinner[3] = rnd.range(7, 9);
        set1b = tops[size_t(quarterWinner[1] - 1)];
        set2b = tops[size_t(quarterWinner[2] - 1)];
        set3b = tops[size_t(quarterWinner[3] - 1)];
        opponent = bracketOpponentName(quarterWinner[1]);
        opponent2 = bracketOpponentName(quarterWinner[2]);
        opponent3 = bracketOpponentName(quarterWinner[3]);
    }
    // Every loser stays where it lost, tipped over: animated the first time, laid down after.
    for (int q = 0; q < 4; ++q) {
        // For q = 2 the pair is 5 and 6; if 6 won, 5 is the one tipped over.
        const int a = 2 * q + 1, b = 2 * q + 2;
        const int winner = quarterWinner[size_t(q)];
        moveTo(winner, quarterPlace(q + 1), qfNow);
        showLoss(winner == a ? b : a, qfNow);
    }
    // A quarter-final loss earns no medal, hence the empty reference.
    if (results_[0] == 2) {
        endTournament("Tournament lost", {});
        co_return;
    }
    if (played < 2) co_return;

    // ---- semi-finals
    const bool sfNow = played == 2 && firstShow;
    // Drawn once: 1 sends the winner of the third quarter-final on, 2 that of the fourth.
    // opponent3 is overwritten because afterLoad takes the final's opponent from it.
    if (semiWinner2 == 0) {
        randomizer = rnd.range(1, 3);
        semiWinner2 = randomizer == 1 ? quarterWinner[2] : quarterWinner[3];
        opponent3 = bracketOpponentName(semiWinner2);
    }
    set22b = tops[size_t(semiWinner2 - 1)];
    // With quarter winners 5 and 8 and a draw of 2, semiWinner2 is 8 and the loser is 5.
    const int semiLoser2 = semiWinner2 == quarterWinner[2] ? quarterWinner[3] : quarterWinner[2];
    moveTo(semiWinner2, semiPlace(2), sfNow);
    showLoss(semiLoser2, sfNow);
    const int semiFoe = quarterWinner[1];
    if (results_[1] == 1) {
        moveTo(1, semiPlace(1), sfNow);
        showLoss(semiFoe, sfNow);
    } else {
        moveTo(semiFoe, semiPlace(1, true), sfNow);
        // Can always be animated, because the tournament ends here and this page is not laid out
        // again.
        showLoss(1, true);
        endTournament("Tournament lost", bronze);
        co_return;
    }
    if (played < 3) co_return;

    // ---- final
    if (results_[2] == 1) {
        moveTo(semiWinner2, semiPlace(2), true);
        showLoss(semiWinner2, true);
        moveTo(1, championPlace(), true);
        endTournament("Tournament won!", gold);
    } else {
        moveTo(semiWinner2, championPlace(), true);
        moveTo(1, semiPlace(1), true);
        showLoss(1, true);
        endTournament("Tournament lost", silver);
    }
}

// Shared ending of every outcome. `ending_` is set first so that a scene load during the medal
// delay is ignored.
void localtournament::endTournament(const char* toast, engine::Ref<GameObject> medal) {
    ending_ = true;
    engine::ui::toast(toast, kToastSeconds);
    // The page's buttons go with it: only "Touch to continue" (or Escape) leads on from the medal.
    if (GameObject* cam = find("Main Camera"))
        if (auto* page = cam->getComponent<career13d>()) {
            page->setEnabled(false);
            for (GameObject* b : {page->back.get(), page->play.get(), page->next.get(), page->previous.get()})
                if (b) b->setActive(false);
        }
    startRoutine(showMedal(medal));
}

// The medal is tested again after the wait, as it may have been destroyed in the meantime.
// Destroying the controller comes last and drops the whole bracket, which is stored nowhere.
engine::Routine localtournament::showMedal(engine::Ref<GameObject> medal) {
    if (medal) {
        co_await engine::waitSeconds(0.1);
        if (medal) activateWithChildren(*medal);
    }
    if (GameObject* go = world().findIncludingInactive("touchtocontinue")) activateWithChildren(*go);
    destroy(&gameObject());
}

void localtournament::inspect(engine::Inspector& in) const {
    in.field("played", played);
    in.field("won", won);
    in.field("roundplaying", roundplaying);
    in.field("arena", arena);
    in.field("baselevel", baselevel);
    in.field("opponent", opponent);
    in.field("opponent2", opponent2);
    in.field("opponent3", opponent3);
    in.field("randomizer", randomizer);
}

const engine::Invocables& localtournament::invocables() const {
    return engine::invocablesOf<localtournament>({{"stadiumload", &localtournament::stadiumload},
                                                  {"roundplay", &localtournament::roundplay}});
}

// ================================================================ regional set

int regionaltournament::tournamentOfPage(const std::string& scene) {
    if (scene == "career2") return 1;
    if (scene == "career4") return 2;
    return 0;
}

void regionaltournament::awake() {
    world().dontDestroyOnLoad(gameObject());
    levelCheck(world().activeScene());
}

// Covers the page the controller was created on; awake has already chosen that page's store keys
// through levelCheck.
void regionaltournament::start() { startRoutine(goldCheck()); }

// An arena gives 0 and leaves everything in place, so the keys still belong to the page the match
// was started from. For "career4" the keys are those of tournament 2, with slot 2 at index 0 and
// slot 8 at index 6.
void regionaltournament::levelCheck(const std::string& scene) {
    const int t = tournamentOfPage(scene);
    if (t == 0) return;
    baselevel = scene;
    nextcareer = t == 1 ? "career" : "career3";
    previouscareer = t == 1 ? "career3" : "career2";
    for (int slot = 2; slot <= kBracketSlots; ++slot) b[size_t(slot - 2)] = keys::beatenKey(slot, t);
    rt = keys::goldKey(t);
}

void regionaltournament::onSceneLoaded(const std::string& sceneName) { startRoutine(afterLoad(sceneName)); }

engine::Routine regionaltournament::afterLoad(std::string scene) {
    // Done before the comparison, so loading either regional page binds the controller to that
    // page and takes the result branch.
    levelCheck(scene);
    if (!baselevel.empty() && scene == baselevel) {
        startRoutine(result());
    } else if (isLeaving(scene, nextcareer, previouscareer)) {
        destroy(&gameObject());
        co_return;
    }
    co_await engine::waitSeconds(0.02);
    for (int i = 0; i < kTournamentStadiums; ++i) arenas[size_t(i)] = find("arena" + std::to_string(i + 1));
    co_await engine::waitSeconds(0.08);
    if (arenas[0]) {
        invoke("stadiumload", 0);
        if (GameObject* o = find(opponent)) activateWithChildren(*o);
        co_return;
    }
    // The order in time matters: result stores a win 0.2 s after the load, while this check starts
    // at 0.1 s and waits 0.3 s more, so it already sees the seventh win.
    co_await goldCheck();
}

engine::Routine regionaltournament::goldCheck() {
    if (GameObject* o = find("gold")) gold = o;
    co_await engine::waitSeconds(0.3);
    // The gold appears when all seven are beaten and its own key is still 0. This routine reads
    // that key but does not write it.
    if (!gold || !allBeaten() || engine::store().getInt(rt) != 0) co_return;
    activateWithChildren(*gold);
}

bool regionaltournament::allBeaten() const {
    for (const std::string& key : b)
        if (engine::store().getInt(key) != 1) return false;
    return true;
}

engine::Routine regionaltournament::result() {
    roundplaying = false;
    co_await engine::waitSeconds(0.2);
    if (!won) co_return;
    // Cleared before storing, so visiting the page again does not book the same win twice.
    won = false;
    // "bey5" gives slot 5 and thus index 3. A name of another length or prefix gives 0, and a
    // fourth character outside 2..8 fails the range check below.
    const int slot = opponent.size() == 4 && opponent.starts_with("bey") ? opponent[3] - '0' : 0;
    if (slot < 2 || slot > kBracketSlots) co_return;
    // Stored for good, and saved now: the win must outlive a crash or a killed game.
    engine::store().setInt(b[size_t(slot - 2)], 1);
    if (engine::store().save()) engine::log::info("regional win stored: " + b[size_t(slot - 2)]);
}

void regionaltournament::stadiumload() { drawStadium(*this); }

void regionaltournament::inspect(engine::Inspector& in) const {
    in.field("baselevel", baselevel);
    in.field("opponent", opponent);
    in.field("won", won);
    in.field("roundplaying", roundplaying);
    in.field("arena", arena);
    in.field("rt", rt);
}

// invoke("stadiumload", 0) in afterLoad finds the method by this string, so both must be changed
// together.
const engine::Invocables& regionaltournament::invocables() const {
    return engine::invocablesOf<regionaltournament>({{"stadiumload", &regionaltournament::stadiumload},
                                                     {"roundplay", &regionaltournament::roundplay}});
}

}  // namespace game
