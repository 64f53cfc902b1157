/*
 * Connects the tournament pages and arenas to the controllers that hold a tournament's progress.
 * Creators make a controller unless one exists; page behaviours look it up by name after a delay
 * and hand it their level, their medal objects or the chosen opponent. In the arena, the opponent
 * registers itself with the outcome and countdown behaviours, and an arena opened without a
 * tournament draws its own stadium. The beaten markers bypass the controllers and read the store.
 */
#include "game/modes/tournament/pages.h"

#include <vector>

#include "engine/core/inspector.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "game/battle/outcome.h"
#include "game/battle/spin.h"
#include "game/modes/activation.h"
#include "game/modes/aftercd.h"
#include "game/modes/series/three_round.h"
#include "game/modes/tournament/career.h"
#include "game/modes/tournaments.h"
#include "game/state/keys.h"

namespace game {

using engine::GameObject;
using engine::Input;

// Series controllers go through removeController because the object they keep across loads may be
// t and not their own.
void abandonTournament(engine::World& world) {
    for (auto* c : world.findObjectsOfType<localtournament>()) world.destroy(c->gameObject());
    for (auto* c : world.findObjectsOfType<regionaltournament>()) world.destroy(c->gameObject());
    for (auto* c : world.findObjectsOfType<seriescontroller>()) c->removeController();
}

void tournamentarenaalone::start() { startRoutine(check()); }

// Stands in for a missing controller. The delay gives a tournament controller time to appear; if
// one is found, this routine leaves stadium and opponent untouched, since both would otherwise be
// set up twice.
engine::Routine tournamentarenaalone::check() {
    co_await engine::waitSeconds(kWaitForController);
    if (!world().findObjectsOfType<localtournament>().empty() || !world().findObjectsOfType<regionaltournament>().empty())
        co_return;
    // Stadiums wait switched off, so the search has to include inactive objects. Gaps in the
    // numbering are harmless: with arena1 and arena3 alone, the list holds two entries and the
    // draw is between those.
    std::vector<GameObject*> stadiums;
    for (int n = 1; n <= kTournamentStadiums; ++n)
        if (GameObject* s = world().findIncludingInactive("arena" + std::to_string(n))) stadiums.push_back(s);
    if (stadiums.empty()) co_return;
    const int pick = world().random().range(0, int(stadiums.size()));
    // As a controller switches one on: the stadium and its pieces.
    GameObject& stadium = *stadiums[size_t(pick)];
    stadium.setActive(true);
    // Pieces can be switched off in their own right, so turning on the stadium alone would not
    // show them.
    for (engine::Transform* piece : stadium.transform().children()) piece->gameObject().setActive(true);
    // Counts from 1 within the list of stadiums found, so pick 0 is reported as 1.
    drawn = pick + 1;
    if (GameObject* foe = world().findIncludingInactive(firstOpponent)) activateWithChildren(*foe);
}

void tournamentarenaalone::inspect(engine::Inspector& in) const { in.field("drawn", drawn); }

namespace {

// A creator that finds the controller removes itself; one that makes it stays, because start does
// not run again to clean it up.
template <class Controller>
void makeOnce(engine::Behaviour& creator, const engine::Template& tmpl) {
    if (creator.find(Controller::kInstanceName)) {
        creator.destroy(&creator.gameObject());
        return;
    }
    creator.world().instantiate(tmpl);
}

template <class Controller>
Controller* findController(const engine::Behaviour& b) {
    GameObject* o = b.find(Controller::kInstanceName);
    return o ? o->getComponent<Controller>() : nullptr;
}

// "bey2".."bey8" to 2..8, anything else to 0.
int slotOf(const std::string& name) {
    // The length test rejects "bey10" before its first digit could pass as a slot; "bey5" gives 5
    // and "bey1" gives 0.
    if (name.size() != 4 || !name.starts_with("bey")) return 0;
    const int s = name[3] - '0';
    return s >= 2 && s <= kBracketSlots ? s : 0;
}

}  // namespace

void tournamentinst::start() { makeOnce<localtournament>(*this, tournament); }
void tournamentinst1::start() { makeOnce<regionaltournament>(*this, tournament); }

// ---------------------------------------------------------------- local page wiring

void changetcscene::start() { startRoutine(find()); }

// Waits because the creator makes the controller in its own start, which may run after this one. A
// tc that is already set is kept, and without a controller the level is simply not passed on.
engine::Routine changetcscene::find() {
    co_await engine::waitSeconds(kDelay);
    if (!tc) tc = findController<localtournament>(*this);
    if (tc) tc->baselevel = level;
}

void founder::start() { startRoutine(find()); }

engine::Routine founder::find() {
    co_await engine::waitSeconds(kDelay);
    if (!ctr) ctr = findController<localtournament>(*this);
    if (!ctr) co_return;
    // The flags say which medal this object is; it hands itself over, so the controller needs no
    // search for it.
    if (bronze) ctr->bronze = &gameObject();
    if (silver) ctr->silver = &gameObject();
    if (gold) ctr->gold = &gameObject();
}

// ---------------------------------------------------------------- regional pick

void regionalselect::start() {
    startRoutine(find());
    if (nb) {
        // Play is blocked until pick has accepted a model, so the arena is not entered from here
        // without an opponent.
        nb->canload = false;
        // Adding the models to the page's own set lets the keyboard focus reach them. Both colours
        // are white, so pressed and unpressed look the same.
        for (auto& t : targets)
            if (t) nb->buttons.add(*t, engine::Color::white(), engine::Color::white());
    }
}

engine::Routine regionalselect::find() {
    co_await engine::waitSeconds(kFindDelay);
    rt = findController<regionaltournament>(*this);
}

void regionalselect::update() {
    const bool down = Input::getMouseButtonDown(0) ||
                      (Input::touchCount() > 0 && Input::getTouch(0).phase == engine::TouchPhase::Began);
    if (down && mainCamera && nb && nb->isActiveAndEnabled()) {
        engine::Vector3 p = Input::mousePosition();
        engine::Vector2 at{p.x, p.y};
        // A mouse click takes precedence; without one the first touch supplies the position.
        if (!Input::getMouseButtonDown(0)) at = Input::getTouch(0).position;
        engine::RaycastHit hit;
        std::string name;
        if (engine::Physics::raycast(mainCamera->screenPointToRay(at), hit, 100.0f) && hit.collider)
            name = hit.collider->gameObject().name;
        // A miss passes an empty name, which keeps the current choice and merely lays the models
        // out again.
        pick(name);
    }
    if (nb && !nb->keyboardPick.empty()) {
        std::string name = nb->keyboardPick;
        // Cleared before the pick is handled, so one key press gives one pick and not one per
        // frame.
        nb->keyboardPick.clear();
        pick(name);
    }
    // The keyboard's focus on a model shows as a ring under it.
    if (focusRing && nb) {
        // Slot 0 means the focus is on an ordinary button such as Play, and the ring is hidden.
        // Otherwise the array index is slot - 2, so "bey2" uses tops[0].
        const int slot = slotOf(nb->buttons.focused());
        focusRing->setActive(slot != 0);
        if (slot != 0 && tops[size_t(slot - 2)]) {
            engine::Vector3 at = tops[size_t(slot - 2)]->transform().position();
            focusRing->transform().setPosition({at.x, -0.05f, at.z});
        }
    }
}

// Accepts a pick from pointer or keyboard alike. For "bey5" the opponent becomes "bey5", top
// becomes 3 and Play is unlocked; a name that is no slot changes none of these.
void regionalselect::pick(const std::string& name) {
    if (const int slot = slotOf(name)) {
        // Looked up again here because a quick pick can come before the delayed find has finished.
        if (!rt) rt = findController<regionaltournament>(*this);
        if (rt) rt->opponent = name;
        if (nb) nb->canload = true;
        top = slot - 2;
        if (hint && !names[size_t(top)].empty()) hint->text = "Opponent: " + names[size_t(top)] + ". Now press Play";
    }
    layOut();
}

// Raises the chosen model to 0.2 and brings the others to 0.1, keeping x and z. Empty places in
// the row are skipped.
void regionalselect::layOut() {
    for (int i = 0; i < int(tops.size()); ++i) {
        GameObject* o = tops[size_t(i)].get();
        if (!o) continue;
        engine::Vector3 p = o->transform().position();
        engine::tween::move(*o, {p.x, i == top ? 0.2f : 0.1f, p.z}, kMoveSeconds).ease(engine::Ease::SineOut);
    }
}

void regionalselect::inspect(engine::Inspector& in) const {
    in.field("top", top);
    in.field("opponent", rt ? rt->opponent : std::string());
    in.field("hint", hint ? hint->text : std::string());
}

// ---------------------------------------------------------------- beaten markers and gold

void wonenable::awake() { invokeRepeating("check", 0, 1); }

// Markers are switched on here and not off again, so repeating the check is harmless and a win
// stored while the page is open shows up within about a second.
void wonenable::check() {
    for (int slot = 2; slot <= kBracketSlots; ++slot)
        if (auto& m = won[size_t(slot - 2)]; m && engine::store().getInt(keys::beatenKey(slot, 1)) == 1) m->setActive(true);
}

// invokeRepeating in awake names its method by string; this table ties "check" to the member
// function.
const engine::Invocables& wonenable::invocables() const {
    return engine::invocablesOf<wonenable>({{"check", &wonenable::check}});
}

// Same rule as wonenable, but with the second set of beaten keys and checked every frame.
void wonenable2::update() {
    for (int slot = 2; slot <= kBracketSlots; ++slot)
        if (auto& m = won[size_t(slot - 2)]; m && engine::store().getInt(keys::beatenKey(slot, 2)) == 1) m->setActive(true);
}

// ---------------------------------------------------------------- tournament arena opponent

void tournamentfoe::start() {
    auto* body = getComponent<engine::Rigidbody>();
    auto* top = getComponent<spin>();
    if (body) body->sleep();  // waits for the countdown like any opponent
    // One arena object name serves both tournament kinds, so both outcome types are tried and
    // whichever is present gets this opponent's spin.
    if (GameObject* o = find("winlosedraw")) {
        if (auto* r = o->getComponent<winlosedrawoneround>()) r->AI1 = top;
        if (auto* r = o->getComponent<winlosedrawoneroundr>()) r->AI1 = top;
    }
    if (GameObject* o = find("aftercd")) {
        if (auto* cd = o->getComponent<aftercd>()) {
            // The countdown behaviour receives the body put to sleep above together with its spin;
            // either may be null if the object lacks that component.
            cd->bey2 = body;
            cd->bey21 = top;
        }
    }
}

}  // namespace game
